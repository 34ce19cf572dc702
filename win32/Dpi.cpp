#include <win32/Dpi.h>

#include <cmath>

namespace win32::dpi {
namespace {

constexpr int twipsPerInch = 1440;

// Looked up once by name: importing them would keep the program from starting where they are
// missing.
template <typename Function>
Function* user32Function(const char* name)
{
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    if (user32 == nullptr) {
        return nullptr;
    }
    // A name user32 lacks comes back as null, which the callers test for.
    return reinterpret_cast<Function*>(reinterpret_cast<void*>(GetProcAddress(user32, name)));
}

const auto getDpiForWindow = user32Function<decltype(GetDpiForWindow)>("GetDpiForWindow");
const auto getDpiForSystem = user32Function<decltype(GetDpiForSystem)>("GetDpiForSystem");
const auto getSystemMetricsForDpi =
    user32Function<decltype(GetSystemMetricsForDpi)>("GetSystemMetricsForDpi");
const auto adjustWindowRectExForDpi =
    user32Function<decltype(AdjustWindowRectExForDpi)>("AdjustWindowRectExForDpi");

UINT ofScreen()
{
    const HDC screen = GetDC(nullptr);
    const int dotsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return dotsPerInch > 0 ? static_cast<UINT>(dotsPerInch) : standard;
}

} // namespace

UINT ofWindow(HWND window)
{
    if (getDpiForWindow != nullptr) {
        const UINT dotsPerInch = getDpiForWindow(window);
        // Zero means the window handle was invalid, so the screen's DPI stands in.
        if (dotsPerInch != 0) {
            return dotsPerInch;
        }
    }
    return ofScreen();
}

UINT ofSystem()
{
    return getDpiForSystem != nullptr ? getDpiForSystem() : ofScreen();
}

int scrollBarWidth(HWND window)
{
    return getSystemMetricsForDpi != nullptr
               ? getSystemMetricsForDpi(SM_CXVSCROLL, ofWindow(window))
               : GetSystemMetrics(SM_CXVSCROLL);
}

RECT windowRectFor(RECT client, DWORD style, DWORD extendedStyle, UINT dpi)
{
    RECT frame = client;
    if (adjustWindowRectExForDpi != nullptr) {
        adjustWindowRectExForDpi(&frame, style, FALSE, extendedStyle, dpi);
    } else {
        // The older call takes no DPI, so `dpi` has no effect here.
        AdjustWindowRectEx(&frame, style, FALSE, extendedStyle);
    }
    return frame;
}

int pixelsFromTwips(int twips, UINT dpi)
{
    // MulDiv multiplies in 64 bits and rounds: 15 twips at 144 dpi are 1.5, giving 2.
    return MulDiv(twips, static_cast<int>(dpi), twipsPerInch);
}

int pixelsFromStandard(double standardPixels, UINT dpi)
{
    // The double operand keeps the fraction until lround: 1 at 120 dpi is 1.25, giving 1.
    return static_cast<int>(std::lround(standardPixels * dpi / standard));
}

} // namespace win32::dpi
