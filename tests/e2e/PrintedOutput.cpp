#include "PrintedOutput.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace printedOutput {
namespace {

struct Found {
    int top = -1;
    int left = -1;
};

// The topmost row and leftmost column where the colour appears exactly.
Found find(const QImage& image, QRgb color)
{
    Found found;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFFU) == (color & 0xFFFFFFU)) {
                if (found.top < 0) {
                    found.top = y;
                }
                if (found.left < 0 || x < found.left) {
                    found.left = x;
                }
            }
        }
    }
    return found;
}

// The first rows of the runs of consecutive rows above `bottom` in which the colour appears
// exactly: one for each line of text printed in it.
std::vector<int> lineTops(const QImage& image, QRgb color, int bottom)
{
    std::vector<int> tops;
    bool inLine = false;
    for (int y = 0; y < std::min(bottom, image.height()); ++y) {
        bool shown = false;
        for (int x = 0; x < image.width() && !shown; ++x) {
            shown = (image.pixel(x, y) & 0xFFFFFFU) == (color & 0xFFFFFFU);
        }
        if (shown && !inLine) {
            tops.push_back(y);
        }
        inLine = shown;
    }
    return tops;
}

// The button's caption is black as well; the printed lines are counted above its top.
constexpr int buttonTop = 304;
constexpr int resultLines = 4;
// Liberation Sans Bold 14 pt steps 22 pixels from line to line at 100 %.
constexpr int lineHeight = 22;

int zoomed(int pixels, int percent)
{
    return (pixels * percent + 50) / 100;
}

std::optional<const char*> problemAt(const QImage& clientArea, int percent)
{
    const Found red = find(clientArea, qRgb(255, 0, 0));
    const Found blue = find(clientArea, qRgb(0, 0, 255));
    const Found magenta = find(clientArea, qRgb(255, 0, 255));
    const Found black = find(clientArea, qRgb(0, 0, 0));
    if (red.top < 0 || blue.top < 0 || magenta.top < 0 || black.top < 0) {
        return "not every colour of the output is on the window";
    }
    if (red.top > zoomed(20, percent) || red.left > zoomed(12, percent)) {
        return "the red line does not start at the top left";
    }
    if (!(red.top < blue.top && red.top < magenta.top)) {
        return "the parity line is not below the red line";
    }
    if (!(blue.top < black.top && magenta.top < black.top)) {
        return "the results are not below the parity line";
    }
    const std::vector<int> results =
        lineTops(clientArea, qRgb(0, 0, 0), zoomed(buttonTop, percent));
    if (results.size() < resultLines) {
        return "not all four results are printed";
    }
    return std::nullopt;
}

} // namespace

bool isBlank(const QImage& clientArea)
{
    return find(clientArea, qRgb(255, 0, 0)).top < 0 && find(clientArea, qRgb(0, 0, 255)).top < 0;
}

std::optional<const char*> problem(const QImage& clientArea)
{
    return problemAt(clientArea, 100);
}

std::optional<const char*> problemAtZoom(const QImage& clientArea, int percent)
{
    if (const std::optional<const char*> found = problemAt(clientArea, percent)) {
        return found;
    }
    // Lines 1 and 2 hold the same digits, so their glyphs' tops are a line apart exactly; the
    // four results start with capitals, a line apart from each other.
    const int step = zoomed(lineHeight, percent);
    const int slack = 1 + percent / 100;
    const auto aLineApart = [&](int upper, int lower) {
        return std::abs(lower - upper - step) <= slack;
    };
    const int redTop = find(clientArea, qRgb(255, 0, 0)).top;
    const int parityTop =
        std::min(find(clientArea, qRgb(0, 0, 255)).top, find(clientArea, qRgb(255, 0, 255)).top);
    if (!aLineApart(redTop, parityTop)) {
        return "the parity line is not one zoomed line below the red line";
    }
    const std::vector<int> results =
        lineTops(clientArea, qRgb(0, 0, 0), zoomed(buttonTop, percent));
    if (results.size() != resultLines) {
        return "not exactly four lines of results above the button";
    }
    for (std::size_t line = 1; line < results.size(); ++line) {
        if (!aLineApart(results[line - 1], results[line])) {
            return "the results are not one zoomed line apart";
        }
    }
    return std::nullopt;
}

} // namespace printedOutput
