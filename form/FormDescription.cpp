/*
 * Parses the text that describes a window and its buttons into a FormDescription. readObjects
 * first splits the text into named objects with raw attributes; readWindow and readButton then
 * take those attributes out through an AttributeReader, whose finish() refuses whatever nobody
 * took. The raw values are views into the text, so it must stay in place until parsing ends.
 * Errors found in the text are thrown as DescriptionError with a line number, and the first one
 * ends the parse.
 */
#include <form/FormDescription.h>

#include <form/Windows1251.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

namespace form {
namespace {

// At 96 pixels to the inch, one pixel is 1440 / 96 = 15 twips.
constexpr int twipsPerInch = 1440;
constexpr int pixelsPerInch = 96;

// The value is a view into the description's text with its quotes already cut off; `quoted`
// remembers them, so that word() and text() can insist on the right form.
struct Attribute {
    std::string_view value;
    bool quoted = false;
    int line = 0;
};

struct DescribedObject {
    std::string name;
    int line = 0;
    std::map<std::string, Attribute, std::less<>> attributes;
};

[[noreturn]] void fail(int line, const std::string& what)
{
    throw DescriptionError(line, what);
}

// Dropping '\r' as well lets lines that end in CR LF read the same as those that end in LF.
std::string_view trimmed(std::string_view text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

std::string quote(std::string_view text)
{
    return "«" + std::string(text) + "»";
}

// Reads line by line: blank lines and lines starting with '#' are skipped, `[name]` opens an
// object, and `key = value` belongs to the object opened last. A '#' further along a line is part
// of the value.
std::vector<DescribedObject> readObjects(std::string_view text)
{
    std::vector<DescribedObject> objects;
    int lineNumber = 0;
    while (!text.empty()) {
        // Counted before any line is skipped, so the numbers in messages match the text as an
        // editor shows it.
        ++lineNumber;
        const auto end = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, end));
        // Without a final newline `end` is npos: the line was then all that remained, and emptying
        // the text ends the loop.
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            // The name is cut out before the closing bracket is checked. For a lone "[" the length
            // 1 - 2 wraps round to npos and substr gives an empty view, so the line still reaches
            // the error below.
            const std::string_view name = trimmed(line.substr(1, line.size() - 2));
            if (line.back() != ']' || name.empty()) {
                fail(lineNumber, "ожидалось имя объекта в квадратных скобках");
            }
            objects.push_back({std::string(name), lineNumber, {}});
            continue;
        }
        // Only the first '=' divides the line, so a value may contain more of them.
        const auto equals = line.find('=');
        if (equals == std::string_view::npos) {
            fail(lineNumber, "ожидалось «атрибут = значение»");
        }
        const std::string_view key = trimmed(line.substr(0, equals));
        std::string_view value = trimmed(line.substr(equals + 1));
        if (objects.empty()) {
            fail(lineNumber, "атрибут " + quote(key) + " стоит вне объекта");
        }
        // The size test keeps a single '"' from serving as both the opening and the closing quote.
        const bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
        if (quoted) {
            value = value.substr(1, value.size() - 2);
        }
        // `caption = ""` is a valid empty text, while `caption =` with nothing after it is an
        // error.
        if (key.empty() || (value.empty() && !quoted)) {
            fail(lineNumber, "ожидалось «атрибут = значение»");
        }
        // emplace leaves an existing entry alone and reports false, which is how a repeated key is
        // noticed.
        if (!objects.back().attributes.emplace(key, Attribute{value, quoted, lineNumber}).second) {
            fail(lineNumber, "атрибут " + quote(key) + " задан дважды");
        }
    }
    return objects;
}

// Takes the attributes of one object one by one; what is left over at the end is unknown.
class AttributeReader {
public:
    explicit AttributeReader(DescribedObject& object)
        : m_object(object)
    {
    }

