#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// How large the window opens: `--zoom PERCENT` for one start (read by form/CommandLine), or else
// the zoom the user last chose, kept in the user's own registry hive. Only a step of form/Zoom is
// ever taken; anything else read back is a warning and the normal size, never a failed start, since
// a zoom is a convenience and the program must open for the pupil in any case.
namespace win32 {

// Where the last chosen zoom is kept: a value in a key of HKEY_CURRENT_USER, as text digits
// (REG_SZ), so that regedit shows it as a user would type it.
class RememberedZoom {
public:
    static constexpr const wchar_t* programKey = L"Software\\array-elements";
    static constexpr const wchar_t* valueName = L"Zoom";

    explicit RememberedZoom(std::wstring key = programKey);

    struct Read {
        std::optional<int> percent; // none when nothing usable is kept
        std::string problem;        // UTF-8, for standard error; empty when nothing is wrong
    };
    // Nothing kept at all is no problem: the normal size. Only a string (REG_SZ) is read, and
    // what a problem shows of it has no control character (see form/OneLineText.h).
    [[nodiscard]] Read read() const;
    // A zoom not kept is no reason to stop the program: when the registry refuses, the warning
    // (UTF-8, for standard error) is given back the first time only, and nothing after.
    [[nodiscard]] std::string store(int percent) const;

    [[nodiscard]] const std::wstring& key() const { return m_key; }

private:
    std::wstring m_key;
    mutable bool m_refusalSaid = false;
};

} // namespace win32
