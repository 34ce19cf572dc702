// A second yardstick for start-up: the same window and button on Qt Gui alone, without Qt
// Widgets, and doing nothing else. It shows the least any Qt window starts at, beside the bare
// Qt Widgets window start-up is measured against; the program, on Qt Gui too, does more.
#include <QColor>
#include <QGuiApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QRasterWindow>

namespace {

class ButtonWindow : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        painter.fillRect(event->rect(), QColor(0xF0, 0xF0, 0xF0));
        const QRect button(FORM_BUTTON_LEFT, FORM_BUTTON_TOP, FORM_BUTTON_WIDTH,
                           FORM_BUTTON_HEIGHT);
        painter.fillRect(button, QColor(0xFF, 0xFF, 0xC0));
        painter.setPen(Qt::black);
        painter.drawRect(button.adjusted(0, 0, -1, -1));
        painter.drawText(button, Qt::AlignCenter, QStringLiteral("МАССИВ"));
    }
};

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    ButtonWindow window;
    window.setTitle(QStringLiteral("Работа с элементами массива"));
    window.resize(FORM_CLIENT_WIDTH, FORM_CLIENT_HEIGHT);
    window.show();
    return QGuiApplication::exec();
}
