#include "TableRow.h"
#include <runtime/NumberText.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <string>

namespace {

using testing_support::TableRow;

struct TextCase : TableRow {
    float value;
    const char* text;
};

class SingleText : public testing::TestWithParam<TextCase> {};

TEST_P(SingleText, showsSevenSignificantDigitsAtMost)
{
    EXPECT_EQ(runtime::singleText(GetParam().value), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Values, SingleText,
    testing::Values(TextCase{{"one"}, 1.0F, " 1"}, TextCase{{"zero"}, 0.0F, " 0"},
                    TextCase{{"negativeZeroShowsNoSign"}, -0.0F, " 0"},
                    TextCase{{"negativeWhole"}, -5040.0F, " -5040"},
                    TextCase{{"largestPlain"}, 9999999.0F, " 9999999"},
                    TextCase{{"tenToTheSevenTakesExponent"}, 1.0e7F, " 1E+07"},
                    TextCase{{"twoToThe24"}, 16777216.0F, " 1.677722E+07"},
                    TextCase{{"largestProductOfTwenties"}, 3.2768E+19F, " 3.2768E+19"},
                    TextCase{{"negativeLargeProduct"}, -481225867264.0F, " -4.812259E+11"},
                    TextCase{{"roundsUpIntoTheNextPower"}, 9.9999999E+10F, " 1E+11"},
                    TextCase{{"fraction"}, 0.5F, " 5E-01"},
                    TextCase{{"largestSingle"}, std::numeric_limits<float>::max(), " 3.402823E+38"},
                    TextCase{
                        {"smallestNormal"}, std::numeric_limits<float>::min(), " 1.175494E-38"},
                    // Exactly halfway between two seven-digit mantissas: ties go to the even one.
                    TextCase{{"tieRoundsUpToEven"}, 12345675.0F, " 1.234568E+07"},
                    TextCase{{"tieRoundsDownToEven"}, 12345665.0F, " 1.234566E+07"}),
    testing_support::rowName);

// The C library's formatting must give exactly the text to_chars gives, for the builds that have
// only the former: on every product an array of the exercise can have, and on a spread of all
// other floats. Where to_chars is missing, singleText is the fallback and the table above holds
// it to the expected texts instead.
TEST(SingleTextByPrintf, givesTheSameTextAsToChars)
{
    std::mt19937 generator(20261221);
    std::uniform_int_distribution<int> element(-7, 20);
    int differing = 0;
    const auto compare = [&](float value) {
        if (runtime::singleTextByPrintf(value) != runtime::singleText(value) && ++differing <= 5) {
            ADD_FAILURE() << "for " << value << ": " << runtime::singleTextByPrintf(value)
                          << " instead of " << runtime::singleText(value);
        }
    };
    // Every product the exercise prints is one of these running products: of all fifteen
    // elements, or of the odd ones among them in order.
    for (int array = 0; array < 50000; ++array) {
        float all = 1.0F;
        float odd = 1.0F;
        for (int index = 0; index < 15; ++index) {
            const auto value = static_cast<float>(element(generator));
            all *= value;
            if (static_cast<int>(value) % 2 != 0) {
                odd *= value;
            }
            compare(all);
            compare(odd);
        }
    }
    // Every 8209th bit pattern: normal, subnormal and whole values of every exponent.
    for (std::uint64_t bits = 0; bits <= std::numeric_limits<std::uint32_t>::max(); bits += 8209) {
        const auto pattern = static_cast<std::uint32_t>(bits);
        float value = 0;
        std::memcpy(&value, &pattern, sizeof value);
        compare(value);
    }
    EXPECT_EQ(differing, 0);
}

TEST(IntegerText, startsWithASpaceBeforeAnySign)
{
    EXPECT_EQ(runtime::integerText(0), " 0");
    EXPECT_EQ(runtime::integerText(20), " 20");
    EXPECT_EQ(runtime::integerText(-7), " -7");
    EXPECT_EQ(runtime::integerText(32767), " 32767");
    EXPECT_EQ(runtime::integerText(-32768), " -32768");
}

} // namespace
