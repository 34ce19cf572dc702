// The page's entry points: page.js calls webStart once the face has loaded and webPrepare just
// after, then webPress for each button's press and webResize whenever the view, its zoom or its
// pixel ratio changes; and for stepping, webStep (F8, «Шаг», «По шагам»), webFinishStepping
// (Shift+F8, «До конца»), webToggleShowing («Показывать»), webSlower and webFaster, and
// webShowNextStep on each tick of the pace timer.
#include <form/FormDescription.h>
#include <form/StoredDescription.h>
#include <web/Page.h>
#include <web/PageHandlers.h>
#include <web/WebWindow.h>

#include <emscripten/emscripten.h>

#include <memory>
#include <stdexcept>

namespace {

std::unique_ptr<web::WebWindow> window;

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void webStart()
{
    try {
        window = std::make_unique<web::WebWindow>(
            form::parseFormDescription(form::storedDescription()), web::clickHandlers());
    } catch (const std::runtime_error& error) {
        // A damaged description: said where the window would have been.
        pageReportError(error.what());
        return;
    }
    window->show();
}

EMSCRIPTEN_KEEPALIVE void webPrepare()
{
    if (window != nullptr) {
        window->prepare();
    }
}

EMSCRIPTEN_KEEPALIVE void webPress(int buttonIndex)
{
    if (window != nullptr && buttonIndex >= 0) {
        window->press(static_cast<std::size_t>(buttonIndex));
    }
}

EMSCRIPTEN_KEEPALIVE void webResize()
{
    if (window != nullptr) {
        window->resize(pageViewHeight());
    }
}

EMSCRIPTEN_KEEPALIVE void webStep()
{
    if (window != nullptr) {
        window->step();
    }
}

EMSCRIPTEN_KEEPALIVE void webFinishStepping()
{
    if (window != nullptr) {
        window->finishStepping();
    }
}

EMSCRIPTEN_KEEPALIVE void webToggleShowing()
{
    if (window != nullptr) {
        window->toggleShowing();
    }
}

EMSCRIPTEN_KEEPALIVE void webShowNextStep()
{
    if (window != nullptr) {
        window->showNextStep();
    }
}

EMSCRIPTEN_KEEPALIVE void webSlower()
{
    if (window != nullptr) {
        window->slower();
    }
}

EMSCRIPTEN_KEEPALIVE void webFaster()
{
    if (window != nullptr) {
        window->faster();
    }
}
}
