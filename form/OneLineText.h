#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace form {

// Text read from somewhere the program does not control (a kept setting, a file), made safe to
// show inside a one-line message on a terminal or in a message box: a control character (C0,
// DEL, C1), a line or paragraph separator and a bidirectional override or isolate would break
// the line, move a terminal's cursor or turn the text around, so each becomes "?"; bytes that
// are not UTF-8 become U+FFFD. At most `characters` characters are kept, and "…" marks a cut.
[[nodiscard]] std::string oneLineText(std::string_view utf8, std::size_t characters);

} // namespace form
