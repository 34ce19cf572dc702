/*
 * Drives a recorded run of the exercise step by step onto the window and keeps a view of where it
 * stands: variables, elements, algorithm line and sentences. Stepping, automatic showing and
 * finishing all go through one replay function, which prints through the press control, adds
 * sentences to the history and then rebuilds the view. The position m_next ties them together: it
 * counts replays begun, and a new recording is made once it has reached the end. A full press
 * first finishes a run under way.
 */
#include <form/SteppingControl.h>

#include <form/PressSpeech.h>
#include <form/PrintedText.h>
#include <form/StepSentences.h>

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace form {
namespace {

using exercise::ExerciseStep;

constexpr std::u16string_view nothing = u"—";

// Which variables hold anything after `step`: the array from its making to its release, r from
// the first draw, the sums and products from their setting, i inside the loops.
struct Holding {
    bool elements = false;
    bool r = false;
    bool totals = false;
    bool i = false;
};

// After ReleaseArray the sums and r still hold while the elements do not, and i holds only for
// steps inside a loop, so it disappears again at EndFirstLine.
Holding holdingAfter(ExerciseStep step)
{
    switch (step) {
    case ExerciseStep::Reseed:
        return {};
    case ExerciseStep::MakeArray:
    case ExerciseStep::SetLook:
        return {.elements = true};
    case ExerciseStep::DrawElement:
        return {.elements = true, .r = true, .i = true};
    case ExerciseStep::EndFirstLine:
        return {.elements = true, .r = true};
    case ExerciseStep::SetTotals:
    case ExerciseStep::EndSecondLine:
    case ExerciseStep::SetBlack:
    case ExerciseStep::PrintSumAll:
    case ExerciseStep::PrintSumEven:
    case ExerciseStep::PrintProductAll:
    case ExerciseStep::PrintProductOdd:
        return {.elements = true, .r = true, .totals = true};
    case ExerciseStep::AddToSumAll:
    case ExerciseStep::TestParity:
    case ExerciseStep::PrintEven:
    case ExerciseStep::AddToSumEven:
    case ExerciseStep::MultiplyProductAll:
    case ExerciseStep::PrintOdd:
    case ExerciseStep::MultiplyProductOdd:
        return {.elements = true, .r = true, .totals = true, .i = true};
    case ExerciseStep::ReleaseArray:
        return {.r = true, .totals = true};
    }
    return {};
}

std::u16string shownIf(bool holds, std::u16string text)
{
    return holds ? std::move(text) : std::u16string(nothing);
}

// A surface that only listens: what a run printed, said as a press's speech says it.
class HeardSurface final : public exercise::PrintSurface {
public:
    void setFontBold(bool /*bold*/) override {}
    void setFontSize(std::int16_t /*points*/) override {}
    void setForeColor(exercise::Color color) override { m_color = color; }
    void print(std::span<const exercise::PrintItem> items) override
    {
        for (const exercise::PrintItem& item : items) {
            // An item without a value only carries its separator, so nothing is said for it, but
            // its line end below still counts.
            if (!std::holds_alternative<std::monostate>(item.value)) {
                m_speech.heard(printedText(item.value), m_color);
            }
            if (item.separator == exercise::Separator::EndLine) {
                m_speech.lineEnded();
            }
        }
    }
    [[nodiscard]] std::u16string take() { return m_speech.take(); }

private:
    PressSpeech m_speech;
    exercise::Color m_color;
};

std::u16string joined(std::u16string first, const std::u16string& second)
{
    if (!first.empty() && !second.empty()) {
        first += u' ';
    }
    return first + second;
}

} // namespace

SteppingControl::SteppingControl(PressControl& presses, ClickHandler handler)
    : m_presses(presses)
    , m_handler(std::move(handler))
{
    // Asked of m_handler, since the parameter has been moved from by now.
    if (!m_handler.canBeWatched()) {
        throw std::invalid_argument("a procedure that cannot be watched cannot be stepped");
    }
    // Gives the view its dashes and current colour before a first step is taken.
    updateView(0);
}

StepOutcome SteppingControl::step()
{
    // A click after the last step starts a fresh run rather than doing nothing. The old sentences
    // go with the old run, because the view takes its current sentence from the end of the
    // history.
    if (!m_run || m_next == m_run->replayCount()) {
        m_run = RecordedRun::record(m_handler);
        m_next = 0;
        m_view.history.clear();
    }
    return replayTo(m_next + 1, Saying::LastSentence);
}

StepOutcome SteppingControl::finish()
{
    // Cleared before the check, so that showing stops even when no run is under way.
    m_showing = false;
    if (!running()) {
        return {};
    }
    return replayTo(m_run->replayCount(), Saying::WhatPrinted);
}

PressOutcome SteppingControl::press()
{
    const StepOutcome rest = finish();
    // If the rest of the run fails, the press itself is not made and the error is handed back in
    // its place.
    if (rest.error) {
        return {rest.speech, rest.error};
    }
    PressOutcome outcome = m_presses.press(m_handler);
    outcome.speech = joined(rest.speech, outcome.speech);
    return outcome;
}

StepOutcome SteppingControl::startShowing()
{
    m_showing = true;
    // A run under way is picked up where it stands, without a step here; otherwise the first step
    // is taken at once.
    if (running()) {
        return {};
    }
    return showNext();
}

StepOutcome SteppingControl::showNext()
{
    StepOutcome outcome = step();
    // Showing ends with the run, whether the last step was done or an error cut it short, so a
    // further tick does not begin a new recording.
    if (!running()) {
        m_showing = false;
    }
    return outcome;
}

std::u16string SteppingControl::paceText() const
{
    return u"шаг в " + steps::decimalText(static_cast<float>(paceMilliseconds()) / 1000.0F) + u" с";
}

std::u16string SteppingControl::slower()
{
    // Index 0 is the slowest pace and the last index the fastest; at either end the pace stays and
    // the reply says so.
    if (m_pace == 0) {
        return u"Медленнее нельзя: " + paceText() + u".";
    }
    --m_pace;
    return u"Темп: " + paceText() + u".";
}

std::u16string SteppingControl::faster()
{
    if (m_pace + 1 == paces.size()) {
        return u"Быстрее нельзя: " + paceText() + u".";
    }
    ++m_pace;
    return u"Темп: " + paceText() + u".";
}

steps::Sentence SteppingControl::sentenceAt(std::size_t at) const
{
    // A step's `before` is the `after` of the one preceding it, so only one set of variables is
    // kept per step.
    const std::vector<RecordedRun::Step>& steps = m_run->steps();
    // The first step finds the variables as it leaves them: none of them hold anything yet.
    return steps::sentenceOf(steps[at].kind, steps[at == 0 ? 0 : at - 1].after, steps[at].after);
}

StepOutcome SteppingControl::replayTo(std::size_t until, Saying saying)
{
    // Kept because m_next moves during the replay; the sentences to add are those from here on.
    const std::size_t first = m_next;
    const PressOutcome printed = m_presses.run([this, until](exercise::PrintSurface& surface) {
        while (m_next < until) {
            // Counted before the replay: a step that raises is done as far as it goes.
            ++m_next;
            m_run->replay(m_next - 1, surface);
        }
    });
    // A failing step has calls but no entry in steps(): with 5 steps and an error, m_next reaches
    // 6 while `done` stays 5, so no sentence is looked up for it.
    const std::size_t done = std::min(m_next, m_run->steps().size());
    std::u16string spoken;
    for (std::size_t at = first; at < done; ++at) {
        steps::Sentence sentence = sentenceAt(at);
        m_view.history.push_back(std::move(sentence.shown));
        // Overwritten on purpose: only the last step's sentence is spoken, while the history takes
        // them all.
        spoken = std::move(sentence.spoken);
    }
    if (printed.error) {
        // An error ends the run, even one raised by the window's surface midway, so the next
        // step() records anew. `done` was taken before this and still points at the step reached.
        m_next = m_run->replayCount();
    }
    updateView(done);
    if (printed.error) {
        return {printed.speech, printed.error};
    }
    switch (saying) {
    case Saying::LastSentence:
        return {std::move(spoken), {}};
    case Saying::WhatPrinted:
        // The whole block as a press says it, its first steps too: what the rest printed alone
        // («Элементы массива: » and the last few) would pass for the whole array.
        return {joined(u"Выполнено до конца.", wholeRunSpeech(done)), {}};
    }
    return {};
}

// Replays onto a surface that only listens, so nothing is printed twice. Called with at most
// steps().size(), it does not reach the replay that would raise the run's error.
std::u16string SteppingControl::wholeRunSpeech(std::size_t stepsDone) const
{
    HeardSurface heard;
    for (std::size_t at = 0; at < stepsDone; ++at) {
        m_run->replay(at, heard);
    }
    return heard.take();
}

// Rebuilds the view from the last step done. It must run after the replay and after the history
// has grown, since it reads the colour from the window's surface and the sentence from the
// history's end.
void SteppingControl::updateView(std::size_t stepsDone)
{
    m_view.stepsDone = stepsDone;
    m_view.stepCount = m_run ? m_run->steps().size() : 0;
    m_view.running = m_run && m_next < m_run->replayCount();
    m_view.variables.clear();
    m_view.elements.clear();
    m_view.currentElement.reset();
    m_view.algorithmLine.reset();
    m_view.sentence = m_view.history.empty() ? std::u16string() : m_view.history.back();

    const RecordedRun::Step* last =
        m_run && stepsDone > 0 ? &m_run->steps()[stepsDone - 1] : nullptr;
    const Holding holding = last ? holdingAfter(last->kind) : Holding{};
    // Stands in while no step is done, so that the variables below can be formatted without a run;
    // their text is then replaced by dashes.
    const exercise::ExerciseVariables none;
    const exercise::ExerciseVariables& run = last ? last->after : none;
    if (last) {
        m_view.algorithmLine = steps::algorithmLineOf(last->kind);
    }
    if (holding.elements) {
        for (int index = exercise::firstIndex; index <= exercise::lastIndex; ++index) {
            m_view.elements.push_back(steps::numberText(run.Elements.at(index)));
        }
        if (holding.i) {
            // Counts from zero, as a position in m_view.elements, whatever index the array starts
            // at.
            m_view.currentElement = run.i - exercise::firstIndex;
        }
    }
    m_view.variables = {
        {u"i", shownIf(holding.i, steps::numberText(static_cast<std::int16_t>(run.i)))},
        {u"r", shownIf(holding.r, steps::decimalText(run.r))},
        {u"SumAll", shownIf(holding.totals, steps::numberText(run.SumAll))},
        {u"SumEven", shownIf(holding.totals, steps::numberText(run.SumEven))},
        {u"ProductAll", shownIf(holding.totals, steps::numberText(run.ProductAll))},
        {u"ProductOdd", shownIf(holding.totals, steps::numberText(run.ProductOdd))},
        {u"Цвет", steps::colorName(m_presses.surface().foreColor())},
    };
}

} // namespace form
