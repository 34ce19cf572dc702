#pragma once

#include <form/ClickHandlers.h>
#include <form/PressControl.h>
#include <form/RecordedRun.h>
#include <form/StepSentences.h>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace form {

// What the stepping window shows after a step, the same on every layer, as words: a layer puts
// each part into its toolkit's own controls and changes nothing in it.
struct SteppingView {
    struct Variable {
        std::u16string name;
        std::u16string value; // «—» while it holds nothing yet
    };

    bool running = false;      // a run is under way: the next step continues it
    std::size_t stepsDone = 0; // of the run under way, or of the last one
    std::size_t stepCount = 0;
    // The last step's sentence; the sentences of the run so far, oldest first.
    std::u16string sentence;
    std::vector<std::u16string> history;
    // The line of steps::algorithmLines() the last step carried out.
    std::optional<std::size_t> algorithmLine;
    // Elements(1) to Elements(15) as printed, while the array exists; the one at i marked.
    std::vector<std::u16string> elements;
    std::optional<std::size_t> currentElement; // 0 for Elements(1)
    // i, r, SumAll, SumEven, ProductAll, ProductOdd and the colour, in that order.
    std::vector<Variable> variables;
};

struct StepOutcome {
    // Say this once to a screen reader; empty: say nothing.
    std::u16string speech;
    // The run-time error the step raised: report it as a press's, the program then ends.
    std::optional<RunTimeErrorReport> error;
};

// Running the button's procedure one step at a time, on the window's print surface, decided once
// for every layer. F8 (or «Шаг») steps: the first starts a run, each next does its next step, and
// each step's printing appears on the window as its print calls happen. F5 (or «До конца»)
// finishes the run, and so does closing the stepping window. A press of the button finishes a
// run under way first and then runs its own press, so no press is lost and no run is left half
// printed. «Показывать» steps by itself at a pace that can be slowed down or sped up; a layer
// keeps the timer and asks for each step.
//
// The run is the watched procedure itself, recorded to its end when it starts (RecordedRun), so
// a stepped run prints exactly what a press that drew the same numbers prints. What the steps
// print is not said as a press's speech: each step's sentence is said instead, and a run
// finished at once says its whole block as a press would.
class SteppingControl {
public:
    // The time between two steps while showing, in milliseconds, slowest first.
    static constexpr std::array<int, 8> paces = {4000, 3000, 2000, 1500, 1000, 700, 400, 200};
    static constexpr std::size_t normalPace = 4; // one second

    // `handler` is the procedure to step through; it must be able to be watched.
    SteppingControl(PressControl& presses, ClickHandler handler);

    [[nodiscard]] const SteppingView& view() const { return m_view; }
    [[nodiscard]] bool running() const { return m_view.running; }

    // F8: the next step, or the first of a new run.
    [[nodiscard]] StepOutcome step();
    // F5: the rest of the run under way at once; nothing when there is none.
    [[nodiscard]] StepOutcome finish();
    // The button: a run under way is finished first, its rest said before the press's own.
    [[nodiscard]] PressOutcome press();

    // «Показывать»: while on, the layer calls step() every paceMilliseconds() until the run ends
    // (showing() turns false); starting shows a run under way on, or a new one. A key or a
    // press stops it, and F8 then steps by hand.
    [[nodiscard]] bool showing() const { return m_showing; }
    [[nodiscard]] StepOutcome startShowing();
    void stopShowing() { m_showing = false; }
    [[nodiscard]] int paceMilliseconds() const { return paces[m_pace]; }
    // The pace as a pupil reads it, «шаг в 1.5 с».
    [[nodiscard]] std::u16string paceText() const;
    // Each answers with what to say: the new pace, or why it stayed.
    [[nodiscard]] std::u16string slower();
    [[nodiscard]] std::u16string faster();

    // The step a timer of the layer asks for while showing: as step(), and showing() ends with
    // the run.
    [[nodiscard]] StepOutcome showNext();

private:
    enum class Saying {
        LastSentence, // a step by hand or by the pace
        WhatPrinted,  // the rest of a run at once
    };
    // Replays steps until `until` are done, and shows the last of them.
    [[nodiscard]] StepOutcome replayTo(std::size_t until, Saying saying);
    [[nodiscard]] steps::Sentence sentenceAt(std::size_t at) const;
    [[nodiscard]] std::u16string wholeRunSpeech(std::size_t stepsDone) const;
    void updateView(std::size_t stepIndex);

    PressControl& m_presses;
    ClickHandler m_handler;
    std::optional<RecordedRun> m_run;
    std::size_t m_next = 0; // the next step of m_run to replay
    SteppingView m_view;
    bool m_showing = false;
    std::size_t m_pace = normalPace;
};

} // namespace form
