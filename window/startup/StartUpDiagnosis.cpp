/*
 * Swaps standard error for a memory file and Qt's message handler for a collecting one while the
 * application connects, then turns what was collected into a cause. Two ways lead out: a fatal
 * message prints the cause from inside the handler and ends the process, while a successful
 * connection restores both and replays or sums up. Either way standard error is released first,
 * then the messages are taken and read by a Transcript. Holding and passing on share globals, so
 * they belong around the construction of the application, in that order. The screen check needs
 * the application to exist already.
 */
#include <window/startup/StartUpDiagnosis.h>

#include <form/ExitStatus.h>
#include <window/widgets/ErrorReport.h>

#include <QGuiApplication>
#include <QRegularExpression>
#include <QScreen>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace window::startUp {
namespace {

// Owns copies, since the handler's arguments need not outlive its call.
struct HeldMessage {
    QtMsgType type = QtDebugMsg;
    QByteArray category;
    QString text;
};

// Guards heldMessages alone: Qt may call a message handler from any thread.
std::mutex heldMutex;
std::vector<HeldMessage> heldMessages;
// The handler that was installed before ours, kept so that it can be put back.
QtMessageHandler passOnHandler = nullptr;

// Standard error while it is held: the real one is kept here and fd 2 writes to memory.
int realStandardError = -1;
// Outside the two functions below, both descriptors are open or both are -1, so a test of the real
// one is enough.
int heldStandardError = -1;

// Works on the descriptor, not on Qt's handler, because C libraries write to fd 2 directly. The
// copy of the real one is asked for from 3 upwards, so it cannot land on a closed standard input
// or output.
void holdStandardError()
{
    // Text already buffered belongs to the real standard error, so it leaves before the switch.
    std::fflush(stderr);
    // Kept first: were fd 2 closed, the memory file would take its number.
    realStandardError = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    heldStandardError =
        realStandardError < 0 ? -1 : memfd_create("array-elements-start-up", MFD_CLOEXEC);
    if (realStandardError < 0 || heldStandardError < 0 ||
        dup2(heldStandardError, STDERR_FILENO) < 0) {
        // Nothing to hold it in, or no standard error to keep: it goes where it went.
        if (heldStandardError >= 0) {
            close(heldStandardError);
        }
        if (realStandardError >= 0) {
            close(realStandardError);
        }
        // With -1 here the later release returns at once with nothing.
        heldStandardError = realStandardError = -1;
    }
}

// Puts the real standard error back and gives what was written meanwhile.
QByteArray releaseStandardError()
{
    if (realStandardError < 0) {
        return {};
    }
    // Must come before dup2: text still buffered would otherwise miss the memory file and go to
    // the real standard error.
    std::fflush(stderr);
    dup2(realStandardError, STDERR_FILENO);
    close(realStandardError);
    realStandardError = -1;
    QByteArray written;
    char buffer[4096];
    // Reads from an explicit offset, because the duplicated descriptors share one file position,
    // which the writes left at the end. For 5000 bytes the reads give 4096, 904 and then 0; an
    // error ends the loop too and keeps what was read.
    off_t at = 0;
    for (ssize_t read = 0; (read = pread(heldStandardError, buffer, sizeof buffer, at)) > 0;
         at += read) {
        written.append(buffer, static_cast<qsizetype>(read));
    }
    close(heldStandardError);
    heldStandardError = -1;
    return written;
}

QString environment(const char* name)
{
    return QString::fromLocal8Bit(qgetenv(name));
}

// One platform plugin that Qt tried and gave up on, with what it said about why.
struct FailedPlatform {
    QString plugin;
    // False when Qt did not find the plugin, true when it found it but could not start it.
    bool installed = false;
    // The connection messages that came just before Qt gave this plugin up.
    QStringList reasons;
};

// What the held messages and the libraries' output tell about the connection.
class Transcript {
public:
    // Goes through the messages in order: reasons pile up until a message naming a plugin claims
    // them, and std::exchange leaves the pile empty for the next. "could not connect to display
    // :5" followed by the could-not-load message for "xcb" becomes one entry {xcb, true, that
    // text}. What is kept is copied, so both arguments may be temporaries.
    Transcript(const std::vector<HeldMessage>& messages, const QByteArray& libraryOutput)
    {
        static const QRegularExpression notFound(
            QStringLiteral("^Could not find the Qt platform plugin \"([^\"]*)\""));
        static const QRegularExpression notLoaded(
            QStringLiteral("^Could not load the Qt platform plugin \"([^\"]*)\".*even though"));
        static const QRegularExpression available(
            QStringLiteral("Available platform plugins are: ([^\\n]*)\\."));
        QStringList reasons;
        for (const HeldMessage& message : messages) {
            if (const auto match = notFound.match(message.text); match.hasMatch()) {
                m_failed.push_back({match.captured(1), false, std::exchange(reasons, {})});
            } else if (const auto loaded = notLoaded.match(message.text); loaded.hasMatch()) {
                m_failed.push_back({loaded.captured(1), true, std::exchange(reasons, {})});
            } else if (isConnectionReason(message)) {
                reasons << message.text;
            } else if (message.type == QtFatalMsg) {
                // Qt's closing summary names no cause of its own, so only its plugin list is taken
                // and m_fatal stays empty.
                if (message.text.contains(QLatin1String("no Qt platform plugin could be"))) {
                    m_available = available.match(message.text).captured(1);
                } else {
                    m_fatal = message.text.section(QLatin1Char('\n'), 0, 0);
                }
            } else {
                m_unrelated.push_back(message);
            }
        }
        // Sorted by content alone: a line naming XDG_RUNTIME_DIR counts as Wayland's, every other
        // non-empty line as the X library's.
        for (const QString& line : QString::fromLocal8Bit(libraryOutput).split(QLatin1Char('\n'))) {
            const QString trimmed = line.trimmed();
            if (trimmed.isEmpty()) {
                continue;
            }
            (trimmed.contains(QLatin1String("XDG_RUNTIME_DIR")) ? m_waylandOutput : m_xOutput)
                << trimmed;
        }
    }

