#pragma once

#include <form/PrintedText.h>

#include <string_view>

namespace testing_support {

// Text measured as a window never would, so that a test's expected places are plain
// arithmetic: every character 10 wide, lines 20 apart, text 15 high, whatever the font.
class FixedWidthMetrics final : public form::TextMetrics {
public:
    double advance(std::u16string_view text, const form::Font&) override
    {
        return static_cast<double>(text.size()) * 10;
    }
    int lineHeight(const form::Font&) override { return 20; }
    double textHeight(const form::Font&) override { return 15; }
};

} // namespace testing_support
