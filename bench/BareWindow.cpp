// The yardstick for start-up: the least a Qt program with the same window and button does.
#include <QApplication>
#include <QPushButton>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Работа с элементами массива"));
    window.resize(553, 350);
    QPushButton button(QStringLiteral("МАССИВ"), &window);
    button.setGeometry(416, 304, 121, 33);
    window.show();
    return QApplication::exec();
}
