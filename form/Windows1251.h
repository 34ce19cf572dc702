#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace form {

// Decodes Windows-1251 bytes to UTF-16. The one byte the code page leaves undefined (0x98) and
// the control characters are not text: decoding stops there and reports where it stopped.
struct DecodedText {
    std::u16string text;
    std::optional<std::size_t> badByteAt;
};

[[nodiscard]] DecodedText decodeWindows1251(std::string_view bytes);

} // namespace form
