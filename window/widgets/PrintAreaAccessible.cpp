#include <window/widgets/PrintAreaAccessible.h>

#include <window/widgets/PrintArea.h>
#include <window/widgets/QtConversions.h>
#include <window/widgets/WindowDefaults.h>

#include <form/PrintedText.h>
#include <form/Zoom.h>

#include <QFontInfo>

#include <algorithm>
#include <cmath>

namespace window {
namespace {

// Text attributes go out under IAccessible2's names and formats, which Qt's bridges translate
// for each platform: AT-SPI gets fg-color "255,0,0", weight "700", size "14" and so on.
QString colorValue(exercise::Color color)
{
    return QStringLiteral("rgb(%1,%2,%3)").arg(color.red()).arg(color.green()).arg(color.blue());
}

QString backgroundAttribute()
{
    return QStringLiteral("background-color:%1;").arg(colorValue(defaults::backgroundColor));
}

// A weight of 700 for bold and 400 for regular, the CSS numbers both IAccessible2 and AT-SPI
// use; AT-SPI readers stumble over IAccessible2's word "normal".
constexpr int boldWeight = 700;
constexpr int regularWeight = 400;

QString runAttributes(const form::PrintedText::Run& run, const form::Font& font,
                      const QString& family)
{
    return QStringLiteral("color:%1;font-family:%2;font-size:%3pt;font-weight:%4;")
               .arg(colorValue(run.color), family)
               .arg(font.points)
               .arg(font.bold ? boldWeight : regularWeight) +
           backgroundAttribute();
}

// The print surface places text at 100 %; the window shows it at its zoom.
double scaleOf(const PrintArea& area)
{
    return static_cast<double>(area.zoom()) / form::zoom::normal;
}

QRect enclosingRect(const PrintArea& on, const form::PrintedText::Area& area)
{
    if (area.isEmpty()) {
        return {};
    }
    const double scale = scaleOf(on);
    const QPoint topLeft = on.mapToGlobal(QPoint(static_cast<int>(std::floor(area.left * scale)),
                                                 static_cast<int>(std::floor(area.top * scale))));
    const QPoint bottomRight =
        on.mapToGlobal(QPoint(static_cast<int>(std::ceil(area.right * scale)) - 1,
                              static_cast<int>(std::ceil(area.bottom * scale)) - 1));
    return QRect(topLeft, bottomRight);
}

} // namespace

PrintAreaAccessible::PrintAreaAccessible(PrintArea& area)
    // Read-only text, as a read-only text view gives it: readers read such text line by line and
    // review it on screen, where a label would be read out whole as a name.
    : QAccessibleWidget(&area, QAccessible::EditableText)
    , m_area(area)
{
}

QString PrintAreaAccessible::text(QAccessible::Text kind) const
{
    // It has no name or description of its own: what it says is its text.
    (void)kind;
    return {};
}

QAccessible::State PrintAreaAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.readOnly = true;
    state.multiLine = true;
    state.editable = false;
    return state;
}

void* PrintAreaAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface) {
        return static_cast<QAccessibleTextInterface*>(this);
    }
    return QAccessibleWidget::interface_cast(type);
}

void PrintAreaAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    (void)selectionIndex;
    *startOffset = -1;
    *endOffset = -1;
}

// Read-only, with nothing to select and no caret to move: these change nothing.
void PrintAreaAccessible::addSelection(int startOffset, int endOffset)
{
    (void)startOffset;
    (void)endOffset;
}

void PrintAreaAccessible::removeSelection(int selectionIndex)
{
    (void)selectionIndex;
}

void PrintAreaAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    (void)selectionIndex;
    (void)startOffset;
    (void)endOffset;
}

void PrintAreaAccessible::setCursorPosition(int position)
{
    (void)position;
}

void PrintAreaAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    (void)startIndex;
    (void)endIndex;
}

QString PrintAreaAccessible::text(int startOffset, int endOffset) const
{
    const std::u16string_view kept = m_area.surface().keptText();
    const auto length = static_cast<qsizetype>(kept.size());
    const qsizetype start = std::clamp<qsizetype>(startOffset, 0, length);
    const qsizetype end = std::clamp<qsizetype>(endOffset, start, length);
    return toQString(
        kept.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

int PrintAreaAccessible::characterCount() const
{
    return static_cast<int>(m_area.surface().keptText().size());
}

QRect PrintAreaAccessible::characterRect(int offset) const
{
    if (offset < 0) {
        return {};
    }
    return enclosingRect(m_area, m_area.surface().characterArea(static_cast<std::size_t>(offset)));
}

int PrintAreaAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPointF local = m_area.mapFromGlobal(QPointF(point));
    const double scale = scaleOf(m_area);
    const auto offset = m_area.surface().offsetAt(local.x() / scale, local.y() / scale);
    return offset ? static_cast<int>(*offset) : -1;
}

QString PrintAreaAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    // As Qt's own text widgets answer: -2 is the caret, and the end stands for the last character.
    const int length = characterCount();
    if (offset == -2) {
        offset = cursorPosition();
    }
    if (offset == -1 || offset == length) {
        offset = length - 1;
    }
    if (offset < 0 || offset >= length) {
        *startOffset = -1;
        *endOffset = -1;
        return {};
    }
    const form::PrintedText& printed = m_area.surface();
    const form::PrintedText::Run* run = printed.runHolding(static_cast<std::size_t>(offset));
    if (run == nullptr) {
        // A line feed, on the bare client area.
        *startOffset = offset;
        *endOffset = offset + 1;
        return backgroundAttribute();
    }
    *startOffset = static_cast<int>(run->offset);
    *endOffset = static_cast<int>(run->offset + printed.textOf(*run).size());
    return runAttributes(*run, printed.fontOf(*run), QFontInfo(defaults::font()).family());
}

} // namespace window
