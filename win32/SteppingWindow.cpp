#include <win32/SteppingWindow.h>

#include <win32/Dpi.h>
#include <win32/SystemLibraries.h>
#include <win32/WideText.h>
#include <win32/WindowDefaults.h>
#include <win32/WindowProcedure.h>

#include <form/StepSentences.h>

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>

namespace win32 {
namespace {

constexpr const wchar_t* windowClassName = L"ArrayElementsStepping";
constexpr std::u16string_view caption = u"Ход выполнения";
// A fixed layout: the frame has no sizing border, so that the lists keep the rows they were
// laid out for; the zoom is how the window grows.
constexpr DWORD windowStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD windowExtendedStyle = 0;

const form::Font textFont{false, defaults::points};
// The sentence stands out from the lists under it.
const form::Font sentenceFont{true, defaults::points};

constexpr std::u16string_view currentMark = u"← i";

using Control = SteppingWindow::Control;

// Where each control lies, in pixels at 96 dpi and 100 %: a sentence across the top, the buttons
// under it, then the variables over the elements on the left and the exercise's lines over the
// history on the right, each list under its label. Lists are tall enough for their rows in the
// layer's face at any DPI: seven variables, fifteen elements and the sixteen lines of the
// exercise, each with its header where it has one.
struct Place {
    Control control;
    RECT rect; // left, top, right, bottom
};
constexpr int clientWidth = 704;
constexpr int clientHeight = 620;
constexpr Place places[] = {
    {Control::Sentence, {8, 8, 696, 44}},
    {Control::Step, {8, 52, 88, 80}},
    {Control::Finish, {94, 52, 190, 80}},
    {Control::Show, {196, 52, 308, 80}},
    {Control::Slower, {314, 52, 418, 80}},
    {Control::Faster, {424, 52, 516, 80}},
    {Control::Pace, {528, 57, 696, 77}},
    {Control::VariablesLabel, {8, 90, 224, 106}},
    {Control::Variables, {8, 108, 224, 268}},
    {Control::ElementsLabel, {8, 276, 224, 292}},
    {Control::Elements, {8, 294, 224, 612}},
    {Control::AlgorithmLabel, {232, 90, 696, 106}},
    {Control::Algorithm, {232, 108, 696, 392}},
    {Control::HistoryLabel, {232, 400, 696, 416}},
    {Control::History, {232, 418, 696, 612}},
};
// The list views' columns, in pixels at 96 dpi and 100 %: together as wide as the list inside
// its border, wide enough for the widest face the window may take.
constexpr int variableColumns[] = {104, 108};
constexpr int elementColumns[] = {30, 100, 82};

// The exercise's lines and the signs the sentences and the marks add to them: a face that has
// these has what the window shows.
std::u16string shownSigns()
{
    std::u16string signs(u"⌊⌋×−—←«»ё");
    for (const std::u16string_view line : form::steps::algorithmLines()) {
        signs += line;
    }
    return signs;
}

int id(Control control)
{
    return static_cast<int>(control);
}

RECT frameFor(SIZE client, UINT dpi)
{
    return dpi::windowRectFor({0, 0, client.cx, client.cy}, windowStyle, windowExtendedStyle, dpi);
}

SIZE sizeOf(const RECT& rect)
{
    return {rect.right - rect.left, rect.bottom - rect.top};
}

void setText(HWND window, std::u16string_view text)
{
    SetWindowTextW(window, wide(text).c_str());
}

} // namespace

SteppingWindow::SteppingWindow(HINSTANCE instance, HWND owner, int wantedZoom, Commands commands,
                               const PressAnnouncer::UiAutomation* uiAutomation)
    : m_owner(owner)
    , m_commands(std::move(commands))
    , m_fonts(dpi::ofWindow(owner), GdiFonts::faceWithGlyphs(defaults::steppingFaces, shownSigns()))
{
    // The dialog colour the system's statics and buttons are drawn on.
    registerWindowClass(instance, windowClassName, ownedWindowProcedure<SteppingWindow>,
                        reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1)));
    // Made over its owner, so that it starts on the owner's monitor and takes its DPI; placed
    // beside it once its size is known.
    RECT ownerFrame{};
    GetWindowRect(owner, &ownerFrame);
    const std::wstring title = wide(caption);
    m_window = CreateWindowExW(windowExtendedStyle, windowClassName, title.c_str(), windowStyle,
                               ownerFrame.left, ownerFrame.top, 100, 100, owner, nullptr, instance,
                               this);
    if (m_window == nullptr) {
        throw std::runtime_error("окно «Ход выполнения» не создано (ошибка Windows " +
                                 std::to_string(GetLastError()) + ")");
    }
    m_ownedWindow.reset(m_window);
    if (m_escaped) {
        std::rethrow_exception(std::exchange(m_escaped, nullptr));
    }
    m_accessible.reset(new AccessiblePrintArea(m_window));
    m_announcer = uiAutomation != nullptr ? std::make_unique<PressAnnouncer>(m_window, *uiAutomation)
                                          : std::make_unique<PressAnnouncer>(m_window);
    createControls(instance);
    m_monitorDpi = dpi::ofWindow(m_window);
    m_zoom = m_zoomControl.fitTo(wantedZoom, [this](int percent) { return fits(percent); });
    m_fonts.setDpi(zoomedDpi(m_zoom));
    layOut();
}

