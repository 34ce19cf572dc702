#pragma once

#include <string>
#include <string_view>

// Text as Windows' wide-character calls take it: UTF-16, as the form and the exercise keep it.
namespace win32 {

[[nodiscard]] std::wstring wide(std::u16string_view text);
// The run-time error reports and the description's messages are UTF-8.
[[nodiscard]] std::wstring wideFromUtf8(std::string_view text);
[[nodiscard]] std::string utf8FromWide(std::wstring_view text);

} // namespace win32
