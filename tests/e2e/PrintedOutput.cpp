#include "PrintedOutput.h"

#include <algorithm>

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

// The runs of consecutive rows above `bottom` in which the colour appears exactly: one for each
// line of text printed in it.
int lineCount(const QImage& image, QRgb color, int bottom)
{
    int lines = 0;
    bool inLine = false;
    for (int y = 0; y < std::min(bottom, image.height()); ++y) {
        bool shown = false;
        for (int x = 0; x < image.width() && !shown; ++x) {
            shown = (image.pixel(x, y) & 0xFFFFFFU) == (color & 0xFFFFFFU);
        }
        if (shown && !inLine) {
            ++lines;
        }
        inLine = shown;
    }
    return lines;
}

// The button's caption is black as well; the printed lines are counted above its top.
constexpr int buttonTop = 304;
constexpr int resultLines = 4;

} // namespace

bool isBlank(const QImage& clientArea)
{
    return find(clientArea, qRgb(255, 0, 0)).top < 0 && find(clientArea, qRgb(0, 0, 255)).top < 0;
}

std::optional<const char*> problem(const QImage& clientArea)
{
    const Found red = find(clientArea, qRgb(255, 0, 0));
    const Found blue = find(clientArea, qRgb(0, 0, 255));
    const Found magenta = find(clientArea, qRgb(255, 0, 255));
    const Found black = find(clientArea, qRgb(0, 0, 0));
    if (red.top < 0 || blue.top < 0 || magenta.top < 0 || black.top < 0) {
        return "not every colour of the output is on the window";
    }
    if (red.top > 20 || red.left > 12) {
        return "the red line does not start at the top left";
    }
    if (!(red.top < blue.top && red.top < magenta.top)) {
        return "the parity line is not below the red line";
    }
    if (!(blue.top < black.top && magenta.top < black.top)) {
        return "the results are not below the parity line";
    }
    if (lineCount(clientArea, qRgb(0, 0, 0), buttonTop) < resultLines) {
        return "not all four results are printed";
    }
    return std::nullopt;
}

} // namespace printedOutput
