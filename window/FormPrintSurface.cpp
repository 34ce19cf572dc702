#include "FormPrintSurface.h"

#include "runtime/NumberText.h"
#include "runtime/RuntimeError.h"

#include <QPainter>
#include <QRect>

#include <algorithm>
#include <type_traits>

namespace forms {
namespace {

QString itemText(const exercise::PrintValue& value)
{
    return std::visit(
        [](const auto& content) -> QString {
            using Content = std::decay_t<decltype(content)>;
            if constexpr (std::is_same_v<Content, std::int16_t>) {
                return QString::fromStdString(runtime::integerText(content));
            } else if constexpr (std::is_same_v<Content, float>) {
                return QString::fromStdString(runtime::singleText(content));
            } else if constexpr (std::is_same_v<Content, std::u16string_view>) {
                return QString::fromUtf16(content.data(), static_cast<qsizetype>(content.size()));
            } else {
                return {};
            }
        },
        value);
}

} // namespace

FormPrintSurface::FormPrintSurface(const QFont& font, QColor foreColor, int deepestVisibleY,
                                   std::function<void(const QRect&)> textChanged)
    : m_foreColor(foreColor.rgb())
    , m_deepestVisibleY(deepestVisibleY)
    , m_textChanged(std::move(textChanged))
{
    useFont(font);
}

FormPrintSurface::FontEntry::FontEntry(const QFont& entryFont)
    : font(entryFont)
    , metrics(entryFont)
    , lineHeight(qRound(metrics.lineSpacing()))
{
}

void FormPrintSurface::useFont(const QFont& font)
{
    const auto known = std::find_if(m_fonts.begin(), m_fonts.end(),
                                    [&](const FontEntry& entry) { return entry.font == font; });
    if (known != m_fonts.end()) {
        m_currentFont = static_cast<std::uint16_t>(known - m_fonts.begin());
        return;
    }
    m_fonts.emplace_back(font);
    m_currentFont = static_cast<std::uint16_t>(m_fonts.size() - 1);
}

void FormPrintSurface::setFontBold(bool bold)
{
    QFont font = m_fonts[m_currentFont].font;
    font.setBold(bold);
    useFont(font);
}

void FormPrintSurface::setFontSize(std::int16_t points)
{
    if (points <= 0) {
        throw runtime::RuntimeError(runtime::ErrorKind::FontCallFailed);
    }
    QFont font = m_fonts[m_currentFont].font;
    font.setPointSize(points);
    useFont(font);
}

void FormPrintSurface::setForeColor(exercise::Color color)
{
    m_foreColor = qRgb(color.red(), color.green(), color.blue());
}

void FormPrintSurface::print(std::span<const exercise::PrintItem> items)
{
    for (const exercise::PrintItem& item : items) {
        if (!std::holds_alternative<std::monostate>(item.value)) {
            place(itemText(item.value));
        }
        switch (item.separator) {
        case exercise::Separator::StayOnLine:
            break;
        case exercise::Separator::EndLine:
            m_position.x = 0;
            m_position.y += m_fonts[m_currentFont].lineHeight;
            break;
        }
    }
}

void FormPrintSurface::place(const QString& text)
{
    FontEntry& font = m_fonts[m_currentFont];
    const bool kept = m_position.y < m_deepestVisibleY;
    auto shaped = font.shaped.constFind(text);
    if (shaped == font.shaped.cend()) {
        const qreal width = font.metrics.horizontalAdvance(text);
        if (!kept) {
            m_position.x += width;
            return;
        }
        QStaticText layout(text);
        layout.setTextFormat(Qt::PlainText);
        shaped = font.shaped.insert(text, {layout, width});
    }
    if (kept) {
        const QRectF bounds(m_position.x, static_cast<qreal>(m_position.y), shaped->width,
                            font.metrics.height());
        m_runs.push_back({bounds, shaped->layout, m_foreColor, m_currentFont});
        m_tallestRun = std::max(m_tallestRun, bounds.height());
        if (m_textChanged) {
            m_textChanged(bounds.toAlignedRect());
        }
    }
    m_position.x += shaped->width;
}

void FormPrintSurface::paint(QPainter& painter, const QRect& exposed) const
{
    // Tops never decrease, so the runs that can reach into the exposed rectangle are one slice.
    const qreal firstTop = exposed.top() - m_tallestRun;
    auto run = std::lower_bound(m_runs.begin(), m_runs.end(), firstTop,
                                [](const Run& r, qreal top) { return r.bounds.top() < top; });
    int paintedFont = -1;
    for (; run != m_runs.end() && run->bounds.top() <= exposed.bottom(); ++run) {
        // A glyph may reach a little past its advance: widen the test rather than clip it.
        if (!run->bounds.adjusted(-2, 0, 2, 0).intersects(exposed)) {
            continue;
        }
        if (run->fontIndex != paintedFont) {
            painter.setFont(m_fonts[run->fontIndex].font);
            paintedFont = run->fontIndex;
        }
        painter.setPen(QColor::fromRgb(run->color));
        painter.drawStaticText(run->bounds.topLeft(), run->text);
    }
}

} // namespace forms
