#include <win32/FormWindow.h>

#include <win32/ButtonFace.h>
#include <win32/Dpi.h>
#include <win32/ErrorReport.h>
#include <win32/HandbookOpener.h>
#include <win32/RememberedZoom.h>
#include <win32/SystemLibraries.h>
#include <win32/WideText.h>
#include <win32/WindowDefaults.h>
#include <win32/WindowProcedure.h>

#include <form/CommandLine.h>
#include <form/ExitStatus.h>
#include <form/WindowLook.h>
#include <runtime/RuntimeError.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <stdexcept>
#include <string>
#include <utility>

namespace win32 {
namespace {

constexpr const wchar_t* windowClassName = L"ArrayElementsForm";
constexpr DWORD windowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD windowExtendedStyle = 0;
constexpr int firstButtonId = 1001;

const form::Font buttonFont{false, defaults::points};

// The window's outer rectangle for a client area of this size, at this DPI, with the client
// area's top left corner at 0, 0.
RECT frameFor(int clientWidth, int clientHeight, UINT dpi)
{
    return dpi::windowRectFor({0, 0, clientWidth, clientHeight}, windowStyle, windowExtendedStyle,
                              dpi);
}

// BeginPaint and EndPaint around one painting, ended on every path.
class PaintScope {
public:
    explicit PaintScope(HWND window)
        : m_window(window)
        , m_dc(BeginPaint(window, &m_paint))
    {
    }
    ~PaintScope() { EndPaint(m_window, &m_paint); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

    [[nodiscard]] HDC dc() const { return m_dc; }
    [[nodiscard]] const RECT& area() const { return m_paint.rcPaint; }

private:
    HWND m_window;
    PAINTSTRUCT m_paint{};
    HDC m_dc;
};

void writeWarning(const std::string& warning)
{
    if (!warning.empty()) {
        std::fprintf(stderr, "%s: %s\n", defaults::programNameUtf8, warning.c_str());
        std::fflush(stderr);
    }
}

} // namespace


FormWindow::OleApartment::OleApartment()
    : m_entered(SUCCEEDED(OleInitialize(nullptr)))
{
}

FormWindow::OleApartment::~OleApartment()
{
    if (m_entered) {
        OleUninitialize();
    }
}

FormWindow::FormWindow(HINSTANCE instance, const form::FormDescription& description,
                       const form::ClickHandlers& handlers, WindowZoom zoom,
                       std::optional<PressAnnouncer::UiAutomation> uiAutomation)
    : m_instance(instance)
    , m_description(description.window)
    , m_fonts(dpi::ofSystem())
    , m_printArea(m_fonts, defaults::points, form::look::textColor)
    , m_uiAutomation(uiAutomation)
    , m_background(CreateSolidBrush(form::look::backgroundColor.value))
    , m_remembered(zoom.remembered)
{
    for (const form::ButtonDescription& buttonDescription : description.buttons) {
        m_buttons.push_back(
            {nullptr, buttonDescription, form::clickHandlerOf(buttonDescription, handlers)});
        if (!m_steppedButton && m_buttons.back().handler.canBeWatched()) {
            m_steppedButton = m_buttons.size() - 1;
        }
    }

    m_monitorDpi = dpi::ofSystem();
    registerWindowClass(instance, windowClassName, ownedWindowProcedure<FormWindow>);
    // Sized once it is there: only then does it know its monitor, and so its DPI.
    const std::wstring caption = wide(m_description.caption);
    m_window = CreateWindowExW(windowExtendedStyle, windowClassName, caption.c_str(), windowStyle,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, nullptr,
                               nullptr, instance, this);
    if (m_window == nullptr) {
        throw std::runtime_error("окно " + m_description.name + " не создано (ошибка Windows " +
                                 std::to_string(GetLastError()) + ")");
    }
    m_ownedWindow.reset(m_window);
    // What the window procedure met while the window was made.
    rethrowEscaped();
    m_accessible.reset(new AccessiblePrintArea(m_window, m_printArea.surface()));
    m_announcer = m_uiAutomation ? std::make_unique<PressAnnouncer>(m_window, *m_uiAutomation)
                                 : std::make_unique<PressAnnouncer>(m_window);

    // Buttons come in tab order, so creating them in turn makes that the focus order.
    for (std::size_t index = 0; index < m_buttons.size(); ++index) {
        Button& button = m_buttons[index];
        const DWORD face = button.description.style == form::ButtonStyle::Graphical
                               ? DWORD{BS_OWNERDRAW}
                               : DWORD{BS_PUSHBUTTON};
        // The caption is the control's text, so screen readers read it as the button's name.
        button.handle = CreateWindowExW(
            0, L"BUTTON", wide(button.description.caption).c_str(),
            WS_CHILD | WS_VISIBLE | WS_TABSTOP | face, 0, 0, 1, 1, m_window,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(firstButtonId + static_cast<int>(index))),
            instance, nullptr);
        SetWindowLongPtrW(button.handle, GWLP_USERDATA,
                          SetWindowLongPtrW(button.handle, GWLP_WNDPROC,
                                            reinterpret_cast<LONG_PTR>(buttonProcedure)));
    }
    if (!m_buttons.empty()) {
        m_focus.keepOn(m_buttons.front().handle);
    }
    m_monitorDpi = dpi::ofWindow(m_window);
    m_zoom = m_zoomControl.fitTo(zoom.wanted,
                                 [this](int percent) { return fits(designedClient(percent)); });
    m_fonts.setDpi(zoomedDpi(m_zoom));
    layOut();
    // At start-up, whatever the window procedure met ends the start: a font the window system
    // would not make, say.
    rethrowEscaped();
}

FormWindow::~FormWindow()
{
    if (m_window != nullptr) {
        DestroyWindow(m_window);
    }
    // Destroying the window asked the event loop to end; no loop is left to see it.
    MSG quit{};
    PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE);
}

