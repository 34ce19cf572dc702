#pragma once

#include <exercise/ExerciseObserver.h>
#include <exercise/PrintSurface.h>

#include <vector>

namespace runtime {
class RandomSource;
}

namespace exercise {

// One press of the button: draws a fresh array of fifteen values from -7 to 20 and prints it
// twice on the surface, first all red, then each value blue if even and magenta if odd, followed
// by four black lines: the sum of all elements, the sum of the even ones, the product of all and
// the product of the odd ones. It keeps nothing between runs; what lasts is on the surface.
//
// Every step is checked; a failing one raises RuntimeError there, and what was printed before it
// stays printed. With values from -7 to 20 no step can fail.
void RunArrayExercise(PrintSurface& surface, runtime::RandomSource& random);
// The same run, with `observer` told of each step as it is done: the one procedure, watched.
void RunArrayExercise(PrintSurface& surface, runtime::RandomSource& random,
                      ExerciseObserver& observer);

// What every run prints again, in its font (look::fontBold, look::fontPoints): each value an
// element can take, the labels, and a product in the exponent form for the glyphs only such a
// number has. A window may get their texts ready before the first run; nothing depends on it.
[[nodiscard]] std::vector<PrintValue> recurringValues();

} // namespace exercise
