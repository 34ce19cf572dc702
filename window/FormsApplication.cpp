#include "FormsApplication.h"

#include "ConnectionWatch.h"
#include "ExitStatus.h"
#include "FaceChoice.h"
#include "FormDescription.h"
#include "PlatformLook.h"
#include "StartUpDiagnosis.h"
#include "WindowWatch.h"

#include <QApplication>
#include <QFile>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPushButton>

#include <csignal>
#include <cstdio>

namespace forms {
namespace {

void say(const QString& line)
{
    std::fprintf(stderr, "%s: %s\n", look::programName, line.toUtf8().constData());
    std::fflush(stderr);
}

// On standard error, and in a message window while the program is still there to show one.
void reportStartUpFailure(const QString& message)
{
    say(message);
    QMessageBox box(QMessageBox::Critical, QString::fromLatin1(look::programName), message,
                    QMessageBox::Ok);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("Закрыть"));
    box.exec();
}

QString fromUtf16(const std::u16string& text)
{
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

// The window's own text, which its face must be able to show too.
QString shownText(const FormDescription& description)
{
    QString text = fromUtf16(description.window.caption);
    for (const ButtonDescription& button : description.buttons) {
        text += fromUtf16(button.caption);
    }
    return text;
}

} // namespace

std::string storedDescription()
{
    QFile file(QStringLiteral(":/forms/Form1.description"));
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return file.readAll().toStdString();
}

int runForms(int& argc, char** argv, std::string_view description, const ClickHandlers& handlers)
{
    // A message written to a closed pipe (`array-elements 2>&1 | true`) must not end the
    // program: with SIGPIPE ignored the write only fails. A broken X or Wayland socket is still
    // found, by its failed reads and writes, and reported (see ConnectionWatch).
    std::signal(SIGPIPE, SIG_IGN);
    startUp::holdConnectionMessages();
    QApplication application(argc, argv);
    startUp::passOnConnectionMessages();
    if (const auto problem = startUp::screenProblem()) {
        say(*problem);
        return exitStatus::startUpFailed;
    }
    const ConnectionWatch connection;
    QApplication::setApplicationName(QString::fromLatin1(look::programName));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(look::programName));
    return runFormsIn(application, description, handlers);
}

int runFormsIn(QApplication& application, std::string_view text, const ClickHandlers& handlers)
{
    try {
        const FormDescription description = parseFormDescription(text);
        const qreal clientWidth = twipsToPixels(description.window.clientWidth);
        const FaceChoice face = chooseFace(clientWidth, shownText(description));
        if (!face.family) {
            const QString message = noFaceMessage(face, clientWidth);
            // Without Cyrillic letters in any face, the message window would show only boxes.
            if (QFontDatabase::families(QFontDatabase::Cyrillic).isEmpty()) {
                say(message);
            } else {
                reportStartUpFailure(message);
            }
            return exitStatus::noUsableFace;
        }
        if (const QString warning = faceWarning(face, clientWidth); !warning.isEmpty()) {
            say(warning);
        }
        look::useFace(*face.family);

        FormWindow window(description, handlers);
        QObject::connect(&window, &FormWindow::endRequested, &application, &QApplication::exit);
        const WindowWatch watch(window);
        window.show();
        return QApplication::exec();
    } catch (const DescriptionError& error) {
        reportStartUpFailure(QString::fromUtf8(error.what()));
        return exitStatus::startUpFailed;
    }
}

} // namespace forms