UINT FormWindow::zoomedDpi(int percent) const
{
    return static_cast<UINT>(form::zoom::scaled(static_cast<int>(m_monitorDpi), percent));
}

SIZE FormWindow::designedClient(int percent) const
{
    const UINT dotsPerInch = zoomedDpi(percent);
    return {dpi::pixelsFromTwips(m_description.clientWidth, dotsPerInch),
            dpi::pixelsFromTwips(m_description.clientHeight, dotsPerInch)};
}

SIZE FormWindow::clientAt(int percent) const
{
    RECT client{};
    GetClientRect(m_window, &client);
    const SIZE designedNow = designedClient(m_zoom);
    const SIZE designed = designedClient(percent);
    return {client.right == designedNow.cx ? designed.cx : MulDiv(client.right, percent, m_zoom),
            client.bottom == designedNow.cy ? designed.cy : MulDiv(client.bottom, percent, m_zoom)};
}

bool FormWindow::fits(SIZE client) const
{
    const RECT frame = frameFor(client.cx, client.cy, m_monitorDpi);
    const RECT work = workAreaOf(m_window);
    return frame.right - frame.left <= work.right - work.left &&
           frame.bottom - frame.top <= work.bottom - work.top;
}

void FormWindow::layOut()
{
    const UINT dotsPerInch = m_fonts.dpi();
    const RECT frame =
        frameFor(dpi::pixelsFromTwips(m_description.clientWidth, dotsPerInch),
                 dpi::pixelsFromTwips(m_description.clientHeight, dotsPerInch), m_monitorDpi);
    UINT flags = SWP_NOZORDER | SWP_NOACTIVATE;
    int left = 0;
    int top = 0;
    switch (m_description.startUpPosition) {
    case form::StartUpPosition::AtDesignPosition:
        // The stored position is the client area's; the frame goes around it.
        left = dpi::pixelsFromTwips(m_description.clientLeft, dotsPerInch) + frame.left;
        top = dpi::pixelsFromTwips(m_description.clientTop, dotsPerInch) + frame.top;
        break;
    case form::StartUpPosition::ChosenByWindowSystem:
        flags |= SWP_NOMOVE;
        break;
    }
    SetWindowPos(m_window, nullptr, left, top, frame.right - frame.left, frame.bottom - frame.top,
                 flags);
    placeButtons();
}

