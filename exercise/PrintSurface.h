#pragma once

#include <exercise/Color.h>

#include <cstdint>
#include <span>
#include <string_view>
#include <variant>

namespace exercise {

enum class Separator {
    StayOnLine, // the next item follows directly after this one
    EndLine,    // the line ends after this item
};

// No value at all, a signed 16-bit integer, a single-precision number or a text. A text is a
// view: it must outlive the print call, and a surface copies whatever it keeps.
using PrintValue = std::variant<std::monostate, std::int16_t, float, std::u16string_view>;

struct PrintItem {
    PrintValue value;
    Separator separator = Separator::StayOnLine;
};

// What the exercise needs from the window it writes on. It says what to print and how it should
// look, never where: placing text is the surface's business. An operation the surface cannot
// carry out raises RuntimeError.
class PrintSurface {
public:
    virtual ~PrintSurface() = default;

    // Each changes only what is printed afterwards; text already printed keeps its look.
    virtual void setFontBold(bool bold) = 0;
    virtual void setFontSize(std::int16_t points) = 0;
    virtual void setForeColor(Color color) = 0;

    // Prints the items in order, each at the position the one before it left.
    virtual void print(std::span<const PrintItem> items) = 0;
};

} // namespace exercise
