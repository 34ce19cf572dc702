// Sees and touches a desktop the way a person at a remote screen does: through the remote
// desktop protocol, which is how a headless weston takes pictures out and input in. Used by the
// Wayland end-to-end test. Not a general client: no sound, clipboard, drives, authentication or
// reconnecting; one desktop, pictures taken lossless so that exact colours can be checked.
//
//   remote-desktop-probe SERVER [ARGUMENT...]
//
// starts SERVER with --address=127.0.0.1 --port=N added, as weston's RDP backend takes them, N a
// port that was free, and connects to it as soon as it listens. Once the first picture of the
// desktop has come, it prints "connected" and reads commands from standard input, one a line, and
// answers each with one line, "ok" or what went wrong:
//
//   colour X Y RRGGBB        waits up to 10 s until that pixel shows the colour
//   blank X Y W H            the rectangle shows no printed text
//   printed X Y W H PNG [ZOOM]
//                            waits up to 10 s for one press's output in the rectangle, then
//                            saves the whole desktop as PNG; with ZOOM (per cent), the output
//                            of a window zoomed so
//   key space|return|ctrl+equal|f8|f5
//                            presses and releases the key (with Ctrl held)
//   click X Y                moves the pointer there and clicks the left button
//
// At the end of its input it disconnects and ends the server.
//
// Built on FreeRDP 2 (Debian 12) or FreeRDP 3 (Debian 13), whichever the system has: the few calls
// whose form changed between them are written for both.

#include "PrintedOutput.h"

#include <QImage>
#include <QString>

#include <freerdp/freerdp.h>
#include <freerdp/gdi/gdi.h>
#include <freerdp/graphics.h>
#include <freerdp/input.h>
#include <freerdp/scancode.h>
#include <freerdp/settings.h>
#include <freerdp/version.h>
#include <winpr/synch.h>
#include <winpr/wlog.h>

#include <netinet/in.h>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr auto patience = std::chrono::seconds(10);
constexpr int desktopWidth = 1024;
constexpr int desktopHeight = 768;

// Set by the first picture the server sends: only then is the session ready for input.
bool pictureArrived = false;

BOOL noteEndOfPicture(rdpContext*)
{
    pictureArrived = true;
    return TRUE;
}

BOOL decodeIntoMemory(freerdp* instance)
{
    // Four bytes a pixel, blue first in memory: the layout of QImage's RGB32.
    if (!gdi_init(instance, PIXEL_FORMAT_BGRX32)) {
        return FALSE;
    }
    // The decoder has written the picture into memory by the end of each update.
    instance->context->update->EndPaint = noteEndOfPicture;
    // Pointer shapes come as updates of their own, and FreeRDP needs somewhere to put them; weston
    // draws its pointer into the desktop anyway, and a probe has no pointer of its own to show.
    rdpPointer pointer{};
    pointer.size = sizeof pointer;
    pointer.New = [](rdpContext*, rdpPointer*) -> BOOL { return TRUE; };
    pointer.Free = [](rdpContext*, rdpPointer*) {};
    // FreeRDP 3 hands the pointer over without const, FreeRDP 2 with.
    pointer.Set = [](rdpContext*, auto*) -> BOOL { return TRUE; };
    pointer.SetNull = [](rdpContext*) -> BOOL { return TRUE; };
    pointer.SetDefault = [](rdpContext*) -> BOOL { return TRUE; };
    pointer.SetPosition = [](rdpContext*, UINT32, UINT32) -> BOOL { return TRUE; };
    graphics_register_pointer(instance->context->graphics, &pointer);
    return TRUE;
}

#if FREERDP_VERSION_MAJOR >= 3
// Weston 14's session opens a clipboard channel and ends when the client has none; one is
// announced, and whatever comes on it is taken and never read. FreeRDP 3 makes the list of
// channels anew when it connects, and asks for them here.
BOOL announceClipboard(freerdp* instance)
{
    CHANNEL_DEF clipboard{};
    std::snprintf(clipboard.name, sizeof clipboard.name, "cliprdr");
    clipboard.options = CHANNEL_OPTION_INITIALIZED | CHANNEL_OPTION_ENCRYPT_RDP |
                        CHANNEL_OPTION_COMPRESS_RDP | CHANNEL_OPTION_SHOW_PROTOCOL;
    rdpSettings* settings = instance->context->settings;
    const UINT32 count = freerdp_settings_get_uint32(settings, FreeRDP_ChannelCount);
    return freerdp_settings_set_pointer_array(settings, FreeRDP_ChannelDefArray, count,
                                              &clipboard) &&
           freerdp_settings_set_uint32(settings, FreeRDP_ChannelCount, count + 1);
}
#endif

