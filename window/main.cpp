#include "ClickHandlers.h"
#include "StartUp.h"
#include "exercise/ArrayExercise.h"
#include "exercise/ExerciseLook.h"
#include "form/StoredDescription.h"
#include "runtime/ClockSeededRandomSource.h"

namespace {

// What every press prints again: each value an element can take, the labels, and a product in
// the exponent form for the glyphs only such a number has.
window::PrintPreview arrayExercisePreview()
{
    namespace look = exercise::look;
    window::PrintPreview preview{{look::fontBold, look::fontPoints}, {}};
    for (int value = look::lowestElement; value <= look::highestElement; ++value) {
        preview.values.emplace_back(static_cast<std::int16_t>(value));
    }
    for (const std::u16string_view label :
         {look::sumAllLabel, look::sumEvenLabel, look::productAllLabel, look::productOddLabel}) {
        preview.values.emplace_back(label);
    }
    preview.values.emplace_back(-1.5E+10F);
    return preview;
}

} // namespace

int main(int argc, char** argv)
{
    runtime::ClockSeededRandomSource random;
    const window::ClickHandlers handlers = {
        {"RunArrayExercise",
         {[&random](exercise::PrintSurface& surface) {
              exercise::RunArrayExercise(surface, random);
          },
          arrayExercisePreview()}},
    };
    return window::runProgram(argc, argv, form::storedDescription(), handlers);
}
