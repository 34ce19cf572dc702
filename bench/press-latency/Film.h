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

    // The latest drawing into `area`; none when nothing was drawn there.
    [[nodiscard]] std::optional<Clock::time_point> lastDrawnInto(const Area& area) const;
    // The same among the drawings reported before the mark of `markSerial` (ScreenControl::mark),
    // or among all of them if the mark never came.
    [[nodiscard]] std::optional<Clock::time_point> lastDrawnBefore(const Area& area,
                                                                   long markSerial) const;
};

// Pictures of one screen area, one after each batch of drawing into it while an effect settles,
// so that when the area first showed something can be judged once the effect is over: by then
// what it ends up showing is known, and nothing is judged while the program still draws.
//
// A picture is read after the drawing that prompted it, so it may hold later drawing too, even
// drawing whose report has not been read yet when the picture comes: a mark sent after each
// picture tells which drawings the server had done by then, and the time a picture gives is the
// latest of those into the area, never one before what it shows.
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
        for (const Frame& frame : m_frames) {
            if (shows(frame.picture)) {
                return effect.lastDrawnBefore(m_area, frame.markSerial);
            }
        }
        return std::nullopt;
    }

private:
    struct Frame {
        Picture picture;
        long markSerial = 0;
    };

    Area m_area;
    std::vector<Frame> m_frames;
};

} // namespace presslatency
