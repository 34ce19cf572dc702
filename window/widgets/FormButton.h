#pragma once

#include <QColor>
#include <QPushButton>

namespace window {

// A form's push button with its graphical face: flat in its back colour, with a thin border a
// shade darker than the face, a thicker one in the focus colour while it has the focus, and
// while it is held down a darker face with a sunk border; the caption centred. Its keys, focus
// and accessibility are Qt's own (Space presses, Enter and Return click, as a dialog's default
// button does).
//
// A change of its face shows on the next turn of the event loop, with whatever else is drawn
// then, where Qt's buttons draw it at once: a click whose press and release arrive together
// never paints its face at all, and the face a held press showed is put back in the same
// drawing as the text the click prints. Each drawing of its own would cost the press a wait on
// the X server.
class FormButton final : public QPushButton {
    Q_OBJECT

public:
    FormButton(const QString& caption, QColor face, QWidget* parent);

    // Its borders multiplied by `percent` (see form/Zoom.h); its place and size are the
    // window's business.
    void setZoom(int percent);

protected:
    bool event(QEvent* event) override;
    // Its whole face, which is all of it: no style's bevel to ask for.
    [[nodiscard]] bool hitButton(const QPoint& position) const override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    // Runs one of Qt's input handlers without the drawing it does at once, and has the face
    // follow on the next turn of the event loop.
    template <typename Handler>
    void withFaceLater(Handler handler);
    void showFaceChange();
    // Marks a risen face to be drawn with the next drawing, without drawing it now.
    void riseWithNextDrawing();

    QColor m_face;
    int m_zoom = 100;
    // As it was last painted.
    bool m_paintedDown = false;
    bool m_faceChangeAsked = false;
    bool m_inQtHandler = false;
};

} // namespace window
