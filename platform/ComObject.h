#pragma once
// Reference counting and QueryInterface for every COM-shaped class of the platform layer.
//
//     class DSoundBuffer final : public ComObject<IDirectSoundBuffer8, IID_IDirectSoundBuffer,
//                                                 IID_IDirectSoundBuffer8> { ... };
//
// The object starts with one reference; the last Release calls OnFinalRelease, which deletes it unless
// the class says otherwise. QueryInterface answers IID_IUnknown and the listed interface ids with the
// one interface the class implements.
#include <atomic>

#include "platform/Unknown.h"
#include "platform/WinTypes.h"

template <class Interface, const IID&... Ids>
class ComObject : public Interface {
public:
    HRESULT QueryInterface(REFIID riid, void** object) override {
        if (!object) return E_INVALIDARG;
        if (IsEqualGUID(riid, IID_IUnknown) || (IsEqualGUID(riid, Ids) || ...)) {
            AddRef();
            *object = static_cast<Interface*>(this);
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG AddRef() override { return refs_.fetch_add(1, std::memory_order_relaxed) + 1; }
    ULONG Release() override {
        const ULONG left = refs_.fetch_sub(1, std::memory_order_acq_rel) - 1;
        if (left == 0) OnFinalRelease();
        return left;
    }

protected:
    ComObject() = default;
    ~ComObject() override = default;
    ComObject(const ComObject&) = delete;
    ComObject& operator=(const ComObject&) = delete;

    // References held now (for classes whose life also depends on other owners).
    ULONG RefCount() const { return refs_.load(std::memory_order_acquire); }
    // Called once when the last reference goes.
    virtual void OnFinalRelease() { delete this; }

private:
    std::atomic<ULONG> refs_{1};
};