SteppingWindow::~SteppingWindow() = default;

HWND SteppingWindow::addControl(HINSTANCE instance, const wchar_t* className,
                                const std::u16string& text, DWORD style, Control which)
{
    return CreateWindowExW(0, className, wide(text).c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0,
                           1, 1, m_window,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id(which))), instance,
                           nullptr);
}

void SteppingWindow::addColumns(HWND listView, const std::vector<std::u16string>& captions)
{
    for (std::size_t column = 0; column < captions.size(); ++column) {
        std::wstring text = wide(captions[column]);
        LVCOLUMNW description{};
        description.mask = LVCF_TEXT | LVCF_SUBITEM;
        description.pszText = text.data();
        description.iSubItem = static_cast<int>(column);
        SendMessageW(listView, LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&description));
    }
    SendMessageW(listView, LVM_SETEXTENDEDLISTVIEWSTYLE, LVS_EX_FULLROWSELECT,
                 LVS_EX_FULLROWSELECT);
}

// In the order a keyboard reaches them, each list after its label, which is also how the
// system's objects for the lists find their names. Each list carries its label as its own text
// too, for a reader that names a control by its text alone.
void SteppingWindow::createControls(HINSTANCE instance)
{
    constexpr DWORD staticStyle = SS_LEFT | SS_NOPREFIX;
    constexpr DWORD buttonStyle = WS_TABSTOP | BS_PUSHBUTTON;
    constexpr DWORD listBoxStyle =
        WS_TABSTOP | WS_BORDER | WS_VSCROLL | WS_HSCROLL | LBS_NOINTEGRALHEIGHT | LBS_NOTIFY;
    constexpr DWORD listViewStyle = WS_TABSTOP | WS_BORDER | LVS_REPORT | LVS_SINGLESEL |
                                    LVS_SHOWSELALWAYS | LVS_NOSORTHEADER;
    const bool listViews = systemLibraries::registerListView();

    addControl(instance, L"STATIC", u"", staticStyle, Control::Sentence);
    addControl(instance, L"BUTTON", u"Шаг", buttonStyle | BS_DEFPUSHBUTTON, Control::Step);
    addControl(instance, L"BUTTON", u"До конца", buttonStyle, Control::Finish);
    addControl(instance, L"BUTTON", u"Показывать", WS_TABSTOP | BS_AUTOCHECKBOX | BS_PUSHLIKE,
               Control::Show);
    addControl(instance, L"BUTTON", u"Медленнее", buttonStyle, Control::Slower);
    addControl(instance, L"BUTTON", u"Быстрее", buttonStyle, Control::Faster);
    addControl(instance, L"STATIC", u"", staticStyle, Control::Pace);
    addControl(instance, L"STATIC", u"Переменные", staticStyle, Control::VariablesLabel);
    if (listViews) {
        addColumns(addControl(instance, WC_LISTVIEWW, u"Переменные", listViewStyle,
                              Control::Variables),
                   {u"Переменная", u"Значение"});
    }
    addControl(instance, L"STATIC", u"Элементы массива", staticStyle, Control::ElementsLabel);
    if (listViews) {
        addColumns(addControl(instance, WC_LISTVIEWW, u"Элементы массива", listViewStyle,
                              Control::Elements),
                   {u"i", u"Elements(i)", u""});
    }
    addControl(instance, L"STATIC", u"Алгоритм", staticStyle, Control::AlgorithmLabel);
    const HWND algorithm =
        addControl(instance, L"LISTBOX", u"Алгоритм", listBoxStyle, Control::Algorithm);
    for (const std::u16string_view line : form::steps::algorithmLines()) {
        SendMessageW(algorithm, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(line).c_str()));
    }
    addControl(instance, L"STATIC", u"История", staticStyle, Control::HistoryLabel);
    addControl(instance, L"LISTBOX", u"История", listBoxStyle, Control::History);
    m_focus.keepOn(control(Control::Step));
}

