#include <form/PrintedText.h>
#include <runtime/RuntimeError.h>

#include "TableRow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace {

using exercise::PrintItem;
using exercise::Separator;
using form::PrintedText;

// Every character is as wide as the font's size in points, and bold ones one wider; a line is
// twice the size: easy to add up by hand, and different for every font.
class CountingMetrics final : public form::TextMetrics {
public:
    double advance(std::u16string_view text, const form::Font& font) override
    {
        ++measured;
        return static_cast<double>(text.size()) * (font.points + (font.bold ? 1 : 0));
    }
    int lineHeight(const form::Font& font) override { return 2 * font.points; }
    double textHeight(const form::Font& font) override { return 1.5 * font.points; }

    int measured = 0;
};

constexpr form::Font plain{false, 10};
constexpr exercise::Color black{0};

const std::array<PrintItem, 1> lineEnd{{{std::monostate{}, Separator::EndLine}}};

std::u16string textAt(const PrintedText& printed, std::size_t run)
{
    return std::u16string(printed.textOf(printed.runs().at(run)));
}

TEST(PrintedText, itemsFollowEachOtherAndEachLineEndStepsByTheCurrentFontsLineHeight)
{
    CountingMetrics metrics;
    PrintedText printed(metrics, plain, black);
    printed.setFontBold(true);
    printed.setFontSize(14);

    const std::array<PrintItem, 3> items{{{std::int16_t{-5}, Separator::StayOnLine},
                                          {std::u16string_view(u"="), Separator::StayOnLine},
                                          {16.0F, Separator::EndLine}}};
    printed.print(items);

    ASSERT_EQ(printed.runs().size(), 3U);
    EXPECT_EQ(textAt(printed, 0), u" -5");
    EXPECT_EQ(textAt(printed, 1), u"=");
    EXPECT_EQ(textAt(printed, 2), u" 16");
    EXPECT_DOUBLE_EQ(printed.runs()[1].bounds.left, 3 * 15.0);
    EXPECT_DOUBLE_EQ(printed.runs()[2].bounds.left, 4 * 15.0);
    EXPECT_DOUBLE_EQ(printed.runs()[2].bounds.bottom, 1.5 * 14);
    EXPECT_EQ(printed.printPosition().x, 0.0);
    EXPECT_EQ(printed.printPosition().y, 28);

    // A line end alone moves down in the font of the moment, and nothing is drawn for it.
    printed.setFontSize(20);
    printed.print(lineEnd);
    EXPECT_EQ(printed.printPosition().y, 28 + 40);
    EXPECT_EQ(printed.runs().size(), 3U);
}

TEST(PrintedText, eachRunKeepsTheColourAndFontItWasPrintedIn)
{
    CountingMetrics metrics;
    PrintedText printed(metrics, plain, black);
    const std::array<PrintItem, 1> seven{{{std::int16_t{7}, Separator::StayOnLine}}};
    printed.print(seven);
    printed.setForeColor(exercise::Color{0xFF0000});
    printed.setFontBold(true);
    printed.print(seven);

    const auto& runs = printed.runs();
    EXPECT_EQ(runs[0].color, black);
    EXPECT_EQ(printed.fontOf(runs[0]), plain);
    EXPECT_EQ(runs[1].color, exercise::Color{0xFF0000});
    EXPECT_EQ(printed.fontOf(runs[1]), (form::Font{true, 10}));
    // One text kept once, measured once in each font.
    EXPECT_EQ(runs[0].text, runs[1].text);
    EXPECT_EQ(printed.keptTextCount(), 1U);
    printed.print(seven);
    EXPECT_EQ(metrics.measured, 2);
}

// Below the deepest point a client area can show nothing is kept, but the position keeps
// counting exactly, so memory stays flat however long the program runs.
TEST(PrintedText, keepsNothingBelowTheTallestClientArea)
{
    CountingMetrics metrics;
    PrintedText printed(metrics, plain, black);
    constexpr std::int16_t lines = 30'000;
    // A new text on each line: none of them is kept once out of reach.
    for (std::int16_t line = 0; line < lines; ++line) {
        const std::array<PrintItem, 1> item{{{line, Separator::EndLine}}};
        printed.print(item);
    }
    const std::size_t linesInReach = (form::tallestClientHeight + 19) / 20;
    EXPECT_EQ(printed.runs().size(), linesInReach);
    EXPECT_EQ(printed.keptTextCount(), linesInReach);
    EXPECT_EQ(printed.printPosition().y, lines * 20);
    EXPECT_LT(printed.runs().back().bounds.top, form::tallestClientHeight);
    // What is read ends where what can be seen ends: with the last kept line and its line end.
    const std::u16string_view read = printed.keptText();
    EXPECT_EQ(static_cast<std::size_t>(std::count(read.begin(), read.end(), u'\n')), linesInReach);
    EXPECT_TRUE(read.ends_with(textAt(printed, linesInReach - 1) + u"\n"));
}

