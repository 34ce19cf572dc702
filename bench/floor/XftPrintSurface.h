#pragma once

#include "exercise/PrintSurface.h"

#include <X11/Xft/Xft.h>
#include <X11/Xlib.h>

#include <cstdint>
#include <vector>

namespace floorbench {

// A print surface that draws each item straight onto an X window with Xft the moment it is
// printed, as a plain Xlib program would: nothing is kept, so what is covered or scrolled away
// is gone. It is the yardstick the program's own surface is measured against, not a second
// implementation of it.
//
// Faces are opened once and kept; colours too. The print position follows the program's: x
// moves on by the text's advance, an EndLine goes back to x = 0 and one line height down.
class XftPrintSurface final : public exercise::PrintSurface {
public:
    XftPrintSurface(Display* display, Window window, double dotsPerInch);
    ~XftPrintSurface() override;
    XftPrintSurface(const XftPrintSurface&) = delete;
    XftPrintSurface& operator=(const XftPrintSurface&) = delete;

    void setFontBold(bool bold) override;
    void setFontSize(std::int16_t points) override;
    void setForeColor(exercise::Color color) override;
    void print(std::span<const exercise::PrintItem> items) override;

    // Opens the face for this weight and size now rather than on its first use.
    void openFace(bool bold, std::int16_t points);

private:
    struct Face {
        bool bold = false;
        std::int16_t points = 0;
        XftFont* font = nullptr;
    };
    struct Ink {
        exercise::Color color;
        XftColor xft{};
    };

    XftFont* face();
    const XftColor& ink();

    Display* m_display;
    XftDraw* m_draw;
    double m_dotsPerInch;
    std::vector<Face> m_faces;
    std::vector<Ink> m_inks;
    bool m_bold = false;
    std::int16_t m_points = 10;
    exercise::Color m_foreColor{0x000000};
    int m_x = 0;
    int m_y = 0;
};

} // namespace floorbench
