#include <window/startup/StartUp.h>

#include <form/ExitStatus.h>
#include <form/FormDescription.h>
#include <form/Zoom.h>
#include <window/startup/ConnectionWatch.h>
#include <window/startup/FaceChoice.h>
#include <window/startup/SessionSettings.h>
#include <window/startup/StartUpDiagnosis.h>
#include <window/startup/WindowWatch.h>
#include <window/startup/ZoomMemory.h>
#include <window/widgets/Accessibility.h>
#include <window/widgets/ErrorReport.h>
#include <window/widgets/FormWindow.h>
#include <window/widgets/QtConversions.h>
#include <window/widgets/WindowDefaults.h>

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QLibraryInfo>

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace window {
namespace {

// On standard error, and in a message window while the program is still there to show one.
void reportStartUpFailure(const QString& message)
{
    ErrorReport::writeLine(message);
    ErrorReport box(QString::fromLatin1(defaults::programName), message, QString(),
                    form::zoom::normal, nullptr);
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
    // window. The window's colours, faces and sizes are the program's own either way. Told
    // before the application exists, Qt loads no platform theme but its generic one, and
    // Qt Widgets no style but its own Fusion.
    QApplication::setDesktopSettingsAware(false);
    applySessionSettings();
    startUp::holdConnectionMessages();
    admitScreenReadersStartedLater();
    QApplication application(argc, argv);
    startUp::passOnConnectionMessages();
    if (const auto problem = startUp::screenProblem()) {
        ErrorReport::writeLine(*problem);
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

int runProgramIn(QApplication& application, std::string_view text,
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
                ErrorReport::writeLine(message);
            } else {
                reportStartUpFailure(message);
            }
            return form::exitStatus::noUsableFace;
        }
        if (const QString warning = faceWarning(face, clientWidth); !warning.isEmpty()) {
            ErrorReport::writeLine(warning);
        }
        defaults::useFace(*face.family);

        const ZoomMemory memory;
        const bool zoomAskedFor = zoom.has_value();
        if (!zoom) {
            const ZoomMemory::Recalled recalled = memory.recall();
            if (!recalled.warning.isEmpty()) {
                ErrorReport::writeLine(recalled.warning);
            }
            zoom = recalled.percent;
        }
        FormWindow window(description, handlers, *zoom);
        // Asked for by name, a zoom the screen cannot hold is worth a word; a kept one shrinks
        // quietly, as on the other layers, say after a move to a smaller screen.
        if (zoomAskedFor && window.zoom() != *zoom) {
            ErrorReport::writeLine(
                QString::fromStdString(form::zoom::openedSmaller(*zoom, window.zoom())));
        }
        QObject::connect(&window, &FormWindow::endRequested, &application, &QApplication::exit);
        bool keepingWarned = false;
        QObject::connect(&window, &FormWindow::zoomChanged, &window, [&](int percent) {
            // Once: a folder that cannot be written stays so while the program runs.
            if (const QString warning = memory.keep(percent);
                !warning.isEmpty() && !keepingWarned) {
                keepingWarned = true;
                ErrorReport::writeLine(warning);
            }
        });
        const WindowWatch watch(window);
        window.show();
        return QApplication::exec();
    } catch (const form::DescriptionError& error) {
        reportStartUpFailure(QString::fromUtf8(error.what()));
        return form::exitStatus::startUpFailed;
    }
}

} // namespace window
