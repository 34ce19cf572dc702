#include "runtime/NumberText.h"
#include "TableRow.h"

#include <gtest/gtest.h>

#include <limits>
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
                        {"smallestNormal"}, std::numeric_limits<float>::min(), " 1.175494E-38"}),
    testing_support::rowName);

TEST(IntegerText, startsWithASpaceBeforeAnySign)
{
    EXPECT_EQ(runtime::integerText(0), " 0");
    EXPECT_EQ(runtime::integerText(20), " 20");
    EXPECT_EQ(runtime::integerText(-7), " -7");
    EXPECT_EQ(runtime::integerText(32767), " 32767");
    EXPECT_EQ(runtime::integerText(-32768), " -32768");
}

} // namespace
