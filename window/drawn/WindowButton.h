#pragma once

#include <QColor>
#include <QObject>
#include <QRect>
#include <QString>

class QKeyEvent;
class QMouseEvent;
class QPainter;

namespace window {

// A push button drawn on its window's surface rather than a window of its own: its face is flat
// in one colour, with a thin border a shade darker than the face, a thicker one in the focus
// colour while the button has the focus, and while it is held down a darker face with a sunk
// border. The caption is centred.
//
// It presses, clicks and lets go as a desktop's push buttons do, by mouse and by Space, Enter
// and Return; the window hands it its input and tells it when it has the focus. A change of
// face shows on the next turn of the event loop, with whatever else is being drawn then: a
// click whose press and release arrive together never paints its face at all, and the face a
// held press showed is put back in the same drawing as the text the click prints.
class WindowButton final : public QObject {
    Q_OBJECT

public:
    // geometry: in the window's coordinates at 100 %.
    WindowButton(const QString& caption, QColor face, const QRect& geometry, QObject* window);

    [[nodiscard]] const QString& caption() const { return m_caption; }
    // In the window's coordinates at its zoom.
    [[nodiscard]] const QRect& geometry() const { return m_geometry; }
    // Its place and its borders multiplied by `percent` (see form/Zoom.h); the caption's size is
    // the window's font's.
    void setZoom(int percent);
    // Whether its face shows it held down.
    [[nodiscard]] bool isDown() const { return m_down; }
    [[nodiscard]] bool hasFocus() const { return m_focused; }

    void paint(QPainter& painter) const;

    // The window's input, in the window's coordinates; each returns whether it was the button's.
    bool mousePress(const QMouseEvent& event);
    bool mouseMove(const QMouseEvent& event);
    bool mouseRelease(const QMouseEvent& event);
    bool keyPress(const QKeyEvent& event);
    bool keyRelease(const QKeyEvent& event);
    // Held as the focus leaves, it lets go without a click.
    void setFocused(bool focused);

    // Presses and lets go at once, as Enter does and a screen reader's press action.
    void click();

signals:
    void pressed();
    void released();
    void clicked();
    // Its face must be drawn again.
    void changed();

private:
    void hold(bool held);
    void showHeldFace();
    void letGo();
    void clickReleased();
    void show(bool down);

    QString m_caption;
    QColor m_face;
    QRect m_normalGeometry;
    QRect m_geometry;
    int m_zoom = 100;
    bool m_focused = false;
    // Whether the button is held down now; the face shows it from the next turn of the event
    // loop, when m_down follows it.
    bool m_held = false;
    bool m_down = false;
    bool m_heldByMouse = false;
    bool m_faceChangePending = false;
};

} // namespace window