// Two lines and a blank one between them, with an empty text among the runs of the first:
// "ab" + "" + "c", a line end, a line end alone, then " -5" with its line still open.
PrintedText printedTwoLinesAndABlankOne(CountingMetrics& metrics)
{
    PrintedText printed(metrics, plain, black);
    const std::array<PrintItem, 3> first{{{std::u16string_view(u"ab"), Separator::StayOnLine},
                                          {std::u16string_view(u""), Separator::StayOnLine},
                                          {std::u16string_view(u"c"), Separator::EndLine}}};
    printed.print(first);
    printed.print(lineEnd);
    const std::array<PrintItem, 1> last{{{std::int16_t{-5}, Separator::StayOnLine}}};
    printed.print(last);
    return printed;
}

// Lengths at a scale the test changes, as a zoom changes a window's text: advances grow with it,
// line heights are whole and rounded, so that a layout at one scale scaled up is not the layout
// at the other.
class ScaledMetrics final : public form::TextMetrics {
public:
    double advance(std::u16string_view text, const form::Font& font) override
    {
        return std::round(static_cast<double>(text.size()) * font.points * scale) +
               (font.bold ? 1 : 0);
    }
    int lineHeight(const form::Font& font) override
    {
        return static_cast<int>(std::lround(2.3 * font.points * scale));
    }
    double textHeight(const form::Font& font) override { return 1.5 * font.points * scale; }

    double scale = 1;
};

// Lines in two fonts and colours, a blank line, and a line still open.
void printMixedLines(PrintedText& printed)
{
    const std::array<PrintItem, 3> first{{{std::u16string_view(u"ab"), Separator::StayOnLine},
                                          {std::int16_t{-5}, Separator::StayOnLine},
                                          {std::u16string_view(u"c"), Separator::EndLine}}};
    printed.print(first);
    printed.setFontBold(true);
    printed.setFontSize(14);
    printed.setForeColor(exercise::Color{0xFF0000});
    printed.print(first);
    printed.setFontSize(20);
    printed.print(lineEnd);
    printed.setFontSize(10);
    const std::array<PrintItem, 1> open{{{std::u16string_view(u"open"), Separator::StayOnLine}}};
    printed.print(open);
}

TEST(PrintedText, remeasuredItIsLaidOutAsIfPrintedInTheNewMetrics)
{
    ScaledMetrics metrics;
    PrintedText remeasured(metrics, plain, black);
    printMixedLines(remeasured);
    metrics.scale = 1.37;
    remeasured.remeasure();

    PrintedText printedAtTheNewScale(metrics, plain, black);
    printMixedLines(printedAtTheNewScale);
    const std::vector<PrintedText::Run>& runs = remeasured.runs();
    const std::vector<PrintedText::Run>& expected = printedAtTheNewScale.runs();
    ASSERT_EQ(runs.size(), expected.size());
    for (std::size_t at = 0; at < runs.size(); ++at) {
        SCOPED_TRACE(testing::Message() << "run " << at);
        EXPECT_DOUBLE_EQ(runs[at].bounds.left, expected[at].bounds.left);
        EXPECT_DOUBLE_EQ(runs[at].bounds.top, expected[at].bounds.top);
        EXPECT_DOUBLE_EQ(runs[at].bounds.right, expected[at].bounds.right);
        EXPECT_DOUBLE_EQ(runs[at].bounds.bottom, expected[at].bounds.bottom);
        EXPECT_EQ(remeasured.fontOf(runs[at]), printedAtTheNewScale.fontOf(expected[at]));
        EXPECT_EQ(runs[at].color.value, expected[at].color.value);
        EXPECT_EQ(runs[at].offset, expected[at].offset);
    }
    EXPECT_EQ(remeasured.printPosition().x, printedAtTheNewScale.printPosition().x);
    EXPECT_EQ(remeasured.printPosition().y, printedAtTheNewScale.printPosition().y);
    EXPECT_EQ(remeasured.keptText(), printedAtTheNewScale.keptText());
    // The font and colour of the moment are still the program's.
    EXPECT_EQ(remeasured.currentFont(), (form::Font{true, 10}));
    EXPECT_EQ(remeasured.foreColor().value, 0xFF0000U);
    EXPECT_TRUE(remeasured.takeNewTextAreas().empty()) << "all of it is drawn again anyway";
}

// Below the kept text nothing is kept, but each line end still moves the print position, in
// the font it was printed in.
TEST(PrintedText, remeasuredTheLineEndsBelowTheKeptTextStillCount)
{
    ScaledMetrics metrics;
    PrintedText printed(metrics, plain, black);
    for (int line = 0; line < 600; ++line) {
        printed.setFontSize(line % 2 == 0 ? 10 : 12);
        printed.print(lineEnd);
    }
    ASSERT_GT(printed.printPosition().y, form::tallestClientHeight);
    metrics.scale = 2;
    printed.remeasure();
    EXPECT_EQ(printed.printPosition().y, 300 * (46 + 55));
}

