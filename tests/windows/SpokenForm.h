#pragma once

#include <cstddef>
#include <string>

namespace testing_support {

// A sentence as a speech synthesiser is given it: ⌊x × 28⌋ read as the whole part of it.
inline std::wstring spokenFormOf(std::wstring shown)
{
    if (const std::size_t open = shown.find(L'⌊'); open != std::wstring::npos) {
        shown.replace(open, 1, L"целая часть от ");
        if (const std::size_t close = shown.find(L'⌋'); close != std::wstring::npos) {
            shown.replace(close, 1, L",");
        }
    }
    return shown;
}

} // namespace testing_support