void FormWindow::placeButtons()
{
    const UINT dotsPerInch = m_fonts.dpi();
    for (const Button& button : m_buttons) {
        const form::ButtonDescription& at = button.description;
        SetWindowPos(button.handle, nullptr, dpi::pixelsFromTwips(at.left, dotsPerInch),
                     dpi::pixelsFromTwips(at.top, dotsPerInch),
                     dpi::pixelsFromTwips(at.width, dotsPerInch),
                     dpi::pixelsFromTwips(at.height, dotsPerInch), SWP_NOZORDER | SWP_NOACTIVATE);
        SendMessageW(button.handle, WM_SETFONT, reinterpret_cast<WPARAM>(m_fonts.font(buttonFont)),
                     FALSE);
    }
}

void FormWindow::show(int showCommand)
{
    // Shown, the window is activated, and activation gives the focus to the first button.
    ShowWindow(m_window, showCommand);
    UpdateWindow(m_window);
}

HWND FormWindow::button(std::string_view name) const
{
    const auto found = std::find_if(m_buttons.begin(), m_buttons.end(), [&](const Button& button) {
        return button.description.name == name;
    });
    return found == m_buttons.end() ? nullptr : found->handle;
}

FormWindow::Button* FormWindow::buttonOf(HWND child)
{
    const auto found = std::find_if(m_buttons.begin(), m_buttons.end(),
                                    [&](const Button& button) { return button.handle == child; });
    return found == m_buttons.end() ? nullptr : &*found;
}

std::optional<form::ZoomChange> FormWindow::zoomChangeOf(const MSG& message)
{
    // Alt with Ctrl is AltGr, which types characters; Shift may be held for "+" itself.
    if (message.message != WM_KEYDOWN || GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0) {
        return std::nullopt;
    }
    switch (message.wParam) {
    case VK_OEM_PLUS: // "=" and "+", one key
    case VK_ADD:
        return form::ZoomChange::Larger;
    case VK_OEM_MINUS:
    case VK_SUBTRACT:
        return form::ZoomChange::Smaller;
    case '0':
    case VK_NUMPAD0:
        return form::ZoomChange::Normal;
    default:
        return std::nullopt;
    }
}

form::ZoomControl::Fits FormWindow::fitsAtZoom() const
{
    return [this](int percent) { return fits(clientAt(percent)); };
}

void FormWindow::takeZoom(const form::ZoomOutcome& outcome)
{
    if (outcome.zoom) {
        applyZoom(*outcome.zoom);
    }
    announceZoom(outcome.speech);
}

