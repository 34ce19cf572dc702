#pragma once

#include <exercise/Color.h>

#include <string>
#include <string_view>
#include <vector>

namespace form {

// What a press printed, put into words for a listener, the same on every window layer. A sighted
// pupil reads line 2's parity from its colours; a listener gets it as words: the elements in
// order, then the even ones and the odd ones named as such, then the labelled results as printed.
//
// It hears each printed text with its colour and each line end (PrintedText tells it, once
// attached) and says it as sentences:
//   «Элементы массива: 3, -5, 12. Чётные элементы: 12. Нечётные элементы: 3, -5.
//    Сумма всех элементов = 10. …»
// A line all in the exercise's red is the elements; a line all in its blue and magenta is their
// parity; any other line is read as its texts, with nothing added but the sentence's end. It
// knows nothing of the window, so what it says is tested without one.
class PressSpeech {
public:
    void heard(std::u16string_view text, exercise::Color color);
    void lineEnded();

    // Everything heard since the last call, said as sentences joined by a space; empty when
    // nothing was printed. A line not yet ended is said as far as it goes.
    [[nodiscard]] std::u16string take();

private:
    struct Piece {
        std::u16string text;
        exercise::Color color;
    };
    using Line = std::vector<Piece>;

    std::vector<Line> m_lines;
    bool m_lineOpen = false;
};

} // namespace form
