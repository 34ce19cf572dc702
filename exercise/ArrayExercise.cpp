#include <exercise/ArrayExercise.h>

#include <exercise/ExerciseLook.h>
#include <exercise/PrintSurface.h>
#include <exercise/PrintedRange.h>
#include <runtime/BoundedArray.h>
#include <runtime/CheckedArithmetic.h>
#include <runtime/RandomSource.h>

#include <array>
#include <cmath>
#include <cstdint>

namespace exercise {
namespace {

using runtime::addChecked;
using runtime::divideChecked;
using runtime::incrementChecked;
using runtime::multiplyChecked;

constexpr std::uint8_t firstIndex = 1;
constexpr std::uint8_t lastIndex = 15;
using ElementArray = runtime::BoundedArray<std::int16_t, firstIndex, lastIndex>;

// floor(r * valueCount) - lowestValueOffset gives the range of the elements.
constexpr double valueCount = printedRange::highestElement - printedRange::lowestElement + 1;
constexpr double lowestValueOffset = -printedRange::lowestElement;
static_assert(lastIndex - firstIndex + 1 == printedRange::elementCount,
              "the window sizes its face by this count");

// The item lists the exercise prints: one element, the end of a line, and a label followed by
// the result that ends its line (an integer sum or a single-precision product).
std::array<PrintItem, 1> elementList(std::int16_t value)
{
    return {{{value, Separator::StayOnLine}}};
}

constexpr std::array<PrintItem, 1> lineEndList{{{std::monostate{}, Separator::EndLine}}};

std::array<PrintItem, 2> labelledResult(std::u16string_view label, PrintValue result)
{
    return {{{label, Separator::StayOnLine}, {result, Separator::EndLine}}};
}

std::int16_t drawElement(runtime::RandomSource& random)
{
    // The product is formed in double, never rounded to single: in single precision the
    // rounding carries some r just below a slot's upper edge into the next slot. Of the 2^24
    // values a 24-bit generator gives, eight would change element so, 0x1.924924p-2 among them
    // (3 in double, 4 in single).
    const double scaled = multiplyChecked(static_cast<double>(random.next()), valueCount);
    return runtime::toInt16Checked(runtime::subtractChecked(std::floor(scaled), lowestValueOffset));
}

// Even when halving in double lands exactly on the quotient truncated toward zero. This counts 0
// and negative even values as even and negative odd values as odd, as v mod 2 = 0 would.
bool isEven(std::int16_t value)
{
    return divideChecked(static_cast<double>(value), 2.0) == static_cast<double>(value / 2);
}

} // namespace

void RunArrayExercise(PrintSurface& surface, runtime::RandomSource& random)
{
    random.reseed();
    ElementArray Elements;

    surface.setFontBold(look::fontBold);
    surface.setFontSize(look::fontPoints);
    surface.setForeColor(look::red);

    for (std::uint8_t i = firstIndex; i <= lastIndex; i = incrementChecked(i)) {
        Elements.at(i) = drawElement(random);
        surface.print(elementList(Elements.at(i)));
    }
    surface.print(lineEndList);

    std::int16_t SumAll = 0;
    std::int16_t SumEven = 0;
    float ProductAll = 1.0F;
    float ProductOdd = 1.0F;

    for (std::uint8_t i = firstIndex; i <= lastIndex; i = incrementChecked(i)) {
        const std::int16_t v = Elements.at(i);
        SumAll = addChecked(SumAll, v);
        if (isEven(v)) {
            surface.setForeColor(look::blue);
            surface.print(elementList(v));
            SumEven = addChecked(SumEven, v);
        }
        ProductAll = multiplyChecked(static_cast<float>(v), ProductAll);
        if (!isEven(v)) {
            surface.setForeColor(look::magenta);
            surface.print(elementList(v));
            ProductOdd = multiplyChecked(static_cast<float>(v), ProductOdd);
        }
    }
    surface.print(lineEndList);

    surface.setForeColor(look::black);
    surface.print(labelledResult(look::sumAllLabel, SumAll));
    surface.print(labelledResult(look::sumEvenLabel, SumEven));
    surface.print(labelledResult(look::productAllLabel, ProductAll));
    surface.print(labelledResult(look::productOddLabel, ProductOdd));
}

std::vector<PrintValue> recurringValues()
{
    std::vector<PrintValue> values;
    for (int value = printedRange::lowestElement; value <= printedRange::highestElement; ++value) {
        values.emplace_back(static_cast<std::int16_t>(value));
    }
    for (const std::u16string_view label :
         {look::sumAllLabel, look::sumEvenLabel, look::productAllLabel, look::productOddLabel}) {
        values.emplace_back(label);
    }
    values.emplace_back(-1.5E+10F);
    return values;
}

} // namespace exercise
