#pragma once

#include "exercise/PrintSurface.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace win32 {

struct PrintFont {
    bool bold = false;
    std::int16_t points = 0;

    friend bool operator==(const PrintFont&, const PrintFont&) = default;
};

// What the kept text needs of a window layer: text measured in a font, in the unit the print
// position is kept in.
class TextMeasure {
public:
    virtual ~TextMeasure() = default;
    [[nodiscard]] virtual double advance(const PrintFont& font, std::u16string_view text) = 0;
    [[nodiscard]] virtual double lineHeight(const PrintFont& font) = 0;
    [[nodiscard]] virtual double textHeight(const PrintFont& font) = 0;
};

// The print surface as state: the print position, the current font and colour, and every piece
// of printed text with the look it was printed in, so that a window can draw it whenever it must.
// It draws nothing itself. Text below the deepest point a window can show is not kept, only
// passed over, so memory stays bounded however much is printed.
class KeptText final : public exercise::PrintSurface {
public:
    struct Bounds {
        double left = 0;
        double top = 0;
        double right = 0;
        double bottom = 0;
        [[nodiscard]] bool empty() const { return right <= left || bottom <= top; }
    };

    struct Run {
        std::u16string text;
        exercise::Color color;
        PrintFont font;
        Bounds bounds;
    };

    KeptText(TextMeasure& measure, PrintFont font, exercise::Color foreColor,
             double deepestVisibleY);

    void setFontBold(bool bold) override;
    void setFontSize(std::int16_t points) override;
    void setForeColor(exercise::Color color) override;
    void print(std::span<const exercise::PrintItem> items) override;

    // In the order printed, so their tops never decrease.
    [[nodiscard]] const std::vector<Run>& runs() const { return m_runs; }
    // The first run that may reach down to `top`.
    [[nodiscard]] std::size_t firstRunReaching(double top) const;
    [[nodiscard]] Bounds takeNewTextArea();

    [[nodiscard]] double x() const { return m_x; }
    [[nodiscard]] double y() const { return m_y; }

private:
    TextMeasure& m_measure;
    PrintFont m_font;
    exercise::Color m_color;
    double m_deepestVisibleY = 0;
    double m_x = 0;
    double m_y = 0;
    double m_tallestRun = 0;
    std::vector<Run> m_runs;
    Bounds m_newTextArea;
};

} // namespace win32
