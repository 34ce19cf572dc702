#pragma once

#include <windows.h>

#include <optional>
#include <string>
#include <vector>

// How large the window opens: `--zoom PERCENT` for one start, or else the zoom the user last
// chose, kept in the user's own registry hive. Only a step of form/Zoom is ever taken; anything
// else read back is a warning and the normal size, never a failed start, since a zoom is a
// convenience and the program must open for the pupil in any case.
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
    // Nothing kept at all is no problem: the normal size.
    [[nodiscard]] Read read() const;
    // Quiet when the registry refuses: a zoom not kept is no reason to stop the program.
    void store(int percent) const;

    [[nodiscard]] const std::wstring& key() const { return m_key; }

private:
    std::wstring m_key;
};

// `--zoom PERCENT` (or `--zoom=PERCENT`) among the arguments after the program's name; the
// last one counts. Other arguments are left to whoever reads them, as the program always has.
struct ZoomArgument {
    std::optional<int> percent;
    std::string problem; // UTF-8: what was wrong with it, for the message; empty when fine
};
[[nodiscard]] ZoomArgument zoomArgument(const std::vector<std::wstring>& arguments);

// The program's arguments as Windows gives them, without the program's own name.
[[nodiscard]] std::vector<std::wstring> programArguments();

} // namespace win32