TEST(PrintedText, keptTextReadsLineByLineWithALineFeedForEveryLineEnd)
{
    CountingMetrics metrics;
    const PrintedText printed = printedTwoLinesAndABlankOne(metrics);
    EXPECT_EQ(printed.keptText(), u"abc\n\n -5");

    // Offset by offset: which run holds each character, and none a line feed or the end.
    const auto& runs = printed.runs();
    const std::vector<const PrintedText::Run*> holders = {
        &runs[0], &runs[0], &runs[2], nullptr, nullptr, &runs[3], &runs[3], &runs[3], nullptr};
    for (std::size_t offset = 0; offset < holders.size(); ++offset) {
        EXPECT_EQ(printed.runHolding(offset), holders[offset]) << "at offset " << offset;
    }
}

TEST(PrintedText, aTranscriptHearsAllThatIsPrintedWhileAttachedKeptOrNot)
{
    CountingMetrics metrics;
    PrintedText printed(metrics, plain, black);
    const std::array<PrintItem, 1> line{{{std::u16string_view(u"x"), Separator::EndLine}}};
    const int linesInReach = (form::tallestClientHeight + 19) / 20;
    for (int printedLines = 0; printedLines < linesInReach - 1; ++printedLines) {
        printed.print(line);
    }
    std::u16string transcript;
    printed.attachTranscript(&transcript);
    // The last line in reach, then one below it.
    const std::array<PrintItem, 4> twoLines{{{std::u16string_view(u"y"), Separator::StayOnLine},
                                             {std::int16_t{7}, Separator::EndLine},
                                             {std::u16string_view(u"z"), Separator::StayOnLine},
                                             {1.5F, Separator::EndLine}}};
    printed.print(twoLines);
    EXPECT_EQ(transcript, u"y 7\nz 1.5E+00\n");
    EXPECT_TRUE(printed.keptText().ends_with(u"x\ny 7\n"));

    printed.attachTranscript(nullptr);
    printed.print(line);
    EXPECT_EQ(transcript, u"y 7\nz 1.5E+00\n");
}

struct CharacterAt {
    const char* name;
    double x;
    double y;
    std::optional<std::size_t> offset;
};

void PrintTo(const CharacterAt& row, std::ostream* out)
{
    *out << row.name;
}

class CharacterPlaces : public testing::TestWithParam<CharacterAt> {};

// Each character is 10 pixels wide and 15 tall, on lines 20 pixels apart: "abc" over 0..30 at
// the top, nothing on the second line, " -5" over 0..30 on the third.
TEST_P(CharacterPlaces, theCharacterDrawnAtAPointIsTheOneWhoseAreaHoldsIt)
{
    CountingMetrics metrics;
    const PrintedText printed = printedTwoLinesAndABlankOne(metrics);
    const CharacterAt& row = GetParam();
    const std::optional<std::size_t> offset = printed.offsetAt(row.x, row.y);
    ASSERT_EQ(offset, row.offset);
    if (offset) {
        const PrintedText::Area area = printed.characterArea(*offset);
        EXPECT_TRUE(area.left <= row.x && row.x < area.right && area.top <= row.y &&
                    row.y < area.bottom);
        EXPECT_DOUBLE_EQ(area.right - area.left, 10);
        EXPECT_DOUBLE_EQ(area.bottom - area.top, 15);
    }
}

INSTANTIATE_TEST_SUITE_P(Points, CharacterPlaces,
                         testing::Values(CharacterAt{"firstCharacter", 0, 0, 0},
                                         CharacterAt{"secondCharacterOfARun", 15, 5, 1},
                                         CharacterAt{"runAfterAnEmptyOne", 29.5, 14.5, 2},
                                         CharacterAt{"pastTheEndOfALine", 30, 5, std::nullopt},
                                         CharacterAt{"belowTheTextOfALine", 5, 15, std::nullopt},
                                         CharacterAt{"blankLine", 5, 25, std::nullopt},
                                         CharacterAt{"minusSignOnTheThirdLine", 12, 41, 6},
                                         CharacterAt{"leftOfTheClientArea", -1, 5, std::nullopt}),
                         [](const testing::TestParamInfo<CharacterAt>& row) {
                             return std::string(row.param.name);
                         });

TEST(PrintedText, aLineFeedIsDrawnNowhere)
{
    CountingMetrics metrics;
    const PrintedText printed = printedTwoLinesAndABlankOne(metrics);
    EXPECT_TRUE(printed.characterArea(3).isEmpty());
    EXPECT_TRUE(printed.characterArea(4).isEmpty());
    EXPECT_TRUE(printed.characterArea(8).isEmpty());
}

