/*
 * Reads and writes one registry string holding the zoom, and turns each failure into a message
 * instead of an exception. Reading goes in two calls, first for type and size, then for the text,
 * which the form's parser accepts or refuses. Writing reports its first failure and remembers that
 * it did.
 */
#include <win32/RememberedZoom.h>

#include <form/Zoom.h>
#include <win32/WideText.h>

#include <algorithm>
#include <utility>

namespace win32 {
namespace {

// The registry value, named as regedit shows its path.
std::string wherePut(const std::wstring& key)
{
    return "HKCU\\" + utf8FromWide(key) + "\\" + utf8FromWide(RememberedZoom::valueName);
}

std::string windowsError(LSTATUS status)
{
    return "ошибка Windows " + std::to_string(status);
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
    // RRF_NOEXPAND leaves an expandable string its own type, so the REG_SZ test below turns it
    // down.
    LSTATUS status = RegGetValueW(HKEY_CURRENT_USER, m_key.c_str(), valueName,
                                  RRF_RT_ANY | RRF_NOEXPAND, &type, nullptr, &bytes);
    if (status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND) {
        return {};
    }
    if (status != ERROR_SUCCESS) {
        return {std::nullopt, form::zoom::keptUnreadable(wherePut(m_key), windowsError(status))};
    }
    if (type != REG_SZ) {
        return {std::nullopt,
                form::zoom::keptNotText(wherePut(m_key), "значение типа " + std::to_string(type))};
    }
    // One character more than the size asks for: "125" with its terminator is 8 bytes, giving room
    // for 5 characters. A value that outgrows this between the two calls fails the second and is
    // reported as unreadable.
    std::wstring text(bytes / sizeof(wchar_t) + 1, L'\0');
    bytes = static_cast<DWORD>(text.size() * sizeof(wchar_t));
    status = RegGetValueW(HKEY_CURRENT_USER, m_key.c_str(), valueName, RRF_RT_REG_SZ, nullptr,
                          text.data(), &bytes);
    if (status != ERROR_SUCCESS) {
        return {std::nullopt, form::zoom::keptUnreadable(wherePut(m_key), windowsError(status))};
    }
    // Cut at the first null, so that neither the terminator nor the spare room reaches the parser.
    text.resize(std::wcslen(text.c_str()));
    const std::string utf8 = utf8FromWide(text);
    if (const std::optional<int> percent = form::zoom::parseStored(utf8)) {
        return {percent, {}};
    }
    return {std::nullopt, form::zoom::keptNotAStep(wherePut(m_key), utf8)};
}

std::string RememberedZoom::store(int percent) const
{
    const std::wstring text = wideFromUtf8(form::zoom::storedText(percent));
    // The size counts the terminator, as REG_SZ requires: 8 bytes for "125".
    const LSTATUS status =
        RegSetKeyValueW(HKEY_CURRENT_USER, m_key.c_str(), valueName, REG_SZ, text.c_str(),
                        static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    // The exchange runs only on failure. It yields false the first time, letting the warning
    // through, and true from then on; a later success does not reset it.
    if (status == ERROR_SUCCESS || std::exchange(m_refusalSaid, true)) {
        return {};
    }
    return form::zoom::notKept(percent, wherePut(m_key), windowsError(status));
}

} // namespace win32
