/*
 * Finds the zoom to open with, from the command line or the registry, and writes the chosen one
 * back. Text from either source is reduced to ASCII before form::zoom parses it, and a refusal
 * comes back as a UTF-8 message beside an empty percent. The registry messages add that the window
 * opened at the normal size; the argument messages do not.
 */
#include "ZoomSetting.h"

#include "WideText.h"
#include "form/Zoom.h"

#include <shellapi.h>

#include <algorithm>
#include <utility>

namespace win32 {
namespace {

// The two spellings must stay the same: this one is matched against arguments, the next goes into
// a UTF-8 message.
constexpr std::wstring_view zoomOption = L"--zoom";
constexpr const char* zoomOptionUtf8 = "--zoom";
// A stored text longer than any step is shown cut to this, so a stray blob stays one line.
constexpr std::size_t shownCharacters = 16;

// The same words as the Qt layer's, with the registry value in place of its file.
std::string wherePut(const std::wstring& key)
{
    return "HKCU\\" + utf8FromWide(key) + "\\" + utf8FromWide(RememberedZoom::valueName);
}

std::string fallbackNote()
{
    return "; окно открыто в масштабе " + std::to_string(form::zoom::normal) + " %";
}

std::string notAStep(const std::wstring& key, const std::string& found)
{
    return "в " + wherePut(key) + " не масштаб, а " + found + " (масштаб бывает " +
           form::zoom::stepList() + " %)" + fallbackNote();
}

std::string unreadable(const std::wstring& key, LSTATUS status)
{
    return "сохранённый масштаб не прочитать из " + wherePut(key) + ": ошибка Windows " +
           std::to_string(status) + fallbackNote();
}

// Digits the user reads as they were stored; anything past ASCII is not a step anyway.
std::string asciiOf(std::wstring_view text)
{
    std::string ascii;
    for (const wchar_t character : text) {
        // One byte for each UTF-16 unit, so a character outside the basic plane becomes two
        // question marks.
        ascii.push_back(character > 0 && character < 0x80 ? static_cast<char>(character) : '?');
    }
    return ascii;
}

std::string refusedPercent(std::wstring_view given)
{
    return "масштаб бывает " + form::zoom::stepList() + " %, а не «" + utf8FromWide(given) + "»";
}

} // namespace

RememberedZoom::RememberedZoom(std::wstring key)
    : m_key(std::move(key))
{
}

RememberedZoom::Read RememberedZoom::read() const
{
    DWORD type = REG_NONE;
    DWORD bytes = 0;
    // Asks only for type and size. RRF_NOEXPAND keeps an expandable string reported as its own
    // type, so the REG_SZ check below turns it away.
    LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, m_key.c_str(), valueName,
                                  RRF_RT_ANY | RRF_NOEXPAND, &type, nullptr, &bytes);
    if (status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND) {
        return {};
    }
    if (status != ERROR_SUCCESS) {
        return {std::nullopt, unreadable(m_key, status)};
    }
    if (type != REG_SZ) {
        return {std::nullopt,
                notAStep(m_key, "значение типа " + std::to_string(type) + ", не строка цифр")};
    }
    // One character more than the size reported, leaving room for a terminator the stored value
    // may lack: 8 bytes give 5 characters, offered as 10 bytes. A value that outgrows this between
    // the two calls is reported as unreadable.
    std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    status = RegGetValueW(HKEY_CURRENT_USER, m_key.c_str(), valueName, RRF_RT_REG_SZ, nullptr,
                          text.data(), &bytes);
    if (status != ERROR_SUCCESS) {
        return {std::nullopt, unreadable(m_key, status)};
    }
    // Drops the terminator and the spare room, which would otherwise reach the parser as
    // characters.
    text.resize(std::wcslen(text.c_str()));
    const std::string ascii = asciiOf(text);
    if (const std::optional<int> percent = form::zoom::parseStored(ascii)) {
        return {percent, {}};
    }
    // The text is ASCII by now, so cutting by bytes cannot split a character.
    const bool cut = ascii.size() > shownCharacters;
    return {std::nullopt,
            notAStep(m_key, "«" + ascii.substr(0, shownCharacters) + (cut ? "…" : "") + "»")};
}

void RememberedZoom::store(int percent) const
{
    const std::wstring text = wideFromUtf8(form::zoom::storedText(percent));
    // The size of a REG_SZ counts its terminator: three digits take (3 + 1) * 2 = 8 bytes.
    RegSetKeyValueW(HKEY_CURRENT_USER, m_key.c_str(), valueName, REG_SZ, text.c_str(),
                    static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
}

ZoomArgument zoomArgument(const std::vector<std::wstring>& arguments)
{
    ZoomArgument found;
    for (std::size_t at = 0; at < arguments.size(); ++at) {
        const std::wstring_view argument = arguments[at];
        std::wstring_view given;
        if (argument == zoomOption) {
            if (at + 1 == arguments.size()) {
                return {std::nullopt, std::string("после ") + zoomOptionUtf8 +
                                          " нужен масштаб в процентах: " + form::zoom::stepList()};
            }
            // Takes the next argument as the value whatever it looks like, and steps past it so
            // that it is not also read as an option.
            given = arguments[++at];
        } else if (argument.starts_with(zoomOption) && argument.size() > zoomOption.size() &&
                   argument[zoomOption.size()] == L'=') {
            // In "--zoom=125" the sign is at index 6 and the value starts at 7; "--zoomed" has no
            // sign there and is skipped.
            given = argument.substr(zoomOption.size() + 1);
        } else {
            continue;
        }
        const bool ascii = std::all_of(given.begin(), given.end(),
                                       [](wchar_t character) { return character < 0x80; });
        // Text past ASCII is refused without parsing. An empty value, as in "--zoom=", counts as
        // ASCII and is left to the parser.
        found.percent = ascii ? form::zoom::parsePercent(asciiOf(given)) : std::nullopt;
        if (!found.percent) {
            // A refused value ends the search, even when a good one follows.
            return {std::nullopt, refusedPercent(given)};
        }
    }
    return found;
}

std::vector<std::wstring> programArguments()
{
    int count = 0;
    LPWSTR* parsed = CommandLineToArgvW(GetCommandLineW(), &count);
    if (parsed == nullptr) {
        return {};
    }
    // The min keeps the range valid when count is 0. The strings are copied here, before the block
    // holding them is freed.
    std::vector<std::wstring> arguments(parsed + std::min(count, 1), parsed + count);
    LocalFree(parsed);
    return arguments;
}

} // namespace win32
