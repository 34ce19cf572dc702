#include "PrintedOutput.h"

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
    return std::nullopt;
}

} // namespace printedOutput
