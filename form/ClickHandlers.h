#pragma once

#include <exercise/ExerciseObserver.h>
#include <exercise/PrintSurface.h>
#include <form/PrintedText.h>

#include <concepts>
#include <functional>
#include <map>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace form {

struct ButtonDescription;

// What a procedure prints on every run, known before it first runs: the font, and values whose
// texts come back again and again. A window may get these ready while it waits for the first
// click, so that the click costs no more than later ones. Only a hint: whatever is missing from
// it prints the same, its first time just costs more.
struct PrintPreview {
    form::Font font;
    std::vector<exercise::PrintValue> values; // texts must outlive the window
};

// A procedure that a button's click runs, to the end, on the window's print surface. One that
// can also be run watched (invocable with an ExerciseObserver after the surface) can be stepped
// through: the same procedure, told to report each step.
class ClickHandler {
public:
    using Procedure = std::function<void(exercise::PrintSurface&)>;
    using WatchedProcedure =
        std::function<void(exercise::PrintSurface&, exercise::ExerciseObserver&)>;

    // Implicit, so that a handler can be written as the bare procedure.
    template <typename Plain>
    requires std::invocable<Plain&, exercise::PrintSurface&> &&
        (!std::same_as<std::remove_cvref_t<Plain>, ClickHandler>)
            ClickHandler(Plain procedure, PrintPreview preview = {})
        : m_procedure(std::move(procedure))
        , m_preview(std::move(preview))
    {
    }

    template <typename Watched>
    requires std::invocable<Watched&, exercise::PrintSurface&, exercise::ExerciseObserver&>
    ClickHandler(Watched procedure, PrintPreview preview = {})
        : m_watched(std::move(procedure))
        , m_preview(std::move(preview))
    {
        m_procedure = [watched = m_watched](exercise::PrintSurface& surface) {
            exercise::NoObserver nobody;
            watched(surface, nobody);
        };
    }

    void operator()(exercise::PrintSurface& surface) const { m_procedure(surface); }
    [[nodiscard]] const PrintPreview& preview() const { return m_preview; }

    [[nodiscard]] bool canBeWatched() const { return static_cast<bool>(m_watched); }
    // Only for a handler that canBeWatched().
    void operator()(exercise::PrintSurface& surface, exercise::ExerciseObserver& observer) const
    {
        m_watched(surface, observer);
    }

private:
    Procedure m_procedure;
    WatchedProcedure m_watched;
    PrintPreview m_preview;
};

// The procedures a description may bind a button's click to, by name.
using ClickHandlers = std::map<std::string, ClickHandler, std::less<>>;

// The procedure the button's click is bound to. Raises DescriptionError when handlers has none
// of that name, before any window is built.
[[nodiscard]] const ClickHandler& clickHandlerOf(const ButtonDescription& button,
                                                 const ClickHandlers& handlers);

} // namespace form
