/*
 * Reaches functions of two system libraries through pointers looked up by name at run time, so a
 * missing library or function does not keep the program from starting. The first call that needs a
 * library loads it, and the outcome, failure included, stays in a function-local static, so later
 * calls neither load nor retry.
 */
#include <win32/SystemLibraries.h>

#include <win32/OwnedHandles.h>

#include <commctrl.h>

namespace win32::systemLibraries {
namespace {

struct Calls {
    using LresultFromObject = LRESULT(WINAPI*)(REFIID, WPARAM, LPUNKNOWN);
    using AccessibleObjectFromWindow = HRESULT(WINAPI*)(HWND, DWORD, REFIID, void**);

    // The pointers below are valid only while this library stays loaded, so it is kept with them.
    OwnedLibrary library;
    // Both stay null when the library or the name is not found; the wrappers test for that before
    // calling.
    LresultFromObject lresultFromObject = nullptr;
    AccessibleObjectFromWindow accessibleObjectFromWindow = nullptr;
};

template <typename Call>
Call lookUp(HMODULE library, const char* name)
{
    return reinterpret_cast<Call>(reinterpret_cast<void*>(GetProcAddress(library, name)));
}

const Calls& calls()
{
    // Once, on the first caller's thread, which is the window's.
    static const Calls found = [] {
        Calls made;
        made.library.reset(LoadLibraryExW(L"oleacc.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32));
        if (made.library) {
            made.lresultFromObject =
                lookUp<Calls::LresultFromObject>(made.library.get(), "LresultFromObject");
            made.accessibleObjectFromWindow = lookUp<Calls::AccessibleObjectFromWindow>(
                made.library.get(), "AccessibleObjectFromWindow");
        }
        return made;
    }();
    return found;
}

} // namespace

LRESULT lresultFromObject(REFIID interfaceId, WPARAM wParam, IUnknown* object)
{
    const auto call = calls().lresultFromObject;
    return call == nullptr ? 0 : call(interfaceId, wParam, object);
}

HRESULT accessibleObjectFromWindow(HWND window, DWORD objectId, REFIID interfaceId, void** object)
{
    const auto call = calls().accessibleObjectFromWindow;
    // The output is cleared as well, so a caller that looks at it after E_FAIL finds null, not a
    // leftover value.
    if (call == nullptr) {
        *object = nullptr;
        return E_FAIL;
    }
    return call(window, objectId, interfaceId, object);
}

bool registerListView()
{
    static const bool registered = [] {
        // Never freed: see the header.
        const HMODULE library =
            LoadLibraryExW(L"comctl32.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
        if (library == nullptr) {
            return false;
        }
        using InitCommonControlsExCall = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
        const auto initialize = lookUp<InitCommonControlsExCall>(library, "InitCommonControlsEx");
        const INITCOMMONCONTROLSEX classes{sizeof(INITCOMMONCONTROLSEX), ICC_LISTVIEW_CLASSES};
        // The null test must come first: && then skips the call when the lookup failed.
        return initialize != nullptr && initialize(&classes) != FALSE;
    }();
    return registered;
}

void loadLibrariesFromSystem32Only()
{
    SetDefaultDllDirectories(LOAD_LIBRARY_SEARCH_SYSTEM32);
}

} // namespace win32::systemLibraries
