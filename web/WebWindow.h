#pragma once

#include <form/ClickHandlers.h>
#include <form/FormDescription.h>
#include <form/PressControl.h>
#include <form/PrintedText.h>
#include <form/SteppingControl.h>

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace web {

// A window built from its stored description as a web page: the page's title is its caption,
// its client area a canvas the form's printed text is drawn on, and each button a real HTML
// button that runs the procedure the description binds it to, to the end (see
// form/PressControl). A run-time error that
// escapes a procedure is reported in the page, over what was printed so far, and every button
// stops, as the desktop program ends.
//
// Positions are the form's, in its pixels: the page draws them as CSS pixels, or smaller where
// the view is narrower than the window, and the canvas keeps its backing store at the device
// pixel ratio times that scale, so text is sharp at every ratio and every width.
// The client area is as tall as the description says or as the view allows, whichever is
// taller; only that much is drawn. Each press draws only what it printed. What the press printed
// is also said in words, through the page's live region.
//
// The first button whose procedure can be watched can also be stepped through (see
// form::SteppingControl): F8, «Шаг» or «По шагам» steps, Shift+F8 or «До конца» runs the rest, and
// the stepping region beside the window, made at the first step, shows the control's view after
// each. Each step draws what it printed as a press does, and its sentence is said through the
// same live region. The region's pace timer is the page's; what each tick does is decided here.
class WebWindow final : private form::TextMetrics {
public:
    // Raises DescriptionError when a button is bound to a procedure not in handlers.
    WebWindow(const form::FormDescription& description, const form::ClickHandlers& handlers);

    // Sets the page up: title, client area, buttons, the focus on the first button; the client
    // area as tall as the view below it.
    void show();
    // Gets what the procedures print on every run measured, while the page waits for the first
    // press, so that the first press costs no more than later ones (see PrintPreview).
    void prepare();
    // The button of this index (in tab order) was pressed.
    void press(std::size_t buttonIndex);
    // The view is now this tall, or the device pixel ratio changed: the canvas was cleared.
    void resize(int viewHeight);

    // F8, «Шаг» or «По шагам»: the next step, or the first of a new run; a step by hand ends
    // «Показывать».
    void step();
    // Shift+F8 or «До конца».
    void finishStepping();
    // «Показывать», a toggle.
    void toggleShowing();
    // The pace timer's tick while showing.
    void showNextStep();
    // «Медленнее» and «Быстрее».
    void slower();
    void faster();

    [[nodiscard]] form::PrintedText& printSurface() { return m_text; }
    [[nodiscard]] int clientHeight() const { return m_clientHeight; }
    [[nodiscard]] bool stopped() const { return m_stopped; }

private:
    struct Button {
        form::ButtonDescription description;
        form::ClickHandler handler;
    };

    double advance(std::u16string_view text, const form::Font& font) override;
    int lineHeight(const form::Font& font) override;
    double textHeight(const form::Font& font) override;

    [[nodiscard]] int clientHeightFor(int viewHeight) const;
    void paint(const form::PrintedText::Area& area);
    void paintNewText();
    void stop(const form::RunTimeErrorReport& error);
    // Draws and says what a step did, shows the view and keeps the pace timer going while
    // showing.
    void takeStep(const form::StepOutcome& outcome);
    void showSteppingView();
    void sayPace(const std::u16string& said);

    form::WindowDescription m_description;
    std::vector<Button> m_buttons;
    form::PrintedText m_text;
    form::PressControl m_pressControl{m_text};
    // The button whose procedure F8 steps through, if any; its control, from the first step.
    std::optional<std::size_t> m_steppedButton;
    std::optional<form::SteppingControl> m_stepping;
    bool m_steppingOpen = false;
    std::size_t m_historyShown = 0; // of the view's history, how much the region lists
    int m_clientWidth = 0;
    int m_clientHeight = 0;
    bool m_stopped = false;
};

} // namespace web
