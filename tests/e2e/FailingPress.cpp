// The program with a press that meets a run-time error, which the real exercise's elements never
// do: the random source gives 1, 2 and 3, then a number too large for an element. It prints
// those three and reports the overflow, so that a test can hear the report as a user would.
#include <window/startup/ProgramLocale.h>
#include <window/startup/StartUp.h>

#include <exercise/ArrayExercise.h>
#include <form/ClickHandlers.h>
#include <form/StoredDescription.h>
#include <tests/RecordingSurface.h>

#include <vector>

int main(int argc, char** argv)
{
    window::useUtf8Locale();
    std::vector<float> values = testing_support::randomValuesFor({1, 2, 3});
    values.push_back(5000.0F);
    testing_support::FixedRandomSource random(values);
    const form::ClickHandlers handlers = {
        {"RunArrayExercise", [&random](exercise::PrintSurface& surface) {
             exercise::RunArrayExercise(surface, random);
         }}};
    return window::runProgram(argc, argv, form::storedDescription(), handlers);
}
