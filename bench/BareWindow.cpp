// The yardstick for start-up: the least a Qt program with the same window and button does.
#include <QApplication>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Работа с элементами массива"));
    window.resize(FORM_CLIENT_WIDTH, FORM_CLIENT_HEIGHT);
    QPushButton button(QStringLiteral("МАССИВ"), &window);
    button.setGeometry(FORM_BUTTON_LEFT, FORM_BUTTON_TOP, FORM_BUTTON_WIDTH, FORM_BUTTON_HEIGHT);
    window.show();
    return QApplication::exec();
}
