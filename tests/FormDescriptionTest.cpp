/*
 * Checks that the stored form text parses into the expected window and button, and that faults in
 * it are refused with a message that names them. The tests start from the same embedded text: some
 * read it as it stands, while the damage table changes one piece of a private copy and parses the
 * result. Because the expected values, the pieces to replace and one line number are written out
 * here, an edit to the stored description usually needs a matching edit in these tests. The
 * remaining tests cover Windows-1251 decoding and the lookup that binds a button to its procedure
 * by name.
 */
#include <form/ClickHandlers.h>
#include <form/FormDescription.h>
#include <form/StoredDescription.h>
#include <form/Windows1251.h>

#include "TableRow.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using form::parseFormDescription;

// Returns a copy, so a test can alter its bytes without touching the embedded text. The check is
// an EXPECT because ASSERT cannot be used in a function that returns a value.
std::string storedBytes()
{
    const std::string bytes(form::storedDescription());
    EXPECT_FALSE(bytes.empty()) << "the description is not built into the program";
    return bytes;
}

TEST(FormDescription, theStoredDescriptionBuildsTheWindowAndItsButton)
{
    const form::FormDescription form = parseFormDescription(storedBytes());

    EXPECT_EQ(form.window.name, "Form1");
    EXPECT_EQ(form.window.caption, u"Работа с элементами массива");
    EXPECT_EQ(form::twipsToPixels(form.window.clientWidth), 553);
    EXPECT_EQ(form::twipsToPixels(form.window.clientHeight), 350);
    EXPECT_EQ(form.window.startUpPosition, form::StartUpPosition::ChosenByWindowSystem);

    // Fatal on a mismatch, since front() on an empty list is undefined.
    ASSERT_EQ(form.buttons.size(), 1U);
    const form::ButtonDescription& button = form.buttons.front();
    EXPECT_EQ(button.name, "Command1");
    EXPECT_EQ(button.caption, u"МАССИВ");
    // Positions and sizes are stored in twips, 15 to the pixel here: the stored width 1815 gives
    // 121, the height 495 gives 33 and the top 4560 gives 304.
    EXPECT_EQ(form::twipsToPixels(button.left), 416);
    EXPECT_EQ(form::twipsToPixels(button.top), 304);
    EXPECT_EQ(form::twipsToPixels(button.width), 121);
    EXPECT_EQ(form::twipsToPixels(button.height), 33);
    EXPECT_EQ(button.backColor.red(), 255);
    EXPECT_EQ(button.backColor.green(), 255);
    EXPECT_EQ(button.backColor.blue(), 192);
    EXPECT_EQ(button.style, form::ButtonStyle::Graphical);
    EXPECT_EQ(button.tabIndex, 0);
    EXPECT_EQ(button.clickHandler, "RunArrayExercise");
}

// The build reads the same numbers from the description for the web page's box, before the
// program runs: they must be the program's own.
TEST(FormDescription, theBuildReadsTheSameSizeAndPlacesAsTheProgram)
{
    const form::FormDescription description =
        form::parseFormDescription(form::storedDescription());
    EXPECT_EQ(form::twipsToPixels(description.window.clientWidth), BUILD_CLIENT_WIDTH);
    EXPECT_EQ(form::twipsToPixels(description.window.clientHeight), BUILD_CLIENT_HEIGHT);
    ASSERT_FALSE(description.buttons.empty());
    const form::ButtonDescription& button = description.buttons.front();
    EXPECT_EQ(form::twipsToPixels(button.left), BUILD_BUTTON_LEFT);
    EXPECT_EQ(form::twipsToPixels(button.top), BUILD_BUTTON_TOP);
    EXPECT_EQ(form::twipsToPixels(button.width), BUILD_BUTTON_WIDTH);
    EXPECT_EQ(form::twipsToPixels(button.height), BUILD_BUTTON_HEIGHT);
}

TEST(Windows1251, decodesTheWholeCyrillicAlphabet)
{
    std::string bytes;
    // The counter is an int so that the loop can pass 0xFF and end; an unsigned char would wrap to
    // 0 and never stop. The 64 bytes cover А to я in order, and Ё and ё, which lie outside that
    // run, are added after it.
    for (int byte = 0xC0; byte <= 0xFF; ++byte) {
        bytes.push_back(static_cast<char>(byte));
    }
    bytes += "\xA8\xB8"; // Ё ё
    EXPECT_EQ(form::decodeWindows1251(bytes).text,
              u"АБВГДЕЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯабвгдежзийклмнопрстуфхцчшщъыьэюяЁё");
}