void FormWindow::applyZoom(int percent)
{
    const SIZE client = clientAt(percent);
    m_zoom = percent;
    m_fonts.setDpi(zoomedDpi(percent));
    // As printed at the new size, so the window is the one started at it.
    m_printArea.surface().remeasure();
    // A maximized or minimized window keeps its size: only what is in it is zoomed.
    if (!IsZoomed(m_window) && !IsIconic(m_window)) {
        const RECT frame = frameFor(client.cx, client.cy, m_monitorDpi);
        const int width = frame.right - frame.left;
        const int height = frame.bottom - frame.top;
        RECT outer{};
        GetWindowRect(m_window, &outer);
        // From its top left corner, unless that leaves part of it off the work area.
        const RECT work = workAreaOf(m_window);
        const LONG left = std::max(work.left, std::min<LONG>(outer.left, work.right - width));
        const LONG top = std::max(work.top, std::min<LONG>(outer.top, work.bottom - height));
        SetWindowPos(m_window, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    placeButtons();
    RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_ALLCHILDREN);
    if (m_remembered != nullptr) {
        writeWarning(m_remembered->store(percent));
    }
}

void FormWindow::announceZoom(const std::u16string& words)
{
    if (words.empty()) {
        return;
    }
    // A magnifier or a reader that looks at the screen finds the window at its new size.
    UpdateWindow(m_window);
    const long child = m_accessible->setStatus(words);
    m_announcer->announce(child, words, PressAnnouncer::Kind::Zoom);
}

void FormWindow::dispatch(MSG& message)
{
    // Ctrl+Q closes the window as its close box does, as the program does on Linux.
    if (m_window != nullptr && message.message == WM_KEYDOWN && message.wParam == 'Q' &&
        GetKeyState(VK_CONTROL) < 0) {
        PostMessageW(m_window, WM_CLOSE, 0, 0);
        return;
    }
    // F1 is the window's too, before Windows makes a WM_HELP of it: the stepping window's opens
    // the page on stepping.
    if (m_window != nullptr && message.message == WM_KEYDOWN && message.wParam == VK_F1) {
        if (m_steppingWindow && m_steppingWindow->owns(message.hwnd)) {
            openHandbook(form::handbook::Topic::Stepping, m_steppingWindow->handle());
        } else {
            openHandbook(form::handbook::Topic::Exercise, m_window);
        }
        return;
    }
    // Stepping is either window's, whichever control has the focus.
    if (m_window != nullptr) {
        if (const std::optional<SteppingCommand> command = steppingKeyOf(message)) {
            try {
                step(*command);
            } catch (...) {
                m_escaped = std::current_exception();
            }
            handleEscaped();
            return;
        }
    }
    // The stepping window's own keys: its zoom and moving about it.
    if (m_steppingWindow && m_steppingWindow->preTranslate(message)) {
        if (std::exception_ptr escaped = m_steppingWindow->takeEscaped()) {
            m_escaped = escaped;
        }
        handleEscaped();
        return;
    }
    // Whichever control has the focus: zooming is the window's.
    if (m_window != nullptr) {
        if (const std::optional<form::ZoomChange> change = zoomChangeOf(message)) {
            const bool held = (message.lParam & (LPARAM{1} << 30)) != 0;
            // Handled as the window procedure handles a message: whatever it raises is dealt
            // with in one place.
            try {
                takeZoom(m_zoomControl.key({*change, held}, fitsAtZoom()));
            } catch (...) {
                m_escaped = std::current_exception();
            }
            handleEscaped();
            return;
        }
    }
    // The dialog manager's keyboard handling: Tab moves the focus, Space presses the focused
    // button and Enter presses it too, as the default button of the moment.
    if (m_window == nullptr || !IsDialogMessageW(m_window, &message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    // What the stepping window met in its own procedure, its buttons' steps included.
    if (m_steppingWindow) {
        if (std::exception_ptr escaped = m_steppingWindow->takeEscaped()) {
            m_escaped = escaped;
        }
    }
    handleEscaped();
}

void FormWindow::rethrowEscaped()
{
    if (m_escaped) {
        std::rethrow_exception(std::exchange(m_escaped, nullptr));
    }
}

void FormWindow::handleEscaped()
{
    try {
        rethrowEscaped();
    } catch (const runtime::RuntimeError& error) {
        // Met while drawing or laying out (a font the system would not make): the same report
        // as a press's, once, over what the window shows.
        if (m_window == nullptr) {
            throw;
        }
        report(form::reportOf(error));
        m_escaped = nullptr;
    }
}

int FormWindow::run()
{
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        dispatch(message);
    }
    return m_exitStatus;
}

void FormWindow::processPendingMessages()
{
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Left for the event loop, which ends on it.
            PostQuitMessage(static_cast<int>(message.wParam));
            return;
        }
        dispatch(message);
    }
}

// A double click on a graphical button is two presses, as on any other button: the window
// system would report the second as a double click and not press the button again.
LRESULT CALLBACK FormWindow::buttonProcedure(HWND button, UINT message, WPARAM wParam,
                                             LPARAM lParam)
{
    const auto original = reinterpret_cast<WNDPROC>(GetWindowLongPtrW(button, GWLP_USERDATA));
    if (message == WM_LBUTTONDBLCLK) {
        message = WM_LBUTTONDOWN;
    }
    return CallWindowProcW(original, button, message, wParam, lParam);
}