HWND SteppingWindow::control(Control which) const
{
    return m_window == nullptr ? nullptr : GetDlgItem(m_window, id(which));
}

bool SteppingWindow::owns(HWND window) const
{
    return m_window != nullptr && window != nullptr &&
           (window == m_window || IsChild(m_window, window) != FALSE);
}

bool SteppingWindow::visible() const
{
    return m_window != nullptr && IsWindowVisible(m_window) != FALSE;
}

UINT SteppingWindow::zoomedDpi(int percent) const
{
    return static_cast<UINT>(MulDiv(static_cast<int>(m_monitorDpi), percent, form::zoom::normal));
}

SIZE SteppingWindow::clientSize(UINT dotsPerInch) const
{
    return {dpi::pixelsFromStandard(clientWidth, dotsPerInch),
            dpi::pixelsFromStandard(clientHeight, dotsPerInch)};
}

bool SteppingWindow::fits(int percent) const
{
    const SIZE frame = sizeOf(frameFor(clientSize(zoomedDpi(percent)), m_monitorDpi));
    const SIZE work = sizeOf(workAreaOf(m_window));
    return frame.cx <= work.cx && frame.cy <= work.cy;
}

form::ZoomControl::Fits SteppingWindow::fitsAtZoom() const
{
    return [this](int percent) { return fits(percent); };
}

void SteppingWindow::layOut()
{
    const SIZE frame = sizeOf(frameFor(clientSize(m_fonts.dpi()), m_monitorDpi));
    SetWindowPos(m_window, nullptr, 0, 0, frame.cx, frame.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    placeControls();
}

void SteppingWindow::placeControls()
{
    const UINT dotsPerInch = m_fonts.dpi();
    const auto pixels = [dotsPerInch](int standard) {
        return dpi::pixelsFromStandard(standard, dotsPerInch);
    };
    for (const Place& place : places) {
        const HWND child = control(place.control);
        if (child == nullptr) {
            continue;
        }
        // Each edge scaled, so that controls that meet at 100 % meet at every zoom.
        const int left = pixels(place.rect.left);
        const int top = pixels(place.rect.top);
        SetWindowPos(child, nullptr, left, top, pixels(place.rect.right) - left,
                     pixels(place.rect.bottom) - top, SWP_NOZORDER | SWP_NOACTIVATE);
        const form::Font& font = place.control == Control::Sentence ? sentenceFont : textFont;
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(m_fonts.font(font)), TRUE);
    }
    const auto setColumns = [&](Control list, const auto& widths) {
        WPARAM column = 0;
        for (const int width : widths) {
            SendMessageW(control(list), LVM_SETCOLUMNWIDTH, column++, pixels(width));
        }
    };
    setColumns(Control::Variables, variableColumns);
    setColumns(Control::Elements, elementColumns);
    // The lists' widest lines, measured again in the new fonts, against the lists' new sizes.
    m_widestAlgorithmLine = 0;
    SendMessageW(control(Control::Algorithm), LB_SETHORIZONTALEXTENT, 0, 0);
    for (const std::u16string_view line : form::steps::algorithmLines()) {
        setListWidth(control(Control::Algorithm), m_widestAlgorithmLine, std::u16string(line));
    }
    m_widestHistoryLine = 0;
    const HWND history = control(Control::History);
    SendMessageW(history, LB_SETHORIZONTALEXTENT, 0, 0);
    const auto count = static_cast<WPARAM>(SendMessageW(history, LB_GETCOUNT, 0, 0));
    for (WPARAM item = 0; item < count; ++item) {
        std::wstring text(static_cast<std::size_t>(SendMessageW(history, LB_GETTEXTLEN, item, 0)),
                          L'\0');
        SendMessageW(history, LB_GETTEXT, item, reinterpret_cast<LPARAM>(text.data()));
        setListWidth(history, m_widestHistoryLine, std::u16string(text.begin(), text.end()));
    }
}

