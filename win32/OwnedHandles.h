#pragma once

#include <windows.h>

#include <oleauto.h>

#include <memory>
#include <type_traits>
#include <utility>

// Owners for the window system's handles and COM's references, so that each is given back
// exactly once on every path, a throw included: a unique_ptr with the matching deleter for
// each kind of handle, and ComReference for a COM interface pointer.
namespace win32 {

struct GdiObjectDeleter {
    void operator()(HGDIOBJ object) const { DeleteObject(object); }
};
struct MemoryDcDeleter {
    void operator()(HDC dc) const { DeleteDC(dc); }
};
struct LibraryDeleter {
    void operator()(HMODULE library) const { FreeLibrary(library); }
};
struct StringDeleter {
    void operator()(BSTR text) const { SysFreeString(text); }
};
struct TaskMemoryDeleter {
    void operator()(void* memory) const { CoTaskMemFree(memory); }
};
// A file's handle, where none is INVALID_HANDLE_VALUE rather than null.
struct FileDeleter {
    void operator()(HANDLE file) const
    {
        if (file != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
        }
    }
};

using OwnedBrush = std::unique_ptr<std::remove_pointer_t<HBRUSH>, GdiObjectDeleter>;
using OwnedBitmap = std::unique_ptr<std::remove_pointer_t<HBITMAP>, GdiObjectDeleter>;
using OwnedFont = std::unique_ptr<std::remove_pointer_t<HFONT>, GdiObjectDeleter>;
using OwnedMemoryDc = std::unique_ptr<std::remove_pointer_t<HDC>, MemoryDcDeleter>;
using OwnedLibrary = std::unique_ptr<std::remove_pointer_t<HMODULE>, LibraryDeleter>;
// A COM string (BSTR) of ours, until it is handed over.
using OwnedString = std::unique_ptr<OLECHAR, StringDeleter>;
// What a shell call gives back in COM's task memory (a known folder's path, say).
using OwnedTaskString = std::unique_ptr<wchar_t, TaskMemoryDeleter>;
using OwnedFile = std::unique_ptr<void, FileDeleter>;

// An object selected into a device context for as long as this lives; the one it replaced is
// selected again after.
class Selection {
public:
    Selection(HDC dc, HGDIOBJ object)
        : m_dc(dc)
        , m_previous(SelectObject(dc, object))
    {
    }
    ~Selection() { SelectObject(m_dc, m_previous); }
    Selection(const Selection&) = delete;
    Selection& operator=(const Selection&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

// One reference to a COM object, released when this goes.
template <typename Interface>
class ComReference {
public:
    ComReference() = default;
    // Takes over the reference `object` carries, as a maker or a QueryInterface gives it.
    explicit ComReference(Interface* object)
        : m_object(object)
    {
    }
    ~ComReference() { reset(); }
    ComReference(ComReference&& other) noexcept
        : m_object(std::exchange(other.m_object, nullptr))
    {
    }
    ComReference& operator=(ComReference&& other) noexcept
    {
        if (this != &other) {
            reset();
            m_object = std::exchange(other.m_object, nullptr);
        }
        return *this;
    }
    ComReference(const ComReference&) = delete;
    ComReference& operator=(const ComReference&) = delete;

    void reset()
    {
        if (m_object != nullptr) {
            std::exchange(m_object, nullptr)->Release();
        }
    }
    [[nodiscard]] Interface* get() const { return m_object; }
    Interface* operator->() const { return m_object; }
    explicit operator bool() const { return m_object != nullptr; }

private:
    Interface* m_object = nullptr;
};

} // namespace win32
