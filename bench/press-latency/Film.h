#pragma once

#include "ScreenControl.h"
#include "ScreenWatch.h"

#include <optional>
#include <vector>

namespace presslatency {

// What one key or click caused: every report from the moment it left for the server until the
// screen fell quiet.
struct Effect {
    Clock::time_point sent;
    std::vector<ScreenWatch::Report> reports; // in the order they arrived

    // The latest drawing into `area` that had arrived by `by`; none when nothing was drawn there.
    [[nodiscard]] std::optional<Clock::time_point>
    lastDrawnInto(const Area& area, Clock::time_point by = Clock::time_point::max()) const;
};

// Pictures of one screen area, one after each batch of drawing into it while an effect settles,
// so that when the area first showed something can be judged once the effect is over: by then
// what it ends up showing is known, and nothing is judged while the program still draws.
//
// A picture is read after the drawing that prompted it, so it may hold later drawing too: the
// time a picture gives is the latest drawing into the area that had arrived when the server's
// answer came, never one before what it shows.
class Film {
public:
    explicit Film(const Area& area)
        : m_area(area)
    {
    }

    [[nodiscard]] const Area& area() const { return m_area; }
    // Reads a picture when any drawing in `batch` touched the area.
    void shoot(ScreenControl& control, const std::vector<ScreenWatch::Report>& batch);

    // When the area first showed what `shows` accepts, or none when no picture passes.
    template <typename Shows>
    [[nodiscard]] std::optional<Clock::time_point> firstShowing(const Effect& effect,
                                                                Shows shows) const
    {
        for (const Picture& frame : m_frames) {
            if (shows(frame)) {
                return effect.lastDrawnInto(m_area, frame.read);
            }
        }
        return std::nullopt;
    }

private:
    Area m_area;
    std::vector<Picture> m_frames;
};

} // namespace presslatency
