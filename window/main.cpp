#include <window/startup/ProgramLocale.h>
#include <window/startup/StartUp.h>

#include <exercise/ArrayExercise.h>
#include <exercise/ExerciseLook.h>
#include <form/ClickHandlers.h>
#include <form/CommandLine.h>
#include <form/StoredDescription.h>
#include <runtime/ClockSeededRandomSource.h>

#include <cstdio>

namespace {

form::PrintPreview arrayExercisePreview()
{
    return {{exercise::look::fontBold, exercise::look::fontPoints}, exercise::recurringValues()};
}

} // namespace

int main(int argc, char** argv)
{
    // Before the application exists: it would connect to a display and take Qt's own arguments.
    const form::CommandLineReply reply = form::readCommandLine(argc, argv);
    if (reply.action != form::CommandLineAction::OpenWindow) {
        const bool answered = reply.action == form::CommandLineAction::Answer;
        std::fputs(reply.text.c_str(), answered ? stdout : stderr);
        return reply.exitStatus;
    }
    // Before the application exists, which reads the locale once.
    window::useUtf8Locale();
    runtime::ClockSeededRandomSource random;
    const form::ClickHandlers handlers = {
        {"RunArrayExercise",
         {[&random](exercise::PrintSurface& surface, exercise::ExerciseObserver& observer) {
              exercise::RunArrayExercise(surface, random, observer);
          },
          arrayExercisePreview()}},
    };
    return window::runProgram(argc, argv, form::storedDescription(), handlers, reply.zoom);
}
