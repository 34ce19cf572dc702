/*
 * Checks how form::oneLineText turns text as it was read into text that fits on one line. Each row
 * gives the input, a limit in characters and the expected result; one parameterised test compares
 * them.
 */
#include <form/OneLineText.h>

#include "TableRow.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using testing_support::rowName;
using testing_support::TableRow;

struct ShownRow : TableRow {
    std::string read;
    // Counts characters, not bytes: "абв" is six bytes in UTF-8 yet fits a limit of 3. The
    // ellipsis comes on top of the limit, so "абвгд" cut at 3 becomes "абв…".
    std::size_t characters;
    std::string shown;
};

class OneLineText : public testing::TestWithParam<ShownRow> {};

TEST_P(OneLineText, showsWhatWasReadOnOneLine)
{
    EXPECT_EQ(form::oneLineText(GetParam().read, GetParam().characters), GetParam().shown);
}

// The NUL row passes the length 4 because a string made from the bare literal would end at the
// NUL.
INSTANTIATE_TEST_SUITE_P(
    Shown, OneLineText,
    testing::Values(ShownRow{{"plainAsItIs"}, "150", 20, "150"}, ShownRow{{"empty"}, "", 20, ""},
                    ShownRow{{"cyrillicKept"}, "сто", 20, "сто"},
                    ShownRow{{"lineEnd"}, "1\n5\r0", 20, "1?5?0"},
                    ShownRow{{"terminalEscape"}, "\x1b[2J\x07", 20, "?[2J?"},
                    ShownRow{{"nulAndDelete"}, std::string("a\0b\x7f", 4), 20, "a?b?"},
                    ShownRow{{"c1Control"}, "a\u0085b\u009b", 20, "a?b?"},
                    ShownRow{{"lineAndParagraphSeparators"}, "a\u2028b\u2029", 20, "a?b?"},
                    ShownRow{{"bidiOverrideAndIsolate"}, "\u202e001\u2066", 20, "?001?"},
                    ShownRow{{"notUtf8"}, "1\xff\xc3", 20, "1\uFFFD\uFFFD"},
                    ShownRow{{"overlongSlash"}, "\xc0\xaf", 20, "\uFFFD\uFFFD"},
                    ShownRow{{"encodedSurrogate"}, "\xed\xa0\x80", 20, "\uFFFD\uFFFD\uFFFD"},
                    ShownRow{{"fourByteKept"}, "\U0001F600", 20, "\U0001F600"},
                    ShownRow{{"cutAtTheLimitInCharacters"}, "абвгд", 3, "абв…"},
                    ShownRow{{"exactlyTheLimitIsNotCut"}, "абв", 3, "абв"}),
    rowName);

} // namespace
