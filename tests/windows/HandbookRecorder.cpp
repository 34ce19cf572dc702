// A stand-in for the user's browser, registered as the handler for .html files in the test's
// Wine prefix: it writes the file it was asked to open, UTF-8, into asked.txt beside itself,
// whole (written under another name, then renamed), and ends.
#include <windows.h>

#include <string>

int wmain(int argc, wchar_t** argv)
{
    if (argc != 2) {
        return 64;
    }
    std::wstring folder(MAX_PATH, L'\0');
    folder.resize(GetModuleFileNameW(nullptr, folder.data(), MAX_PATH));
    folder.resize(folder.find_last_of(L'\\'));
    const std::wstring partial = folder + L"\\asked.part";
    const std::wstring asked = folder + L"\\asked.txt";

    const int length = WideCharToMultiByte(CP_UTF8, 0, argv[1], -1, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(length), '\0');
    WideCharToMultiByte(CP_UTF8, 0, argv[1], -1, text.data(), length, nullptr, nullptr);
    text.back() = '\n';

    HANDLE file = CreateFileW(partial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return 1;
    }
    DWORD written = 0;
    WriteFile(file, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
    CloseHandle(file);
    return MoveFileExW(partial.c_str(), asked.c_str(), MOVEFILE_REPLACE_EXISTING) ? 0 : 1;
}
