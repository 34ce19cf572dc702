#include <web/PageHandlers.h>

#include <form/ExerciseHandlers.h>
#include <runtime/RandomSource.h>

#include <array>
#include <cstddef>

namespace web {
namespace {

// The elements every run draws but the third: 0, a negative even and a negative odd one among
// them, and a product of the odd ones that passes 2^24, as the form's own tests of stepping have
// them, so that the stepping test knows each step's sentence and variables.
constexpr std::array<int, 15> elements = {10, 7, 0, -6, -7, 20, 19, 17, 15, 13, 11, 9, -5, 3, 1};
// The third run's first two elements instead, whose sum SumAll cannot hold: no real source
// draws them, and that run fails at its second addition, as a run-time error in a step would.
constexpr int tooLarge = 20000;
constexpr int failingRun = 3;

class FixedRandomSource final : public runtime::RandomSource {
public:
    void reseed() override
    {
        ++m_runs;
        m_next = 0;
    }
    float next() override
    {
        const int element =
            m_runs == failingRun && m_next < 2 ? tooLarge : elements.at(m_next % elements.size());
        ++m_next;
        // In the middle of the element's slot of r.
        return static_cast<float>((element + 7 + 0.5) / 28.0);
    }

private:
    int m_runs = 0;
    std::size_t m_next = 0;
};

} // namespace

// The test build's button runs the program's own exercise, watched so that it can be stepped,
// on the sequence above.
const form::ClickHandlers& clickHandlers()
{
    static FixedRandomSource random;
    static const form::ClickHandlers handlers = form::exerciseHandlers(random);
    return handlers;
}

} // namespace web
