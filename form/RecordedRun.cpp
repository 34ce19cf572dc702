/*
 * Records a procedure's calls on a print surface as plain data and plays them back, one step at a
 * time, on another surface. A nested recorder is handed to the handler as surface and observer at
 * once, so calls gather in one list while a finished step marks how long that list has become.
 * Replay cuts the list at those marks and, for a failed run, rethrows the captured error after the
 * calls that led up to it.
 */
#include <form/RecordedRun.h>

#include <form/ClickHandlers.h>
#include <runtime/RuntimeError.h>

#include <type_traits>

namespace form {

class RecordedRun::Recorder final : public exercise::PrintSurface,
                                    public exercise::ExerciseObserver {
public:
    explicit Recorder(RecordedRun& run)
        : m_run(run)
    {
    }

    void setFontBold(bool bold) override { m_run.m_calls.emplace_back(FontBold{bold}); }
    void setFontSize(std::int16_t points) override { m_run.m_calls.emplace_back(FontSize{points}); }
    void setForeColor(exercise::Color color) override
    {
        m_run.m_calls.emplace_back(ForeColor{color});
    }
    void print(std::span<const exercise::PrintItem> items) override
    {
        Print kept;
        for (const exercise::PrintItem& item : items) {
            exercise::PrintValue value = item.value;
            // Text arrives as a view, so it is copied into m_texts and the kept item views the
            // copy: the procedure's own string may be gone by the time of the replay.
            if (const auto* text = std::get_if<std::u16string_view>(&value)) {
                value = std::u16string_view(m_run.m_texts.emplace_back(*text));
            }
            kept.items.push_back({value, item.separator});
        }
        m_run.m_calls.emplace_back(std::move(kept));
    }

    void stepDone(exercise::ExerciseStep step, const exercise::ExerciseVariables& run) override
    {
        m_run.m_steps.push_back({step, run});
        m_run.m_callsEnd.push_back(m_run.m_calls.size());
    }

private:
    RecordedRun& m_run;
};

RecordedRun RecordedRun::record(const ClickHandler& handler)
{
    RecordedRun run;
    Recorder recorder(run);
    try {
        handler(recorder, recorder);
    } catch (const runtime::RuntimeError&) {
        run.m_failure = std::current_exception();
        // Closes the slice of the failing step, which has no entry in m_steps, so m_callsEnd ends
        // up one longer than m_steps.
        run.m_callsEnd.push_back(run.m_calls.size());
    }
    return run;
}

void RecordedRun::replay(std::size_t at, exercise::PrintSurface& surface) const
{
    // With m_callsEnd {0, 2, 5}, step 0 replays nothing, step 1 calls 0 and 1, step 2 calls 2 to
    // 4.
    const std::size_t begin = at == 0 ? 0 : m_callsEnd.at(at - 1);
    for (std::size_t call = begin; call < m_callsEnd.at(at); ++call) {
        std::visit(
            [&surface](const auto& what) {
                using What = std::decay_t<decltype(what)>;
                if constexpr (std::is_same_v<What, FontBold>) {
                    surface.setFontBold(what.bold);
                } else if constexpr (std::is_same_v<What, FontSize>) {
                    surface.setFontSize(what.points);
                } else if constexpr (std::is_same_v<What, ForeColor>) {
                    surface.setForeColor(what.color);
                } else {
                    surface.print(what.items);
                }
            },
            m_calls[call]);
    }
    if (at == m_steps.size() && m_failure) {
        std::rethrow_exception(m_failure);
    }
}

} // namespace form