    [[nodiscard]] const std::vector<FailedPlatform>& failed() const { return m_failed; }
    [[nodiscard]] const std::vector<HeldMessage>& unrelated() const { return m_unrelated; }

    // Each platform's cause in turn, then Qt's own fatal reason if it gave one of its own.
    [[nodiscard]] QStringList causes() const
    {
        QStringList causes;
        for (const FailedPlatform& platform : m_failed) {
            causes << cause(platform);
        }
        if (!m_fatal.isEmpty()) {
            // A plugin that ends start-up itself, as eglfs does without a graphics device.
            const QString plugin = pluginNotYetFailed();
            causes << (plugin.isEmpty()
                           ? QStringLiteral("модуль платформы Qt не запустился (%1)").arg(m_fatal)
                           : QStringLiteral("модуль платформы Qt «%1» не "
                                            "запустился (%2)")
                                 .arg(plugin, m_fatal));
        }
        return causes;
    }

private:
    // The first platform asked for that has not failed yet: the one being started.
    [[nodiscard]] QString pluginNotYetFailed() const
    {
        // With "xcb;eglfs" and xcb already failed this gives eglfs. An unset variable splits into
        // one empty name, which makes the caller use the wording without a plugin.
        for (const QString& plugin : environment("QT_QPA_PLATFORM").split(QLatin1Char(';'))) {
            const bool failed =
                std::any_of(m_failed.cbegin(), m_failed.cend(),
                            [&](const FailedPlatform& f) { return f.plugin == plugin; });
            if (!failed) {
                return plugin;
            }
        }
        return {};
    }

    static bool isConnectionReason(const HeldMessage& message)
    {
        return message.text.startsWith(QLatin1String("could not connect to display")) ||
               message.text.startsWith(QLatin1String("Failed to create wl_display"));
    }

    // Absence is checked first, as the state of the display then explains nothing. For xcb and
    // Wayland the cause comes from the environment and the libraries' output; the collected
    // reasons serve the other plugins.
    [[nodiscard]] QString cause(const FailedPlatform& platform) const
    {
        if (!platform.installed) {
            const QString cause = QStringLiteral("модуля платформы Qt «%1» нет среди установленных")
                                      .arg(platform.plugin);
            return m_available.isEmpty() ? cause
                                         : cause + QStringLiteral(" (есть: %1)").arg(m_available);
        }
        if (platform.plugin == QLatin1String("xcb")) {
            return xCause();
        }
        // A prefix, so that wayland-egl is covered as well.
        if (platform.plugin.startsWith(QLatin1String("wayland"))) {
            return waylandCause();
        }
        QString cause =
            QStringLiteral("модуль платформы Qt «%1» не запустился").arg(platform.plugin);
        if (!platform.reasons.isEmpty()) {
            cause += QStringLiteral(" (%1)").arg(platform.reasons.join(QStringLiteral("; ")));
        }
        return cause;
    }

    [[nodiscard]] QString xCause() const
    {
        const QString display = environment("DISPLAY");
        if (display.isEmpty()) {
            return QStringLiteral("нет графического дисплея: переменная DISPLAY не задана");
        }
        // The X library writes a server's refusal in the server's own words; a display with
        // no server behind it gives none.
        if (m_xOutput.isEmpty()) {
            return QStringLiteral("нет X-сервера на дисплее %1").arg(display);
        }
        const QString refusal = m_xOutput.join(QLatin1Char(' '));
        // The first letter is left out so that "Authorization" and "authorization" both match.
        const bool authorization = refusal.contains(QLatin1String("uthoriz")) ||
                                   refusal.contains(QLatin1String("protocol specified")) ||
                                   refusal.contains(QLatin1String("MIT-MAGIC-COOKIE"));
        // One arg() call with three values fills all places in a single pass, so a "%1" inside the
        // server's words is not replaced in turn.
        return QStringLiteral("X-сервер дисплея %1 отказал в подключении%2 (%3)")
            .arg(display,
                 authorization ? QStringLiteral(": нет разрешения, см. XAUTHORITY") : QString(),
                 refusal);
    }

