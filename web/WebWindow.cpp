/*
 * Drives the page from the window's description and from the user's presses and steps. Printing
 * goes into m_text, which measures through this window's TextMetrics overrides, and paintNewText
 * then draws the areas that changed. A press or a step ends in the same order: new text is
 * painted, the stepping region is refreshed, the outcome is announced, and an error stops the page
 * last, so that what was printed before it is still seen and heard. m_stepping stays empty until
 * the first step, and m_stopped, once set, makes presses and stepping calls return at once. show
 * comes first, as it creates the buttons and sizes the canvas.
 */
#include <web/WebWindow.h>

#include <web/Page.h>

#include <form/StepSentences.h>
#include <form/WindowLook.h>

#include <algorithm>
#include <span>
#include <string>

namespace web {
namespace {

// What the window prints in before the program sets a font: the desktop layers' default.
constexpr std::int16_t initialPoints = 10;

// A glyph may be drawn this many pixels past its advance on either side (a bold overhang), or
// past its line's box: text whose bounds come this close to an area is drawn into it too. So is
// the line above or below, whose glyphs' edges share a row of device pixels with the area's
// own at a fractional ratio, so that filling the area does not take them away.
constexpr double glyphOverhang = 2;

// Red 0x12, green 0x34 and blue 0x56 give 0x123456. Each part is widened to 32 bits before its
// shift, so no bits are lost.
std::uint32_t rgb(exercise::Color color)
{
    return static_cast<std::uint32_t>(color.red()) << 16U |
           static_cast<std::uint32_t>(color.green()) << 8U | color.blue();
}

// Decimal digits have the same codes in UTF-16, so each char is simply widened: 12 becomes u"12".
std::u16string countText(std::size_t count)
{
    const std::string digits = std::to_string(count);
    return {digits.begin(), digits.end()};
}

// The page's functions take plain integers, so an empty optional crosses over as -1.
int indexOrNone(const std::optional<std::size_t>& index)
{
    return index ? static_cast<int>(*index) : -1;
}

} // namespace

WebWindow::WebWindow(const form::FormDescription& description, const form::ClickHandlers& handlers)
    : m_description(description.window)
    , m_text(*this, form::Font{false, initialPoints}, form::look::textColor)
    , m_clientWidth(form::twipsToPixels(description.window.clientWidth))
    , m_clientHeight(form::twipsToPixels(description.window.clientHeight))
{
    // Order matters: a button's place in m_buttons is the index the page is given for it and hands
    // back to press.
    for (const form::ButtonDescription& button : description.buttons) {
        m_buttons.push_back({button, form::clickHandlerOf(button, handlers)});
        // The check for an empty m_steppedButton keeps the first match: if buttons 1 and 2 can
        // both be watched, it stays 1.
        if (!m_steppedButton && m_buttons.back().handler.canBeWatched()) {
            m_steppedButton = m_buttons.size() - 1;
        }
    }
}

// With a described height of 400 pixels, a view of 300 gives 400 and a view of 500 gives 500, up
// to tallestClientHeight. std::clamp requires that the described height not exceed that ceiling.
int WebWindow::clientHeightFor(int viewHeight) const
{
    return std::clamp(viewHeight, form::twipsToPixels(m_description.clientHeight),
                      form::tallestClientHeight);
}

void WebWindow::show()
{
    // The described height is passed here, not the final one: the view can be measured only once
    // the window is set, and resize below then settles the height.
    pageSetWindow(m_description.caption.data(), m_description.caption.size(), m_clientWidth,
                  form::twipsToPixels(m_description.clientHeight),
                  rgb(form::look::backgroundColor));
    for (std::size_t index = 0; index < m_buttons.size(); ++index) {
        const form::ButtonDescription& button = m_buttons[index].description;
        pageAddButton(static_cast<int>(index), button.caption.data(), button.caption.size(),
                      form::twipsToPixels(button.left), form::twipsToPixels(button.top),
                      form::twipsToPixels(button.width), form::twipsToPixels(button.height),
                      rgb(button.backColor),
                      rgb(form::look::darker(button.backColor, form::look::borderDarkness)),
                      rgb(form::look::darker(button.backColor, form::look::pressedDarkness)),
                      rgb(form::look::focusColor), initialPoints);
    }
    // Sizes the canvas and fills it with the background, even though nothing may have been printed
    // yet.
    resize(pageViewHeight());
    if (!m_buttons.empty()) {
        pageFocusButton(0);
    }
    if (m_steppedButton) {
        pageOfferStepping();
    }
}

void WebWindow::prepare()
{
    for (const Button& button : m_buttons) {
        const form::PrintPreview& preview = button.handler.preview();
        // A preview whose font has 0 points gives no size to measure at, so it is passed over.
        if (preview.font.points == 0) {
            continue;
        }
        (void)lineHeight(preview.font);
        for (const exercise::PrintValue& value : preview.values) {
            (void)advance(form::printedText(value), preview.font);
        }
    }
}

// Everything printed is still held in m_text, so painting the whole client area brings it back.
// This also works after stop, so the text stays readable when the view changes.
void WebWindow::resize(int viewHeight)
{
    // Set before painting, since both the canvas and the painted area take their height from it.
    m_clientHeight = clientHeightFor(viewHeight);
    pageSizeCanvas(m_clientWidth, m_clientHeight);
    paint({0, 0, static_cast<double>(m_clientWidth), static_cast<double>(m_clientHeight)});
}

void WebWindow::press(std::size_t buttonIndex)
{
    if (m_stopped || buttonIndex >= m_buttons.size()) {
        return;
    }
    form::PressOutcome outcome;
    // An empty m_steppedButton compares unequal to every index, so this branch is taken only for
    // the stepped button once stepping has begun.
    if (m_stepping && buttonIndex == m_steppedButton) {
        // A run half stepped is finished first, and said so, before the press's own block.
        outcome = m_stepping->press();
    } else {
        if (m_stepping) {
            // Nor does another procedure print under a run half stepped.
            const form::StepOutcome rest = m_stepping->finish();
            outcome = {rest.speech, rest.error};
        }
        // If finishing the half-stepped run failed, the pressed button's procedure is not started.
        if (!outcome.error) {
            const form::PressOutcome pressed = m_pressControl.press(m_buttons[buttonIndex].handler);
            // The space parts the two speeches only when both have words.
            if (!outcome.speech.empty() && !pressed.speech.empty()) {
                outcome.speech += u' ';
            }
            outcome.speech += pressed.speech;
            outcome.error = pressed.error;
        }
    }
    paintNewText();
    // The press has finished any run being stepped, so a pending tick has nothing left to show.
    if (m_stepping) {
        pageStopStepTimer();
        showSteppingView();
    }
    if (!outcome.speech.empty()) {
        pageAnnounce(outcome.speech.data(), outcome.speech.size());
    }
    if (outcome.error) {
        stop(*outcome.error);
    }
}

void WebWindow::step()
{
    if (m_stopped || !m_steppedButton) {
        return;
    }
    // The control is made once and kept for later runs. It shares m_pressControl with ordinary
    // presses, so both print through the same one.
    if (!m_stepping) {
        m_stepping.emplace(m_pressControl, m_buttons[*m_steppedButton].handler);
    }
    // Showing ends before the step is taken, so that takeStep finds it off and stops the timer
    // instead of starting it again.
    m_stepping->stopShowing();
    takeStep(m_stepping->step());
}

void WebWindow::finishStepping()
{
    if (!m_stopped && m_stepping && m_stepping->running()) {
        takeStep(m_stepping->finish());
    }
}

// Does nothing until a first step has created the control. Switching off takes no step, so it only
// stops the timer and refreshes the view; switching on yields a step's outcome, and takeStep
// starts the timer.
void WebWindow::toggleShowing()
{
    if (m_stopped || !m_stepping) {
        return;
    }
    if (m_stepping->showing()) {
        m_stepping->stopShowing();
        pageStopStepTimer();
        showSteppingView();
        return;
    }
    takeStep(m_stepping->startShowing());
}

void WebWindow::showNextStep()
{
    // A tick that a key or a press overtook finds showing already ended.
    if (!m_stopped && m_stepping && m_stepping->showing()) {
        takeStep(m_stepping->showNext());
    }
}

void WebWindow::slower()
{
    if (!m_stopped && m_stepping) {
        sayPace(m_stepping->slower());
    }
}

void WebWindow::faster()
{
    if (!m_stopped && m_stepping) {
        sayPace(m_stepping->faster());
    }
}

// The timer is left alone, so a tick already waiting keeps its old delay; the new pace counts from
// the next time takeStep starts the timer.
void WebWindow::sayPace(const std::u16string& said)
{
    showSteppingView();
    pageAnnounce(said.data(), said.size());
}

// Needs m_stepping to be set, which its callers see to.
void WebWindow::takeStep(const form::StepOutcome& outcome)
{
    paintNewText();
    showSteppingView();
    if (!outcome.speech.empty()) {
        pageAnnounce(outcome.speech.data(), outcome.speech.size());
    }
    if (outcome.error) {
        stop(*outcome.error);
        // Returning here keeps the timer that stop has just ended from being started again.
        return;
    }
    // The timer fires once per start, so showing goes on only because each step starts it anew
    // with the current pace.
    if (m_stepping->showing()) {
        pageStartStepTimer(m_stepping->paceMilliseconds());
    } else {
        pageStopStepTimer();
    }
}

// Needs m_stepping to be set. Most of the region is written afresh on each call; the algorithm's
// lines are added once, and the history only grows at its end.
void WebWindow::showSteppingView()
{
    const form::SteppingView& view = m_stepping->view();
    if (!m_steppingOpen) {
        // Made by the first step, not before: until then the page is as it always was.
        if (!view.running) {
            return;
        }
        pageOpenStepping();
        for (const std::u16string_view line : form::steps::algorithmLines()) {
            pageAddAlgorithmLine(line.data(), line.size());
        }
        m_steppingOpen = true;
    }
    // A run's history only grows, and every run but a failed one (which stops the page) is
    // done whole before the next begins: a shorter history is a new run's.
    if (view.history.size() < m_historyShown) {
        pageClearStepHistory();
        m_historyShown = 0;
    }
    pageShowStepSentence(view.sentence.data(), view.sentence.size());
    const std::u16string count =
        u"Шаг " + countText(view.stepsDone) + u" из " + countText(view.stepCount);
    pageShowStepCount(count.data(), count.size());
    for (std::size_t index = 0; index < view.variables.size(); ++index) {
        const form::SteppingView::Variable& variable = view.variables[index];
        pageShowVariable(static_cast<int>(index), variable.name.data(), variable.name.size(),
                         variable.value.data(), variable.value.size());
    }
    pageShowElements(static_cast<int>(view.elements.size()), indexOrNone(view.currentElement));
    for (std::size_t index = 0; index < view.elements.size(); ++index) {
        pageShowElement(static_cast<int>(index), view.elements[index].data(),
                        view.elements[index].size());
    }
    pageShowAlgorithmLine(indexOrNone(view.algorithmLine));
    // Adds only what is not listed yet: with 5 shown and 6 in the view, just the sentence at index
    // 5 goes to the page.
    for (; m_historyShown < view.history.size(); ++m_historyShown) {
        const std::u16string& sentence = view.history[m_historyShown];
        pageAddStepHistory(sentence.data(), sentence.size());
    }
    const std::u16string pace = m_stepping->paceText();
    pageShowSteppingControls(view.running, m_stepping->showing(), pace.data(), pace.size());
}

// In a client area 400 high, an area from 390 to 420 is cut to 390 to 400, while one from 410 to
// 440 is left with no height and is skipped.
void WebWindow::paintNewText()
{
    for (form::PrintedText::Area area : m_text.takeNewTextAreas()) {
        area.left -= glyphOverhang;
        area.right += glyphOverhang;
        area.bottom = std::min(area.bottom, static_cast<double>(m_clientHeight));
        if (!area.isEmpty()) {
            paint(area);
        }
    }
}

void WebWindow::paint(const form::PrintedText::Area& area)
{
    pageBeginArea(area.left, area.top, area.right, area.bottom, rgb(form::look::backgroundColor));
    // For an area from 100 to 116, runs are looked for from 98 to 118, so the neighbouring lines'
    // edges are redrawn after the fill. The page confines drawing to the area itself, so nothing
    // outside it is drawn twice.
    const form::PrintedText::Area reached{area.left, area.top - glyphOverhang, area.right,
                                          area.bottom + glyphOverhang};
    m_text.forEachRunIn(reached, glyphOverhang, [&](const form::PrintedText::Run& run) {
        const std::u16string_view text = m_text.textOf(run);
        const form::Font& font = m_text.fontOf(run);
        pageDrawText(text.data(), text.size(), font.bold, font.points, run.bounds.left,
                     run.bounds.top, rgb(run.color));
    });
    pageEndArea();
}

// Nothing sets m_stopped back, so the page stays stopped. The flag also turns away a press or tick
// that still arrives after the buttons and the timer have been stopped.
void WebWindow::stop(const form::RunTimeErrorReport& error)
{
    m_stopped = true;
    const std::string report = error.message + ". " + std::string(form::pageStoppedNote);
    pageReportError(report.c_str());
    pageStopButtons();
    pageStopStepTimer();
}

// This and the two overrides below let m_text lay out with the browser's own measurements, so its
// positions agree with what pageDrawText draws.
double WebWindow::advance(std::u16string_view text, const form::Font& font)
{
    return pageTextAdvance(text.data(), text.size(), font.bold, font.points);
}

int WebWindow::lineHeight(const form::Font& font)
{
    return pageLineHeight(font.bold, font.points);
}

double WebWindow::textHeight(const form::Font& font)
{
    return pageTextHeight(font.bold, font.points);
}

} // namespace web
