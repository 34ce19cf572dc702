#pragma once

#include <exercise/Color.h>
#include <exercise/ExerciseObserver.h>

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

// What each step of the exercise says to a pupil watching it, in Russian and in the program's own
// number form: the sentence for the step, the line of the exercise it carries out, and the
// words for what it changes. Known to no window layer, so every layer says the same.
namespace form::steps {

// The exercise, line by line as a pupil reads it, the loops' bodies indented under them.
[[nodiscard]] std::span<const std::u16string_view> algorithmLines();
// The line of algorithmLines() that `step` carries out.
[[nodiscard]] std::size_t algorithmLineOf(exercise::ExerciseStep step);

// What a step did, as one sentence ending in a full stop: «Элемент 3 = ⌊0.6130642 × 28⌋ − 7 =
// 10.», «10 — чётное: сумма чётных = 16 + 10 = 26.». `before` holds the variables as the step
// found them, `after` as it left them.
struct Sentence {
    std::u16string shown;
    // The same for a speech synthesiser, which reads ⌊ ⌋ as names of symbols.
    std::u16string spoken;
};
[[nodiscard]] Sentence sentenceOf(exercise::ExerciseStep step,
                                  const exercise::ExerciseVariables& before,
                                  const exercise::ExerciseVariables& after);

// A printed value without the space the printed form starts with: "-7", "5.310628E+12".
[[nodiscard]] std::u16string numberText(std::int16_t value);
[[nodiscard]] std::u16string numberText(float value);
// A number the exercise never prints, a fraction such as r or a half, with the same seven
// significant digits but as a plain decimal while its exponent lies within -5..6: "0.6130642",
// "-3.5". A pupil reads ⌊0.6130642 × 28⌋ at a glance, not ⌊6.130642E-01 × 28⌋.
[[nodiscard]] std::u16string decimalText(float value);

// The exercise's colours by name, «красный»; any other as «#RRGGBB».
[[nodiscard]] std::u16string colorName(exercise::Color color);

} // namespace form::steps
