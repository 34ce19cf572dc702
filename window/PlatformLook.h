#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>

// What the forms layer gives a window before the program changes anything: its face, colours and
// icon. The colours are fixed rather than taken from the desktop theme, because the program
// prints in fixed colours, black among them, that must stay readable on a dark theme too.
namespace forms::look {

inline constexpr const char* programName = "array-elements";
// Installed with the program (Debian's fonts-liberation2). Its bold 14-point digits are narrow
// enough for a whole line of fifteen two-digit elements to fit in the window as it opens.
// Start-up takes another installed face where it is missing (see FaceChoice.h).
inline constexpr const char* defaultFamily = "Liberation Sans";
inline constexpr int defaultPoints = 10;

inline const QColor backgroundColor{0xF0, 0xF0, 0xF0};
inline const QColor textColor{0x00, 0x00, 0x00};
inline const QColor focusColor{0x1A, 0x4C, 0xA0};

// In the face start-up chose, defaultFamily until it chooses.
[[nodiscard]] QFont defaultFont();
// Makes `family` the face of every window built from now on.
void useFace(const QString& family);
[[nodiscard]] QIcon programIcon();

} // namespace forms::look
