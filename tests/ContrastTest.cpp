#include "ColorContrast.h"
#include "RecordingSurface.h"
#include "exercise/ArrayExercise.h"
#include "form/FormDescription.h"
#include "form/StoredDescription.h"
#include <window/widgets/WindowDefaults.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using exercise::Color;
using testing_support::contrastRatio;

// WCAG's thresholds for level AA.
constexpr double largeTextContrast = 3.0;
constexpr double textContrast = 4.5;

struct KnownPair {
    const char* name;
    Color foreground; // 0x00BBGGRR
    Color background;
    double ratio;
};

void PrintTo(const KnownPair& pair, std::ostream* out)
{
    *out << pair.name;
}

class ContrastRatio : public testing::TestWithParam<KnownPair> {};

TEST_P(ContrastRatio, isWhatWcagGivesForKnownPairsEitherWayRound)
{
    const KnownPair& pair = GetParam();
    EXPECT_NEAR(contrastRatio(pair.foreground, pair.background), pair.ratio, 0.005);
    EXPECT_DOUBLE_EQ(contrastRatio(pair.background, pair.foreground),
                     contrastRatio(pair.foreground, pair.background));
}

INSTANTIATE_TEST_SUITE_P(
    Pairs, ContrastRatio,
    testing::Values(KnownPair{"blackOnWhite", Color{0x000000}, Color{0xFFFFFF}, 21.0},
                    KnownPair{"sameColour", Color{0x336699}, Color{0x336699}, 1.0},
                    // The lightest grey that passes 4.5:1 on white, and the next one up.
                    KnownPair{"grey767676OnWhite", Color{0x767676}, Color{0xFFFFFF}, 4.54},
                    KnownPair{"grey777777OnWhite", Color{0x777777}, Color{0xFFFFFF}, 4.48},
                    KnownPair{"redOnWhite", Color{0x0000FF}, Color{0xFFFFFF}, 4.00},
                    KnownPair{"blueOnWhite", Color{0xFF0000}, Color{0xFFFFFF}, 8.59},
                    KnownPair{"magentaOnWhite", Color{0xFF00FF}, Color{0xFFFFFF}, 3.14},
                    KnownPair{"magentaOnF0F0F0", Color{0xFF00FF}, Color{0xF0F0F0}, 2.75},
                    // Within sRGB's linear segment near black (the power curve gives 1.02).
                    KnownPair{"nearBlackOnBlack", Color{0x010101}, Color{0x000000}, 1.01}),
    [](const testing::TestParamInfo<KnownPair>& row) { return std::string(row.param.name); });

// Every colour one press prints in, against the client area it is printed on. The exercise
// prints bold 14-point text, large text for WCAG, so 3:1 is the least it needs; anything
// smaller would need 4.5:1.
TEST(Contrast, everyPrintedColourIsReadableOnTheClientArea)
{
    testing_support::RecordingSurface surface;
    testing_support::FixedRandomSource random(
        testing_support::randomValuesFor({12, 3, 14, 5, 16, 7, 18, 9, 10, 11, 20, 13, 2, 4, 15}));
    exercise::RunArrayExercise(surface, random);

    std::vector<Color> colours;
    for (const auto& printed : surface.printed) {
        const bool large = (printed.bold && printed.points >= 14) || printed.points >= 18;
        const double ratio = contrastRatio(printed.color, window::defaults::backgroundColor);
        EXPECT_GE(ratio, large ? largeTextContrast : textContrast)
            << "colour 0x" << std::hex << printed.color.value;
        if (std::find(colours.begin(), colours.end(), printed.color) == colours.end()) {
            colours.push_back(printed.color);
        }
    }
    // Red, blue, magenta and black: all the exercise's colours were printed.
    EXPECT_EQ(colours.size(), 4U);
}

// The caption is the window's regular 10-point face: ordinary text, 4.5:1.
TEST(Contrast, eachButtonCaptionIsReadableOnItsFace)
{
    const form::FormDescription form = form::parseFormDescription(form::storedDescription());
    ASSERT_FALSE(form.buttons.empty());
    for (const form::ButtonDescription& button : form.buttons) {
        switch (button.style) {
        case form::ButtonStyle::Graphical:
            EXPECT_GE(contrastRatio(window::defaults::textColor, button.backColor), textContrast)
                << button.name;
            break;
        case form::ButtonStyle::Standard:
            // The platform's own face and caption: the desktop theme's business.
            break;
        }
    }
}

} // namespace