    // Copies the attribute out and then erases it. The erasing is what finish() relies on, and it
    // also means that each key can be taken only once; a second take fails as if the attribute
    // were absent.
    Attribute take(std::string_view key)
    {
        const auto found = m_object.attributes.find(key);
        if (found == m_object.attributes.end()) {
            fail(m_object.line, "у объекта " + m_object.name + " нет атрибута " + quote(key));
        }
        const Attribute attribute = found->second;
        m_object.attributes.erase(found);
        return attribute;
    }

    std::string word(std::string_view key)
    {
        const Attribute attribute = take(key);
        if (attribute.quoted) {
            fail(attribute.line, "значение атрибута " + quote(key) + " пишется без кавычек");
        }
        return std::string(attribute.value);
    }

    std::u16string text(std::string_view key)
    {
        const Attribute attribute = take(key);
        if (!attribute.quoted) {
            fail(attribute.line, "значение атрибута " + quote(key) + " пишется в кавычках");
        }
        DecodedText decoded = decodeWindows1251(attribute.value);
        if (decoded.badByteAt) {
            // badByteAt indexes the value without its quotes. The cast to unsigned keeps a byte
            // such as 0x98 from being widened to a negative number and printed with leading FFs.
            const auto byte = static_cast<unsigned char>(attribute.value[*decoded.badByteAt]);
            char hex[8];
            std::snprintf(hex, sizeof hex, "0x%02X", byte);
            fail(attribute.line, "байт " + std::string(hex) + " в атрибуте " + quote(key) +
                                     " не является текстом Windows-1251");
        }
        return std::move(decoded.text);
    }

    // Takes a decimal or 0x-prefixed number between lowest and highest, both included. Callers
    // pass bounds that fit in int, so the final cast loses nothing.
    int integer(std::string_view key, long lowest, long highest)
    {
        const Attribute attribute = take(key);
        std::string_view digits = attribute.value;
        int base = 10;
        // from_chars does not accept the prefix itself, so it is removed here. A bare "0x" leaves
        // no digits and is refused below.
        if (digits.starts_with("0x") || digits.starts_with("0X")) {
            digits.remove_prefix(2);
            base = 16;
        }
        long value = 0;
        const auto [end, error] =
            std::from_chars(digits.data(), digits.data() + digits.size(), value, base);
        // The test of `end` refuses trailing characters: "12px" parses as 12 but stops before the
        // "p". A number too large for long also gets this message, not the one about limits.
        if (attribute.quoted || error != std::errc{} || end != digits.data() + digits.size()) {
            fail(attribute.line, "значение атрибута " + quote(key) + " должно быть целым числом");
        }
        if (value < lowest || value > highest) {
            fail(attribute.line, "значение атрибута " + quote(key) + " вне допустимых пределов (" +
                                     std::to_string(lowest) + ".." + std::to_string(highest) + ")");
        }
        return static_cast<int>(value);
    }

    void finish()
    {
        if (!m_object.attributes.empty()) {
            // The map is sorted by key, so of several unknown attributes the alphabetically first
            // is reported, not the first in the text.
            const auto& [key, attribute] = *m_object.attributes.begin();
            fail(attribute.line,
                 "неизвестный атрибут " + quote(key) + " у объекта " + m_object.name);
        }
    }

private:
    DescribedObject& m_object;
};

// Twips, up to about 141 metres: far beyond any screen, well inside int.
constexpr long largestLength = 8'000'000;

WindowDescription readWindow(DescribedObject& object)
{
    AttributeReader reader(object);
    WindowDescription window;
    window.name = object.name;
    window.caption = reader.text("caption");
    window.clientWidth = reader.integer("client-width", 1, largestLength);
    window.clientHeight = reader.integer("client-height", 1, largestLength);
    window.clientLeft = reader.integer("client-left", -largestLength, largestLength);
    window.clientTop = reader.integer("client-top", -largestLength, largestLength);
    const int position = reader.integer("start-up-position", 0, 3);
    // Codes 1 and 2 lie within the range just checked but have no StartUpPosition here, so they
    // get a message of their own.
    if (position != 0 && position != 3) {
        fail(object.line, "положение окна при запуске: поддерживаются коды 0 и 3");
    }
    window.startUpPosition =
        position == 0 ? StartUpPosition::AtDesignPosition : StartUpPosition::ChosenByWindowSystem;
    reader.finish();
    return window;
}

