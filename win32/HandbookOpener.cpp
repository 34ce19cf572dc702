/*
 * Finds a handbook page on disk and has the shell open it. A page installed beside the program is
 * preferred; otherwise the files embedded as resources are compared with those in the user's local
 * application data, and the missing or differing ones are written. Failure to produce a page or to
 * open it ends in a message box.
 */
#include <win32/HandbookOpener.h>

#include <win32/OwnedHandles.h>
#include <win32/Resources.h>
#include <win32/WideText.h>

#include <shellapi.h>
#include <shlobj.h>

#include <cstddef>
#include <string_view>
#include <vector>

namespace win32 {

namespace {

bool isFile(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

// Cuts at the last backslash, so C:\a\b.exe gives C:\a; a path with no backslash comes back whole.
std::wstring folderOf(const std::wstring& path)
{
    return path.substr(0, path.find_last_of(L'\\'));
}

std::wstring programFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0) {
            return {};
        }
        // A truncated path reports the full buffer size, so only a smaller length proves that it
        // fitted. Otherwise the buffer doubles, from 260 to 520 characters and on, and the call is
        // repeated.
        if (length < path.size()) {
            path.resize(length);
            return folderOf(path);
        }
        path.resize(path.size() * 2);
    }
}

std::wstring pageName(form::handbook::Topic topic)
{
    // Widens char by char without decoding, which is right for ASCII page names only.
    const std::string_view name = form::handbook::pageOf(topic);
    return {name.begin(), name.end()};
}

// The view points into the loaded module, so nothing is copied or freed here. A resource that
// cannot be found or loaded gives an empty view.
std::string_view resourceBytes(int id)
{
    HRSRC found = FindResourceW(nullptr, MAKEINTRESOURCEW(id), MAKEINTRESOURCEW(10)); // RT_RCDATA
    HGLOBAL loaded = found != nullptr ? LoadResource(nullptr, found) : nullptr;
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr) {
        return {};
    }
    return {static_cast<const char*>(bytes), SizeofResource(nullptr, found)};
}

// Whether the file holds exactly these bytes, as a copy written earlier does.
bool holds(const std::wstring& path, std::string_view bytes)
{
    const OwnedFile file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                     nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.get() == INVALID_HANDLE_VALUE) {
        return false;
    }
    // One byte more than expected, so a longer file shows itself: for 100 bytes the buffer takes
    // 101, and a file of 150 reads as 101, not 100.
    std::vector<char> held(bytes.size() + 1);
    DWORD read = 0;
    const BOOL done =
        ReadFile(file.get(), held.data(), static_cast<DWORD>(held.size()), &read, nullptr);
    return done != FALSE && read == bytes.size() && std::string_view(held.data(), read) == bytes;
}

bool write(const std::wstring& path, std::string_view bytes)
{
    // CREATE_ALWAYS empties an existing file first, so no tail of a longer old one remains.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        return false;
    }
    DWORD written = 0;
    const BOOL done =
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    // CloseHandle comes first in the chain so that the handle is closed even when the write
    // failed. A file left half written differs from its resource and is rewritten the next time
    // the copy is checked.
    return CloseHandle(file) != FALSE && done != FALSE && written == bytes.size();
}

// The copy the program carries, written where it is missing or differs; its folder, or none.
std::optional<std::wstring> writtenCopy()
{
    PWSTR found = nullptr;
    const HRESULT result =
        SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_CREATE, nullptr, &found);
    // Takes ownership before the result is checked, because the shell's memory has to be freed on
    // failure too.
    const OwnedTaskString localData(found);
    if (result != S_OK) {
        return std::nullopt;
    }
    std::wstring folder = std::wstring(localData.get()) + L"\\array-elements";
    // The result is ignored because the folder usually exists already; a real failure surfaces
    // when a file in it cannot be written.
    CreateDirectoryW(folder.c_str(), nullptr);
    folder += L"\\handbook-" ARRAY_ELEMENTS_VERSION;
    CreateDirectoryW(folder.c_str(), nullptr);

    // The index: one file's path within the handbook a line, in the order of the resources.
    std::string_view index = resourceBytes(ARRAY_ELEMENTS_HANDBOOK_INDEX);
    // Resource numbers advance by one for each index line, so the order of the index and the
    // numbering must change together.
    int id = ARRAY_ELEMENTS_HANDBOOK_FIRST;
    while (!index.empty()) {
        const std::size_t end = index.find('\n');
        std::wstring path = folder + L'\\' + wideFromUtf8(index.substr(0, end));
        // Drops the line just taken. After the last line, with or without a newline, the view is
        // empty and the loop ends.
        index = end == std::string_view::npos ? std::string_view() : index.substr(end + 1);
        for (wchar_t& character : path) {
            if (character == L'/') {
                character = L'\\';
            }
        }
        // Creates one level only, so for a/b/c.png the folder a must already exist from an earlier
        // line.
        CreateDirectoryW(folderOf(path).c_str(), nullptr);
        const std::string_view bytes = resourceBytes(id++);
        if (!holds(path, bytes) && !write(path, bytes)) {
            return std::nullopt;
        }
    }
    return folder;
}

} // namespace

std::optional<std::wstring> handbookPage(form::handbook::Topic topic)
{
    const std::string_view beside = form::handbook::folder;
    const std::wstring installed = programFolder() + L'\\' +
                                   std::wstring(beside.begin(), beside.end()) + L'\\' +
                                   pageName(topic);
    if (isFile(installed)) {
        return installed;
    }
    // Goes through the whole index on each such call, so a deleted or altered file is restored
    // before its page is opened.
    if (const std::optional<std::wstring> copy = writtenCopy()) {
        return *copy + L'\\' + pageName(topic);
    }
    return std::nullopt;
}

bool openHandbook(form::handbook::Topic topic, HWND owner)
{
    const std::optional<std::wstring> page = handbookPage(topic);
    std::wstring problem;
    if (!page) {
        problem = wide(u"Справку не удалось записать в папку пользователя "
                       u"(%LOCALAPPDATA%\\array-elements).");
    } else {
        // ShellExecuteW returns a number in the guise of a handle; values above 32 mean success.
        const auto opened = reinterpret_cast<INT_PTR>(
            ShellExecuteW(owner, L"open", page->c_str(), nullptr, nullptr, SW_SHOWNORMAL));
        if (opened > 32) {
            return true;
        }
        problem = wide(u"Справку открыть нечем: ни одна программа не открывает ") + *page + L'.';
    }
    // The temporary title string lives until the end of this statement, which is after the user
    // has closed the box.
    MessageBoxW(owner, problem.c_str(), wide(u"Справка").c_str(), MB_OK | MB_ICONINFORMATION);
    return false;
}

} // namespace win32
