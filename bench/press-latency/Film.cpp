#include "Film.h"

#include <algorithm>

namespace presslatency {

std::optional<Clock::time_point> Effect::lastDrawnInto(const Area& area, Clock::time_point by) const
{
    std::optional<Clock::time_point> last;
    for (const ScreenWatch::Report& report : reports) {
        if (report.kind == ScreenWatch::Report::Kind::Drawn && report.at <= by &&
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
        m_frames.push_back(control.picture(m_area));
    }
}

} // namespace presslatency