    [[nodiscard]] QString waylandCause() const
    {
        if (environment("XDG_RUNTIME_DIR").isEmpty() || !m_waylandOutput.isEmpty()) {
            return QStringLiteral("для Wayland не задан каталог XDG_RUNTIME_DIR");
        }
        const QString socket = environment("WAYLAND_DISPLAY");
        return socket.isEmpty()
                   ? QStringLiteral("нет композитора Wayland (WAYLAND_DISPLAY не задана, "
                                    "а wayland-0 нет)")
                   : QStringLiteral("нет композитора Wayland на WAYLAND_DISPLAY=%1").arg(socket);
    }

    std::vector<FailedPlatform> m_failed;
    std::vector<HeldMessage> m_unrelated;
    // Filled only from Qt's fatal summary, so it is empty once a connection has succeeded.
    QString m_available;
    QString m_fatal;
    QStringList m_xOutput;
    QStringList m_waylandOutput;
};

// Empties the shared list under the lock, so the caller reads its own copy without it.
std::vector<HeldMessage> takeHeldMessages()
{
    const std::lock_guard lock(heldMutex);
    return std::exchange(heldMessages, {});
}

void connectionMessageHandler(QtMsgType type, const QMessageLogContext& context,
                              const QString& message)
{
    {
        // The scope ends before takeHeldMessages locks the same mutex: it is not recursive, and
        // still holding it would deadlock.
        const std::lock_guard lock(heldMutex);
        heldMessages.push_back({type, QByteArray(context.category), message});
    }
    if (type != QtFatalMsg) {
        return;
    }
    // Qt gives up on its display here and would abort next.
    const QByteArray libraryOutput = releaseStandardError();
    const Transcript transcript(takeHeldMessages(), libraryOutput);
    QStringList causes = transcript.causes();
    // Happens when Qt's summary came with no plugin message before it.
    if (causes.isEmpty()) {
        causes << message.section(QLatin1Char('\n'), 0, 0);
    }
    ErrorReport::writeLine(causes.join(QStringLiteral("; ")) +
                           QStringLiteral(" — окно программы открыть негде"));
    // Leaves at once with the program's own status: no abort by Qt, and no destructors or exit
    // handlers run with the application half built.
    std::_Exit(form::exitStatus::startUpFailed);
}

} // namespace

void holdConnectionMessages()
{
    passOnHandler = qInstallMessageHandler(connectionMessageHandler);
    holdStandardError();
}

void passOnConnectionMessages()
{
    // First of all, so that everything written below reaches the real standard error.
    const QByteArray libraryOutput = releaseStandardError();
    // Before the replay: with the collecting handler still in place, the replayed messages would
    // only be collected again.
    qInstallMessageHandler(passOnHandler);
    const Transcript transcript(takeHeldMessages(), libraryOutput);
    if (!transcript.failed().empty()) {
        ErrorReport::writeLine(transcript.causes().join(QStringLiteral("; ")) +
                               QStringLiteral(" — окно открывается через модуль «%1»")
                                   .arg(QGuiApplication::platformName()));
    } else {
        // Connected at the first try: what the libraries said was no refusal, and is passed on.
        std::fwrite(libraryOutput.constData(), 1, static_cast<std::size_t>(libraryOutput.size()),
                    stderr);
    }
    // Replayed in both cases. File, line and function were not kept, hence the empty context; an
    // empty category becomes Qt's "default".
    for (const HeldMessage& message : transcript.unrelated()) {
        const QMessageLogContext context(nullptr, 0, nullptr,
                                         message.category.isEmpty() ? "default"
                                                                    : message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
}

// To be called once the application exists; no value means that the window can be shown.
std::optional<QString> screenProblem()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        return QStringLiteral("у модуля платформы Qt «%1» нет ни одного экрана — окно программы "
                              "открыть негде")
            .arg(QGuiApplication::platformName());
    }
    // Qt paints only in 15 bits a pixel or more: on 8 it cannot paint at all, and the window
    // would stay black.
    constexpr int fewestBits = 15;
    // A depth of 8 is refused; 15, 16 and 24 pass.
    if (screen->depth() < fewestBits) {
        const QString where =
            QGuiApplication::platformName() == QLatin1String("xcb")
                ? QStringLiteral("экрана X-дисплея %1").arg(environment("DISPLAY"))
                : QStringLiteral("экрана");
        return QStringLiteral("у %1 глубина цвета %2 бит, а программе нужно не меньше %3: "
                              "окно осталось бы чёрным")
            .arg(where)
            .arg(screen->depth())
            .arg(fewestBits);
    }
    return std::nullopt;
}

} // namespace window::startUp
