/*
 * Dates the drawing in a screen area from an effect's reports. Film::shoot stores each picture
 * with the serial of a mark, and lastDrawnBefore reads the reports up to that mark's answer.
 */
#include "Film.h"

#include <algorithm>

namespace presslatency {

std::optional<Clock::time_point> Effect::lastDrawnInto(const Area& area) const
{
    return lastDrawnBefore(area, 0);
}

std::optional<Clock::time_point> Effect::lastDrawnBefore(const Area& area, long markSerial) const
{
    std::optional<Clock::time_point> last;
    for (const ScreenWatch::Report& report : reports) {
        // Serial 0 means no cut-off; it cannot be a mark's, as those are below zero.
        if (markSerial != 0 && report.kind == ScreenWatch::Report::Kind::PingAnswered &&
            report.serial == markSerial) {
            break;
        }
        if (report.kind == ScreenWatch::Report::Kind::Drawn &&
            !report.area.intersected(area).empty()) {
            last = std::max(last.value_or(report.at), report.at);
        }
    }
    return last;
}

void Film::shoot(ScreenControl& control, const std::vector<ScreenWatch::Report>& batch)
{
    const bool touched =
        std::any_of(batch.begin(), batch.end(), [this](const ScreenWatch::Report& report) {
            return report.kind == ScreenWatch::Report::Kind::Drawn &&
                   !report.area.intersected(m_area).empty();
        });
    if (touched) {
        // Picture first, then mark: the other way round, the picture could hold drawing reported
        // after its mark and be dated too early.
        Picture picture = control.picture(m_area);
        m_frames.push_back({std::move(picture), control.mark()});
    }
}

} // namespace presslatency
