/*
 * Turns a key event into a zoom change or a stepping key, judging by the key and its modifiers
 * alone; any other combination gives an empty optional.
 */
#include <window/widgets/Keys.h>

#include <QKeyEvent>

namespace window {

std::optional<form::ZoomChange> zoomChangeOf(const QKeyEvent& event)
{
    // Shift is left out: on many layouts plus is Shift and =, and the keypad's keys come either
    // way.
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    // Ctrl must be all that is left: Ctrl+Shift+= enlarges, Ctrl+Alt+= does nothing.
    if (modifiers != Qt::ControlModifier) {
        return std::nullopt;
    }
    switch (event.key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        return form::ZoomChange::Larger;
    case Qt::Key_Minus:
        return form::ZoomChange::Smaller;
    case Qt::Key_0:
        return form::ZoomChange::Normal;
    default:
        return std::nullopt;
    }
}

std::optional<SteppingKey> steppingKeyOf(const QKeyEvent& event)
{
    // Shift stays in here, since it tells F8 from Shift+F8.
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (event.key() == Qt::Key_F8 && modifiers == Qt::NoModifier) {
        return SteppingKey::Step;
    }
    // The modifiers must match exactly, so Shift+F5 and Ctrl+F8 are no stepping keys.
    if ((event.key() == Qt::Key_F8 && modifiers == Qt::ShiftModifier) ||
        (event.key() == Qt::Key_F5 && modifiers == Qt::NoModifier)) {
        return SteppingKey::Finish;
    }
    return std::nullopt;
}

} // namespace window
