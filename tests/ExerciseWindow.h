#pragma once

#include "FormWindow.h"
#include "exercise/ArrayExercise.h"
#include "form/FormDescription.h"
#include "form/StoredDescription.h"
#include "runtime/RandomSource.h"

#include <QApplication>
#include <QPushButton>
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
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get())) {
        qWarning("the window did not become active");
    }
    return window;
}

// The window's button, found as a person names it in the description.
inline QPushButton* command1(QWidget& window)
{
    return window.findChild<QPushButton*>(QStringLiteral("Command1"));
}

} // namespace testing_support