// A list box scrolls sideways only as far as it is told its lines reach. It is told only once a
// line is wider than the list, its vertical scroll bar shown: a new extent redraws the list's
// scroll bars and frame, which under Wine takes longer than a frame, and most runs have no line
// that needs one.
void SteppingWindow::setListWidth(HWND listBox, int& widest, const std::u16string& text)
{
    const int width = m_fonts.width(text, textFont) + dpi::pixelsFromStandard(8, m_fonts.dpi());
    if (width <= widest) {
        return;
    }
    widest = width;
    RECT client{};
    GetClientRect(listBox, &client);
    int room = client.right;
    if ((GetWindowLongW(listBox, GWL_STYLE) & WS_VSCROLL) == 0) {
        room -= dpi::scrollBarWidth(listBox);
    }
    if (widest > room) {
        SendMessageW(listBox, LB_SETHORIZONTALEXTENT, static_cast<WPARAM>(widest), 0);
    }
}

// To the right of the owner if the work area has room there, else to its left, below it or
// above it; where none has, at the work area's right edge, over the owner. The owner stays where
// it is.
void SteppingWindow::placeBesideOwner()
{
    RECT owner{};
    GetWindowRect(m_owner, &owner);
    RECT outer{};
    GetWindowRect(m_window, &outer);
    const SIZE size = sizeOf(outer);
    const RECT work = workAreaOf(m_window);
    const auto clampedTop = [&](LONG top) {
        return std::max(work.top, std::min<LONG>(top, work.bottom - size.cy));
    };
    const auto clampedLeft = [&](LONG left) {
        return std::max(work.left, std::min<LONG>(left, work.right - size.cx));
    };
    POINT at{work.right - size.cx, clampedTop(owner.top)};
    if (owner.right + size.cx <= work.right) {
        at = {owner.right, clampedTop(owner.top)};
    } else if (owner.left - size.cx >= work.left) {
        at = {owner.left - size.cx, clampedTop(owner.top)};
    } else if (owner.bottom + size.cy <= work.bottom) {
        at = {clampedLeft(owner.left), owner.bottom};
    } else if (owner.top - size.cy >= work.top) {
        at = {clampedLeft(owner.left), owner.top - size.cy};
    }
    at.x = clampedLeft(at.x);
    SetWindowPos(m_window, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void SteppingWindow::show()
{
    if (!m_placed) {
        placeBesideOwner();
        m_placed = true;
    }
    ShowWindow(m_window, SW_SHOWNA);
}

void SteppingWindow::setRows(HWND listView, Rows& shown, const Rows& rows)
{
    if (listView == nullptr) {
        return;
    }
    while (shown.size() > rows.size()) {
        SendMessageW(listView, LVM_DELETEITEM, shown.size() - 1, 0);
        shown.pop_back();
    }
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const bool fresh = row == shown.size();
        if (fresh) {
            LVITEMW item{};
            item.mask = LVIF_TEXT;
            item.iItem = static_cast<int>(row);
            item.pszText = const_cast<wchar_t*>(L"");
            SendMessageW(listView, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
            shown.emplace_back(rows[row].size());
        }
        for (std::size_t column = 0; column < rows[row].size(); ++column) {
            if (!fresh && shown[row][column] == rows[row][column]) {
                continue;
            }
            std::wstring text = wide(rows[row][column]);
            LVITEMW item{};
            item.iSubItem = static_cast<int>(column);
            item.pszText = text.data();
            SendMessageW(listView, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
            shown[row][column] = rows[row][column];
        }
    }
}

void SteppingWindow::showHistory(const std::vector<std::u16string>& history)
{
    const HWND list = control(Control::History);
    if (history.size() < m_historyShown) {
        // A new run: its history starts afresh.
        SendMessageW(list, LB_RESETCONTENT, 0, 0);
        m_historyShown = 0;
        m_widestHistoryLine = 0;
        SendMessageW(list, LB_SETHORIZONTALEXTENT, 0, 0);
    }
    if (history.size() == m_historyShown) {
        return;
    }
    // A run finished at once adds a hundred lines: drawn once, at the end.
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    for (; m_historyShown < history.size(); ++m_historyShown) {
        const std::u16string& sentence = history[m_historyShown];
        SendMessageW(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(wide(sentence).c_str()));
        setListWidth(list, m_widestHistoryLine, sentence);
    }
    // The latest in sight and chosen, for a keyboard to go back from.
    SendMessageW(list, LB_SETCURSEL, m_historyShown - 1, 0);
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

void SteppingWindow::update(const form::SteppingControl& stepping)
{
    if (m_window == nullptr) {
        return;
    }
    const form::SteppingView& view = stepping.view();
    setText(control(Control::Sentence), view.sentence);

    Rows variables;
    for (const form::SteppingView::Variable& variable : view.variables) {
        variables.push_back({variable.name, variable.value});
    }
    setRows(control(Control::Variables), m_variablesShown, variables);

    Rows elements;
    for (std::size_t index = 0; index < view.elements.size(); ++index) {
        const bool current = view.currentElement == index;
        elements.push_back({form::steps::numberText(static_cast<std::int16_t>(index + 1)),
                            view.elements[index],
                            current ? std::u16string(currentMark) : std::u16string()});
    }
    const HWND elementList = control(Control::Elements);
    setRows(elementList, m_elementsShown, elements);
    if (elementList != nullptr) {
        LVITEMW state{};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(elementList, LVM_SETITEMSTATE, static_cast<WPARAM>(-1),
                     reinterpret_cast<LPARAM>(&state));
        if (view.currentElement && *view.currentElement < view.elements.size()) {
            state.state = LVIS_SELECTED | LVIS_FOCUSED;
            SendMessageW(elementList, LVM_SETITEMSTATE, *view.currentElement,
                         reinterpret_cast<LPARAM>(&state));
            SendMessageW(elementList, LVM_ENSUREVISIBLE, *view.currentElement, FALSE);
        }
    }

    SendMessageW(control(Control::Algorithm), LB_SETCURSEL,
                 view.algorithmLine ? static_cast<WPARAM>(*view.algorithmLine)
                                    : static_cast<WPARAM>(-1),
                 0);
    showHistory(view.history);
    SendMessageW(control(Control::Show), BM_SETCHECK,
                 stepping.showing() ? BST_CHECKED : BST_UNCHECKED, 0);
    setText(control(Control::Pace), u"Темп: " + stepping.paceText());
    keepShowing(stepping.showing(), stepping.paceMilliseconds());
}

void SteppingWindow::keepShowing(bool showing, int paceMilliseconds)
{
    if (!showing) {
        if (m_timerPace) {
            KillTimer(m_window, showingTimer);
            m_timerPace.reset();
        }
        return;
    }
    if (m_timerPace != paceMilliseconds) {
        SetTimer(m_window, showingTimer, static_cast<UINT>(paceMilliseconds), nullptr);
        m_timerPace = paceMilliseconds;
    }
}

void SteppingWindow::announce(const std::u16string& words, PressAnnouncer::Kind kind)
{
    if (words.empty() || m_window == nullptr) {
        return;
    }
    // A reader that looks at the screen as it speaks finds the step already shown.
    RedrawWindow(m_window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
    const long child = m_accessible->setStatus(words);
    m_announcer->announce(child, words, kind);
}

bool SteppingWindow::preTranslate(MSG& message)
{
    if (!owns(message.hwnd)) {
        return false;
    }
    // Zooming is the window's, whichever of its controls has the focus; the wheel too, which a
    // list would otherwise take to scroll.
    const bool held = (message.lParam & (LPARAM{1} << 30)) != 0;
    std::optional<form::ZoomOutcome> outcome;
    if (message.message == WM_KEYDOWN && GetKeyState(VK_CONTROL) < 0 &&
        GetKeyState(VK_MENU) >= 0) {
        std::optional<form::ZoomChange> change;
        switch (message.wParam) {
        case VK_OEM_PLUS:
        case VK_ADD:
            change = form::ZoomChange::Larger;
            break;
        case VK_OEM_MINUS:
        case VK_SUBTRACT:
            change = form::ZoomChange::Smaller;
            break;
        case '0':
        case VK_NUMPAD0:
            change = form::ZoomChange::Normal;
            break;
        default:
            break;
        }
        if (change) {
            outcome = m_zoomControl.key({*change, held}, fitsAtZoom());
        }
    } else if (message.message == WM_MOUSEWHEEL) {
        const form::ZoomOutcome turned = m_zoomControl.wheel(
            {GET_WHEEL_DELTA_WPARAM(message.wParam),
             (GET_KEYSTATE_WPARAM(message.wParam) & MK_CONTROL) != 0},
            fitsAtZoom());
        if (turned.taken) {
            outcome = turned;
        }
    }
    if (outcome) {
        try {
            takeZoom(*outcome);
        } catch (...) {
            m_escaped = std::current_exception();
        }
        return true;
    }
    return IsDialogMessageW(m_window, &message) != FALSE;
}

void SteppingWindow::takeZoom(const form::ZoomOutcome& outcome)
{
    if (outcome.zoom) {
        applyZoom(*outcome.zoom);
    }
    announce(outcome.speech, PressAnnouncer::Kind::Zoom);
}

void SteppingWindow::applyZoom(int percent)
{
    m_zoom = percent;
    m_fonts.setDpi(zoomedDpi(percent));
    if (!IsIconic(m_window)) {
        const SIZE frame = sizeOf(frameFor(clientSize(m_fonts.dpi()), m_monitorDpi));
        RECT outer{};
        GetWindowRect(m_window, &outer);
        // From its top left corner, unless that leaves part of it off the work area.
        const RECT work = workAreaOf(m_window);
        const LONG left = std::max(work.left, std::min<LONG>(outer.left, work.right - frame.cx));
        const LONG top = std::max(work.top, std::min<LONG>(outer.top, work.bottom - frame.cy));
        SetWindowPos(m_window, nullptr, left, top, frame.cx, frame.cy,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    placeControls();
    RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

LRESULT SteppingWindow::handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == BN_CLICKED) {
            switch (static_cast<Control>(LOWORD(wParam))) {
            case Control::Step:
                m_commands(SteppingCommand::Step);
                return 0;
            case Control::Finish:
                m_commands(SteppingCommand::Finish);
                return 0;
            case Control::Show:
                m_commands(SendMessageW(control(Control::Show), BM_GETCHECK, 0, 0) == BST_CHECKED
                               ? SteppingCommand::StartShowing
                               : SteppingCommand::StopShowing);
                return 0;
            case Control::Slower:
                m_commands(SteppingCommand::Slower);
                return 0;
            case Control::Faster:
                m_commands(SteppingCommand::Faster);
                return 0;
            case Control::Sentence:
            case Control::VariablesLabel:
            case Control::Variables:
            case Control::ElementsLabel:
            case Control::Elements:
            case Control::AlgorithmLabel:
            case Control::Algorithm:
            case Control::HistoryLabel:
            case Control::History:
            case Control::Pace:
                break;
            }
        }
        break;
    case DM_GETDEFID:
        // Enter presses the focused button, «Шаг» when the focus is on no button.
        if (const HWND focused = GetFocus(); focused != nullptr && IsChild(m_window, focused) &&
                                             (SendMessageW(focused, WM_GETDLGCODE, 0, 0) &
                                              (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) != 0) {
            return MAKELRESULT(GetDlgCtrlID(focused), DC_HASDEFID);
        }
        return MAKELRESULT(id(Control::Step), DC_HASDEFID);
    case WM_TIMER:
        if (wParam == showingTimer) {
            m_commands(SteppingCommand::ShowNext);
            return 0;
        }
        break;
    case WM_ACTIVATE:
    case WM_SETFOCUS: {
        const auto ours = [this](HWND focused) { return IsChild(m_window, focused) != FALSE; };
        if (const std::optional<LRESULT> result = m_focus.handle(message, wParam, ours)) {
            return *result;
        }
        break;
    }
    case WM_DPICHANGED: {
        // The suggested size is the window's own, scaled by the monitors' ratio: zoomed still.
        m_monitorDpi = HIWORD(wParam);
        m_fonts.setDpi(zoomedDpi(m_zoom));
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        SetWindowPos(m_window, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        placeControls();
        RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
        return 0;
    }
    case WM_GETOBJECT:
        if (static_cast<LONG>(lParam) == OBJID_CLIENT && m_accessible) {
            return systemLibraries::lresultFromObject(__uuidof(IAccessible), wParam,
                                                      m_accessible.get());
        }
        break;
    case WM_CLOSE: {
        // Hidden first, so that what the finished run says comes from the owner, now in front.
        const bool active = GetActiveWindow() == m_window;
        ShowWindow(m_window, SW_HIDE);
        if (active) {
            SetActiveWindow(m_owner);
        }
        m_commands(SteppingCommand::Close);
        return 0;
    }
    case WM_DESTROY:
        if (m_accessible) {
            m_accessible->disconnect();
        }
        m_window = nullptr;
        return 0;
    case WM_NCDESTROY:
        // Gone with its owner, by the window system's own hand: nothing left to destroy.
        (void)m_ownedWindow.release();
        break;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace win32
