#include <exercise/ArrayExercise.h>

#include <exercise/ExerciseLook.h>
#include <exercise/ExerciseObserver.h>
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

std::int16_t elementFrom(float r)
{
    // The product is formed in double, never rounded to single: in single precision the
    // rounding carries some r just below a slot's upper edge into the next slot. Of the 2^24
    // values a 24-bit generator gives, eight would change element so, 0x1.924924p-2 among them
    // (3 in double, 4 in single).
    const double scaled = multiplyChecked(static_cast<double>(r), valueCount);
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
    NoObserver nobody;
    RunArrayExercise(surface, random, nobody);
}

void RunArrayExercise(PrintSurface& surface, runtime::RandomSource& random,
                      ExerciseObserver& observer)
{
    ExerciseVariables run;
    const auto done = [&observer, &run](ExerciseStep step) { observer.stepDone(step, run); };
    const auto tested = [&done, &run](bool even) {
        run.lastTestFoundEven = even;
        done(ExerciseStep::TestParity);
        return even;
    };

    random.reseed();
    done(ExerciseStep::Reseed);
    run.Elements = ElementArray{};
    done(ExerciseStep::MakeArray);

    surface.setFontBold(look::fontBold);
    surface.setFontSize(look::fontPoints);
    surface.setForeColor(look::red);
    done(ExerciseStep::SetLook);

    for (run.i = firstIndex; run.i <= lastIndex; run.i = incrementChecked(run.i)) {
        run.r = random.next();
        run.Elements.at(run.i) = elementFrom(run.r);
        surface.print(elementList(run.Elements.at(run.i)));
        done(ExerciseStep::DrawElement);
    }
    surface.print(lineEndList);
    done(ExerciseStep::EndFirstLine);

    run.SumAll = 0;
    run.SumEven = 0;
    run.ProductAll = 1.0F;
    run.ProductOdd = 1.0F;
    done(ExerciseStep::SetTotals);

    for (run.i = firstIndex; run.i <= lastIndex; run.i = incrementChecked(run.i)) {
        const std::int16_t v = run.Elements.at(run.i);
        run.SumAll = addChecked(run.SumAll, v);
        done(ExerciseStep::AddToSumAll);
        if (tested(isEven(v))) {
            surface.setForeColor(look::blue);
            surface.print(elementList(v));
            done(ExerciseStep::PrintEven);
            run.SumEven = addChecked(run.SumEven, v);
            done(ExerciseStep::AddToSumEven);
        }
        run.ProductAll = multiplyChecked(static_cast<float>(v), run.ProductAll);
        done(ExerciseStep::MultiplyProductAll);
        if (!isEven(v)) {
            surface.setForeColor(look::magenta);
            surface.print(elementList(v));
            done(ExerciseStep::PrintOdd);
            run.ProductOdd = multiplyChecked(static_cast<float>(v), run.ProductOdd);
            done(ExerciseStep::MultiplyProductOdd);
        }
    }
    surface.print(lineEndList);
    done(ExerciseStep::EndSecondLine);

    surface.setForeColor(look::black);
    done(ExerciseStep::SetBlack);
    surface.print(labelledResult(look::sumAllLabel, run.SumAll));
    done(ExerciseStep::PrintSumAll);
    surface.print(labelledResult(look::sumEvenLabel, run.SumEven));
    done(ExerciseStep::PrintSumEven);
    surface.print(labelledResult(look::productAllLabel, run.ProductAll));
    done(ExerciseStep::PrintProductAll);
    surface.print(labelledResult(look::productOddLabel, run.ProductOdd));
    done(ExerciseStep::PrintProductOdd);
    // Elements goes with the run; a watcher is told when.
    done(ExerciseStep::ReleaseArray);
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
