// What a shortcut starts, read through the shell's own IShellLink as Explorer reads it when the
// shortcut is opened: its target, its working folder and its icon, one "name=value" line each,
// written as UTF-16 (the shortcut of a Russian program may name anything in Cyrillic).
//
//   shortcut-probe SHORTCUT.lnk    status 0 when the shortcut could be read

#include <windows.h>

#include <fcntl.h>
#include <io.h>
#include <objbase.h>
#include <shlobj.h>

#include <cstdio>
#include <string>

namespace {

void say(const std::wstring& name, const wchar_t* value)
{
    const std::wstring line = name + L"=" + value + L"\n";
    std::fwrite(line.data(), sizeof(wchar_t), line.size(), stdout);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        std::fputs("usage: shortcut-probe SHORTCUT.lnk\n", stderr);
        return 2;
    }
    _setmode(_fileno(stdout), _O_BINARY);
    if (FAILED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)))
        return 1;
    IShellLinkW* link = nullptr;
    IPersistFile* file = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))) ||
        FAILED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&file))) ||
        FAILED(file->Load(argv[1], STGM_READ))) {
        std::fputs("the shortcut could not be read\n", stderr);
        return 1;
    }
    wchar_t text[MAX_PATH] = {};
    // The target as written: a shortcut that needs resolving to be found is a fault to see.
    if (SUCCEEDED(link->GetPath(text, MAX_PATH, nullptr, SLGP_RAWPATH)))
        say(L"target", text);
    if (SUCCEEDED(link->GetWorkingDirectory(text, MAX_PATH)))
        say(L"working-directory", text);
    int iconIndex = 0;
    if (SUCCEEDED(link->GetIconLocation(text, MAX_PATH, &iconIndex)))
        say(L"icon", (std::wstring(text) + L"," + std::to_wstring(iconIndex)).c_str());
    file->Release();
    link->Release();
    CoUninitialize();
    return 0;
}