LRESULT FormWindow::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED) {
            if (Button* clicked = buttonOf(reinterpret_cast<HWND>(lParam))) {
                click(*clicked);
                return 0;
            }
        }
        break;
    case DM_GETDEFID:
        // Enter presses the focused button.
        if (const Button* focused = buttonOf(GetFocus())) {
            return MAKELRESULT(GetDlgCtrlID(focused->handle), DC_HASDEFID);
        }
        return 0;
    case WM_DRAWITEM:
        drawItem(*reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
        return TRUE;
    case WM_ERASEBKGND:
        // Painting fills the background itself, under the text, in one go.
        return 1;
    case WM_PAINT: {
        const PaintScope painting(m_window);
        paint(painting.dc(), painting.area());
        return 0;
    }
    case WM_PRINTCLIENT: {
        RECT client{};
        GetClientRect(m_window, &client);
        paint(reinterpret_cast<HDC>(wParam), client);
        return 0;
    }
    case WM_ACTIVATE:
    case WM_SETFOCUS: {
        const auto ours = [this](HWND focused) { return buttonOf(focused) != nullptr; };
        if (const std::optional<LRESULT> result = m_focus.handle(message, wParam, ours)) {
            return *result;
        }
        break;
    }
    case WM_MOUSEWHEEL:
        // Turned over the button too: a child passes the wheel on to its parent.
        if (const form::ZoomOutcome outcome = m_zoomControl.wheel(
                {GET_WHEEL_DELTA_WPARAM(wParam), (GET_KEYSTATE_WPARAM(wParam) & MK_CONTROL) != 0},
                fitsAtZoom());
            outcome.taken) {
            takeZoom(outcome);
            return 0;
        }
        break;
    case WM_GETMINMAXINFO: {
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        const RECT tallest = frameFor(
            0, dpi::pixelsFromStandard(form::tallestClientHeight, m_fonts.dpi()), m_monitorDpi);
        limits->ptMaxTrackSize.y =
            std::min<LONG>(limits->ptMaxTrackSize.y, tallest.bottom - tallest.top);
        limits->ptMaxSize.y = std::min<LONG>(limits->ptMaxSize.y, tallest.bottom - tallest.top);
        return 0;
    }
    case WM_DPICHANGED: {
        // The suggested size is the window's own, scaled by the monitors' ratio: zoomed still.
        m_monitorDpi = HIWORD(wParam);
        m_fonts.setDpi(zoomedDpi(m_zoom));
        m_printArea.surface().remeasure();
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(m_window, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        placeButtons();
        InvalidateRect(m_window, nullptr, TRUE);
        return 0;
    }
    case WM_GETOBJECT:
        // Other object ids (the window's frame, its caret, UI Automation's) stay the system's.
        if (static_cast<LONG>(lParam) == OBJID_CLIENT && m_accessible) {
            return systemLibraries::lresultFromObject(__uuidof(IAccessible), wParam,
                                                      m_accessible.get());
        }
        break;
    case WM_DESTROY:
        if (m_accessible) {
            m_accessible->disconnect();
        }
        m_window = nullptr;
        PostQuitMessage(m_exitStatus);
        return 0;
    case WM_NCDESTROY:
        // Gone by the window system's own hand: nothing left to destroy.
        (void)m_ownedWindow.release();
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

void FormWindow::paint(HDC dc, const RECT& area)
{
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    if (width <= 0 || height <= 0) {
        return;
    }
    // Drawn off screen first, so the background never shows alone where text is; straight on
    // screen where the system has no memory for that.
    const OwnedMemoryDc buffer(CreateCompatibleDC(dc));
    const OwnedBitmap pixels(CreateCompatibleBitmap(dc, width, height));
    if (!buffer || !pixels) {
        FillRect(dc, &area, m_background.get());
        m_printArea.paint(dc, area);
        return;
    }
    const Selection selected(buffer.get(), pixels.get());
    SetViewportOrgEx(buffer.get(), -area.left, -area.top, nullptr);
    FillRect(buffer.get(), &area, m_background.get());
    m_printArea.paint(buffer.get(), area);
    BitBlt(dc, area.left, area.top, width, height, buffer.get(), area.left, area.top, SRCCOPY);
}

void FormWindow::drawItem(const DRAWITEMSTRUCT& item)
{
    const Button* drawn = buttonOf(item.hwndItem);
    if (drawn == nullptr) {
        return;
    }
    wchar_t caption[256] = {};
    GetWindowTextW(item.hwndItem, caption, static_cast<int>(std::size(caption)));
    const ButtonState state{(item.itemState & ODS_SELECTED) != 0,
                            (item.itemState & ODS_FOCUS) != 0};
    paintButtonFace(item.hDC, item.rcItem, caption, m_fonts.font(buttonFont),
                    drawn->description.backColor, state, m_fonts.dpi());
}

void FormWindow::click(Button& button)
{
    const std::size_t keptBefore = m_printArea.surface().keptText().size();
    // A stepped run under way is finished first, so the press prints below a whole block.
    const bool stepped = m_stepping && m_steppedButton && &button == &m_buttons[*m_steppedButton];
    const form::PressOutcome outcome =
        stepped ? m_stepping->press() : m_pressControl.press(button.handler);
    const RECT printed = m_printArea.takeNewTextArea();
    InvalidateRect(m_window, &printed, FALSE);
    if (stepped && m_steppingWindow) {
        m_steppingWindow->update(*m_stepping);
    }
    announcePress(outcome.speech, keptBefore);
    if (outcome.error) {
        report(*outcome.error);
    }
}

std::optional<SteppingCommand> FormWindow::steppingKeyOf(const MSG& message) const
{
    if (message.message != WM_KEYDOWN || !m_steppedButton || GetKeyState(VK_CONTROL) < 0 ||
        GetKeyState(VK_MENU) < 0) {
        return std::nullopt;
    }
    // Only this thread's windows: the form window, the stepping window and their controls.
    if (message.hwnd != m_window && IsChild(m_window, message.hwnd) == FALSE &&
        !(m_steppingWindow && m_steppingWindow->owns(message.hwnd))) {
        return std::nullopt;
    }
    switch (message.wParam) {
    case VK_F8:
        // Shift+F8 finishes, as F5 does, where a page's F5 would reload it.
        return GetKeyState(VK_SHIFT) < 0 ? SteppingCommand::Finish : SteppingCommand::Step;
    case VK_F5:
        return SteppingCommand::Finish;
    default:
        return std::nullopt;
    }
}

void FormWindow::openStepping()
{
    if (!m_stepping) {
        m_stepping.emplace(m_pressControl, m_buttons[*m_steppedButton].handler);
    }
    if (!m_steppingWindow) {
        m_steppingWindow = std::make_unique<SteppingWindow>(
            m_instance, m_window, m_zoom, [this](SteppingCommand command) { step(command); },
            m_uiAutomation ? &*m_uiAutomation : nullptr);
    }
    if (!m_steppingWindow->visible()) {
        m_steppingWindow->update(*m_stepping);
        m_steppingWindow->show();
    }
}

void FormWindow::step(SteppingCommand command)
{
    if (!m_steppedButton || m_window == nullptr) {
        return;
    }
    // Until the first step there is no run to finish, and nothing is made for one.
    if (!m_stepping && command != SteppingCommand::Step &&
        command != SteppingCommand::StartShowing) {
        return;
    }
    form::StepOutcome outcome;
    PressAnnouncer::Kind kind = PressAnnouncer::Kind::Step;
    switch (command) {
    case SteppingCommand::Step:
        openStepping();
        // A step by hand ends showing: from here the pupil steps.
        m_stepping->stopShowing();
        outcome = m_stepping->step();
        break;
    case SteppingCommand::Finish:
    case SteppingCommand::Close:
        outcome = m_stepping->finish();
        // The block, as a press says it: every word of it, not only the latest.
        kind = PressAnnouncer::Kind::Press;
        break;
    case SteppingCommand::StartShowing:
        openStepping();
        outcome = m_stepping->startShowing();
        break;
    case SteppingCommand::StopShowing:
        m_stepping->stopShowing();
        break;
    case SteppingCommand::ShowNext:
        if (m_stepping->showing()) {
            outcome = m_stepping->showNext();
        }
        break;
    case SteppingCommand::Slower:
        outcome.speech = m_stepping->slower();
        break;
    case SteppingCommand::Faster:
        outcome.speech = m_stepping->faster();
        break;
    }
    const RECT printed = m_printArea.takeNewTextArea();
    InvalidateRect(m_window, &printed, FALSE);
    // What the step printed first, then the stepping window: a run finished at once adds a
    // hundred lines to its history, which takes longer than the block takes to paint.
    UpdateWindow(m_window);
    if (m_steppingWindow) {
        m_steppingWindow->update(*m_stepping);
    }
    announceStep(outcome.speech, kind);
    if (outcome.error) {
        report(*outcome.error);
    }
}

void FormWindow::announceStep(const std::u16string& words, PressAnnouncer::Kind kind)
{
    // What was printed is on screen before anything is said, in whichever window speaks.
    UpdateWindow(m_window);
    if (m_steppingWindow && GetActiveWindow() == m_steppingWindow->handle()) {
        m_steppingWindow->announce(words, kind);
        return;
    }
    if (m_steppingWindow && m_steppingWindow->visible()) {
        RedrawWindow(m_steppingWindow->handle(), nullptr, nullptr,
                     RDW_UPDATENOW | RDW_ALLCHILDREN);
    }
    if (words.empty()) {
        return;
    }
    const long child = m_accessible->setStatus(words);
    m_announcer->announce(child, words, kind);
}

void FormWindow::announcePress(const std::u16string& words, std::size_t keptBefore)
{
    if (words.empty()) {
        return;
    }
    // A reader that looks at the screen as it speaks finds the new lines already there.
    UpdateWindow(m_window);
    const bool kept = m_printArea.surface().keptText().size() > keptBefore;
    const long child = m_accessible->addPress(words, kept);
    m_announcer->announce(child, words);
}

void FormWindow::report(const form::RunTimeErrorReport& error)
{
    m_exitStatus = error.exitStatus;
    // Nothing steps while the report is up: the program ends once it is closed.
    if (m_stepping) {
        m_stepping->stopShowing();
    }
    if (m_steppingWindow) {
        m_steppingWindow->update(*m_stepping);
        EnableWindow(m_steppingWindow->handle(), FALSE);
    }
    // What was printed before the error stays in sight under the report.
    UpdateWindow(m_window);
    reportError(m_window, wide(m_description.caption), error.message,
                wide(form::programClosesNote));
    DestroyWindow(m_window);
}

int runProgram(HINSTANCE instance, int showCommand, std::string_view description,
               const form::ClickHandlers& handlers, const std::vector<std::wstring>& arguments,
               const RememberedZoom& remembered)
{
    std::vector<std::string> utf8Arguments;
    for (const std::wstring& argument : arguments) {
        utf8Arguments.push_back(utf8FromWide(argument));
    }
    const form::CommandLineReply reply =
        form::readCommandLine(utf8Arguments, form::windowsHelpEnding);
    switch (reply.action) {
    case form::CommandLineAction::OpenWindow:
        break;
    case form::CommandLineAction::Answer:
    case form::CommandLineAction::Refuse:
        showCommandLineReply(reply);
        return reply.exitStatus;
    }
    WindowZoom zoom{form::zoom::normal, &remembered};
    if (reply.zoom) {
        zoom.wanted = *reply.zoom;
    } else {
        const RememberedZoom::Read kept = remembered.read();
        // Said, but no reason to keep the pupil from the program.
        writeWarning(kept.problem);
        zoom.wanted = kept.percent.value_or(form::zoom::normal);
    }
    // Every exception ends here, reported, whatever raised it: none reaches std::terminate.
    bool running = false;
    try {
        FormWindow window(instance, form::parseFormDescription(description), handlers, zoom);
        // Asked for by name, a zoom the screen cannot hold is worth a word; a kept one shrinks
        // quietly, as on the other layers, say after a move to a smaller screen.
        if (reply.zoom && window.zoom() != zoom.wanted) {
            writeWarning(form::zoom::openedSmaller(zoom.wanted, window.zoom()));
        }
        window.show(showCommand);
        running = true;
        return window.run();
    } catch (const runtime::RuntimeError& error) {
        // A font the system would not make while the window was laid out, say.
        const form::RunTimeErrorReport report = form::reportOf(error);
        reportError(nullptr, defaults::programName, report.message, wide(form::programClosesNote));
        return report.exitStatus;
    } catch (const std::exception& error) {
        // A damaged description, a window the system would not make, no memory left.
        reportError(nullptr, defaults::programName, error.what());
        return running ? form::exitStatus::runtimeError : form::exitStatus::startUpFailed;
    } catch (...) {
        reportError(nullptr, defaults::programName, "непредвиденная ошибка");
        return running ? form::exitStatus::runtimeError : form::exitStatus::startUpFailed;
    }
}

} // namespace win32
