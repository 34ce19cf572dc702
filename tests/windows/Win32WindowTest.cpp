// The Win32 window on a real window system (Wine on an X server): built from the stored
// description, pressed with window messages as input produces them, and looked at through the
// pixels the window painted.

#include <exercise/ArrayExercise.h>
#include <form/ExitStatus.h>
#include <form/StepSentences.h>
#include <form/StoredDescription.h>
#include <form/WindowLook.h>
#include <runtime/RuntimeError.h>
#include <tests/RecordingSurface.h>
#include <tests/TableRow.h>
#include <win32/ButtonFace.h>
#include <win32/ErrorReport.h>
#include <win32/FormWindow.h>
#include <win32/PressAnnouncer.h>
#include <win32/RememberedZoom.h>
#include <win32/WideText.h>
#include <win32/WindowDefaults.h>

#include "SpokenForm.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <io.h>

#include <commctrl.h>
#include <oleacc.h>
#include <uiautomationcore.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using testing_support::FixedRandomSource;
using testing_support::randomValuesFor;

namespace {

// 0x00BBGGRR, as the window system and the program write colours.
constexpr COLORREF red = RGB(255, 0, 0);
constexpr COLORREF blue = RGB(0, 0, 255);
constexpr COLORREF magenta = RGB(255, 0, 255);
constexpr COLORREF black = RGB(0, 0, 0);
constexpr COLORREF paleYellow = RGB(255, 255, 192);

// The first element is even and the last odd, so line 2 starts blue and ends magenta.
const std::vector<int> mixedElements = {12, 3, 14, 5, 16, 7, 18, 9, 10, 11, 20, 13, 2, 4, 15};

struct ColorSpan {
    int count = 0;
    int left = 0;
    int right = -1;
    int top = 0;
};

// The DPI the window system gives the tests' windows: 96 unless the run says otherwise.
UINT expectedDpi()
{
    const char* dpi = std::getenv("EXPECTED_DPI");
    return dpi == nullptr ? 96U : static_cast<UINT>(std::strtoul(dpi, nullptr, 10));
}

// Pixels at 96 dpi as the window's own pixels.
int scaled(int pixelsAt96, UINT dpi)
{
    return MulDiv(pixelsAt96, static_cast<int>(dpi), 96);
}

// What a window shows in its client area, read back from the window's own pixels once every
// pending paint is done. Coordinates are pixels at 96 dpi, as the program lays the window out.
class Capture {
public:
    explicit Capture(HWND window)
        : Capture(window, GetDpiForWindow(window))
    {
    }
    // A zoomed window lays itself out at a DPI of its own, the monitor's times the zoom.
    Capture(HWND window, UINT dpi)
        : m_dpi(dpi)
    {
        UpdateWindow(window);
        RECT client{};
        GetClientRect(window, &client);
        m_width = client.right;
        m_height = client.bottom;
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = m_width;
        info.bmiHeader.biHeight = -m_height; // top row first
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        const HDC windowDc = GetDC(window);
        const HDC memory = CreateCompatibleDC(windowDc);
        const HBITMAP bitmap = CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        const HGDIOBJ previous = SelectObject(memory, bitmap);
        BitBlt(memory, 0, 0, m_width, m_height, windowDc, 0, 0, SRCCOPY);
        const auto* pixels = static_cast<const std::uint32_t*>(bits);
        m_pixels.assign(pixels, pixels + static_cast<std::size_t>(m_width * m_height));
        SelectObject(memory, previous);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(window, windowDc);
    }

    [[nodiscard]] COLORREF pixel(int x, int y) const
    {
        return devicePixel(scaled(x, m_dpi), scaled(y, m_dpi));
    }

    // Solid pixels of one colour in a band of rows; anti-aliased glyph edges never match.
    [[nodiscard]] ColorSpan find(COLORREF color, int bandTop, int bandBottom) const
    {
        ColorSpan span{0, m_width, -1, m_height};
        const int firstRow = std::max(scaled(bandTop, m_dpi), 0);
        const int lastRow = std::min(scaled(bandBottom, m_dpi), m_height);
        for (int y = firstRow; y < lastRow; ++y) {
            for (int x = 0; x < m_width; ++x) {
                if (devicePixel(x, y) == color) {
                    ++span.count;
                    span.left = std::min(span.left, x);
                    span.right = std::max(span.right, x);
                    span.top = std::min(span.top, y);
                }
            }
        }
        span.left = MulDiv(span.left, 96, static_cast<int>(m_dpi));
        span.right = MulDiv(span.right, 96, static_cast<int>(m_dpi));
        span.top = MulDiv(span.top, 96, static_cast<int>(m_dpi));
        return span;
    }

