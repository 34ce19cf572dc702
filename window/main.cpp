#include <window/startup/ProgramLocale.h>
#include <window/startup/StartUp.h>

#include <form/CommandLine.h>
#include <form/ExerciseHandlers.h>
#include <form/StoredDescription.h>
#include <runtime/ClockSeededRandomSource.h>

#include <cstdio>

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
    const form::ClickHandlers handlers = form::exerciseHandlers(random);
    return window::runProgram(argc, argv, form::storedDescription(), handlers, reply.zoom);
}