TEST(PrintedText, aSizeOfNoPointsOrAColourOutsideTheColourRangeFailsItsCall)
{
    CountingMetrics metrics;
    PrintedText printed(metrics, plain, black);
    const auto kindOf = [](auto call) {
        try {
            call();
        } catch (const runtime::RuntimeError& error) {
            return error.kind();
        }
        ADD_FAILURE() << "no error raised";
        return runtime::ErrorKind::Overflow;
    };
    EXPECT_EQ(kindOf([&] { printed.setFontSize(0); }), runtime::ErrorKind::FontCallFailed);
    EXPECT_EQ(kindOf([&] { printed.setFontSize(-14); }), runtime::ErrorKind::FontCallFailed);
    EXPECT_EQ(kindOf([&] { printed.setForeColor(exercise::Color{0x01000000}); }),
              runtime::ErrorKind::ForeColorCallFailed);
    // A failed call changes nothing.
    EXPECT_EQ(printed.currentFont(), plain);
    EXPECT_EQ(printed.foreColor(), black);
    printed.setForeColor(exercise::Color{0xFFFFFF});
    EXPECT_EQ(printed.foreColor(), exercise::Color{0xFFFFFF});
}

TEST(PrintedText, theNewTextAreasCoverEachLinePrintedSinceTheyWereLastTaken)
{
    CountingMetrics metrics;
    PrintedText printed(metrics, plain, black);
    EXPECT_TRUE(printed.takeNewTextAreas().empty());
    const std::array<PrintItem, 2> line{{{std::u16string_view(u"abc"), Separator::StayOnLine},
                                         {std::u16string_view(u"de"), Separator::EndLine}}};
    const std::array<PrintItem, 1> shortLine{{{std::u16string_view(u"f"), Separator::EndLine}}};
    printed.print(line);
    printed.print(shortLine);
    const std::vector<PrintedText::Area> areas = printed.takeNewTextAreas();
    ASSERT_EQ(areas.size(), 2U);
    EXPECT_DOUBLE_EQ(areas[0].left, 0);
    EXPECT_DOUBLE_EQ(areas[0].top, 0);
    EXPECT_DOUBLE_EQ(areas[0].right, 50);
    EXPECT_DOUBLE_EQ(areas[0].bottom, 15);
    EXPECT_DOUBLE_EQ(areas[1].top, 20);
    EXPECT_DOUBLE_EQ(areas[1].right, 10);
    EXPECT_DOUBLE_EQ(areas[1].bottom, 20 + 15);
    EXPECT_TRUE(printed.takeNewTextAreas().empty());

    printed.print(shortLine);
    ASSERT_EQ(printed.takeNewTextAreas().size(), 1U);
}

struct Visited : testing_support::TableRow {
    PrintedText::Area area;
    std::vector<std::size_t> runs;
};

class RunsInAnArea : public testing::TestWithParam<Visited> {};

// Three lines of two runs each, 20 pixels apart: "ab" over 0..20 and "c" over 20..30 in x.
TEST_P(RunsInAnArea, areThoseThatReachIntoItWidenedByTheOverhang)
{
    CountingMetrics metrics;
    PrintedText printed(metrics, plain, black);
    const std::array<PrintItem, 2> line{{{std::u16string_view(u"ab"), Separator::StayOnLine},
                                         {std::u16string_view(u"c"), Separator::EndLine}}};
    for (int i = 0; i < 3; ++i) {
        printed.print(line);
    }
    std::vector<std::size_t> visited;
    printed.forEachRunIn(GetParam().area, 2, [&](const PrintedText::Run& run) {
        visited.push_back(static_cast<std::size_t>(&run - &printed.runs()[0]));
    });
    EXPECT_EQ(visited, GetParam().runs);
}

INSTANTIATE_TEST_SUITE_P(
    Areas, RunsInAnArea,
    testing::Values(Visited{{"all"}, {0, 0, 100, 100}, {0, 1, 2, 3, 4, 5}},
                    Visited{{"secondLineOnly"}, {0, 21, 100, 39}, {2, 3}},
                    // Line 1 reaches down to 15, line 2 starts at 20.
                    Visited{{"bottomOfTheFirstLine"}, {0, 14, 100, 16}, {0, 1}},
                    Visited{{"rightColumn"}, {25, 0, 100, 100}, {1, 3, 5}},
                    Visited{{"withinTheOverhang"}, {31, 0, 100, 100}, {1, 3, 5}},
                    Visited{{"beyondTheOverhang"}, {33, 0, 100, 100}, {}},
                    Visited{{"belowEverything"}, {0, 60, 100, 100}, {}}),
    testing_support::rowName);

} // namespace
