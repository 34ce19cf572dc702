#pragma once

#include <windows.h>

#include <unknwn.h>

namespace win32 {

// IUnknown for a COM object of ours that implements one interface: `Interface` itself and each
// of `Bases` (interfaces it derives from, IDispatch say) are answered with the same pointer,
// anything else is not. The count starts at one, the maker's reference; the last Release()
// deletes the object. Derived classes keep their destructor private or protected, so that
// nothing but Release() ends them.
template <typename Interface, typename... Bases>
class ComObject : public Interface {
public:
    ComObject() = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID interfaceId, void** object) override
    {
        if (object == nullptr) {
            return E_POINTER;
        }
        if (interfaceId == __uuidof(IUnknown) || interfaceId == __uuidof(Interface) ||
            ((interfaceId == __uuidof(Bases)) || ...)) {
            *object = static_cast<Interface*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override
    {
        return static_cast<ULONG>(InterlockedIncrement(&m_references));
    }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const auto left = static_cast<ULONG>(InterlockedDecrement(&m_references));
        if (left == 0) {
            delete this;
        }
        return left;
    }

protected:
    virtual ~ComObject() = default;

private:
    LONG m_references = 1;
};

} // namespace win32