ButtonDescription readButton(DescribedObject& object, const std::string& windowName)
{
    AttributeReader reader(object);
    ButtonDescription button;
    button.name = object.name;
    // Uses take() and not word(), so the parent's name is accepted with or without quotes.
    const Attribute parent = reader.take("parent");
    if (parent.value != windowName) {
        fail(parent.line, "у кнопки " + object.name + " нет окна " + quote(parent.value));
    }
    button.caption = reader.text("caption");
    button.left = reader.integer("left", -largestLength, largestLength);
    button.top = reader.integer("top", -largestLength, largestLength);
    button.width = reader.integer("width", 1, largestLength);
    button.height = reader.integer("height", 1, largestLength);
    // The upper limit keeps the top byte zero, as Color's 0x00BBGGRR layout has it.
    button.backColor = {static_cast<std::uint32_t>(reader.integer("back-color", 0, 0xFFFFFF))};
    button.style =
        reader.integer("style", 0, 1) == 0 ? ButtonStyle::Standard : ButtonStyle::Graphical;
    button.tabIndex = reader.integer("tab-index", 0, 32767);
    button.clickHandler = reader.word("click");
    reader.finish();
    return button;
}

} // namespace

// For errors that belong to no line of the text, such as a button whose procedure clickHandlerOf
// cannot find.
DescriptionError::DescriptionError(const std::string& what)
    : std::runtime_error(std::string(subject) + ": " + what)
{
}

DescriptionError::DescriptionError(int line, const std::string& what)
    : std::runtime_error(std::string(subject) + ", строка " + std::to_string(line) + ": " + what)
{
}

// Checks that names are unique and that there is exactly one window before reading any object in
// detail. The window is read first, wherever it stands in the text, because each button's parent
// is compared with its name.
FormDescription parseFormDescription(std::string_view text)
{
    std::vector<DescribedObject> objects = readObjects(text);
    std::set<std::string, std::less<>> names;
    for (const DescribedObject& object : objects) {
        if (!names.insert(object.name).second) {
            fail(object.line, "объект " + object.name + " описан дважды");
        }
    }

    FormDescription form;
    const auto isWindow = [](const DescribedObject& object) {
        const auto kind = object.attributes.find("kind");
        return kind != object.attributes.end() && kind->second.value == "window";
    };
    const auto windows = std::count_if(objects.begin(), objects.end(), isWindow);
    if (windows != 1) {
        fail(objects.empty() ? 1 : objects.front().line,
             "описание должно содержать ровно одно окно (kind = window)");
    }
    DescribedObject& windowObject = *std::find_if(objects.begin(), objects.end(), isWindow);
    // `kind` has served its purpose; left in place, finish() in readWindow would refuse it as
    // unknown.
    windowObject.attributes.erase("kind");
    form.window = readWindow(windowObject);

    for (DescribedObject& object : objects) {
        if (&object == &windowObject) {
            continue;
        }
        // The temporary reader works on the object itself, so taking `kind` here also removes it
        // before readButton calls finish().
        const Attribute kind = AttributeReader(object).take("kind");
        if (kind.value != "button") {
            fail(kind.line, "неизвестный вид объекта " + quote(kind.value));
        }
        form.buttons.push_back(readButton(object, form.window.name));
    }
    // Being stable, the sort keeps buttons with the same tab index in the order the text gives
    // them.
    std::stable_sort(
        form.buttons.begin(), form.buttons.end(),
        [](const auto& left, const auto& right) { return left.tabIndex < right.tabIndex; });
    return form;
}

// Rounds to the nearest pixel, where integer division would cut off: 100 twips are 6.67 pixels and
// give 7, and -100 gives -7.
int twipsToPixels(int twips)
{
    return static_cast<int>(std::lround(static_cast<double>(twips) * pixelsPerInch / twipsPerInch));
}

} // namespace form
