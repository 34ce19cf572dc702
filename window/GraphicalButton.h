#pragma once

#include <QColor>
#include <QPushButton>

namespace window {

// A push button whose face is painted flat in one colour, the same under every Qt style: a thin
// border a shade darker than the face, a thicker one in the focus colour while the button has
// the focus, and while it is held down a darker face with a sunk border. The caption is centred.
//
// It presses, clicks and lets go as a QPushButton does, by mouse and by Space, Enter and Return;
// it differs only in when the face is drawn. A QPushButton paints its pressed face and its
// released face at once, each straight to the screen with a wait on the X server, before the
// click's work begins. This one shows a change of face on the next turn of the event loop, with
// whatever else is being drawn then: a click whose press and release arrive together never
// paints its face at all, and the face a held press showed is put back in the same drawing as
// the text the click prints.
class GraphicalButton final : public QPushButton {
    Q_OBJECT

public:
    GraphicalButton(const QString& caption, QColor face, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void hold(bool held);
    void showHeldFace();
    void letGo();
    void clickReleased();

    QColor m_face;
    // Whether the button is held down now; the face shows it from the next turn of the event
    // loop, when QAbstractButton's own down state follows it.
    bool m_held = false;
    bool m_heldByMouse = false;
    bool m_faceChangePending = false;
};

} // namespace window
