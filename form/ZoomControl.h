#pragma once

#include <form/Zoom.h>

#include <functional>
#include <optional>
#include <string>

namespace form {

// The zoom keys and the Ctrl wheel of every window layer, decided once. A layer translates its
// toolkit's event into a ZoomKey (key()) or a WheelTurn (wheel()), and answers `fits`: would the
// window at this step fit the work area of its screen? It then lays itself out at the outcome's
// `zoom` when there is one, keeps it for the next start, and says `speech` to a screen reader
// when that is not empty; an outcome not `taken` is passed on as the toolkit would. fitTo()
// gives the step a window opens at. The control keeps the zoom the window is at; it knows
// nothing of pixels, screens or speech.
//
// A refusal (no step above, none below, the next one too large for the screen) is said once for
// each press of a key: the autorepeat of a held key brings nothing new, and a screen reader handed
// the same sentence thirty times a second queues it or keeps cutting itself off. The wheel says
// it once for each notch, and once for the small steps of a touchpad as they go on. A turn back,
// a turn without Ctrl, a key or a refusal starts the wheel's count afresh, so that part of a
// notch left over from one gesture never eats into the next.
enum class ZoomChange {
    Larger,  // Ctrl with Plus (or "=", the same key), on the main keys or the keypad
    Smaller, // Ctrl with Minus
    Normal,  // Ctrl with 0: back to 100 %
};

struct ZoomKey {
    ZoomChange change = ZoomChange::Normal;
    bool repeated = false; // the key's autorepeat while it is held down
};

struct WheelTurn {
    int delta = 0;            // in eighths of a degree, 120 a notch; away from the user is up
    bool withControl = false; // only a turn with Ctrl held zooms
};

struct ZoomOutcome {
    bool taken = false;      // the event was the zoom's: the layer consumes it
    std::optional<int> zoom; // lay the window out at this step; none: it stays as it is
    std::u16string speech;   // say this to a screen reader; empty: say nothing
};

class ZoomControl {
public:
    // Whether the window at this step (a step of zoom::steps) fits its screen's work area.
    using Fits = std::function<bool(int percent)>;

    // One wheel notch, as Windows and Qt both count it.
    static constexpr int wheelNotch = 120;

    explicit ZoomControl(int percent = zoom::normal);

    [[nodiscard]] int zoom() const { return m_zoom; }

    // The step a window opens at: the largest up to `wanted` that fits, 100 % always. Also for a
    // window moved to a smaller screen, with its present zoom as `wanted`.
    int fitTo(int wanted, const Fits& fits);

    [[nodiscard]] ZoomOutcome key(ZoomKey key, const Fits& fits);
    [[nodiscard]] ZoomOutcome wheel(WheelTurn turn, const Fits& fits);

private:
    struct Step {
        std::optional<int> next;
        std::optional<zoom::Refusal> refusal;
    };
    [[nodiscard]] Step stepFor(ZoomChange change, const Fits& fits) const;
    // The words of a refusal, or nothing when `again` and they were the last said.
    [[nodiscard]] std::u16string refusalSpeech(zoom::Refusal refusal, bool again);

    int m_zoom = zoom::normal;
    int m_wheelTurned = 0; // towards the next notch, in the wheel's units
    std::u16string m_lastSaid;
};

} // namespace form
