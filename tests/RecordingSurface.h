#pragma once

#include <exercise/PrintSurface.h>
#include <runtime/RandomSource.h>

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace testing_support {

// A print surface that keeps every printed item with the colour and font it was printed in. A
// test reads what a window would show and in which look, not the calls that led there, so any
// order of calls that gives the same output passes.
//
// It starts in a look the exercise never sets (not bold, 8 points, a grey-blue colour), so an
// item printed before the exercise sets its own look shows it.
class RecordingSurface final : public exercise::PrintSurface {
public:
    struct PrintedItem {
        exercise::PrintItem item;
        exercise::Color color;
        bool bold = false;
        std::int16_t points = 0;
    };
    using Line = std::vector<PrintedItem>;

    void setFontBold(bool bold) override;
    void setFontSize(std::int16_t points) override;
    void setForeColor(exercise::Color color) override;
    void print(std::span<const exercise::PrintItem> items) override;

    // The items with a value, line by line. Each EndLine item ends a line; a last line that was
    // not ended is there when it holds anything.
    [[nodiscard]] std::vector<Line> lines() const;

    std::vector<PrintedItem> printed;
    exercise::Color color{0x806040};
    bool bold = false;
    std::int16_t points = 8;
};

// The line's text as the window draws it, every value in the program's own number form.
[[nodiscard]] std::string textOf(const RecordingSurface::Line& line);
// One letter per item for its colour: R red, B blue, M magenta, K black, ? any other.
[[nodiscard]] std::string colorsOf(const RecordingSurface::Line& line);
// The values of a line of elements.
[[nodiscard]] std::vector<int> valuesOf(const RecordingSurface::Line& line);

// The values r that the exercise maps onto the given elements, each in the middle of its
// element's slot. An element outside -7..20 gives an r outside [0, 1): no real source hands it
// out, and a test uses it to reach sums and products no real run reaches.
[[nodiscard]] std::vector<float> randomValuesFor(const std::vector<int>& elements);

// Hands out a fixed sequence and counts the reseeds. Drawing before the first reseed, or past
// the end of the sequence, fails the test.
class FixedRandomSource final : public runtime::RandomSource {
public:
    explicit FixedRandomSource(std::vector<float> values)
        : m_values(std::move(values))
    {
    }

    void reseed() override { ++reseeds; }
    [[nodiscard]] float next() override
    {
        if (reseeds == 0) {
            throw std::logic_error("drawn from the random source before it was reseeded");
        }
        if (m_next == m_values.size()) {
            throw std::logic_error("the fixed random sequence ran out");
        }
        return m_values[m_next++];
    }

    int reseeds = 0;

private:
    std::vector<float> m_values;
    std::size_t m_next = 0;
};

} // namespace testing_support