void freeDecoder(freerdp* instance)
{
    gdi_free(instance);
}

// A port on the loopback address that nobody listens on now. The server binds it a moment later;
// should another program take it meanwhile, the server fails and is started again.
std::optional<std::uint16_t> freeLoopbackPort()
{
    const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    std::optional<std::uint16_t> port;
    if (probe >= 0 && bind(probe, reinterpret_cast<sockaddr*>(&address), length) == 0 &&
        getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    if (probe >= 0) {
        close(probe);
    }
    return port;
}

// The server as our child, ended with us even when we are killed.
std::optional<pid_t> startServer(std::vector<std::string> command)
{
    const pid_t pid = fork();
    if (pid < 0) {
        return std::nullopt;
    }
    if (pid == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        std::vector<char*> arguments;
        for (std::string& argument : command) {
            arguments.push_back(argument.data());
        }
        arguments.push_back(nullptr);
        dup2(STDERR_FILENO, STDOUT_FILENO);
        execvp(arguments[0], arguments.data());
        std::fprintf(stderr, "cannot start %s\n", arguments[0]);
        _exit(127);
    }
    return pid;
}

enum class Listening { Ready, ServerEnded, TimedOut };

// Connects as soon as the server listens. Connection refused only means it is still starting,
// so the attempts repeat, a short while apart, for as long as the server lives.
std::pair<Listening, int> connectWhenListening(pid_t server, std::uint16_t port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    const auto deadline = Clock::now() + patience;
    while (Clock::now() < deadline) {
        if (waitpid(server, nullptr, WNOHANG) == server) {
            return {Listening::ServerEnded, -1};
        }
        const int connection = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (::connect(connection, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
            return {Listening::Ready, connection};
        }
        close(connection);
        usleep(20'000);
    }
    return {Listening::TimedOut, -1};
}

// One remote desktop session over a connected socket: the desktop's latest picture in memory,
// and a keyboard and pointer to send. It keeps no history of pictures and decides nothing about
// what they should show.
class RemoteDesktop {
public:
    explicit RemoteDesktop(int connection)
        : m_instance(freerdp_new())
    {
        m_instance->PostConnect = decodeIntoMemory;
        m_instance->PostDisconnect = freeDecoder;
        m_instance->ContextSize = sizeof(rdpContext);
        freerdp_context_new(m_instance);
        rdpSettings* settings = m_instance->context->settings;
        // A host name that starts with '|' tells FreeRDP the port is a connected socket.
        freerdp_settings_set_string(settings, FreeRDP_ServerHostname, "|socket");
        freerdp_settings_set_uint32(settings, FreeRDP_ServerPort, static_cast<UINT32>(connection));
        freerdp_settings_set_bool(settings, FreeRDP_IgnoreCertificate, TRUE);
        freerdp_settings_set_bool(settings, FreeRDP_NlaSecurity, FALSE);
        freerdp_settings_set_bool(settings, FreeRDP_RdpSecurity, FALSE);
        freerdp_settings_set_bool(settings, FreeRDP_TlsSecurity, TRUE);
        freerdp_settings_set_uint32(settings, FreeRDP_DesktopWidth, desktopWidth);
        freerdp_settings_set_uint32(settings, FreeRDP_DesktopHeight, desktopHeight);
        freerdp_settings_set_uint32(settings, FreeRDP_ColorDepth, 32);
        // Without RemoteFX and NSCodec the server sends raw pixels: exact colours, no loss.
        freerdp_settings_set_bool(settings, FreeRDP_RemoteFxCodec, FALSE);
        freerdp_settings_set_bool(settings, FreeRDP_NSCodec, FALSE);
        freerdp_settings_set_bool(settings, FreeRDP_SurfaceCommandsEnabled, TRUE);
        // A US layout on an enhanced keyboard: weston maps the scancodes sent to the keys named.
        freerdp_settings_set_uint32(settings, FreeRDP_KeyboardLayout, 0x409);
        freerdp_settings_set_uint32(settings, FreeRDP_KeyboardType, 4);
#if FREERDP_VERSION_MAJOR >= 3
        m_instance->LoadChannels = announceClipboard;
        m_instance->ReceiveChannelData = [](freerdp*, UINT16, const BYTE*, size_t, UINT32,
                                            size_t) -> BOOL { return TRUE; };
#endif
    }
    RemoteDesktop(const RemoteDesktop&) = delete;
    RemoteDesktop& operator=(const RemoteDesktop&) = delete;
    ~RemoteDesktop()
    {
        if (m_connected) {
            freerdp_disconnect(m_instance);
        }
        freerdp_context_free(m_instance);
        freerdp_free(m_instance);
    }

    [[nodiscard]] bool connect()
    {
        m_connected = freerdp_connect(m_instance) == TRUE;
        if (!m_connected) {
            return false;
        }
        // The pointer starts where a window may open: park it at the far corner, where its
        // picture lies off the desktop and never covers the text the checks look for.
        freerdp_input_send_mouse_event(m_instance->context->input, PTR_FLAGS_MOVE, desktopWidth - 1,
                                       desktopHeight - 1);
        return waitFor([] { return pictureArrived; });
    }

    // Takes in what the server sent meanwhile; false once the session is over.
    bool pump(std::chrono::milliseconds wait)
    {
        std::array<HANDLE, MAXIMUM_WAIT_OBJECTS> handles{};
        const DWORD count = freerdp_get_event_handles(m_instance->context, handles.data(),
                                                      static_cast<DWORD>(handles.size()));
        if (count == 0) {
            return false;
        }
        WaitForMultipleObjects(count, handles.data(), FALSE, static_cast<DWORD>(wait.count()));
        return freerdp_check_event_handles(m_instance->context) == TRUE &&
#if FREERDP_VERSION_MAJOR >= 3
               freerdp_shall_disconnect_context(m_instance->context) == FALSE;
#else
               freerdp_shall_disconnect(m_instance) == FALSE;
#endif
    }

    template <typename Condition>
    bool waitFor(Condition condition)
    {
        const auto deadline = Clock::now() + patience;
        while (!condition()) {
            if (Clock::now() > deadline || !pump(std::chrono::milliseconds(20))) {
                return false;
            }
        }
        return true;
    }

    [[nodiscard]] QImage desktop() const
    {
        const rdpGdi* gdi = m_instance->context->gdi;
        return QImage(gdi->primary_buffer, static_cast<int>(gdi->width),
                      static_cast<int>(gdi->height), static_cast<qsizetype>(gdi->stride),
                      QImage::Format_RGB32)
            .copy();
    }

    void key(UINT32 scancode)
    {
        send(scancode, true);
        send(scancode, false);
    }

    void keyWithControl(UINT32 scancode)
    {
        send(RDP_SCANCODE_LCONTROL, true);
        key(scancode);
        send(RDP_SCANCODE_LCONTROL, false);
    }

    void click(UINT16 x, UINT16 y)
    {
        rdpInput* input = m_instance->context->input;
        freerdp_input_send_mouse_event(input, PTR_FLAGS_MOVE, x, y);
        freerdp_input_send_mouse_event(input, PTR_FLAGS_DOWN | PTR_FLAGS_BUTTON1, x, y);
        freerdp_input_send_mouse_event(input, PTR_FLAGS_BUTTON1, x, y);
    }

private:
    void send(UINT32 scancode, bool down)
    {
        rdpInput* input = m_instance->context->input;
#if FREERDP_VERSION_MAJOR >= 3
        // FreeRDP 3 asks whether the press is the key's auto-repeat: it is not.
        freerdp_input_send_keyboard_event_ex(input, down ? TRUE : FALSE, FALSE, scancode);
#else
        freerdp_input_send_keyboard_event_ex(input, down ? TRUE : FALSE, scancode);
#endif
    }

    freerdp* m_instance;
    bool m_connected = false;
};

// One command line; the answer is "ok" or what went wrong.
std::string run(RemoteDesktop& desktop, const std::string& line)
{
    std::istringstream words(line);
    std::string command;
    words >> command;
    if (command == "colour") {
        int x = 0;
        int y = 0;
        std::string hex;
        words >> x >> y >> hex;
        const QRgb wanted = static_cast<QRgb>(std::stoul(hex, nullptr, 16));
        const bool shown = desktop.waitFor(
            [&] { return (desktop.desktop().pixel(x, y) & 0xFFFFFFU) == (wanted & 0xFFFFFFU); });
        if (shown) {
            return "ok";
        }
        return "the pixel shows " +
               QString::number(desktop.desktop().pixel(x, y) & 0xFFFFFFU, 16).toStdString();
    }
    if (command == "blank" || command == "printed") {
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
        std::string png;
        int zoom = 100;
        words >> x >> y >> width >> height >> png >> zoom;
        const QRect area(x, y, width, height);
        if (command == "blank") {
            return printedOutput::isBlank(desktop.desktop().copy(area))
                       ? "ok"
                       : "text is printed before the first press";
        }
        std::optional<const char*> problem;
        desktop.waitFor([&] {
            const QImage shown = desktop.desktop().copy(area);
            problem = zoom == 100 ? printedOutput::problem(shown)
                                  : printedOutput::problemAtZoom(shown, zoom);
            return !problem;
        });
        if (!desktop.desktop().save(QString::fromStdString(png))) {
            return "cannot save " + png;
        }
        return problem ? std::string(*problem) : "ok";
    }
    if (command == "key") {
        std::string name;
        words >> name;
        if (name == "space") {
            desktop.key(RDP_SCANCODE_SPACE);
        } else if (name == "return") {
            desktop.key(RDP_SCANCODE_RETURN);
        } else if (name == "ctrl+equal") {
            desktop.keyWithControl(RDP_SCANCODE_OEM_PLUS);
        } else if (name == "f8") {
            desktop.key(RDP_SCANCODE_F8);
        } else if (name == "f5") {
            desktop.key(RDP_SCANCODE_F5);
        } else {
            return "unknown key " + name;
        }
        return "ok";
    }
    if (command == "click") {
        int x = 0;
        int y = 0;
        words >> x >> y;
        desktop.click(static_cast<UINT16>(x), static_cast<UINT16>(y));
        return "ok";
    }
    return "unknown command " + command;
}

// Lines of standard input, read without blocking so the session goes on between commands.
class CommandReader {
public:
    // False at the end of the input.
    bool next(std::optional<std::string>& line)
    {
        line.reset();
        if (const auto end = m_pending.find('\n'); end != std::string::npos) {
            line = m_pending.substr(0, end);
            m_pending.erase(0, end + 1);
            return true;
        }
        pollfd input{STDIN_FILENO, POLLIN, 0};
        if (poll(&input, 1, 0) <= 0) {
            return true;
        }
        std::array<char, 4096> buffer{};
        const ssize_t got = read(STDIN_FILENO, buffer.data(), buffer.size());
        if (got <= 0) {
            return false;
        }
        m_pending.append(buffer.data(), static_cast<std::size_t>(got));
        return true;
    }

private:
    std::string m_pending;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: remote-desktop-probe SERVER [ARGUMENT...]\n");
        return 2;
    }
    // Standard output carries the answers alone; FreeRDP's log goes to standard error, and only
    // what is worth a warning.
    wLog* log = WLog_GetRoot();
    WLog_SetLogAppenderType(log, WLOG_APPENDER_CONSOLE);
    WLog_ConfigureAppender(WLog_GetLogAppender(log), "outputstream", const_cast<char*>("stderr"));
    WLog_SetLogLevel(log, WLOG_WARN);
    std::optional<pid_t> server;
    int connection = -1;
    for (int attempt = 0; attempt < 3 && connection < 0; ++attempt) {
        const std::optional<std::uint16_t> port = freeLoopbackPort();
        if (!port) {
            std::perror("no free port on the loopback address");
            return 1;
        }
        std::vector<std::string> command(argv + 1, argv + argc);
        command.push_back("--address=127.0.0.1");
        command.push_back("--port=" + std::to_string(*port));
        server = startServer(command);
        if (!server) {
            std::perror("fork");
            return 1;
        }
        const auto [listening, connected] = connectWhenListening(*server, *port);
        connection = connected;
        if (listening == Listening::ServerEnded) {
            server.reset(); // already reaped: its number may belong to another process now
        } else if (listening == Listening::TimedOut) {
            break;
        }
    }
    int status = 0;
    if (connection < 0) {
        std::printf("the server did not listen for the remote desktop connection\n");
        status = 1;
    } else {
        RemoteDesktop desktop(connection);
        if (!desktop.connect()) {
            std::printf("the desktop did not come through the remote desktop connection\n");
            status = 1;
        } else {
            std::printf("connected\n");
            std::fflush(stdout);
            CommandReader commands;
            std::optional<std::string> line;
            while (commands.next(line)) {
                if (line) {
                    std::string answer;
                    try {
                        answer = run(desktop, *line);
                    } catch (const std::exception& error) {
                        answer = "cannot read the command: " + std::string(error.what());
                    }
                    std::printf("%s\n", answer.c_str());
                    std::fflush(stdout);
                } else if (!desktop.pump(std::chrono::milliseconds(20))) {
                    std::printf("the remote desktop connection ended\n");
                    status = 1;
                    break;
                }
            }
        }
    }
    std::fflush(stdout);
    // The connection's socket went with the session: FreeRDP closes what it was handed.
    if (server) {
        kill(*server, SIGTERM);
        waitpid(*server, nullptr, 0);
    }
    return status;
}