    // The pixels of the window as it opened, 553 wide, from row `top` to row `bottom`.
    [[nodiscard]] std::vector<COLORREF> region(int top, int bottom) const
    {
        std::vector<COLORREF> pixels;
        for (int y = scaled(top, m_dpi); y < std::min(scaled(bottom, m_dpi), m_height); ++y) {
            for (int x = 0; x < std::min(scaled(553, m_dpi), m_width); ++x) {
                pixels.push_back(devicePixel(x, y));
            }
        }
        return pixels;
    }

private:
    [[nodiscard]] COLORREF devicePixel(int x, int y) const
    {
        // A DIB's pixel is 0x00RRGGBB: the other way round.
        const std::uint32_t value = m_pixels[static_cast<std::size_t>(y * m_width + x)];
        return RGB((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
    }

    UINT m_dpi = 96;
    int m_width = 0;
    int m_height = 0;
    std::vector<std::uint32_t> m_pixels;
};

RECT clientRectOf(HWND child)
{
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

std::wstring textOf(HWND window)
{
    wchar_t text[256] = {};
    GetWindowTextW(window, text, static_cast<int>(std::size(text)));
    return text;
}

// The message box the program shows, closed as a user would close it, from inside the box's
// own modal loop: a thread timer fires there.
// With `f1First`, F1 is pressed in the box, as the keyboard gives it, a tick before it is closed.
struct MessageBoxCloser {
    static inline std::wstring text;
    static inline std::wstring button;
    static inline bool printedInSight = false;
    static inline HWND owner = nullptr;
    static inline bool f1Pending = false;

    static void arm(HWND window, bool f1First = false)
    {
        text.clear();
        button.clear();
        printedInSight = false;
        owner = window;
        f1Pending = f1First;
        SetTimer(nullptr, 0, 50, onTimer);
    }

    static void CALLBACK onTimer(HWND, UINT, UINT_PTR timer, DWORD)
    {
        HWND box = nullptr;
        EnumThreadWindows(
            GetCurrentThreadId(),
            [](HWND candidate, LPARAM found) -> BOOL {
                wchar_t className[16] = {};
                GetClassNameW(candidate, className, 16);
                if (std::wstring(className) == L"#32770" && IsWindowVisible(candidate)) {
                    *reinterpret_cast<HWND*>(found) = candidate;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&box));
        if (box == nullptr) {
            return;
        }
        if (f1Pending) {
            f1Pending = false;
            SetForegroundWindow(box);
            INPUT keys[2] = {};
            for (INPUT& key : keys) {
                key.type = INPUT_KEYBOARD;
                key.ki.wVk = VK_F1;
            }
            keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
            SendInput(2, keys, sizeof(INPUT));
            return;
        }
        KillTimer(nullptr, timer);
        text = textOf(GetDlgItem(box, 0xFFFF)); // the box's message
        button = textOf(GetDlgItem(box, IDOK));
        if (owner != nullptr && IsWindow(owner)) {
            printedInSight = Capture(owner).find(red, 0, 30).count > 10;
        }
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
};

class Win32WindowTest : public testing::Test {
protected:
    // A fresh window from the stored description whose button runs the exercise on `values`.
    // The button's procedure can be watched, as the program's is, so F8 steps through it.
    void makeWindow(const std::vector<float>& values,
                    std::string description = std::string(form::storedDescription()),
                    win32::WindowZoom zoom = {},
                    std::optional<win32::PressAnnouncer::UiAutomation> uiAutomation = {})
    {
        m_random = std::make_unique<FixedRandomSource>(values);
        const form::ClickHandlers handlers = {
            {"RunArrayExercise",
             [random = m_random.get()](exercise::PrintSurface& surface,
                                       exercise::ExerciseObserver& observer) {
                 exercise::RunArrayExercise(surface, *random, observer);
             }}};
        m_window = std::make_unique<win32::FormWindow>(GetModuleHandleW(nullptr),
                                                       form::parseFormDescription(description),
                                                       handlers, zoom, uiAutomation);
        m_window->show(SW_SHOWNORMAL);
        m_window->processPendingMessages();
    }

    [[nodiscard]] HWND command1() const { return m_window->button("Command1"); }

    void click()
    {
        SendMessageW(command1(), BM_CLICK, 0, 0);
        m_window->processPendingMessages();
    }

    // `held`: as the key's repeat while it is held down.
    void key(WPARAM virtualKey, bool held = false)
    {
        PostMessageW(GetFocus(), WM_KEYDOWN, virtualKey, held ? 1 | (1U << 30) : 1);
        PostMessageW(GetFocus(), WM_KEYUP, virtualKey, 1 | (1U << 30) | (1U << 31));
        m_window->processPendingMessages();
    }

    void controlKey(WPARAM virtualKey, bool held = false)
    {
        BYTE keys[256]{};
        GetKeyboardState(keys);
        keys[VK_CONTROL] = 0x80;
        SetKeyboardState(keys);
        key(virtualKey, held);
        keys[VK_CONTROL] = 0;
        SetKeyboardState(keys);
    }

    [[nodiscard]] int lineHeight(int linesPrinted) const
    {
        return static_cast<int>(m_window->printSurface().printPosition().y) / linesPrinted;
    }

    std::unique_ptr<FixedRandomSource> m_random;
    std::unique_ptr<win32::FormWindow> m_window;
};

// 553 x 350 at 96 dpi, and as many twips at any other: the window scales with its monitor.
TEST_F(Win32WindowTest, geometryAndCaptionsFollowTheDescriptionAtTheMonitorsDpi)
{
    makeWindow({});
    const UINT dpi = GetDpiForWindow(m_window->handle());
    EXPECT_EQ(dpi, expectedDpi());
    RECT client{};
    GetClientRect(m_window->handle(), &client);
    EXPECT_EQ(client.right, scaled(553, dpi));
    EXPECT_EQ(client.bottom, scaled(350, dpi));
    EXPECT_EQ(textOf(m_window->handle()), L"Работа с элементами массива");

    ASSERT_NE(command1(), nullptr);
    const RECT button = clientRectOf(command1());
    EXPECT_EQ(button.left, scaled(416, dpi));
    EXPECT_EQ(button.top, scaled(304, dpi));
    EXPECT_EQ(button.right - button.left, scaled(121, dpi));
    EXPECT_EQ(button.bottom - button.top, scaled(33, dpi));
    // The native control's text is what a screen reader reads as its name.
    EXPECT_EQ(textOf(command1()), L"МАССИВ");
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(command1(), GWL_STYLE));
    EXPECT_EQ(style & BS_TYPEMASK, DWORD{BS_OWNERDRAW});
    EXPECT_NE(style & WS_TABSTOP, 0U);
}

// Under code 0 the client area stands where the window was designed: 60, 345 twips from the top
// left of the screen.
TEST_F(Win32WindowTest, startUpPositionZeroPlacesTheClientAreaAtItsStoredPosition)
{
    std::string description(form::storedDescription());
    const std::string chosenByTheSystem = "start-up-position = 3";
    description.replace(description.find(chosenByTheSystem), chosenByTheSystem.size(),
                        "start-up-position = 0");
    makeWindow({}, description);
    const UINT dpi = GetDpiForWindow(m_window->handle());
    POINT clientOrigin{0, 0};
    ClientToScreen(m_window->handle(), &clientOrigin);
    EXPECT_EQ(clientOrigin.x, MulDiv(60, static_cast<int>(dpi), 1440));
    EXPECT_EQ(clientOrigin.y, MulDiv(345, static_cast<int>(dpi), 1440));
}

TEST_F(Win32WindowTest, theButtonHasTheFocusAndAPaleYellowFace)
{
    makeWindow({});
    EXPECT_EQ(GetFocus(), command1());
    const Capture shot(command1());
    // Left of the caption and right of it, inside the border.
    EXPECT_EQ(shot.pixel(8, 16), paleYellow);
    EXPECT_EQ(shot.pixel(112, 10), paleYellow);
    EXPECT_EQ(shot.pixel(0, 16), form::look::focusColor.value);
}

// Pressing darkens the face; without the focus the border is the face's own, darker colour.
TEST(ButtonFaceTest, showsPressAndFocus)
{
    const HDC screen = GetDC(nullptr);
    const HDC memory = CreateCompatibleDC(screen);
    const HBITMAP bitmap = CreateCompatibleBitmap(screen, 121, 33);
    const HGDIOBJ previous = SelectObject(memory, bitmap);
    const RECT face{0, 0, 121, 33};
    const exercise::Color back{paleYellow};
    struct Row {
        win32::ButtonState state;
        COLORREF border;
        COLORREF inside;
    };
    const Row rows[] = {
        {{false, false}, form::look::darker(back, form::look::borderDarkness).value, paleYellow},
        {{false, true}, form::look::focusColor.value, paleYellow},
        {{true, true},
         form::look::focusColor.value,
         form::look::darker(back, form::look::pressedDarkness).value},
    };
    for (const Row& row : rows) {
        win32::paintButtonFace(memory, face, L"МАССИВ",
                               static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)), back,
                               row.state, 96);
        SCOPED_TRACE(testing::Message()
                     << "pressed " << row.state.pressed << ", focused " << row.state.focused);
        EXPECT_EQ(GetPixel(memory, 0, 16), row.border);
        EXPECT_EQ(GetPixel(memory, 8, 16), row.inside);
    }
    EXPECT_NE(form::look::darker(back, form::look::pressedDarkness).value, paleYellow);
    SelectObject(memory, previous);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

// Where the tests keep a zoom: not the program's own key, which the end-to-end tests read.
constexpr const wchar_t* testZoomKey = L"Software\\array-elements-tests";

struct PressCase : testing_support::TableRow {
    WPARAM key; // 0: the mouse
};

class PressTest : public Win32WindowTest, public testing::WithParamInterface<PressCase> {};

TEST_P(PressTest, runsTheExerciseOnce)
{
    makeWindow(randomValuesFor(mixedElements));
    EXPECT_EQ(m_random->reseeds, 0);
    if (GetParam().key == 0) {
        click();
    } else {
        key(GetParam().key);
    }
    EXPECT_EQ(m_random->reseeds, 1);
    EXPECT_EQ(m_window->printSurface().printPosition().x, 0.0);
    EXPECT_GT(m_window->printSurface().printPosition().y, 0);
}

INSTANTIATE_TEST_SUITE_P(MouseSpaceEnter, PressTest,
                         testing::Values(PressCase{{"mouse"}, 0}, PressCase{{"space"}, VK_SPACE},
                                         PressCase{{"enter"}, VK_RETURN}),
                         testing_support::rowName);

TEST_F(Win32WindowTest, aDoubleClickIsTwoPresses)
{
    std::vector<float> values = randomValuesFor(mixedElements);
    values.insert(values.end(), values.begin(), values.end());
    makeWindow(values);
    const LPARAM middle = MAKELPARAM(60, 16);
    for (const UINT message :
         {UINT{WM_LBUTTONDOWN}, UINT{WM_LBUTTONUP}, UINT{WM_LBUTTONDBLCLK}, UINT{WM_LBUTTONUP}}) {
        SendMessageW(command1(), message, message == WM_LBUTTONUP ? 0 : MK_LBUTTON, middle);
    }
    m_window->processPendingMessages();
    EXPECT_EQ(m_random->reseeds, 2);
}

TEST_F(Win32WindowTest, aPressShowsSixLinesInTheirColours)
{
    makeWindow(randomValuesFor(mixedElements));
    click();
    const int line = lineHeight(6);
    const Capture shot(m_window->handle());

    const ColorSpan lineOneRed = shot.find(red, 0, line);
    EXPECT_GT(lineOneRed.count, 50);
    EXPECT_LT(lineOneRed.left, 12) << "line 1 starts at the left";
    EXPECT_LT(lineOneRed.top, line / 2) << "line 1 starts at the top";
    EXPECT_LT(lineOneRed.right, 553 - 20) << "all fifteen elements fit in the window";
    for (const COLORREF other : {blue, magenta, black}) {
        EXPECT_EQ(shot.find(other, 0, line).count, 0);
    }

    const ColorSpan lineTwoBlue = shot.find(blue, line, 2 * line);
    const ColorSpan lineTwoMagenta = shot.find(magenta, line, 2 * line);
    EXPECT_GT(lineTwoBlue.count, 20);
    EXPECT_GT(lineTwoMagenta.count, 20);
    EXPECT_LT(lineTwoBlue.left, lineTwoMagenta.left) << "the first element is even";
    EXPECT_GT(lineTwoMagenta.right, lineTwoBlue.right) << "the last element is odd";
    EXPECT_EQ(shot.find(red, line, 2 * line).count, 0);
    EXPECT_EQ(shot.find(black, line, 2 * line).count, 0);

    for (int result = 2; result < 6; ++result) {
        SCOPED_TRACE(testing::Message() << "line " << result + 1);
        EXPECT_GT(shot.find(black, result * line, (result + 1) * line).count, 50);
        for (const COLORREF other : {red, blue, magenta}) {
            EXPECT_EQ(shot.find(other, result * line, (result + 1) * line).count, 0);
        }
    }
}

TEST_F(Win32WindowTest, aSecondPressPrintsBelowTheFirstAndKeepsIt)
{
    std::vector<float> values = randomValuesFor(mixedElements);
    const std::vector<float> second = randomValuesFor(std::vector<int>(15, 1));
    values.insert(values.end(), second.begin(), second.end());
    makeWindow(values);

    click();
    const int line = lineHeight(6);
    const std::vector<COLORREF> firstBlock = Capture(m_window->handle()).region(0, 6 * line);
    click();

    const Capture shot(m_window->handle());
    EXPECT_EQ(m_window->printSurface().printPosition().y, 12 * line);
    EXPECT_EQ(shot.region(0, 6 * line), firstBlock);
    const ColorSpan secondRed = shot.find(red, 6 * line, 7 * line);
    EXPECT_GT(secondRed.count, 20);
    EXPECT_LT(secondRed.left, 12);
    EXPECT_GT(shot.find(magenta, 7 * line, 8 * line).count, 20);
}

TEST_F(Win32WindowTest, printedTextSurvivesHideShowAndResize)
{
    makeWindow(randomValuesFor(mixedElements));
    click();
    // The printed block alone: the button's focus border may rightly change on the way.
    const auto printedBottom = static_cast<int>(m_window->printSurface().printPosition().y);
    const std::vector<COLORREF> before = Capture(m_window->handle()).region(0, printedBottom);

    ShowWindow(m_window->handle(), SW_HIDE);
    ShowWindow(m_window->handle(), SW_SHOW);
    m_window->processPendingMessages();
    EXPECT_EQ(Capture(m_window->handle()).region(0, printedBottom), before);

    const UINT dpi = GetDpiForWindow(m_window->handle());
    SetWindowPos(m_window->handle(), nullptr, 0, 0, scaled(300, dpi), scaled(100, dpi),
                 SWP_NOMOVE | SWP_NOZORDER);
    m_window->processPendingMessages();
    SetWindowPos(m_window->handle(), nullptr, 0, 0, scaled(800, dpi), scaled(600, dpi),
                 SWP_NOMOVE | SWP_NOZORDER);
    m_window->processPendingMessages();
    EXPECT_EQ(Capture(m_window->handle()).region(0, printedBottom), before);
}

// Moved to a monitor of twice the DPI, the window takes the size the system suggests, lays its
// button out again in twips and draws the same text twice as large.
TEST_F(Win32WindowTest, followsAMoveToAMonitorOfAnotherDpi)
{
    makeWindow(randomValuesFor(mixedElements));
    if (GetDpiForWindow(m_window->handle()) != 96) {
        GTEST_SKIP() << "measured against 96 dpi";
    }
    click();
    // The window's own pixels: the system still reports the DPI it started with.
    EXPECT_EQ(Capture(m_window->handle()).find(red, 22, 40).count, 0);

    // What the system suggests: the same client area in pixels of the new DPI, in the frame.
    RECT outer{};
    GetWindowRect(m_window->handle(), &outer);
    const RECT suggested{outer.left, outer.top, outer.right + 553, outer.bottom + 350};
    SendMessageW(m_window->handle(), WM_DPICHANGED, MAKEWPARAM(192, 192),
                 reinterpret_cast<LPARAM>(&suggested));
    m_window->processPendingMessages();

    RECT client{};
    GetClientRect(m_window->handle(), &client);
    EXPECT_EQ(client.right, 1106);
    EXPECT_EQ(client.bottom, 700);
    const RECT button = clientRectOf(command1());
    EXPECT_EQ(button.left, 832);
    EXPECT_EQ(button.top, 608);
    EXPECT_EQ(button.right - button.left, 242);
    EXPECT_EQ(button.bottom - button.top, 66);
    EXPECT_GT(Capture(m_window->handle()).find(red, 22, 40).count, 20) << "line 1 grew";
}

// Nothing below the tallest client area is ever kept, so the window may not grow past it.
TEST_F(Win32WindowTest, theClientAreaGrowsNoTallerThanWhatIsKept)
{
    makeWindow({});
    SetWindowPos(m_window->handle(), nullptr, 0, 0, 600, 40'000, SWP_NOMOVE | SWP_NOZORDER);
    RECT client{};
    GetClientRect(m_window->handle(), &client);
    EXPECT_LE(client.bottom,
              scaled(form::tallestClientHeight, GetDpiForWindow(m_window->handle())));
}

TEST_F(Win32WindowTest, aRunTimeErrorIsReportedOverThePrintedTextThenEndsTheProgram)
{
    std::vector<float> values = randomValuesFor({1, 2, 3});
    values.push_back(5000.0F);
    makeWindow(values);
    MessageBoxCloser::arm(m_window->handle());

    click();

    EXPECT_EQ(MessageBoxCloser::text,
              L"Ошибка выполнения 2: Переполнение\n\nПрограмма будет закрыта.");
    EXPECT_EQ(MessageBoxCloser::button, L"Закрыть");
    EXPECT_TRUE(MessageBoxCloser::printedInSight);
    EXPECT_TRUE(m_window->closed());
    EXPECT_EQ(m_window->run(), form::exitStatus::runtimeError);
}

TEST_F(Win32WindowTest, closingTheWindowEndsTheProgramWithStatusZero)
{
    makeWindow({});
    PostMessageW(m_window->handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(m_window->run(), form::exitStatus::closed);
    EXPECT_EQ(m_random->reseeds, 0);
}

TEST_F(Win32WindowTest, ctrlQClosesTheWindowAsClosingItDoes)
{
    makeWindow({});
    controlKey('Q');
    EXPECT_TRUE(m_window->closed());
    EXPECT_EQ(m_window->run(), form::exitStatus::closed);
    EXPECT_EQ(m_random->reseeds, 0);
}

TEST(Win32StartUpTest, aDamagedDescriptionStopsStartUpWithAMessage)
{
    MessageBoxCloser::arm(nullptr);
    const win32::RememberedZoom remembered(testZoomKey);
    const int status = win32::runProgram(GetModuleHandleW(nullptr), SW_SHOWNORMAL,
                                         "[Form1]\nkind = window\n", {}, {}, remembered);
    EXPECT_EQ(status, form::exitStatus::startUpFailed);
    EXPECT_NE(MessageBoxCloser::text.find(L"нет атрибута «caption»"), std::wstring::npos);
    EXPECT_EQ(MessageBoxCloser::button, L"Закрыть");
}

// What F1 in an error's box asked the handbook for, and over which window.
struct HelpRecorder {
    static inline std::vector<form::handbook::Topic> asked;
    static inline std::wstring overClass;

    static bool open(form::handbook::Topic topic, HWND over)
    {
        asked.push_back(topic);
        wchar_t className[16] = {};
        GetClassNameW(over, className, 16);
        overClass = className;
        return true;
    }
};

TEST(Win32ErrorReportTest, f1InTheBoxOpensThePageOnMessagesOverTheBox)
{
    HelpRecorder::asked.clear();
    MessageBoxCloser::arm(nullptr, true);
    win32::reportError(nullptr, L"Работа с элементами массива", "Ошибка выполнения 6: Переполнение",
                       L"Программа будет закрыта.", HelpRecorder::open);
    EXPECT_EQ(HelpRecorder::asked, std::vector{form::handbook::Topic::Messages});
    EXPECT_EQ(HelpRecorder::overClass, L"#32770");
    EXPECT_EQ(MessageBoxCloser::button, L"Закрыть");
}

TEST(Win32StartUpTest, theDefaultFaceResolvesToOneWithCyrillic)
{
    win32::GdiFonts fonts(96);
    const form::Font bold14{true, 14};
    const std::wstring face = fonts.resolvedFace(bold14);
    // Windows has Arial; under Wine, Liberation Sans takes its place.
    EXPECT_TRUE(face == L"Arial" || face == L"Liberation Sans")
        << std::string(face.begin(), face.end());

    const HDC memory = CreateCompatibleDC(nullptr);
    const HGDIOBJ previous = SelectObject(memory, fonts.font(bold14));
    const std::wstring text = L"Сумма четных элементов МАССИВ";
    std::vector<WORD> glyphs(text.size());
    GetGlyphIndicesW(memory, text.c_str(), static_cast<int>(text.size()), glyphs.data(),
                     GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(memory, previous);
    DeleteDC(memory);
    EXPECT_EQ(std::count(glyphs.begin(), glyphs.end(), WORD{0xFFFF}), 0)
        << "letters the face has no glyph for";
}

// What a screen reader is told of each press, seen from inside the program: the live-region
// changes a press raises, with the state of the window and the object's name at that moment.
// The hook is out of context, as NVDA's and JAWS's are when they are not injected.
class LiveRegionChanges {
public:
    LiveRegionChanges()
    {
        heard.clear();
        m_hook = SetWinEventHook(EVENT_OBJECT_LIVEREGIONCHANGED, EVENT_OBJECT_LIVEREGIONCHANGED,
                                 nullptr, onEvent, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
    }
    ~LiveRegionChanges() { UnhookWinEvent(m_hook); }
    LiveRegionChanges(const LiveRegionChanges&) = delete;
    LiveRegionChanges& operator=(const LiveRegionChanges&) = delete;

    struct Change {
        LONG object = 0;
        LONG child = 0;
        bool paintedBefore = false;
        std::wstring name;
        HWND window = nullptr;
    };
    static inline std::vector<Change> heard;

private:
    static void CALLBACK onEvent(HWINEVENTHOOK, DWORD, HWND window, LONG object, LONG child, DWORD,
                                 DWORD)
    {
        Change change{object, child, GetUpdateRect(window, nullptr, FALSE) == FALSE, {}, window};
        IAccessible* accessible = nullptr;
        VARIANT which;
        VariantInit(&which);
        if (AccessibleObjectFromEvent(window, static_cast<DWORD>(object), static_cast<DWORD>(child),
                                      &accessible, &which) == S_OK) {
            BSTR name = nullptr;
            accessible->get_accName(which, &name);
            change.name = name == nullptr ? L"" : std::wstring(name, SysStringLen(name));
            SysFreeString(name);
            accessible->Release();
        }
        heard.push_back(std::move(change));
    }

    HWINEVENTHOOK m_hook = nullptr;
};

// The client area's accessible object, as a reader gets it from the window.
struct ClientObject {
    explicit ClientObject(HWND window)
    {
        AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                   reinterpret_cast<void**>(&object));
    }
    ~ClientObject()
    {
        if (object != nullptr) {
            object->Release();
        }
    }
    ClientObject(const ClientObject&) = delete;
    ClientObject& operator=(const ClientObject&) = delete;

    [[nodiscard]] long childCount() const
    {
        long count = -1;
        object->get_accChildCount(&count);
        return count;
    }
    [[nodiscard]] std::wstring name(long child) const
    {
        BSTR text = nullptr;
        object->get_accName(childVariant(child), &text);
        std::wstring copy = text == nullptr ? L"" : std::wstring(text, SysStringLen(text));
        SysFreeString(text);
        return copy;
    }
    [[nodiscard]] std::wstring value() const
    {
        BSTR text = nullptr;
        object->get_accValue(childVariant(CHILDID_SELF), &text);
        std::wstring copy = text == nullptr ? L"" : std::wstring(text, SysStringLen(text));
        SysFreeString(text);
        return copy;
    }
    [[nodiscard]] long number(HRESULT (STDMETHODCALLTYPE IAccessible::*property)(VARIANT, VARIANT*),
                              long child) const
    {
        VARIANT result;
        VariantInit(&result);
        (object->*property)(childVariant(child), &result);
        return result.vt == VT_I4 ? result.lVal : -1;
    }
    static VARIANT childVariant(long child)
    {
        VARIANT variant;
        VariantInit(&variant);
        variant.vt = VT_I4;
        variant.lVal = child;
        return variant;
    }

    IAccessible* object = nullptr;
};

std::vector<float> valuesForPresses(const std::vector<std::vector<int>>& presses)
{
    std::vector<float> values;
    for (const std::vector<int>& elements : presses) {
        const std::vector<float> press = randomValuesFor(elements);
        values.insert(values.end(), press.begin(), press.end());
    }
    return values;
}

const std::vector<int> allOnes(15, 1);

TEST_F(Win32WindowTest, eachPressRaisesOneLiveRegionChangeNamedWithItsWordsOnceItIsPainted)
{
    makeWindow(valuesForPresses({mixedElements, allOnes}));
    const LiveRegionChanges changes;
    click();
    click();

    const auto& heard = LiveRegionChanges::heard;
    ASSERT_EQ(heard.size(), 2U);
    const ClientObject client(m_window->handle());
    for (std::size_t press = 0; press < heard.size(); ++press) {
        SCOPED_TRACE(testing::Message() << "press " << press + 1);
        EXPECT_EQ(heard[press].object, OBJID_CLIENT);
        EXPECT_EQ(heard[press].child, static_cast<LONG>(press + 1));
        EXPECT_TRUE(heard[press].paintedBefore) << "announced before its lines were painted";
        EXPECT_EQ(heard[press].name, client.name(static_cast<long>(press + 1)));
    }
    EXPECT_EQ(heard[0].name.rfind(L"Элементы массива: 12, 3, 14, 5, 16, 7, 18, 9, 10, 11, 20, "
                                  L"13, 2, 4, 15. Чётные элементы: 12, 14, 16, 18, 10, 20, 2, 4.",
                                  0),
              0U);
    EXPECT_EQ(heard[1].name.rfind(L"Элементы массива: 1, 1, 1", 0), 0U);
    EXPECT_NE(heard[1].name.find(L"Чётных элементов нет."), std::wstring::npos);
}

TEST_F(Win32WindowTest, theClientAreaIsReadOnlyTextOfEveryPrintedLineWithAChildForEachPress)
{
    makeWindow(valuesForPresses({mixedElements, allOnes}));
    click();
    click();

    const ClientObject client(m_window->handle());
    ASSERT_NE(client.object, nullptr);
    EXPECT_EQ(client.name(CHILDID_SELF), L"Работа с элементами массива");
    EXPECT_EQ(client.number(&IAccessible::get_accRole, CHILDID_SELF), ROLE_SYSTEM_TEXT);
    EXPECT_NE(client.number(&IAccessible::get_accState, CHILDID_SELF) & STATE_SYSTEM_READONLY, 0);
    const std::u16string_view kept = m_window->printSurface().keptText();
    EXPECT_EQ(client.value(), std::wstring(kept.begin(), kept.end()));
    EXPECT_EQ(std::count(kept.begin(), kept.end(), u'\n'), 12);
    // Two presses, then the button, which stays the system's own object.
    EXPECT_EQ(client.childCount(), 3);
    for (const long press : {1L, 2L}) {
        EXPECT_EQ(client.number(&IAccessible::get_accRole, press), ROLE_SYSTEM_STATICTEXT);
        EXPECT_FALSE(client.name(press).empty());
    }
    EXPECT_NE(client.name(1), client.name(2));
}

// Past the lowest line ever kept, presses keep no lines, and their children would grow without
// end: only the latest of them is kept, as the last press child.
TEST_F(Win32WindowTest, pressesPastTheKeptTextKeepOnlyTheLatestChild)
{
    constexpr int presses = 80;
    std::vector<std::vector<int>> elements;
    for (int press = 0; press < presses; ++press) {
        elements.push_back(press % 2 == 0 ? mixedElements : allOnes);
    }
    makeWindow(valuesForPresses(elements));
    const LiveRegionChanges changes;
    int keptPresses = 0;
    for (int press = 0; press < presses; ++press) {
        const std::size_t before = m_window->printSurface().keptText().size();
        click();
        keptPresses += m_window->printSurface().keptText().size() > before ? 1 : 0;
    }
    ASSERT_LT(keptPresses, presses - 2) << "the test needs presses past the kept text";

    const ClientObject client(m_window->handle());
    EXPECT_EQ(client.childCount(), keptPresses + 1 + 1);
    ASSERT_EQ(LiveRegionChanges::heard.size(), static_cast<std::size_t>(presses));
    EXPECT_EQ(LiveRegionChanges::heard.back().child, keptPresses + 1);
    EXPECT_EQ(client.name(keptPresses + 1), LiveRegionChanges::heard.back().name);
    EXPECT_EQ(client.name(keptPresses),
              LiveRegionChanges::heard[static_cast<std::size_t>(keptPresses) - 1].name);
}

TEST_F(Win32WindowTest, aReaderHoldingTheObjectAfterTheWindowIsGoneIsToldItIsDisconnected)
{
    makeWindow(randomValuesFor(mixedElements));
    click();
    IAccessible* held = nullptr;
    {
        const ClientObject client(m_window->handle());
        ASSERT_NE(client.object, nullptr);
        held = client.object;
        held->AddRef();
    }
    m_window.reset();

    long count = 0;
    EXPECT_EQ(held->get_accChildCount(&count), RPC_E_DISCONNECTED);
    BSTR value = nullptr;
    EXPECT_EQ(held->get_accValue(ClientObject::childVariant(CHILDID_SELF), &value),
              RPC_E_DISCONNECTED);
    held->Release();
}

// Readers reach the client area's object through COM, so the window's thread is a
// single-threaded OLE apartment while the window lives, and is left again once it is gone.
TEST_F(Win32WindowTest, theWindowsThreadIsAnOleApartmentWhileTheWindowLives)
{
    makeWindow({});
    EXPECT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), RPC_E_CHANGED_MODE);
    m_window.reset();
    const HRESULT afterwards = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    EXPECT_EQ(afterwards, S_OK);
    if (SUCCEEDED(afterwards)) {
        CoUninitialize();
    }
}

// Wine has no UI Automation notifications, so the announcer is given recording stand-ins for
// the two calls, and tells what it raised and on what.
struct RecordedNotification {
    int kind = 0;
    int processing = 0;
    std::wstring words;
    std::wstring sourceName;
    HWND host = nullptr;
};

struct NotificationRecorder {
    static inline std::vector<RecordedNotification> raised;
    static inline HWND hostAskedFor = nullptr;

    static HRESULT WINAPI raise(void* provider, int kind, int processing, BSTR words, BSTR)
    {
        auto* source = static_cast<IRawElementProviderSimple*>(provider);
        RecordedNotification notification{
            kind, processing, std::wstring(words, SysStringLen(words)), {}, nullptr};
        VARIANT name;
        VariantInit(&name);
        if (source->GetPropertyValue(30005, &name) == S_OK && name.vt == VT_BSTR) {
            notification.sourceName = std::wstring(name.bstrVal, SysStringLen(name.bstrVal));
        }
        VariantClear(&name);
        IRawElementProviderSimple* host = nullptr;
        hostAskedFor = nullptr;
        source->get_HostRawElementProvider(&host);
        notification.host = hostAskedFor;
        raised.push_back(std::move(notification));
        return S_OK;
    }
    static HRESULT WINAPI hostProvider(HWND window, void** provider)
    {
        hostAskedFor = window;
        *provider = nullptr;
        return S_OK;
    }
};

// NVDA's own hidden window, as NVDA keeps one while it runs.
class NvdaWindow {
public:
    NvdaWindow()
    {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = DefWindowProcW;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = L"wxWindowClassNR";
        RegisterClassW(&windowClass);
        m_window = CreateWindowW(L"wxWindowClassNR", L"NVDA", WS_OVERLAPPED, 0, 0, 10, 10, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    }
    ~NvdaWindow() { DestroyWindow(m_window); }
    NvdaWindow(const NvdaWindow&) = delete;
    NvdaWindow& operator=(const NvdaWindow&) = delete;

private:
    HWND m_window = nullptr;
};

struct AnnouncementCase : testing_support::TableRow {
    bool nvdaRunning = false;
    std::size_t notifications = 0;
    win32::PressAnnouncer::Kind kind = win32::PressAnnouncer::Kind::Press;
    int processing = win32::PressAnnouncer::notificationProcessingAll;
};

class AnnouncementTest : public testing::TestWithParam<AnnouncementCase> {};

// Every reader hears a press once: the live-region change always, the notification only where
// NVDA, which would speak both, is not running.
TEST_P(AnnouncementTest, raisesOneLiveRegionChangeAndANotificationUnlessNvdaHearsBoth)
{
    const HWND window = CreateWindowW(L"STATIC", L"", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
    std::unique_ptr<NvdaWindow> nvda;
    if (GetParam().nvdaRunning) {
        nvda = std::make_unique<NvdaWindow>();
    }
    EXPECT_EQ(win32::PressAnnouncer::nvdaRunning(), GetParam().nvdaRunning);
    NotificationRecorder::raised.clear();
    const LiveRegionChanges changes;
    win32::PressAnnouncer announcer(
        window, {NotificationRecorder::raise, NotificationRecorder::hostProvider});
    ASSERT_TRUE(announcer.canNotify());

    announcer.announce(3, u"Сумма всех элементов = 64.", GetParam().kind);
    MSG message{};
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        DispatchMessageW(&message);
    }

    ASSERT_EQ(LiveRegionChanges::heard.size(), 1U);
    EXPECT_EQ(LiveRegionChanges::heard[0].object, OBJID_CLIENT);
    EXPECT_EQ(LiveRegionChanges::heard[0].child, 3);
    const auto& raised = NotificationRecorder::raised;
    ASSERT_EQ(raised.size(), GetParam().notifications);
    for (const RecordedNotification& notification : raised) {
        EXPECT_EQ(notification.words, L"Сумма всех элементов = 64.");
        EXPECT_EQ(notification.sourceName, notification.words);
        EXPECT_EQ(notification.host, window) << "the source is not hosted by the window";
        EXPECT_EQ(notification.kind, win32::PressAnnouncer::notificationActionCompleted);
        EXPECT_EQ(notification.processing, GetParam().processing);
    }
    DestroyWindow(window);
}

INSTANTIATE_TEST_SUITE_P(
    PressAnnouncer, AnnouncementTest,
    testing::Values(AnnouncementCase{{"withoutNvda"}, false, 1},
                    AnnouncementCase{{"withNvda"}, true, 0},
                    // Only the zoom the keys came to, not each on the way.
                    AnnouncementCase{{"zoomWithoutNvda"},
                                     false,
                                     1,
                                     win32::PressAnnouncer::Kind::Zoom,
                                     win32::PressAnnouncer::notificationProcessingMostRecent},
                    AnnouncementCase{{"zoomWithNvda"},
                                     true,
                                     0,
                                     win32::PressAnnouncer::Kind::Zoom,
                                     win32::PressAnnouncer::notificationProcessingMostRecent}),
    testing_support::rowName);

// ---- Zoom -------------------------------------------------------------------------------------

// The DPI a window at this zoom lays itself out at.
UINT zoomedDpi(HWND window, int percent)
{
    return static_cast<UINT>(MulDiv(static_cast<int>(GetDpiForWindow(window)), percent, 100));
}

// The client area and the button where the description puts them at this DPI.
void expectLaidOutAt(HWND window, HWND button, UINT dpi)
{
    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, scaled(553, dpi));
    EXPECT_EQ(client.bottom, scaled(350, dpi));
    const RECT place = clientRectOf(button);
    EXPECT_EQ(place.left, scaled(416, dpi));
    EXPECT_EQ(place.top, scaled(304, dpi));
    EXPECT_EQ(place.right - place.left, scaled(121, dpi));
    EXPECT_EQ(place.bottom - place.top, scaled(33, dpi));
}

struct ZoomKeysCase : testing_support::TableRow {
    std::vector<WPARAM> keys; // each with Ctrl
    int zoom;
};

class ZoomKeysTest : public Win32WindowTest, public testing::WithParamInterface<ZoomKeysCase> {};

// Whichever key of a pair, with the focus on the button: the window and everything in it
// take the new size, the focus stays, and Space still presses.
TEST_P(ZoomKeysTest, stepTheWholeWindowWithTheFocusOnTheButton)
{
    makeWindow(randomValuesFor(mixedElements));
    ASSERT_EQ(GetFocus(), command1());
    for (const WPARAM virtualKey : GetParam().keys) {
        controlKey(virtualKey);
    }
    EXPECT_EQ(m_window->zoom(), GetParam().zoom);
    expectLaidOutAt(m_window->handle(), command1(), zoomedDpi(m_window->handle(), GetParam().zoom));
    EXPECT_EQ(GetFocus(), command1());
    key(VK_SPACE);
    EXPECT_EQ(m_random->reseeds, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Zoom, ZoomKeysTest,
    testing::Values(ZoomKeysCase{{"plusOrEquals"}, {VK_OEM_PLUS}, 125},
                    ZoomKeysCase{{"keypadPlus"}, {VK_ADD}, 125},
                    ZoomKeysCase{{"minusBack"}, {VK_OEM_PLUS, VK_OEM_MINUS}, 100},
                    ZoomKeysCase{{"keypadMinusBack"}, {VK_ADD, VK_SUBTRACT}, 100},
                    ZoomKeysCase{{"noneBelowTheSmallest"}, {VK_OEM_MINUS}, 100},
                    ZoomKeysCase{{"zeroToNormal"}, {VK_OEM_PLUS, '0'}, 100},
                    ZoomKeysCase{{"keypadZeroToNormal"}, {VK_ADD, VK_NUMPAD0}, 100}),
    testing_support::rowName);

// Without Ctrl, or with AltGr (Ctrl and Alt), the same keys do not zoom.
TEST_F(Win32WindowTest, zoomKeysWantCtrlAlone)
{
    makeWindow({});
    key(VK_OEM_PLUS);
    BYTE keys[256]{};
    GetKeyboardState(keys);
    keys[VK_CONTROL] = keys[VK_MENU] = 0x80;
    SetKeyboardState(keys);
    key(VK_OEM_PLUS);
    keys[VK_CONTROL] = keys[VK_MENU] = 0;
    SetKeyboardState(keys);
    EXPECT_EQ(m_window->zoom(), 100);
}

// The wheel turned over the button with Ctrl held: a step for each whole notch, however the
// mouse splits it, and back the other way.
TEST_F(Win32WindowTest, ctrlWithTheWheelZoomsByWholeNotches)
{
    makeWindow({});
    const auto turn = [this](int delta, WPARAM keys) {
        PostMessageW(command1(), WM_MOUSEWHEEL, MAKEWPARAM(keys, static_cast<WORD>(delta)),
                     MAKELPARAM(100, 100));
        m_window->processPendingMessages();
    };
    turn(WHEEL_DELTA / 2, MK_CONTROL);
    EXPECT_EQ(m_window->zoom(), 100);
    turn(WHEEL_DELTA / 2, MK_CONTROL);
    EXPECT_EQ(m_window->zoom(), 125);
    turn(WHEEL_DELTA, 0);
    EXPECT_EQ(m_window->zoom(), 125);
    turn(-WHEEL_DELTA, MK_CONTROL);
    EXPECT_EQ(m_window->zoom(), 100);
    expectLaidOutAt(m_window->handle(), command1(), GetDpiForWindow(m_window->handle()));
}

// Zoomed to a step, a window is the one started at that step: the same size, the same button,
// what was printed before the zoom laid out as it would have been printed there, and the next
// press printed below it where it would go there, to the pixel.
TEST_F(Win32WindowTest, aWindowZoomedToAStepIsTheWindowStartedAtIt)
{
    const std::vector<float> values = valuesForPresses({mixedElements, allOnes});
    makeWindow(values);
    click();
    controlKey(VK_OEM_PLUS);
    ASSERT_EQ(m_window->zoom(), 125);
    click();
    const UINT dpi = zoomedDpi(m_window->handle(), 125);
    const auto printedBottom = static_cast<int>(m_window->printSurface().printPosition().y);
    const std::vector<COLORREF> zoomed = Capture(m_window->handle(), dpi).region(0, printedBottom);
    RECT zoomedClient{};
    GetClientRect(m_window->handle(), &zoomedClient);
    const RECT zoomedButton = clientRectOf(command1());

    makeWindow(values, std::string(form::storedDescription()), {125, nullptr});
    EXPECT_EQ(m_window->zoom(), 125);
    click();
    click();
    RECT startedClient{};
    GetClientRect(m_window->handle(), &startedClient);
    EXPECT_TRUE(EqualRect(&zoomedClient, &startedClient));
    const RECT startedButton = clientRectOf(command1());
    EXPECT_TRUE(EqualRect(&zoomedButton, &startedButton));
    EXPECT_EQ(static_cast<int>(m_window->printSurface().printPosition().y), printedBottom);
    EXPECT_TRUE(Capture(m_window->handle(), dpi).region(0, printedBottom) == zoomed)
        << "the printed text differs";
}

// What was printed before a zoom is drawn again at the new size: twice as tall at 200 %.
TEST_F(Win32WindowTest, whatWasPrintedIsDrawnAgainAtTheNewSize)
{
    makeWindow(randomValuesFor(mixedElements));
    if (GetDpiForWindow(m_window->handle()) != 96) {
        GTEST_SKIP() << "200 % is wider than the test's screen at this DPI";
    }
    click();
    const int line = lineHeight(6);
    const ColorSpan before = Capture(m_window->handle()).find(red, 0, line);
    for (int step = 0; step < 3; ++step) {
        controlKey(VK_OEM_PLUS);
    }
    ASSERT_EQ(m_window->zoom(), 200);
    // Found in the window's own pixels: rows 0 to 2 lines at 96 dpi hold line 1 at 200 %.
    const Capture shot(m_window->handle(), 96);
    const ColorSpan after = shot.find(red, 0, 2 * line);
    EXPECT_GT(after.count, 3 * before.count) << "line 1 grew in both directions";
    // Laid out again from the face at 200 %, whose hinted glyphs need not be twice as wide.
    EXPECT_GT(after.right, 9 * before.right / 5);
    EXPECT_LT(after.right, 11 * before.right / 5);
    EXPECT_EQ(shot.find(red, 2 * line, 4 * line).count, 0) << "line 2 is no longer red's";
    EXPECT_GT(shot.find(blue, 2 * line, 4 * line).count, 40);
}

// Up to the largest step whose window fits the monitor's work area, frame and all; the next is
// refused, the window keeps its size, and the keys say why, once however long they are held.
TEST_F(Win32WindowTest, aStepThatWouldNotFitTheWorkAreaIsRefusedAndSaidSo)
{
    makeWindow({});
    const LiveRegionChanges changes;
    int previous = 0;
    while (m_window->zoom() != previous) {
        previous = m_window->zoom();
        controlKey(VK_ADD);
    }
    const int largest = m_window->zoom();
    if (GetDpiForWindow(m_window->handle()) == 96) {
        // 553 x 2.5 is wider than the test's 1280-pixel screen.
        EXPECT_EQ(largest, 200);
    }
    ASSERT_LT(largest, 400) << "the test's screen is too wide to refuse a step";
    RECT outer{};
    GetWindowRect(m_window->handle(), &outer);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(m_window->handle(), MONITOR_DEFAULTTONEAREST), &monitor);
    EXPECT_LE(outer.right - outer.left, monitor.rcWork.right - monitor.rcWork.left);
    EXPECT_GE(outer.left, monitor.rcWork.left);
    EXPECT_LE(outer.right, monitor.rcWork.right);
    expectLaidOutAt(m_window->handle(), command1(), zoomedDpi(m_window->handle(), largest));
    controlKey(VK_ADD, true);
    controlKey(VK_ADD, true);

    const auto& heard = LiveRegionChanges::heard;
    ASSERT_FALSE(heard.empty());
    std::vector<std::wstring> said;
    for (const LiveRegionChanges::Change& change : heard) {
        said.push_back(change.name);
    }
    const std::u16string refusal =
        form::zoom::refusalText(largest, form::zoom::Refusal::DoesNotFit);
    EXPECT_EQ(said.back(), std::wstring(refusal.begin(), refusal.end()));
    EXPECT_EQ(std::count(said.begin(), said.end(), said.back()), 1) << "said again while held";
    const std::u16string reached = form::zoom::announcement(largest);
    EXPECT_EQ(said[said.size() - 2], std::wstring(reached.begin(), reached.end()));
    EXPECT_TRUE(heard.back().paintedBefore);
}

// The window grows from its top left corner; one that would grow past the work area's edge is
// moved back just inside.
TEST_F(Win32WindowTest, theWindowGrowsFromItsTopLeftCornerAndStaysInsideTheWorkArea)
{
    makeWindow({});
    SetWindowPos(m_window->handle(), nullptr, 50, 40, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    controlKey(VK_OEM_PLUS);
    RECT outer{};
    GetWindowRect(m_window->handle(), &outer);
    EXPECT_EQ(outer.left, 50);
    EXPECT_EQ(outer.top, 40);

    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(m_window->handle(), MONITOR_DEFAULTTONEAREST), &monitor);
    const LONG nearTheRight = monitor.rcWork.right - (outer.right - outer.left) - 10;
    SetWindowPos(m_window->handle(), nullptr, nearTheRight, 40, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    controlKey(VK_OEM_PLUS);
    ASSERT_EQ(m_window->zoom(), 150);
    GetWindowRect(m_window->handle(), &outer);
    EXPECT_EQ(outer.right, monitor.rcWork.right);
    EXPECT_LT(outer.left, nearTheRight);
    EXPECT_EQ(outer.top, 40);
}

// At the smallest step, Ctrl+Minus says so.
TEST_F(Win32WindowTest, belowTheSmallestStepTheKeysSaySo)
{
    makeWindow({});
    const LiveRegionChanges changes;
    controlKey(VK_SUBTRACT);
    ASSERT_EQ(LiveRegionChanges::heard.size(), 1U);
    EXPECT_EQ(LiveRegionChanges::heard[0].name, L"Масштаб 100 %, это наименьший");
    EXPECT_EQ(m_window->zoom(), 100);
}

// Each zoom is said once, as the client area's last child, after the presses and the button,
// so that a press keeps the child it was announced as.
TEST_F(Win32WindowTest, eachZoomIsSaidOnceAsTheLastChildAfterThePresses)
{
    makeWindow(valuesForPresses({mixedElements, allOnes}));
    click();
    const LiveRegionChanges changes;
    controlKey(VK_OEM_PLUS);
    click();
    controlKey(VK_OEM_MINUS);

    const ClientObject client(m_window->handle());
    const auto& heard = LiveRegionChanges::heard;
    ASSERT_EQ(heard.size(), 3U);
    EXPECT_EQ(heard[0].name, L"Масштаб 125 %");
    EXPECT_EQ(heard[0].child, 3) << "one press, the button, then the zoom";
    EXPECT_EQ(heard[1].child, 2) << "the second press";
    EXPECT_EQ(heard[2].name, L"Масштаб 100 %");
    EXPECT_EQ(heard[2].child, 4);
    EXPECT_EQ(client.childCount(), 4);
    EXPECT_EQ(client.name(4), L"Масштаб 100 %");
    EXPECT_EQ(client.number(&IAccessible::get_accRole, 4), ROLE_SYSTEM_STATICTEXT);
    EXPECT_EQ(client.name(2), heard[1].name);
}

// The accessible text, the presses and the button lie where the zoomed window shows them.
TEST_F(Win32WindowTest, theAccessibleExtentsGrowWithTheZoom)
{
    makeWindow(randomValuesFor(mixedElements));
    click();
    controlKey(VK_OEM_PLUS);
    const ClientObject client(m_window->handle());
    RECT expected{};
    GetClientRect(m_window->handle(), &expected);
    MapWindowPoints(m_window->handle(), nullptr, reinterpret_cast<POINT*>(&expected), 2);
    const UINT dpi = zoomedDpi(m_window->handle(), 125);
    for (const long child : {long{CHILDID_SELF}, 1L}) {
        long left = 0;
        long top = 0;
        long width = 0;
        long height = 0;
        ASSERT_EQ(client.object->accLocation(&left, &top, &width, &height,
                                             ClientObject::childVariant(child)),
                  S_OK);
        EXPECT_EQ(left, expected.left);
        EXPECT_EQ(top, expected.top);
        EXPECT_EQ(width, scaled(553, dpi));
        EXPECT_EQ(height, scaled(350, dpi));
    }
    IAccessible* button = nullptr;
    ASSERT_EQ(AccessibleObjectFromWindow(command1(), static_cast<DWORD>(OBJID_CLIENT),
                                         __uuidof(IAccessible), reinterpret_cast<void**>(&button)),
              S_OK);
    long left = 0;
    long top = 0;
    long width = 0;
    long height = 0;
    button->accLocation(&left, &top, &width, &height, ClientObject::childVariant(CHILDID_SELF));
    button->Release();
    EXPECT_EQ(width, scaled(121, dpi));
    EXPECT_EQ(height, scaled(33, dpi));
}

// Moved to a monitor of twice the DPI, a zoomed window stays zoomed: everything in it is laid
// out at the new DPI times the zoom.
TEST_F(Win32WindowTest, aZoomedWindowFollowsAMoveToAMonitorOfAnotherDpi)
{
    makeWindow({});
    if (GetDpiForWindow(m_window->handle()) != 96) {
        GTEST_SKIP() << "measured against 96 dpi";
    }
    controlKey(VK_OEM_PLUS);
    RECT outer{};
    GetWindowRect(m_window->handle(), &outer);
    RECT client{};
    GetClientRect(m_window->handle(), &client);
    const RECT suggested{outer.left, outer.top, outer.right + client.right,
                         outer.bottom + client.bottom};
    SendMessageW(m_window->handle(), WM_DPICHANGED, MAKEWPARAM(192, 192),
                 reinterpret_cast<LPARAM>(&suggested));
    m_window->processPendingMessages();
    EXPECT_EQ(m_window->zoom(), 125);
    const RECT button = clientRectOf(command1());
    EXPECT_EQ(button.left, scaled(416, 240));
    EXPECT_EQ(button.right - button.left, scaled(121, 240));
}

// A window asked to open larger than fits opens at the largest step that does.
TEST_F(Win32WindowTest, aZoomTooLargeForTheScreenOpensAtTheLargestThatFits)
{
    makeWindow({}, std::string(form::storedDescription()), {400, nullptr});
    EXPECT_LT(m_window->zoom(), 400);
    EXPECT_GT(m_window->zoom(), 100);
    expectLaidOutAt(m_window->handle(), command1(),
                    zoomedDpi(m_window->handle(), m_window->zoom()));
}

// The test's own registry key, emptied before and after each use.
class TestZoomKey {
public:
    TestZoomKey() { RegDeleteTreeW(HKEY_CURRENT_USER, testZoomKey); }
    ~TestZoomKey() { RegDeleteTreeW(HKEY_CURRENT_USER, testZoomKey); }
    TestZoomKey(const TestZoomKey&) = delete;
    TestZoomKey& operator=(const TestZoomKey&) = delete;

    void set(DWORD type, const void* data, DWORD bytes) const
    {
        RegSetKeyValueW(HKEY_CURRENT_USER, testZoomKey, win32::RememberedZoom::valueName, type,
                        data, bytes);
    }
    void setText(const std::wstring& text) const
    {
        set(REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }
    [[nodiscard]] std::wstring text() const
    {
        wchar_t value[64] = {};
        DWORD bytes = sizeof value;
        RegGetValueW(HKEY_CURRENT_USER, testZoomKey, win32::RememberedZoom::valueName,
                     RRF_RT_REG_SZ, nullptr, value, &bytes);
        return value;
    }
};

// A zoom chosen with the keys is kept as the user would type it, and read back at the next
// start.
TEST_F(Win32WindowTest, theZoomChosenWithTheKeysIsKeptForTheNextStart)
{
    const TestZoomKey stored;
    const win32::RememberedZoom remembered(testZoomKey);
    EXPECT_EQ(remembered.read().percent, std::nullopt);
    EXPECT_EQ(remembered.read().problem, "");
    makeWindow({}, std::string(form::storedDescription()), {100, &remembered});
    controlKey(VK_OEM_PLUS);
    EXPECT_EQ(stored.text(), L"125");
    EXPECT_EQ(remembered.read().percent, 125);
    EXPECT_EQ(remembered.read().problem, "");
}

struct StoredCase : testing_support::TableRow {
    DWORD type;
    std::wstring text; // as REG_SZ; for another type its bytes
    const char* said;  // part of the warning
};

class BrokenStoredZoomTest : public testing::TestWithParam<StoredCase> {};

// Anything but a step's digits kept as text is the normal size and a warning that names it.
TEST_P(BrokenStoredZoomTest, givesNoZoomAndAWarning)
{
    const TestZoomKey stored;
    const StoredCase& row = GetParam();
    if (row.type == REG_SZ) {
        stored.setText(row.text);
    } else {
        const DWORD number = 150;
        stored.set(row.type, &number, sizeof number);
    }
    const win32::RememberedZoom::Read read = win32::RememberedZoom(testZoomKey).read();
    EXPECT_EQ(read.percent, std::nullopt);
    EXPECT_NE(read.problem.find(row.said), std::string::npos) << read.problem;
    EXPECT_NE(read.problem.find("окно открыто в масштабе 100 %"), std::string::npos)
        << read.problem;
}

INSTANTIATE_TEST_SUITE_P(
    Zoom, BrokenStoredZoomTest,
    testing::Values(
        StoredCase{{"letters"},
                   REG_SZ,
                   L"huge",
                   "в HKCU\\Software\\array-elements-tests\\Zoom не масштаб, а «huge» (масштаб "
                   "бывает 100, 125, 150, 200, 250, 300, 400 %)"},
        StoredCase{{"betweenSteps"}, REG_SZ, L"175", "«175»"},
        StoredCase{{"withPercentSign"}, REG_SZ, L"150%", "«150%»"},
        StoredCase{{"empty"}, REG_SZ, L"", "«»"},
        StoredCase{{"long"}, REG_SZ, std::wstring(300, L'9'), "«99999999999999999999…»"},
        StoredCase{{"cyrillicAsItIs"}, REG_SZ, L"сто", "«сто»"},
        // A terminal is not told to clear itself, nor a line broken, by what is kept.
        StoredCase{{"terminalEscape"}, REG_SZ, L"\x1b[2J150", "«?[2J150»"},
        StoredCase{{"lineEnd"}, REG_SZ, L"150\r\n", "«150??»"},
        StoredCase{{"rightToLeftOverride"}, REG_SZ, L"\u202e051", "«?051»"},
        StoredCase{{"aNumber"}, REG_DWORD, L"", "не масштаб, а значение типа 4, не строка цифр"}),
    testing_support::rowName);

// The command line is read by the form's own rules (form/CommandLine), as on Linux: here, that
// what it decides reaches the user, on standard output or error and in a message box, and that
// the exit status is its own.
struct ArgumentsCase : testing_support::TableRow {
    std::vector<std::wstring> arguments;
    int status;
    const wchar_t* shown; // part of the box's text
};

class CommandLineTest : public testing::TestWithParam<ArgumentsCase> {};

TEST_P(CommandLineTest, answersOrRefusesInABoxWithoutOpeningTheWindow)
{
    MessageBoxCloser::arm(nullptr);
    const win32::RememberedZoom remembered(testZoomKey);
    const int status =
        win32::runProgram(GetModuleHandleW(nullptr), SW_SHOWNORMAL, form::storedDescription(), {},
                          GetParam().arguments, remembered);
    EXPECT_EQ(status, GetParam().status);
    EXPECT_NE(MessageBoxCloser::text.find(GetParam().shown), std::wstring::npos)
        << win32::utf8FromWide(MessageBoxCloser::text);
    EXPECT_EQ(MessageBoxCloser::button, L"Закрыть");
    EXPECT_EQ(FindWindowW(L"ArrayElementsForm", nullptr), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, CommandLineTest,
    testing::Values(
        ArgumentsCase{{"unknown"},
                      {L"file.txt"},
                      64,
                      L"array-elements: неизвестный аргумент «file.txt»; справка: "
                      L"array-elements --help"},
        ArgumentsCase{{"windowsStyleOption"}, {L"/?"}, 64, L"неизвестный аргумент «/?»"},
        ArgumentsCase{{"cyrillicStep"}, {L"--zoom", L"сто"}, 64, L"а не «сто»"},
        ArgumentsCase{{"joinedEmpty"}, {L"--zoom="}, 64, L"а не «»"},
        ArgumentsCase{
            {"zoomTwice"}, {L"--zoom", L"150", L"--zoom", L"300"}, 64, L"лишний аргумент «--zoom»"},
        ArgumentsCase{{"version"}, {L"--version"}, 0, L"array-elements " EXPECTED_VERSION},
        ArgumentsCase{{"help"},
                      {L"--help"},
                      0,
                      L"Использование: array-elements [--help | --version | --zoom МАСШТАБ]"}),
    testing_support::rowName);

// A zoom that is no step stops the start with a message, as a damaged description does, and
// the exit status of a bad argument.
TEST(Win32StartUpTest, aBadZoomArgumentStopsStartUpWithAMessage)
{
    MessageBoxCloser::arm(nullptr);
    const win32::RememberedZoom remembered(testZoomKey);
    const int status =
        win32::runProgram(GetModuleHandleW(nullptr), SW_SHOWNORMAL, form::storedDescription(), {},
                          {L"--zoom", L"175"}, remembered);
    EXPECT_EQ(status, form::exitStatus::badArgument);
    EXPECT_NE(MessageBoxCloser::text.find(
                  L"масштаб бывает 100, 125, 150, 200, 250, 300, 400 %, а не «175»"),
              std::wstring::npos);
    EXPECT_EQ(MessageBoxCloser::button, L"Закрыть");
}

// What the program writes on standard error while this lives, read back from a file.
class StandardErrorCapture {
public:
    StandardErrorCapture()
    {
        wchar_t folder[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, folder);
        GetTempFileNameW(folder, L"err", 0, m_path);
        m_file = _wfopen(m_path, L"w+b");
        std::fflush(stderr);
        m_saved = _dup(2);
        _dup2(_fileno(m_file), 2);
    }
    ~StandardErrorCapture()
    {
        restore();
        std::fclose(m_file);
        DeleteFileW(m_path);
    }
    StandardErrorCapture(const StandardErrorCapture&) = delete;
    StandardErrorCapture& operator=(const StandardErrorCapture&) = delete;

    [[nodiscard]] std::string text()
    {
        restore();
        std::string read;
        std::rewind(m_file);
        for (int character = std::fgetc(m_file); character != EOF; character = std::fgetc(m_file)) {
            read.push_back(static_cast<char>(character));
        }
        return read;
    }

private:
    void restore()
    {
        if (m_saved >= 0) {
            std::fflush(stderr);
            _dup2(m_saved, 2);
            _close(m_saved);
            m_saved = -1;
        }
    }

    wchar_t m_path[MAX_PATH] = {};
    int m_saved = -1;
    std::FILE* m_file = nullptr;
};

// Closes the program's window from inside its event loop, once it is there.
void CALLBACK closeTheForm(HWND, UINT, UINT_PTR timer, DWORD)
{
    if (const HWND form = FindWindowW(L"ArrayElementsForm", nullptr)) {
        KillTimer(nullptr, timer);
        PostMessageW(form, WM_CLOSE, 0, 0);
    }
}

// A zoom asked for that would not fit the screen opens at the largest step that does, and says
// so in one line; the program runs as ever.
TEST(Win32StartUpTest, aZoomTooLargeForTheScreenIsSaidOnStandardError)
{
    const win32::RememberedZoom remembered(testZoomKey);
    StandardErrorCapture captured;
    SetTimer(nullptr, 0, 50, closeTheForm);
    const form::ClickHandlers handlers = {{"RunArrayExercise", [](exercise::PrintSurface&) {}}};
    const int status =
        win32::runProgram(GetModuleHandleW(nullptr), SW_SHOWNORMAL, form::storedDescription(),
                          handlers, {L"--zoom", L"400"}, remembered);
    EXPECT_EQ(status, form::exitStatus::closed);
    const std::string said = captured.text();
    EXPECT_EQ(said.rfind("array-elements: в масштабе 400 % окно не поместится на экране, оно "
                         "открыто в масштабе ",
                         0),
              0U)
        << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

// Kept from a larger screen, the zoom shrinks to the largest that fits without a word: the
// pupil chose nothing this time.
TEST(Win32StartUpTest, aKeptZoomTooLargeForTheScreenShrinksQuietly)
{
    const TestZoomKey stored;
    stored.setText(L"400");
    const win32::RememberedZoom remembered(testZoomKey);
    StandardErrorCapture captured;
    SetTimer(nullptr, 0, 50, closeTheForm);
    const form::ClickHandlers handlers = {{"RunArrayExercise", [](exercise::PrintSurface&) {}}};
    const int status = win32::runProgram(GetModuleHandleW(nullptr), SW_SHOWNORMAL,
                                         form::storedDescription(), handlers, {}, remembered);
    EXPECT_EQ(status, form::exitStatus::closed);
    EXPECT_EQ(captured.text(), "");
}

// The window system's CreateFontIndirectW, as the program calls it through this executable's
// import table, replaced for as long as this lives: the first `succeeding` calls are passed on,
// every later one fails as the system's does, with no font.
class FailingFonts {
public:
    explicit FailingFonts(int succeeding)
    {
        s_left = succeeding;
        m_slot = importSlot("gdi32.dll", "CreateFontIndirectW");
        if (m_slot != nullptr) {
            m_original = exchangeSlot(reinterpret_cast<void*>(&failingCreateFont));
            s_original = reinterpret_cast<CreateFont>(m_original);
        }
    }
    ~FailingFonts()
    {
        if (m_slot != nullptr) {
            exchangeSlot(m_original);
        }
    }
    FailingFonts(const FailingFonts&) = delete;
    FailingFonts& operator=(const FailingFonts&) = delete;

    [[nodiscard]] bool inPlace() const { return m_slot != nullptr; }

private:
    using CreateFont = HFONT(WINAPI*)(const LOGFONTW*);

    static HFONT WINAPI failingCreateFont(const LOGFONTW* font)
    {
        if (s_left <= 0) {
            return nullptr;
        }
        --s_left;
        return s_original(font);
    }

    // The import address table's entry for `function` of `library` in this executable.
    static void** importSlot(const char* library, const char* function)
    {
        auto* base = reinterpret_cast<std::uint8_t*>(GetModuleHandleW(nullptr));
        const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
        const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
        const IMAGE_DATA_DIRECTORY& imports =
            nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
        for (auto* entry =
                 reinterpret_cast<const IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
             entry->Name != 0; ++entry) {
            if (lstrcmpiA(reinterpret_cast<const char*>(base + entry->Name), library) != 0) {
                continue;
            }
            auto* names =
                reinterpret_cast<const IMAGE_THUNK_DATA*>(base + entry->OriginalFirstThunk);
            auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
            for (; names->u1.AddressOfData != 0; ++names, ++slots) {
                if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) {
                    continue;
                }
                const auto* byName =
                    reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
                if (std::strcmp(reinterpret_cast<const char*>(byName->Name), function) == 0) {
                    return reinterpret_cast<void**>(&slots->u1.Function);
                }
            }
        }
        return nullptr;
    }

    void* exchangeSlot(void* function)
    {
        DWORD protection = 0;
        VirtualProtect(m_slot, sizeof *m_slot, PAGE_READWRITE, &protection);
        void* previous = std::exchange(*m_slot, function);
        VirtualProtect(m_slot, sizeof *m_slot, protection, &protection);
        return previous;
    }

    static inline int s_left = 0;
    static inline CreateFont s_original = nullptr;
    void** m_slot = nullptr;
    void* m_original = nullptr;
};

std::wstring fontCallFailedReport()
{
    return win32::wideFromUtf8(runtime::RuntimeError(runtime::ErrorKind::FontCallFailed).what()) +
           L"\n\nПрограмма будет закрыта.";
}

// Wherever start-up meets a font the system will not make (the program's one font is first made
// as the window made is laid out), the run-time error is reported with its number and the
// program ends with its status: nothing ends in std::terminate, and no window is left whose
// messages would reach a window object that is gone.
TEST(Win32StartUpTest, aFontCallFailingAtStartUpIsReportedWithItsNumberAndLeavesNoWindow)
{
    const FailingFonts failing(0);
    ASSERT_TRUE(failing.inPlace());
    MessageBoxCloser::arm(nullptr);
    // Should the window open after all, it is closed, so that the test ends.
    const UINT_PTR closing = SetTimer(nullptr, 0, 50, closeTheForm);
    const TestZoomKey stored;
    const win32::RememberedZoom remembered(testZoomKey);
    const form::ClickHandlers handlers = {{"RunArrayExercise", [](exercise::PrintSurface&) {}}};
    const int status = win32::runProgram(GetModuleHandleW(nullptr), SW_SHOWNORMAL,
                                         form::storedDescription(), handlers, {}, remembered);
    KillTimer(nullptr, closing);
    EXPECT_EQ(status, form::exitStatus::runtimeError);
    EXPECT_EQ(MessageBoxCloser::text, fontCallFailedReport());
    EXPECT_EQ(FindWindowW(L"ArrayElementsForm", nullptr), nullptr);
}

// Met by the window as it runs (here, the fonts made anew for a zoom), the same report as a
// press's, over the window, which then closes with the run-time error's status.
TEST_F(Win32WindowTest, aFontCallFailingWhileTheWindowRunsIsReportedAsAPressErrorIs)
{
    makeWindow({});
    const FailingFonts failing(0);
    ASSERT_TRUE(failing.inPlace());
    MessageBoxCloser::arm(m_window->handle());
    controlKey(VK_OEM_PLUS);
    EXPECT_EQ(MessageBoxCloser::text, fontCallFailedReport());
    EXPECT_TRUE(m_window->closed());
    EXPECT_EQ(m_window->run(), form::exitStatus::runtimeError);
}

// A key no registry will take: its name is longer than any key's may be.
const std::wstring refusedZoomKey = L"Software\\" + std::wstring(300, L'x');

// A registry that refuses the zoom is said once on standard error, whatever the number of
// zooms after, and the window zooms on.
TEST_F(Win32WindowTest, aZoomTheRegistryRefusesIsWarnedOfOnce)
{
    const win32::RememberedZoom refusing(refusedZoomKey);
    StandardErrorCapture captured;
    makeWindow({}, std::string(form::storedDescription()), {100, &refusing});
    controlKey(VK_OEM_PLUS);
    controlKey(VK_OEM_PLUS);
    controlKey(VK_OEM_MINUS);
    EXPECT_EQ(m_window->zoom(), 125);
    const std::string said = captured.text();
    EXPECT_EQ(said.rfind("array-elements: масштаб 125 % не сохранить в HKCU\\Software\\xxx", 0), 0U)
        << said;
    EXPECT_NE(said.find(": ошибка Windows "), std::string::npos) << said;
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

// ---- Stepping ---------------------------------------------------------------------------------

using SteppingControl = win32::SteppingWindow::Control;

// Reseed, array, look, 15 draws, line end, totals, 5 steps for each element, line end, black,
// four results, release.
constexpr std::size_t stepsInARun = 102;

std::wstring wideOf(std::u16string_view text)
{
    return {text.begin(), text.end()};
}

using testing_support::spokenFormOf;

std::vector<std::wstring> listBoxTexts(HWND list)
{
    std::vector<std::wstring> texts;
    const auto count = static_cast<WPARAM>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (WPARAM item = 0; item < count; ++item) {
        std::wstring text(static_cast<std::size_t>(SendMessageW(list, LB_GETTEXTLEN, item, 0)),
                          L'\0');
        SendMessageW(list, LB_GETTEXT, item, reinterpret_cast<LPARAM>(text.data()));
        texts.push_back(text);
    }
    return texts;
}

// Whether every line of a list box can be brought into sight: the list, its vertical scroll bar
// shown, is as wide as its widest line, or scrolls sideways as far.
testing::AssertionResult everyLineReachable(HWND list)
{
    const HDC dc = GetDC(list);
    const HGDIOBJ previous =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageW(list, WM_GETFONT, 0, 0)));
    LONG widest = 0;
    std::wstring widestLine;
    for (const std::wstring& line : listBoxTexts(list)) {
        SIZE size{};
        GetTextExtentPoint32W(dc, line.c_str(), static_cast<int>(line.size()), &size);
        if (size.cx > widest) {
            widest = size.cx;
            widestLine = line;
        }
    }
    SelectObject(dc, previous);
    ReleaseDC(list, dc);
    RECT client{};
    GetClientRect(list, &client);
    LONG room = client.right;
    if ((GetWindowLongW(list, GWL_STYLE) & WS_VSCROLL) == 0) {
        room -= GetSystemMetricsForDpi(SM_CXVSCROLL, GetDpiForWindow(list));
    }
    const auto extent = static_cast<LONG>(SendMessageW(list, LB_GETHORIZONTALEXTENT, 0, 0));
    if (widest <= std::max(room, extent)) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << win32::utf8FromWide(widestLine) << " is " << widest << " pixels wide, the list "
           << room << " and it scrolls to " << extent;
}

std::wstring listViewText(HWND list, int row, int column)
{
    wchar_t text[128] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = static_cast<int>(std::size(text));
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

std::vector<std::vector<std::wstring>> listViewRows(HWND list, int columns)
{
    std::vector<std::vector<std::wstring>> rows;
    const auto count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        rows.emplace_back();
        for (int column = 0; column < columns; ++column) {
            rows.back().push_back(listViewText(list, row, column));
        }
    }
    return rows;
}

class SteppingTest : public Win32WindowTest {
protected:
    [[nodiscard]] const win32::SteppingWindow* stepping() const
    {
        return m_window->steppingWindow();
    }
    [[nodiscard]] HWND steppingHandle() const
    {
        return stepping() == nullptr ? nullptr : stepping()->handle();
    }
    [[nodiscard]] HWND control(SteppingControl which) const { return stepping()->control(which); }
    [[nodiscard]] const form::SteppingView& view() const { return m_window->stepping()->view(); }
    [[nodiscard]] bool running() const
    {
        return m_window->stepping() != nullptr && m_window->stepping()->running();
    }

    void shiftKey(WPARAM virtualKey)
    {
        BYTE keys[256]{};
        GetKeyboardState(keys);
        keys[VK_SHIFT] = 0x80;
        SetKeyboardState(keys);
        key(virtualKey);
        keys[VK_SHIFT] = 0;
        SetKeyboardState(keys);
    }

    // A button of the stepping window pressed as a reader's "press" does it.
    void press(SteppingControl button)
    {
        SendMessageW(control(button), BM_CLICK, 0, 0);
        m_window->processPendingMessages();
    }

    // The keyboard's focus in the stepping window, as a click in it would leave it.
    void focusSteppingWindow()
    {
        SetActiveWindow(steppingHandle());
        SetFocus(control(SteppingControl::History));
        m_window->processPendingMessages();
    }

    // F8 until the run under way, or a new one, has ended; the steps it took.
    std::size_t stepToTheEnd()
    {
        std::size_t steps = 0;
        do {
            key(VK_F8);
            ++steps;
        } while (running() && steps < 1000);
        return steps;
    }

    // Until `done` holds, handling what comes, for at most `milliseconds`.
    template <typename Done>
    bool pumpUntil(Done done, DWORD milliseconds)
    {
        const ULONGLONG end = GetTickCount64() + milliseconds;
        while (!done() && GetTickCount64() < end) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            m_window->processPendingMessages();
        }
        return done();
    }

    [[nodiscard]] std::vector<COLORREF> printed() const
    {
        return Capture(m_window->handle())
            .region(0, static_cast<int>(m_window->printSurface().printPosition().y));
    }

    // The print area of a window of the same numbers pressed `presses` times.
    std::vector<COLORREF> pressedTimes(const std::vector<float>& values, int presses)
    {
        makeWindow(values);
        for (int press = 0; press < presses; ++press) {
            click();
        }
        return printed();
    }
};

// Until the first F8 nothing of stepping is there, comctl32 included; F8 opens the stepping
// window beside the form window, owned by it and not taking the focus from it, and the form
// window stays where it was, as large as it was.
TEST_F(SteppingTest, theFirstF8OpensTheSteppingWindowBesideTheFormWindowWhichStaysAsItWas)
{
    makeWindow(randomValuesFor(mixedElements));
    EXPECT_EQ(FindWindowW(L"ArrayElementsStepping", nullptr), nullptr);
    EXPECT_EQ(GetModuleHandleW(L"comctl32.dll"), nullptr) << "loaded before the first step";
    RECT formBefore{};
    GetWindowRect(m_window->handle(), &formBefore);

    key(VK_F8);

    ASSERT_NE(steppingHandle(), nullptr);
    EXPECT_TRUE(IsWindowVisible(steppingHandle()));
    EXPECT_EQ(textOf(steppingHandle()), L"Ход выполнения");
    EXPECT_EQ(GetWindow(steppingHandle(), GW_OWNER), m_window->handle());
    EXPECT_NE(GetModuleHandleW(L"comctl32.dll"), nullptr);
    EXPECT_EQ(GetFocus(), command1()) << "the focus stays where F8 was pressed";
    RECT formAfter{};
    GetWindowRect(m_window->handle(), &formAfter);
    EXPECT_TRUE(EqualRect(&formBefore, &formAfter));
    RECT steppingFrame{};
    GetWindowRect(steppingHandle(), &steppingFrame);
    RECT overlap{};
    EXPECT_FALSE(IntersectRect(&overlap, &formAfter, &steppingFrame)) << "it covers the form";
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(steppingHandle(), MONITOR_DEFAULTTONEAREST), &monitor);
    EXPECT_GE(steppingFrame.left, monitor.rcWork.left);
    EXPECT_LE(steppingFrame.right, monitor.rcWork.right);
    EXPECT_GE(steppingFrame.top, monitor.rcWork.top);
    EXPECT_LE(steppingFrame.bottom, monitor.rcWork.bottom);
    EXPECT_EQ(m_window->printSurface().printPosition().y, 0) << "a reseed prints nothing";
}

struct SteppedRunCase : testing_support::TableRow {
    enum class Way { F8, StepButton, F8InTheSteppingWindow } way;
};

class SteppedRunTest : public SteppingTest,
                       public testing::WithParamInterface<SteppedRunCase> {};

// Step by step to its end, by any of the ways to step, a run prints to the pixel what a press
// of the same numbers prints, and the next step begins a run below it as the next press would.
TEST_P(SteppedRunTest, printsWhatAPressPrints)
{
    const std::vector<float> values = valuesForPresses({mixedElements, allOnes});
    makeWindow(values);
    key(VK_F8);
    if (GetParam().way == SteppedRunCase::Way::F8InTheSteppingWindow) {
        focusSteppingWindow();
    }
    std::size_t steps = 1;
    while (running() && steps < 1000) {
        switch (GetParam().way) {
        case SteppedRunCase::Way::F8:
        case SteppedRunCase::Way::F8InTheSteppingWindow:
            key(VK_F8);
            break;
        case SteppedRunCase::Way::StepButton:
            press(SteppingControl::Step);
            break;
        }
        ++steps;
    }
    EXPECT_EQ(steps, stepsInARun);
    const std::vector<COLORREF> stepped = printed();
    const auto steppedBottom = m_window->printSurface().printPosition().y;
    EXPECT_EQ(stepToTheEnd(), stepsInARun);
    const std::vector<COLORREF> steppedTwice = printed();

    EXPECT_TRUE(pressedTimes(values, 1) == stepped) << "the stepped block differs";
    EXPECT_EQ(m_window->printSurface().printPosition().y, steppedBottom);
    click();
    EXPECT_TRUE(printed() == steppedTwice) << "the second stepped block differs";
}

INSTANTIATE_TEST_SUITE_P(
    Stepping, SteppedRunTest,
    testing::Values(SteppedRunCase{{"f8InTheFormWindow"}, SteppedRunCase::Way::F8},
                    SteppedRunCase{{"stepButton"}, SteppedRunCase::Way::StepButton},
                    SteppedRunCase{{"f8InTheSteppingWindow"},
                                   SteppedRunCase::Way::F8InTheSteppingWindow}),
    testing_support::rowName);

struct InterruptionCase : testing_support::TableRow {
    enum class Way { F5, ShiftF8, F5InTheSteppingWindow, FinishButton, Press, Closed } way;
    std::size_t stepsFirst;
    int blocks; // whole blocks the window then shows
};

class InterruptedRunTest : public SteppingTest,
                           public testing::WithParamInterface<InterruptionCase> {};

// However a stepped run is cut short, the window then shows whole blocks, to the pixel those of
// as many presses, and no run is under way.
TEST_P(InterruptedRunTest, leavesWholeBlocks)
{
    const InterruptionCase& row = GetParam();
    const std::vector<float> values = valuesForPresses({mixedElements, allOnes});
    makeWindow(values);
    for (std::size_t step = 0; step < row.stepsFirst; ++step) {
        key(VK_F8);
    }
    ASSERT_TRUE(running());
    switch (row.way) {
    case InterruptionCase::Way::F5:
        key(VK_F5);
        break;
    case InterruptionCase::Way::ShiftF8:
        shiftKey(VK_F8);
        break;
    case InterruptionCase::Way::F5InTheSteppingWindow:
        focusSteppingWindow();
        key(VK_F5);
        break;
    case InterruptionCase::Way::FinishButton:
        press(SteppingControl::Finish);
        break;
    case InterruptionCase::Way::Press:
        click();
        break;
    case InterruptionCase::Way::Closed:
        SendMessageW(steppingHandle(), WM_CLOSE, 0, 0);
        m_window->processPendingMessages();
        EXPECT_FALSE(IsWindowVisible(steppingHandle()));
        break;
    }
    EXPECT_FALSE(running());
    EXPECT_EQ(view().stepsDone, stepsInARun);
    const std::vector<COLORREF> shown = printed();
    const auto bottom = m_window->printSurface().printPosition().y;
    if (row.way == InterruptionCase::Way::Closed) {
        key(VK_F8);
        EXPECT_TRUE(IsWindowVisible(steppingHandle())) << "F8 shows the window again";
    }

    EXPECT_TRUE(pressedTimes(values, row.blocks) == shown) << "the blocks differ";
    EXPECT_EQ(m_window->printSurface().printPosition().y, bottom);
}

INSTANTIATE_TEST_SUITE_P(
    Stepping, InterruptedRunTest,
    testing::Values(
        InterruptionCase{{"f5AfterTheReseed"}, InterruptionCase::Way::F5, 1, 1},
        InterruptionCase{{"f5MidLineOne"}, InterruptionCase::Way::F5, 9, 1},
        InterruptionCase{{"shiftF8MidLineTwo"}, InterruptionCase::Way::ShiftF8, 33, 1},
        InterruptionCase{
            {"f5InTheSteppingWindow"}, InterruptionCase::Way::F5InTheSteppingWindow, 20, 1},
        InterruptionCase{
            {"finishButtonAtTheLastStep"}, InterruptionCase::Way::FinishButton, stepsInARun - 1, 1},
        InterruptionCase{{"pressMidLineOne"}, InterruptionCase::Way::Press, 7, 2},
        InterruptionCase{{"windowClosedMidTheResults"}, InterruptionCase::Way::Closed, 98, 1}),
    testing_support::rowName);

// Away and back, each window gives the keyboard back to the control it was on, as a dialog box
// does: the stepping window its list, the form its button.
TEST_F(SteppingTest, eachWindowGivesTheFocusBackWhereItWasOnReturn)
{
    makeWindow(randomValuesFor(mixedElements));
    key(VK_F8);
    focusSteppingWindow();
    SetFocus(control(SteppingControl::Finish));
    m_window->processPendingMessages();

    SetActiveWindow(m_window->handle());
    m_window->processPendingMessages();
    EXPECT_EQ(GetFocus(), command1());
    SetActiveWindow(steppingHandle());
    m_window->processPendingMessages();
    EXPECT_EQ(GetFocus(), control(SteppingControl::Finish));
    SetActiveWindow(m_window->handle());
    m_window->processPendingMessages();
    EXPECT_EQ(GetFocus(), command1());
}

// Before the first F8, F5 and the stepping window's other keys do nothing and make nothing.
TEST_F(SteppingTest, finishingBeforeAnyStepMakesNothing)
{
    makeWindow(randomValuesFor(mixedElements));
    key(VK_F5);
    shiftKey(VK_F8);
    EXPECT_EQ(m_window->stepping(), nullptr);
    EXPECT_EQ(stepping(), nullptr);
    EXPECT_EQ(m_random->reseeds, 0);
}

// What the stepping window's controls hold, read back as a reader's proxy reads them: the
// view's words, each in its place.
void expectShowsTheView(const win32::SteppingWindow& window, const form::SteppingControl& stepping)
{
    const form::SteppingView& view = stepping.view();
    EXPECT_EQ(textOf(window.control(SteppingControl::Sentence)), wideOf(view.sentence));

    std::vector<std::vector<std::wstring>> variables;
    for (const form::SteppingView::Variable& variable : view.variables) {
        variables.push_back({wideOf(variable.name), wideOf(variable.value)});
    }
    EXPECT_EQ(listViewRows(window.control(SteppingControl::Variables), 2), variables);

    const HWND elementList = window.control(SteppingControl::Elements);
    const auto elements = listViewRows(elementList, 3);
    ASSERT_EQ(elements.size(), view.elements.size());
    for (std::size_t index = 0; index < elements.size(); ++index) {
        SCOPED_TRACE(testing::Message() << "Elements(" << index + 1 << ")");
        EXPECT_EQ(elements[index][0], std::to_wstring(index + 1));
        EXPECT_EQ(elements[index][1], wideOf(view.elements[index]));
        const bool current = view.currentElement == index;
        EXPECT_EQ(elements[index][2], current ? L"← i" : L"");
        const auto state = SendMessageW(elementList, LVM_GETITEMSTATE, index, LVIS_SELECTED);
        EXPECT_EQ(state == LVIS_SELECTED, current);
    }

    const HWND algorithm = window.control(SteppingControl::Algorithm);
    std::vector<std::wstring> lines;
    for (const std::u16string_view line : form::steps::algorithmLines()) {
        lines.push_back(wideOf(line));
    }
    EXPECT_EQ(listBoxTexts(algorithm), lines);
    EXPECT_TRUE(everyLineReachable(algorithm));
    EXPECT_EQ(SendMessageW(algorithm, LB_GETCURSEL, 0, 0),
              view.algorithmLine ? static_cast<LRESULT>(*view.algorithmLine) : LB_ERR);

    const HWND history = window.control(SteppingControl::History);
    std::vector<std::wstring> sentences;
    for (const std::u16string& sentence : view.history) {
        sentences.push_back(wideOf(sentence));
    }
    EXPECT_EQ(listBoxTexts(history), sentences);
    EXPECT_TRUE(everyLineReachable(history));
    EXPECT_EQ(SendMessageW(history, LB_GETCURSEL, 0, 0),
              static_cast<LRESULT>(sentences.size()) - 1)
        << "the latest sentence is the one in sight";

    EXPECT_EQ(textOf(window.control(SteppingControl::Pace)),
              L"Темп: " + wideOf(stepping.paceText()));
    EXPECT_EQ(SendMessageW(window.control(SteppingControl::Show), BM_GETCHECK, 0, 0) ==
                  BST_CHECKED,
              stepping.showing());
}

// After each kind of step the controls hold what the view says: before the array, with it,
// mid the second pass, once released, and for a new run started afresh.
TEST_F(SteppingTest, theControlsHoldTheViewsWordsAfterEachStep)
{
    makeWindow(valuesForPresses({mixedElements, allOnes}));
    for (const int steps : {1, 1, 2, 35, 1, 30}) {
        for (int step = 0; step < steps; ++step) {
            key(VK_F8);
        }
        SCOPED_TRACE(testing::Message() << view().stepsDone << " steps");
        expectShowsTheView(*stepping(), *m_window->stepping());
    }
    key(VK_F5);
    expectShowsTheView(*stepping(), *m_window->stepping());
    EXPECT_EQ(listViewRows(control(SteppingControl::Elements), 3).size(), 0U) << "released";
    key(VK_F8);
    expectShowsTheView(*stepping(), *m_window->stepping());
    EXPECT_EQ(listBoxTexts(control(SteppingControl::History)).size(), 1U) << "a new run";
}

// The window's face has every sign it shows: none of the exercise's lines or sentences comes
// out as boxes.
TEST_F(SteppingTest, theSteppingWindowsFaceHasEverySignItShows)
{
    makeWindow(randomValuesFor(mixedElements));
    for (int step = 0; step < 4; ++step) {
        key(VK_F8);
    }
    ASSERT_NE(view().sentence.find(u'⌊'), std::u16string::npos);
    for (const SteppingControl shown :
         {SteppingControl::Sentence, SteppingControl::Algorithm, SteppingControl::History}) {
        const HWND list = control(shown);
        const auto font = reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0));
        const HDC dc = GetDC(list);
        const HGDIOBJ previous = SelectObject(dc, font);
        std::wstring text = textOf(list);
        for (const std::wstring& line : listBoxTexts(list)) {
            text += line;
        }
        std::vector<WORD> glyphs(text.size());
        GetGlyphIndicesW(dc, text.c_str(), static_cast<int>(text.size()), glyphs.data(),
                         GGI_MARK_NONEXISTING_GLYPHS);
        SelectObject(dc, previous);
        ReleaseDC(list, dc);
        EXPECT_EQ(std::count(glyphs.begin(), glyphs.end(), WORD{0xFFFF}), 0)
            << "signs the face lacks in control " << static_cast<int>(shown);
    }
}

struct SaidFrom {
    HWND window = nullptr;
    std::vector<LiveRegionChanges::Change> changes;
    std::vector<RecordedNotification> notifications;
};

// Each step is said once, in the words a speech synthesiser is given, as a live-region change of
// the status child of whichever window is in front and a notification hosted by it; a finished
// run is said whole, as a press is.
TEST_F(SteppingTest, eachStepIsSaidOnceFromTheWindowInFront)
{
    NotificationRecorder::raised.clear();
    makeWindow(randomValuesFor(mixedElements), std::string(form::storedDescription()), {},
               win32::PressAnnouncer::UiAutomation{NotificationRecorder::raise,
                                                   NotificationRecorder::hostProvider});
    const LiveRegionChanges changes;
    for (int step = 0; step < 4; ++step) {
        key(VK_F8);
    }
    ASSERT_EQ(LiveRegionChanges::heard.size(), 4U);
    ASSERT_EQ(NotificationRecorder::raised.size(), 4U);
    const std::wstring drawn = spokenFormOf(wideOf(view().sentence));
    ASSERT_NE(drawn, wideOf(view().sentence)) << "the fourth step draws Elements(1)";
    {
        const LiveRegionChanges::Change& heard = LiveRegionChanges::heard.back();
        EXPECT_EQ(heard.window, m_window->handle());
        EXPECT_EQ(heard.object, OBJID_CLIENT);
        EXPECT_EQ(heard.name, drawn);
        EXPECT_TRUE(heard.paintedBefore);
        const ClientObject client(m_window->handle());
        EXPECT_EQ(heard.child, client.childCount()) << "the status child, after the button";
        const RecordedNotification& notification = NotificationRecorder::raised.back();
        EXPECT_EQ(notification.words, drawn);
        EXPECT_EQ(notification.host, m_window->handle());
        EXPECT_EQ(notification.processing, win32::PressAnnouncer::notificationProcessingMostRecent);
    }

    focusSteppingWindow();
    press(SteppingControl::Step);
    ASSERT_EQ(LiveRegionChanges::heard.size(), 5U);
    {
        const LiveRegionChanges::Change& heard = LiveRegionChanges::heard.back();
        EXPECT_EQ(heard.window, steppingHandle());
        EXPECT_EQ(heard.object, OBJID_CLIENT);
        EXPECT_EQ(heard.name, spokenFormOf(wideOf(view().sentence)));
        EXPECT_NE(heard.name.find(L"Элемент 2"), std::wstring::npos);
        EXPECT_EQ(NotificationRecorder::raised.back().host, steppingHandle());
        const ClientObject client(steppingHandle());
        EXPECT_EQ(client.number(&IAccessible::get_accRole, CHILDID_SELF), ROLE_SYSTEM_CLIENT);
        EXPECT_EQ(client.name(heard.child), heard.name);
        EXPECT_EQ(client.number(&IAccessible::get_accRole, heard.child), ROLE_SYSTEM_STATICTEXT);
    }

    key(VK_F5);
    ASSERT_EQ(LiveRegionChanges::heard.size(), 6U);
    const std::wstring finished = LiveRegionChanges::heard.back().name;
    EXPECT_EQ(finished.rfind(L"Выполнено до конца. Элементы массива: 12, 3, 14", 0), 0U)
        << "the whole block: " << win32::utf8FromWide(finished);
    EXPECT_NE(finished.find(L"Сумма всех элементов = "), std::wstring::npos);
    EXPECT_EQ(NotificationRecorder::raised.back().processing,
              win32::PressAnnouncer::notificationProcessingAll)
        << "a block is said whole, as a press is";
}

// The stepping window's client area, as a reader walks it: a client named by its caption whose
// children are its controls, each the system's own object, named by its text.
TEST_F(SteppingTest, aReaderFindsEveryControlOfTheSteppingWindowByName)
{
    makeWindow(randomValuesFor(mixedElements));
    for (int step = 0; step < 4; ++step) {
        key(VK_F8);
    }
    const ClientObject client(steppingHandle());
    ASSERT_NE(client.object, nullptr);
    EXPECT_EQ(client.name(CHILDID_SELF), L"Ход выполнения");
    std::vector<std::wstring> names;
    const long count = client.childCount();
    std::vector<VARIANT> children(static_cast<std::size_t>(count));
    long got = 0;
    AccessibleChildren(client.object, 0, count, children.data(), &got);
    for (VARIANT& child : children) {
        if (child.vt == VT_DISPATCH) {
            IAccessible* object = nullptr;
            child.pdispVal->QueryInterface(__uuidof(IAccessible),
                                           reinterpret_cast<void**>(&object));
            // The control's own window object; a reader reads the client inside it.
            if (object != nullptr) {
                HWND window = nullptr;
                WindowFromAccessibleObject(object, &window);
                object->Release();
                const ClientObject control(window);
                if (control.object != nullptr) {
                    names.push_back(control.name(CHILDID_SELF));
                }
            }
        }
        VariantClear(&child);
    }
    const std::vector<std::wstring> shown = {wideOf(view().sentence), L"Шаг", L"До конца",
                                             L"Показывать", L"Медленнее", L"Быстрее",
                                             L"Переменные", L"Элементы массива", L"Алгоритм",
                                             L"История"};
    for (const std::wstring& name : shown) {
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end())
            << "no child named " << win32::utf8FromWide(name);
    }
}

// «Показывать» steps by itself at the pace, on the window's timer, until a key stops it; the
// pace goes up in steps to its fastest and says so past it.
TEST_F(SteppingTest, showingStepsOnTheTimerUntilAKeyStopsIt)
{
    makeWindow(randomValuesFor(mixedElements));
    key(VK_F8);
    for (int faster = 0; faster < 3; ++faster) {
        press(SteppingControl::Faster);
    }
    EXPECT_EQ(textOf(control(SteppingControl::Pace)), L"Темп: шаг в 0.2 с");
    const LiveRegionChanges changes;
    press(SteppingControl::Faster);
    ASSERT_EQ(LiveRegionChanges::heard.size(), 1U);
    EXPECT_EQ(LiveRegionChanges::heard[0].name, L"Быстрее нельзя: шаг в 0.2 с.");

    press(SteppingControl::Show);
    EXPECT_TRUE(m_window->stepping()->showing());
    EXPECT_EQ(SendMessageW(control(SteppingControl::Show), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_TRUE(pumpUntil([this] { return view().stepsDone >= 4; }, 20000))
        << "the timer stepped to " << view().stepsDone;
    key(VK_F8);
    EXPECT_FALSE(m_window->stepping()->showing()) << "a step by hand ends showing";
    EXPECT_EQ(SendMessageW(control(SteppingControl::Show), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_FALSE(KillTimer(steppingHandle(), win32::SteppingWindow::showingTimer))
        << "the timer goes on";

    press(SteppingControl::Show);
    const std::size_t before = view().stepsDone;
    EXPECT_TRUE(pumpUntil([&] { return view().stepsDone > before; }, 20000));
    press(SteppingControl::Show);
    EXPECT_FALSE(m_window->stepping()->showing());
    EXPECT_FALSE(KillTimer(steppingHandle(), win32::SteppingWindow::showingTimer));
}

// Shown to its end, the run stops showing by itself, and prints what a press prints.
TEST_F(SteppingTest, showingToTheEndStopsByItself)
{
    const std::vector<float> values = randomValuesFor(mixedElements);
    makeWindow(values);
    key(VK_F8);
    // The timer's ticks, as the window system sends them, without waiting for a hundred.
    press(SteppingControl::Show);
    for (std::size_t tick = 0; tick < stepsInARun && m_window->stepping()->showing(); ++tick) {
        SendMessageW(steppingHandle(), WM_TIMER, win32::SteppingWindow::showingTimer, 0);
    }
    m_window->processPendingMessages();
    EXPECT_FALSE(m_window->stepping()->showing());
    EXPECT_FALSE(running());
    EXPECT_EQ(SendMessageW(control(SteppingControl::Show), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    EXPECT_FALSE(KillTimer(steppingHandle(), win32::SteppingWindow::showingTimer));
    const std::vector<COLORREF> shown = printed();
    EXPECT_TRUE(pressedTimes(values, 1) == shown);
}

// A run-time error met by a step is reported as a press's: over what was printed up to it, and
// the program then ends with its status.
TEST_F(SteppingTest, aRunTimeErrorMetByAStepIsReportedAsAPresssIs)
{
    std::vector<float> values = randomValuesFor({1, 2, 3});
    values.push_back(5000.0F);
    makeWindow(values);
    MessageBoxCloser::arm(m_window->handle());
    std::size_t steps = 0;
    while (!m_window->closed() && steps < 20) {
        key(VK_F8);
        ++steps;
    }
    EXPECT_EQ(steps, 7U) << "reseed, array, look, three draws, and the fourth overflows";
    EXPECT_EQ(MessageBoxCloser::text,
              L"Ошибка выполнения 2: Переполнение\n\nПрограмма будет закрыта.");
    EXPECT_TRUE(MessageBoxCloser::printedInSight);
    EXPECT_EQ(m_window->run(), form::exitStatus::runtimeError);
}

// The stepping window opens at the form window's zoom and zooms by itself with its own keys,
// the form window's keys leaving it as it is.
TEST_F(SteppingTest, theSteppingWindowZoomsByItself)
{
    makeWindow(randomValuesFor(mixedElements));
    if (GetDpiForWindow(m_window->handle()) != 96) {
        GTEST_SKIP() << "the stepping window at 150 % is wider than the test's screen at this DPI";
    }
    controlKey(VK_OEM_PLUS);
    key(VK_F8);
    ASSERT_EQ(stepping()->zoom(), 125);
    const auto expectLaidOut = [this](int percent) {
        const UINT dpi = zoomedDpi(steppingHandle(), percent);
        RECT client{};
        GetClientRect(steppingHandle(), &client);
        EXPECT_EQ(client.right, scaled(704, dpi));
        EXPECT_EQ(client.bottom, scaled(620, dpi));
        const RECT history = clientRectOf(control(SteppingControl::History));
        EXPECT_EQ(history.left, scaled(232, dpi));
        EXPECT_EQ(history.bottom, scaled(612, dpi));
        // Measured again in the new size of the text.
        EXPECT_TRUE(everyLineReachable(control(SteppingControl::Algorithm)));
    };
    expectLaidOut(125);

    focusSteppingWindow();
    controlKey(VK_OEM_MINUS);
    EXPECT_EQ(stepping()->zoom(), 100);
    EXPECT_EQ(m_window->zoom(), 125);
    expectLaidOut(100);
    controlKey(VK_ADD);
    controlKey(VK_ADD);
    EXPECT_EQ(stepping()->zoom(), 150);
    expectLaidOut(150);
    EXPECT_EQ(m_window->zoom(), 125);

    SetActiveWindow(m_window->handle());
    m_window->processPendingMessages();
    controlKey('0');
    EXPECT_EQ(m_window->zoom(), 100);
    EXPECT_EQ(stepping()->zoom(), 150);
}

// Where the form window's zoom would make it larger than the screen, the stepping window opens
// at the largest zoom that fits.
TEST_F(SteppingTest, theSteppingWindowOpensAtTheLargestZoomThatFits)
{
    makeWindow(randomValuesFor(mixedElements));
    if (GetDpiForWindow(m_window->handle()) != 96) {
        GTEST_SKIP() << "measured against the test's screen at 96 dpi";
    }
    for (int step = 0; step < 3; ++step) {
        controlKey(VK_OEM_PLUS);
    }
    ASSERT_EQ(m_window->zoom(), 200);
    key(VK_F8);
    EXPECT_EQ(stepping()->zoom(), 150) << "704 x 2 is wider than the test's 1280-pixel screen";
    RECT outer{};
    GetWindowRect(steppingHandle(), &outer);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(steppingHandle(), MONITOR_DEFAULTTONEAREST), &monitor);
    EXPECT_GE(outer.left, monitor.rcWork.left);
    EXPECT_LE(outer.right, monitor.rcWork.right);
}

// Moved to a monitor of twice the DPI, the stepping window lays itself out again there.
TEST_F(SteppingTest, theSteppingWindowFollowsAMoveToAMonitorOfAnotherDpi)
{
    makeWindow(randomValuesFor(mixedElements));
    key(VK_F8);
    if (GetDpiForWindow(steppingHandle()) != 96) {
        GTEST_SKIP() << "measured against 96 dpi";
    }
    RECT outer{};
    GetWindowRect(steppingHandle(), &outer);
    const RECT suggested{outer.left, outer.top, outer.right + 704, outer.bottom + 620};
    SendMessageW(steppingHandle(), WM_DPICHANGED, MAKEWPARAM(192, 192),
                 reinterpret_cast<LPARAM>(&suggested));
    m_window->processPendingMessages();
    const RECT history = clientRectOf(control(SteppingControl::History));
    EXPECT_EQ(history.left, 464);
    EXPECT_EQ(history.right - history.left, 928);
}

// Closed while the stepping window shows a run, the program ends as it always does.
TEST_F(SteppingTest, closingTheFormWindowMidRunEndsTheProgramWithStatusZero)
{
    makeWindow(randomValuesFor(mixedElements));
    key(VK_F8);
    press(SteppingControl::Show);
    PostMessageW(m_window->handle(), WM_CLOSE, 0, 0);
    EXPECT_EQ(m_window->run(), form::exitStatus::closed);
    EXPECT_FALSE(IsWindow(steppingHandle()));
}

} // namespace
