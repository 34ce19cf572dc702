#pragma once

#include <runtime/BoundedArray.h>

#include <cstdint>

namespace exercise {

inline constexpr std::uint8_t firstIndex = 1;
inline constexpr std::uint8_t lastIndex = 15;
using ElementArray = runtime::BoundedArray<std::int16_t, firstIndex, lastIndex>;

// The lines of the exercise one run goes through, in the order it meets them. A second-pass
// element takes AddToSumAll, TestParity, then PrintEven and AddToSumEven when even, then
// MultiplyProductAll, then PrintOdd and MultiplyProductOdd when odd.
enum class ExerciseStep : std::uint8_t {
    Reseed,      // the random source starts a new sequence
    MakeArray,   // Elements: fifteen zeros
    SetLook,     // bold, 14 points, red
    DrawElement, // Elements(i) from r, printed in red
    EndFirstLine,
    SetTotals, // the sums 0, the products 1
    AddToSumAll,
    TestParity, // its outcome is `lastTestFoundEven`
    PrintEven,  // in blue
    AddToSumEven,
    MultiplyProductAll,
    PrintOdd, // in magenta
    MultiplyProductOdd,
    EndSecondLine,
    SetBlack,
    PrintSumAll,
    PrintSumEven,
    PrintProductAll,
    PrintProductOdd,
    ReleaseArray,
};

// Every variable of one run, where a pupil watching it can read them between its steps. Which of
// them hold anything yet follows from the step: the sums and products before SetTotals, say, are
// not set yet, only initialised here. `i` is the loop index as the loops leave it.
struct ExerciseVariables {
    ElementArray Elements;
    std::uint8_t i = 0;
    float r = 0;                    // the random value taken last
    bool lastTestFoundEven = false; // the parity test's outcome, for the element at i
    std::int16_t SumAll = 0;
    std::int16_t SumEven = 0;
    float ProductAll = 1.0F;
    float ProductOdd = 1.0F;
};

// Hears a run step by step: told after each step has done all it does, its printing included.
class ExerciseObserver {
public:
    virtual ~ExerciseObserver() = default;
    virtual void stepDone(ExerciseStep step, const ExerciseVariables& run) = 0;
};

// What a run with no one watching tells.
class NoObserver final : public ExerciseObserver {
public:
    void stepDone(ExerciseStep /*step*/, const ExerciseVariables& /*run*/) override {}
};

} // namespace exercise
