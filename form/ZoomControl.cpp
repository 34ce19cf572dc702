/*
 * Turns zoom keys and wheel turns into a step to move to and words to say. key() and wheel() both
 * ask stepFor(), which changes nothing itself, and then store the new zoom. They share m_lastSaid,
 * which lets a repeated refusal stay silent, and m_wheelTurned, the part of a notch carried from
 * one turn to the next.
 */
#include <form/ZoomControl.h>

#include <cstdlib>

namespace form {

// A value off the list becomes 100 %, so m_zoom is a listed step from the start, as stepAbove()
// and stepBelow() expect.
ZoomControl::ZoomControl(int percent)
    : m_zoom(zoom::isStep(percent) ? percent : zoom::normal)
{
}

int ZoomControl::fitTo(int wanted, const Fits& fits)
{
    m_zoom = zoom::largestFitting(wanted, fits);
    return m_zoom;
}

// For each ZoomChange exactly one of the two fields is set, so a caller that finds no refusal may
// dereference `next`.
ZoomControl::Step ZoomControl::stepFor(ZoomChange change, const Fits& fits) const
{
    switch (change) {
    case ZoomChange::Larger: {
        const std::optional<int> next = zoom::stepAbove(m_zoom);
        if (!next) {
            return {std::nullopt, zoom::Refusal::Largest};
        }
        if (!fits(*next)) {
            return {std::nullopt, zoom::Refusal::DoesNotFit};
        }
        return {next, std::nullopt};
    }
    case ZoomChange::Smaller: {
        const std::optional<int> next = zoom::stepBelow(m_zoom);
        if (!next) {
            return {std::nullopt, zoom::Refusal::Smallest};
        }
        return {next, std::nullopt};
    }
    // `fits` is not asked: 100 % is allowed on every screen.
    case ZoomChange::Normal:
        return {zoom::normal, std::nullopt};
    }
    return {};
}

std::u16string ZoomControl::refusalSpeech(zoom::Refusal refusal, bool again)
{
    std::u16string words = zoom::refusalText(m_zoom, refusal);
    // The words name the zoom, and announcements overwrite m_lastSaid too, so a refusal is
    // silenced only when nothing else was said since.
    if (again && words == m_lastSaid) {
        return {};
    }
    m_lastSaid = words;
    return words;
}

ZoomOutcome ZoomControl::key(ZoomKey key, const Fits& fits)
{
    m_wheelTurned = 0;
    const Step step = stepFor(key.change, fits);
    if (step.refusal) {
        return {true, std::nullopt, refusalSpeech(*step.refusal, key.repeated)};
    }
    ZoomOutcome outcome{true, std::nullopt, {}};
    if (*step.next != m_zoom) {
        m_zoom = *step.next;
        outcome.zoom = m_zoom;
    }
    // Said even when it stays: Ctrl+0 at 100 % is answered, not met with silence.
    outcome.speech = zoom::announcement(m_zoom);
    m_lastSaid = outcome.speech;
    return outcome;
}

ZoomOutcome ZoomControl::wheel(WheelTurn turn, const Fits& fits)
{
    if (!turn.withControl) {
        m_wheelTurned = 0;
        return {};
    }
    // A turn the other way drops the part gathered so far: after +60, a turn of -60 counts from
    // zero instead of cancelling it.
    if ((turn.delta > 0) != (m_wheelTurned > 0)) {
        m_wheelTurned = 0;
    }
    // A turn that goes on from part of a notch continues the one that came before it.
    bool again = m_wheelTurned != 0;
    m_wheelTurned += turn.delta;
    ZoomOutcome outcome{true, std::nullopt, {}};
    const int before = m_zoom;
    // One event may hold several notches: 300 from rest at 100 % steps to 125 and 150, if both
    // fit, and leaves 60 for the next turn.
    while (std::abs(m_wheelTurned) >= wheelNotch) {
        const bool larger = m_wheelTurned > 0;
        m_wheelTurned -= larger ? wheelNotch : -wheelNotch;
        const Step step = stepFor(larger ? ZoomChange::Larger : ZoomChange::Smaller, fits);
        if (step.refusal) {
            m_wheelTurned = 0;
            // After a step taken in this same turn the refusal names the zoom it stopped at.
            outcome.speech = refusalSpeech(*step.refusal, again);
            break;
        }
        m_zoom = *step.next;
        outcome.speech = zoom::announcement(m_zoom);
        m_lastSaid = outcome.speech;
        again = true;
    }
    // Only the final zoom is reported, so the layer lays the window out once however many steps
    // were taken.
    if (m_zoom != before) {
        outcome.zoom = m_zoom;
    }
    return outcome;
}

} // namespace form
