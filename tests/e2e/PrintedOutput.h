#pragma once

#include <QImage>

#include <optional>

// What a picture of the client area must show before and after a press, judged by solid glyph
// pixels in the program's exact colours: anti-aliased edges never match, so no golden image is
// needed. Shared by the probes of the X11 and the Wayland end-to-end tests; it knows nothing
// about how the picture was taken.
namespace printedOutput {

// Nothing printed yet: neither the first line's red nor the parity line's blue is there.
[[nodiscard]] bool isBlank(const QImage& clientArea);

// What is wrong with the client area as the output of one press (red first at the top left,
// then blue and magenta, then four lines of black), or nothing when it shows that output.
[[nodiscard]] std::optional<const char*> problem(const QImage& clientArea);

// The same for a window zoomed to `percent` (see form/Zoom.h), in Liberation Sans: every line
// also lies where that zoom puts it, one zoomed line height below the one before.
[[nodiscard]] std::optional<const char*> problemAtZoom(const QImage& clientArea, int percent);

} // namespace printedOutput
