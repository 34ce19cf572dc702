#pragma once

#include "FormWindow.h"
#include "WindowButton.h"
#include "exercise/ArrayExercise.h"
#include "form/FormDescription.h"
#include "form/StoredDescription.h"
#include "runtime/RandomSource.h"

#include <QGuiApplication>
#include <QTest>

#include <memory>

namespace testing_support {

// A fresh window from the stored description whose button runs the exercise on `random`, shown
// and active as the program opens it: on a real platform by the window system, on the offscreen
// one by Qt alone.
inline std::unique_ptr<window::FormWindow> showExerciseWindow(runtime::RandomSource& random)
{
    const form::ClickHandlers handlers = {
        {"RunArrayExercise", [&random](exercise::PrintSurface& surface) {
             exercise::RunArrayExercise(surface, random);
         }}};
    auto window = std::make_unique<window::FormWindow>(
        form::parseFormDescription(form::storedDescription()), handlers);
    window->show();
    window->requestActivate();
    if (!QTest::qWaitForWindowActive(window.get())) {
        qWarning("the window did not become active");
    }
    return window;
}

// The window's button, found as a person names it in the description.
inline window::WindowButton* command1(QWindow& window)
{
    return window.findChild<window::WindowButton*>(QStringLiteral("Command1"));
}

// A click of the left mouse button in the middle of `button`.
inline void clickButton(window::DrawnWindow& window, const window::WindowButton& button)
{
    QTest::mouseClick(&window, Qt::LeftButton, {}, button.geometry().center());
}

} // namespace testing_support