struct Damage : testing_support::TableRow {
    std::string from; // a piece of the stored description
    std::string to;   // what it becomes
    std::string says; // a piece of the message that must name the fault
};

class DamagedDescription : public testing::TestWithParam<Damage> {};

TEST_P(DamagedDescription, stopsWithAMessageThatNamesTheFault)
{
    const Damage& damage = GetParam();
    std::string bytes = storedBytes();
    // Only the first match is replaced, so each piece must be long enough to hit the intended
    // object first. The two opening letters in the caption rows select the button's МАССИВ, not
    // the window's caption, which starts with Р.
    const auto at = bytes.find(damage.from);
    // Stops a row whose piece is no longer in the description, before replace() would throw
    // std::out_of_range for npos.
    ASSERT_NE(at, std::string::npos) << damage.from;
    bytes.replace(at, damage.from.size(), damage.to);
    try {
        (void)parseFormDescription(bytes);
        FAIL() << "the damaged description was accepted";
    } catch (const form::DescriptionError& error) {
        EXPECT_NE(std::string(error.what()).find(damage.says), std::string::npos) << error.what();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DamagedDescription,
    testing::Values(
        Damage{{"missingAttribute"}, "width = 1815\n", "", "нет атрибута «width»"},
        Damage{{"undefinedByte"},
               "caption = \"\xCC\xC0",
               "caption = \"\x98\xC0",
               "байт 0x98 в атрибуте «caption»"},
        Damage{{"controlByte"}, "caption = \"\xCC\xC0", "caption = \"\x01\xC0", "байт 0x01"},
        Damage{{"notANumber"},
               "height = 495",
               "height = 49x",
               "строка 24: значение атрибута «height» должно быть целым"},
        Damage{{"outOfRange"}, "width = 1815", "width = 0", "вне допустимых пределов"},
        Damage{{"unknownAttribute"},
               "tab-index = 0",
               "tab-index = 0\ncolour = 1",
               "неизвестный атрибут «colour»"},
        Damage{{"repeatedAttribute"}, "top = 4560", "top = 4560\ntop = 1", "задан дважды"},
        Damage{{"unquotedCaption"},
               "caption = \"\xCC\xC0\xD1\xD1\xC8\xC2\"",
               "caption = \xCC\xC0\xD1\xD1\xC8\xC2",
               "пишется в кавычках"},
        Damage{{"noWindow"}, "kind = window", "kind = button", "ровно одно окно"},
        Damage{{"unknownParent"}, "parent = Form1", "parent = Form2", "нет окна «Form2»"},
        Damage{{"unknownKind"}, "kind = button", "kind = slider", "вид объекта «slider»"},
        Damage{{"unsupportedPosition"},
               "start-up-position = 3",
               "start-up-position = 2",
               "коды 0 и 3"},
        Damage{{"brokenHeader"}, "[Command1]", "[Command1", "квадратных скобках"}),
    testing_support::rowName);

TEST(FormDescription, anEmptyDescriptionIsRefused)
{
    EXPECT_THROW((void)parseFormDescription(""), form::DescriptionError);
}

// A button bound to a procedure the program does not have stops start-up, naming both.
TEST(FormDescription, aClickIsBoundOnlyToAProcedureThatExists)
{
    const form::ButtonDescription button = parseFormDescription(storedBytes()).buttons.front();
    int runs = 0;
    const form::ClickHandlers handlers = {
        {"RunArrayExercise", [&runs](exercise::PrintSurface&) { ++runs; }}};
    // Compares addresses, not behaviour: the lookup must return a reference to the entry in the
    // caller's map, so that map has to outlive the use of the result.
    EXPECT_EQ(&form::clickHandlerOf(button, handlers), &handlers.begin()->second);

    try {
        (void)form::clickHandlerOf(button, {{"SomethingElse", handlers.begin()->second}});
        FAIL() << "no error raised";
    } catch (const form::DescriptionError& error) {
        EXPECT_NE(
            std::string(error.what()).find("у кнопки Command1 нет процедуры «RunArrayExercise»"),
            std::string::npos)
            << error.what();
    }
    // Neither the successful lookup nor the failed one may call the procedure; the copy in the
    // second map would count in the same variable.
    EXPECT_EQ(runs, 0);
}

} // namespace
