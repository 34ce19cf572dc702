#pragma once

class QAccessibleInterface;

namespace window {

class MessageWindow;

// What screen readers find of a message window: an alert holding its texts and its button.
[[nodiscard]] QAccessibleInterface* makeMessageWindowAccessible(MessageWindow& window);

} // namespace window
