#pragma once

#include <exercise/ExerciseObserver.h>
#include <exercise/PrintSurface.h>

#include <cstddef>
#include <deque>
#include <exception>
#include <string>
#include <variant>
#include <vector>

namespace form {

class ClickHandler;

// One run of a watched procedure, made to its end ahead of time and kept step by step, so that
// it can be shown one step at a time. The run is the procedure itself, run against a surface
// that only keeps what it is asked to do; replaying a step asks the window's surface to do the
// same, in the same order. So a run replayed to its end prints what the procedure printing
// straight onto the window would have, to the pixel, and no copy of the procedure exists.
//
// A run-time error in the procedure ends the recording where it was raised: what the failing
// step did before it is replayed as the last step, which then raises the same error, so the
// window keeps what was printed up to it as it would on a press. An error of the window's own
// surface is raised at the step that asked for it.
class RecordedRun {
public:
    struct Step {
        exercise::ExerciseStep kind = exercise::ExerciseStep::Reseed;
        exercise::ExerciseVariables after; // the variables once the step is done
    };

    // Runs `handler`, which must be able to be watched, to its end.
    [[nodiscard]] static RecordedRun record(const ClickHandler& handler);

    // The steps done, in order; a run that failed has the failing step's calls and error after
    // the last of them (see failed()).
    [[nodiscard]] const std::vector<Step>& steps() const { return m_steps; }
    [[nodiscard]] bool failed() const { return static_cast<bool>(m_failure); }
    // Steps to replay: steps(), and one more when failed().
    [[nodiscard]] std::size_t replayCount() const { return m_steps.size() + (failed() ? 1 : 0); }

    // Does on `surface` what step `at` did on the recording surface, and raises the run's error
    // at the failing step. Steps are replayed once each, in order.
    void replay(std::size_t at, exercise::PrintSurface& surface) const;

private:
    struct FontBold {
        bool bold = false;
    };
    struct FontSize {
        std::int16_t points = 0;
    };
    struct ForeColor {
        exercise::Color color;
    };
    struct Print {
        std::vector<exercise::PrintItem> items; // texts point into m_texts
    };
    using Call = std::variant<FontBold, FontSize, ForeColor, Print>;

    class Recorder;

    std::vector<Step> m_steps;
    // Where each step's calls end in m_calls; the failing step's end at m_calls.size().
    std::vector<std::size_t> m_callsEnd;
    std::vector<Call> m_calls;
    std::deque<std::u16string> m_texts; // a deque: the items' views stay valid as it grows
    std::exception_ptr m_failure;
};

} // namespace form
