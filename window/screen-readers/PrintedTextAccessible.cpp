#include "PrintedTextAccessible.h"

#include "DrawnWindow.h"
#include "QtConversions.h"
#include "ScreenReaderText.h"
#include "WindowDefaults.h"
#include "form/PrintedText.h"
#include "form/Zoom.h"

#include <QFontInfo>
#include <QWindow>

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
double scaleOf(const QWindow& window)
{
    const auto* drawn = qobject_cast<const DrawnWindow*>(&window);
    return drawn == nullptr ? 1.0 : static_cast<double>(drawn->zoom()) / form::zoom::normal;
}

QRect enclosingRect(const QWindow& window, const form::PrintedText::Area& area)
{
    if (area.isEmpty()) {
        return {};
    }
    const double scale = scaleOf(window);
    const QPoint topLeft =
        window.mapToGlobal(QPoint(static_cast<int>(std::floor(area.left * scale)),
                                  static_cast<int>(std::floor(area.top * scale))));
    const QPoint bottomRight =
        window.mapToGlobal(QPoint(static_cast<int>(std::ceil(area.right * scale)) - 1,
                                  static_cast<int>(std::ceil(area.bottom * scale)) - 1));
    return QRect(topLeft, bottomRight);
}

} // namespace

PrintedTextAccessible::PrintedTextAccessible(ScreenReaderText& text)
    : QAccessibleObject(&text)
    , m_text(text)
{
}

QWindow* PrintedTextAccessible::window() const
{
    return &m_text.window();
}

QAccessibleInterface* PrintedTextAccessible::parent() const
{
    return QAccessible::queryAccessibleInterface(&m_text.window());
}

QAccessibleInterface* PrintedTextAccessible::child(int index) const
{
    (void)index;
    return nullptr;
}

int PrintedTextAccessible::indexOfChild(const QAccessibleInterface* child) const
{
    (void)child;
    return -1;
}

QString PrintedTextAccessible::text(QAccessible::Text kind) const
{
    // It has no name or description of its own: what it says is its text.
    (void)kind;
    return {};
}

QAccessible::Role PrintedTextAccessible::role() const
{
    // Read-only text, as a read-only text view gives it: readers read such text line by line and
    // review it on screen, where a label would be read out whole as a name.
    return QAccessible::EditableText;
}

QAccessible::State PrintedTextAccessible::state() const
{
    QAccessible::State state;
    state.readOnly = true;
    state.multiLine = true;
    state.invisible =
        !m_text.window().isVisible() || m_text.window().visibility() == QWindow::Minimized;
    return state;
}

QRect PrintedTextAccessible::rect() const
{
    // The whole client area: that is where printing goes.
    const QWindow& window = m_text.window();
    return QRect(window.mapToGlobal(QPoint(0, 0)), window.size());
}

void* PrintedTextAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface) {
        return static_cast<QAccessibleTextInterface*>(this);
    }
    return nullptr;
}

void PrintedTextAccessible::selection(int selectionIndex, int* startOffset, int* endOffset) const
{
    (void)selectionIndex;
    *startOffset = -1;
    *endOffset = -1;
}

// Read-only, with nothing to select and no caret to move: these change nothing.
void PrintedTextAccessible::addSelection(int startOffset, int endOffset)
{
    (void)startOffset;
    (void)endOffset;
}

void PrintedTextAccessible::removeSelection(int selectionIndex)
{
    (void)selectionIndex;
}

void PrintedTextAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    (void)selectionIndex;
    (void)startOffset;
    (void)endOffset;
}

void PrintedTextAccessible::setCursorPosition(int position)
{
    (void)position;
}

void PrintedTextAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    (void)startIndex;
    (void)endIndex;
}

QString PrintedTextAccessible::text(int startOffset, int endOffset) const
{
    const std::u16string_view kept = m_text.text().keptText();
    const auto length = static_cast<qsizetype>(kept.size());
    const qsizetype start = std::clamp<qsizetype>(startOffset, 0, length);
    const qsizetype end = std::clamp<qsizetype>(endOffset, start, length);
    return toQString(
        kept.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
}

int PrintedTextAccessible::characterCount() const
{
    return static_cast<int>(m_text.text().keptText().size());
}

QRect PrintedTextAccessible::characterRect(int offset) const
{
    if (offset < 0) {
        return {};
    }
    return enclosingRect(m_text.window(),
                         m_text.text().characterArea(static_cast<std::size_t>(offset)));
}

int PrintedTextAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPointF local = m_text.window().mapFromGlobal(QPointF(point));
    const double scale = scaleOf(m_text.window());
    const auto offset = m_text.text().offsetAt(local.x() / scale, local.y() / scale);
    return offset ? static_cast<int>(*offset) : -1;
}

QString PrintedTextAccessible::attributes(int offset, int* startOffset, int* endOffset) const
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
    const form::PrintedText& printed = m_text.text();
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
