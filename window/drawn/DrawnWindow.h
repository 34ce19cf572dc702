#pragma once

#include <QBackingStore>
#include <QFont>
#include <QImage>
#include <QRegion>
#include <QWindow>

#include <vector>

class QPainter;

namespace window {

class WindowButton;

// A top-level window that draws itself, its buttons too, straight into a backing store of its
// own: a paint the program asks for is on screen before the call returns, where a toolkit
// would wait for the next turn of the event loop. It hands its buttons their input and the
// focus, moves the focus among them by Tab and the arrows, and tells screen readers where the
// focus is.
class DrawnWindow : public QWindow {
    Q_OBJECT

public:
    ~DrawnWindow() override;

    DrawnWindow(const DrawnWindow&) = delete;
    DrawnWindow& operator=(const DrawnWindow&) = delete;

    // The window's own face, its buttons' captions' too, at its zoom.
    [[nodiscard]] const QFont& font() const { return m_font; }
    // In per cent, one of form::zoom::steps: every length of the window is multiplied by it.
    [[nodiscard]] int zoom() const { return m_zoom; }
    // In tab order.
    [[nodiscard]] const std::vector<WindowButton*>& buttons() const { return m_buttons; }
    // The button that has the focus while the window has it.
    [[nodiscard]] WindowButton* focusButton() const { return m_focusButton; }
    void setFocusButton(WindowButton* button);
    [[nodiscard]] QAccessibleInterface* accessibleRoot() const override;
    // What screen readers find of the window, asked once: a frame holding its buttons. A window
    // built on it that holds more brings its own.
    [[nodiscard]] virtual QAccessibleInterface* createAccessibleInterface();
    // Whether the window is telling screen readers that it was activated or deactivated, now.
    [[nodiscard]] bool tellingActivation() const { return m_tellingActivation; }
    // Draws the whole window now, as an expose would.
    void redraw() { draw(clientRect()); }
    // The window's pixels as last drawn, at its device pixel ratio: what it shows. Only where
    // the backing store keeps an image between drawings (X11, Qt's offscreen platform).
    [[nodiscard]] QImage image();

signals:
    // After each drawing, with the part of the window it put on screen.
    void drawn(const QRegion& region);

protected:
    explicit DrawnWindow(const QFont& font);

    // From now on screen readers hear what the window does, and at once that it is shown and
    // where its focus is, if it is. Until then they hear nothing of it: telling them anything
    // brings up Qt's bridge to them, milliseconds of start-up (a connection to the session bus,
    // questions to the accessibility bus), while until the bridge has found the accessibility
    // bus, which it asks for without waiting, nothing it is told reaches anyone anyway.
    void startTellingScreenReaders();

    // The first button added has the focus. geometry: at 100 %.
    WindowButton* addButton(const QString& caption, QColor face, const QRect& geometry);
    // Scales the buttons and the font to `percent` and draws everything anew; the window's own
    // size is the derived window's business.
    void setZoom(int percent);

    // Paints the window under its buttons where `bounds` reaches, clipped to what is drawn.
    virtual void paintBackground(QPainter& painter, const QRect& bounds) = 0;
    // Paints what draw() was given to draw over what is there.
    virtual void paintOver(QPainter& painter) { (void)painter; }
    // After a drawing the program did not ask for: the first, an expose, a resize.
    virtual void drewUnasked() {}

    // Draws `whole` afresh and, where `over` reaches outside it, paintOver() over what is
    // there; then puts both on screen at once. A button's face waiting to be drawn comes along.
    void draw(const QRegion& whole, const QRegion& over = {});
    [[nodiscard]] QRect clientRect() const { return {QPoint(0, 0), size()}; }
    [[nodiscard]] QRegion buttonsRegion() const;

    bool event(QEvent* event) override;
    void exposeEvent(QExposeEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    void drawLater(const QRegion& region);
    // Whether what was drawn is still there when more is drawn over it.
    [[nodiscard]] bool keepsPixelsDrawn() const;
    void moveFocus(int step);
    void showFocus(bool toScreenReaders);
    void tellActive();
    [[nodiscard]] bool hasFocus() const;

    QBackingStore m_store;
    QFont m_normalFont;
    QFont m_font;
    int m_zoom = 100;
    std::vector<WindowButton*> m_buttons;
    WindowButton* m_focusButton = nullptr;
    WindowButton* m_mouseButton = nullptr; // the one a mouse press went to
    // What waits to be drawn on the next turn of the event loop.
    QRegion m_pending;
    // As the backing store's image was at the last drawing; nothing is kept before the first.
    bool m_storeKeepsPixels = false;
    bool m_tellingScreenReaders = false;
    bool m_tellingActivation = false;
};

} // namespace window
