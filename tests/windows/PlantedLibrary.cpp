// A stand-in for a system DLL, planted beside the program by planted-dll-in-wine.sh, as someone
// would put one on a class share or a USB stick. Loaded, it leaves a mark beside itself (its own
// path with ".loaded" added) and ends the process at once with a status of its own, 86, so that
// a load from the wrong folder can never pass unseen.

#include <windows.h>

BOOL WINAPI DllMain(HINSTANCE self, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH) {
        wchar_t mark[MAX_PATH + 8] = {};
        const DWORD length = GetModuleFileNameW(self, mark, MAX_PATH);
        lstrcpyW(mark + length, L".loaded");
        const HANDLE file =
            CreateFileW(mark, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
        }
        TerminateProcess(GetCurrentProcess(), 86);
    }
    return TRUE;
}
