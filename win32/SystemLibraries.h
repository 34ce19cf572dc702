#pragma once

#include <windows.h>

#include <unknwn.h>

// The libraries the program takes from Windows beyond what it imports, and where they come from.
//
// MSAA's two calls that the window makes are taken from the system's own oleacc.dll, looked up
// the first time a screen reader asks. oleacc is not among the DLLs Windows always loads from
// the system folder: imported by name, a file of that name put beside the program (on a class
// share, a USB stick, in Downloads) would run in the session of whoever starts it. So it is
// never imported, and loaded from System32 alone; where it cannot be, a reader gets nothing of
// the print area and the program runs on.
//
// The common controls' list view, which the stepping window shows its variables and elements in,
// comes from comctl32, which is not among them either: it is loaded the same way, from System32
// alone, when the first stepping window is made, so that a start-up never pays for it.
namespace win32::systemLibraries {

[[nodiscard]] LRESULT lresultFromObject(REFIID interfaceId, WPARAM wParam, IUnknown* object);
[[nodiscard]] HRESULT accessibleObjectFromWindow(HWND window, DWORD objectId, REFIID interfaceId,
                                                 void** object);

// Registers the list view's window class (WC_LISTVIEW) from the system's comctl32; false where
// it cannot be had. Kept loaded for the process's life, since a list view may be there until the
// end.
[[nodiscard]] bool registerListView();

// Every library the program or the system loads on its behalf from now on comes from System32
// only: never the program's folder or the working one. Called first, before anything loads one.
void loadLibrariesFromSystem32Only();

} // namespace win32::systemLibraries
