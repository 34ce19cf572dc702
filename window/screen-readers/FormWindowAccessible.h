#pragma once

class QAccessibleInterface;

namespace window {

class FormWindow;

// What screen readers find of a FormWindow: a frame, the role of an application's main window,
// holding its printed text, its buttons and its press announcement.
[[nodiscard]] QAccessibleInterface* makeFormWindowAccessible(FormWindow& window);

} // namespace window
