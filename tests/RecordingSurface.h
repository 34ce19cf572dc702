#pragma once

#include "exercise/PrintSurface.h"
#include "runtime/RandomSource.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace testing_support {

// A print surface that writes down every call as a line of text, in order, and every printed
// item with the colour and font it was printed in.
class RecordingSurface final : public exercise::PrintSurface {
public:
    struct PrintedItem {
        exercise::PrintItem item;
        exercise::Color color;
        bool bold = false;
        std::int16_t points = 0;
    };

    void setFontBold(bool bold) override;
    void setFontSize(std::int16_t points) override;
    void setForeColor(exercise::Color color) override;
    void print(std::span<const exercise::PrintItem> items) override;

    // Lines of printed items, each ended by an EndLine item.
    [[nodiscard]] std::vector<std::vector<PrintedItem>> lines() const;

    std::vector<std::string> calls;
    std::vector<PrintedItem> printed;
    exercise::Color color{0x123456};
    bool bold = false;
    std::int16_t points = 8;
};

// The values r that the exercise maps onto the given elements.
[[nodiscard]] std::vector<float> randomValuesFor(const std::vector<int>& elements);

// Hands out a fixed sequence; running past its end fails the test.
class FixedRandomSource final : public runtime::RandomSource {
public:
    explicit FixedRandomSource(std::vector<float> values)
        : m_values(std::move(values))
    {
    }

    void reseedFromClock() override { ++reseeds; }
    [[nodiscard]] float next() override
    {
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
