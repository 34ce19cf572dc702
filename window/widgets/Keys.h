#pragma once

#include <form/ZoomControl.h>

#include <optional>

class QKeyEvent;

// The keys every window of the program takes the same way.
namespace window {

// Ctrl with plus (or =), minus or 0, on the main keys or the keypad.
[[nodiscard]] std::optional<form::ZoomChange> zoomChangeOf(const QKeyEvent& event);

enum class SteppingKey {
    Step,   // F8
    Finish, // F5, and Shift+F8 as on the page, where F5 reloads it
};
[[nodiscard]] std::optional<SteppingKey> steppingKeyOf(const QKeyEvent& event);

} // namespace window
