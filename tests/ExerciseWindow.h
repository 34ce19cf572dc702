#pragma once

#include <window/widgets/FormButton.h>
#include <window/widgets/FormWindow.h>

#include <form/ExerciseHandlers.h>
#include <form/FormDescription.h>
#include <form/StoredDescription.h>
#include <runtime/RandomSource.h>

#include <QBackingStore>
#include <QImage>
#include <QTest>
#include <QWindow>

#include <memory>

namespace testing_support {

// A fresh window from the stored description whose button runs the exercise on `random` (and
// F8 steps through it), shown
// and active as the program opens it: on a real platform by the window system, on the offscreen
// one by Qt alone.
inline std::unique_ptr<window::FormWindow> showExerciseWindow(runtime::RandomSource& random)
{
    const form::ClickHandlers handlers = form::exerciseHandlers(random);
    auto window = std::make_unique<window::FormWindow>(
        form::parseFormDescription(form::storedDescription()), handlers);
    window->show();
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get())) {
        qWarning("the window did not become active");
    }
    return window;
}

// The window system's window of a widget's window, where a user's input arrives: Qt hands it on
// to the widget under the mouse or with the focus, as it does a real one.
inline QWindow* screenWindow(QWidget& widget)
{
    return widget.window()->windowHandle();
}

// The window's button, found as a person names it in the description.
inline window::FormButton* command1(QWidget& window)
{
    return window.findChild<window::FormButton*>(QStringLiteral("Command1"));
}

// A click of the left mouse button in the middle of `button`.
inline void clickButton(QWidget& window, const window::FormButton& button)
{
    QTest::mouseClick(screenWindow(window), Qt::LeftButton, {}, button.geometry().center());
}

// The window's pixels as last drawn, at its device pixel ratio: what it shows. Only where the
// backing store keeps an image between drawings (X11, Qt's offscreen platform).
inline QImage shownImage(QWidget& window)
{
    QBackingStore* store = window.backingStore();
    QPaintDevice* device = store != nullptr ? store->paintDevice() : nullptr;
    if (device == nullptr || device->devType() != QInternal::Image) {
        return {};
    }
    return *static_cast<QImage*>(device);
}

} // namespace testing_support
