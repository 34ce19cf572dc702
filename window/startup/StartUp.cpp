#include "StartUp.h"

#include "Accessibility.h"
#include "ConnectionWatch.h"
#include "ErrorReport.h"
#include "FaceChoice.h"
#include "FormWindow.h"
#include "QtConversions.h"
#include "SessionSettings.h"
#include "StartUpDiagnosis.h"
#include "WindowDefaults.h"
#include "WindowWatch.h"
#include "ZoomMemory.h"
#include "form/ExitStatus.h"
#include "form/FormDescription.h"

#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLibraryInfo>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace window {
namespace {

// On standard error, and in a message window while the program is still there to show one.
void reportStartUpFailure(const QString& message)
{
    writeErrorLine(message);
    MessageWindow box(QString::fromLatin1(defaults::programName), message, QString(), nullptr);
    box.exec();
}

// The window's own text, which its face must be able to show too.
QString shownText(const form::FormDescription& description)
{
    QString text = toQString(description.window.caption);
    for (const form::ButtonDescription& button : description.buttons) {
        text += toQString(button.caption);
    }
    return text;
}

bool hasAdwaitaDecorations()
{
    const QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath) +
                       QLatin1String("/wayland-decoration-client"));
    return !plugins.entryList({QStringLiteral("*adwaita*")}, QDir::Files).isEmpty();
}

void applySessionSettings()
{
    const session::Environment environment = [](const char* name) -> std::optional<std::string> {
        if (!qEnvironmentVariableIsSet(name)) {
            return std::nullopt;
        }
        return qgetenv(name).toStdString();
    };
    for (const session::Setting& setting :
         session::chooseSettings(environment, {hasAdwaitaDecorations})) {
        qputenv(setting.name.c_str(), QByteArray::fromStdString(setting.value));
    }
}

} // namespace

int runProgram(int& argc, char** argv, std::string_view description,
               const form::ClickHandlers& handlers, std::optional<int> zoom)
{
    // A message written to a closed pipe (`array-elements 2>&1 | true`) must not end the
    // program: with SIGPIPE ignored the write only fails. A broken X or Wayland socket is still
    // found, by its failed reads and writes, and reported (see ConnectionWatch).
    std::signal(SIGPIPE, SIG_IGN);
    // Not the desktop's theme: in a GNOME session it is GTK's, which brings GTK, its libraries
    // and, on a fresh X server, a software OpenGL renderer (70 MiB and three times the start-up
    // on a bare X server), in a KDE session the KDE one; each would only restyle the message
    // window. The window's colours, faces and sizes are the program's own either way.
    QGuiApplication::setDesktopSettingsAware(false);
    applySessionSettings();
    startUp::holdConnectionMessages();
    admitScreenReadersStartedLater();
    QGuiApplication application(argc, argv);
    startUp::passOnConnectionMessages();
    if (const auto problem = startUp::screenProblem()) {
        writeErrorLine(*problem);
        return form::exitStatus::startUpFailed;
    }
    const ConnectionWatch connection;
    QGuiApplication::setApplicationName(QString::fromLatin1(defaults::programName));
    // The Wayland app id, by which the desktop finds the program's entry, its name and icon.
    QGuiApplication::setDesktopFileName(QStringLiteral(ARRAY_ELEMENTS_APP_ID));
    const int status = runProgramIn(application, description, handlers, zoom);
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        // Qt 6.4's Wayland client can deadlock while it stops its event threads: the window is
        // gone, but the process never ends. Nothing is left to save once the event loop is over.
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}

int runProgramIn(QGuiApplication& application, std::string_view text,
                 const form::ClickHandlers& handlers, std::optional<int> zoom)
{
    try {
        const form::FormDescription description = form::parseFormDescription(text);
        const qreal clientWidth = form::twipsToPixels(description.window.clientWidth);
        const FaceChoice face = chooseFace(clientWidth, shownText(description));
        if (!face.family) {
            const QString message = noFaceMessage(face, clientWidth);
            // Without Cyrillic letters in any face, the message window would show only boxes.
            if (QFontDatabase::families(QFontDatabase::Cyrillic).isEmpty()) {
                writeErrorLine(message);
            } else {
                reportStartUpFailure(message);
            }
            return form::exitStatus::noUsableFace;
        }
        if (const QString warning = faceWarning(face, clientWidth); !warning.isEmpty()) {
            writeErrorLine(warning);
        }
        defaults::useFace(*face.family);

        const ZoomMemory memory;
        if (!zoom) {
            const ZoomMemory::Recalled recalled = memory.recall();
            if (!recalled.warning.isEmpty()) {
                writeErrorLine(recalled.warning);
            }
            zoom = recalled.percent;
        }
        FormWindow window(description, handlers, *zoom);
        QObject::connect(&window, &FormWindow::endRequested, &application, &QGuiApplication::exit);
        bool keepingWarned = false;
        QObject::connect(&window, &FormWindow::zoomChanged, &window, [&](int percent) {
            // Once: a folder that cannot be written stays so while the program runs.
            if (const QString warning = memory.keep(percent);
                !warning.isEmpty() && !keepingWarned) {
                keepingWarned = true;
                writeErrorLine(warning);
            }
        });
        const WindowWatch watch(window);
        window.show();
        return QGuiApplication::exec();
    } catch (const form::DescriptionError& error) {
        reportStartUpFailure(QString::fromUtf8(error.what()));
        return form::exitStatus::startUpFailed;
    }
}

} // namespace window
