#pragma once

#include <exercise/Color.h>
#include <form/WindowLook.h>

#include <QFont>
#include <QIcon>

#include <cstdint>

// What the window layer gives a window before the program changes anything: its face, colours and
// icon. The colours are fixed rather than taken from the desktop theme, because the program
// prints in fixed colours, black among them, that must stay readable on a dark theme too.
namespace window::defaults {

inline constexpr const char* programName = "array-elements";
// Installed with the program (Debian's fonts-liberation2). Its bold 14-point digits are narrow
// enough for a whole line of fifteen two-digit elements to fit in the window as it opens.
// Start-up takes another installed face where it is missing (see FaceChoice.h).
inline constexpr const char* family = "Liberation Sans";
inline constexpr std::int16_t points = 10;

// The form's, the same under every window layer.
inline constexpr exercise::Color backgroundColor = form::look::backgroundColor;
inline constexpr exercise::Color textColor = form::look::textColor;
inline constexpr exercise::Color focusColor = form::look::focusColor;

// In the face start-up chose, `family` until it chooses.
[[nodiscard]] QString face();
[[nodiscard]] QFont font();
// Makes `chosen` the face of every window built from now on.
void useFace(const QString& chosen);
[[nodiscard]] QIcon programIcon();

} // namespace window::defaults
