/*
 * Registers window classes, at most once per name and module, and finds the usable area of a
 * window's monitor.
 */
#include <win32/WindowProcedure.h>

#include <win32/Resources.h>

namespace win32 {
namespace {

HICON programIcon(HINSTANCE instance, int metric)
{
    const int size = GetSystemMetrics(metric);
    return static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(ARRAY_ELEMENTS_ICON),
                                         IMAGE_ICON, size, size, LR_DEFAULTCOLOR));
}

} // namespace

void registerWindowClass(HINSTANCE instance, const wchar_t* name, WNDPROC procedure,
                         HBRUSH background)
{
    WNDCLASSEXW windowClass{};
    // A name already registered keeps its first procedure and background; those passed now are
    // ignored.
    if (GetClassInfoExW(instance, name, &windowClass)) {
        return;
    }
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hIcon = programIcon(instance, SM_CXICON);
    windowClass.hIconSm = programIcon(instance, SM_CXSMICON);
    windowClass.hbrBackground = background;
    windowClass.lpszClassName = name;
    RegisterClassExW(&windowClass);
}

RECT workAreaOf(HWND window)
{
    MONITORINFO monitor{};
    // GetMonitorInfoW needs the size set beforehand; if it fails, the rectangle returned is still
    // all zeros from the initialisation.
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    return monitor.rcWork;
}

} // namespace win32
