#pragma once
// A surface held in memory at a tight pitch: a level of a texture or cube face (sharing its container's
// reference count), or a surface of its own (back buffer, depth buffer).
#include "platform/d3d8/headless/HeadlessResource.h"
#include <vector>

class HeadlessSurface final : public ComObject<IDirect3DSurface8>, public HeadlessResource {
public:
    // A surface of its own, registered with the device core.
    HeadlessSurface(std::shared_ptr<HeadlessDeviceCore> core, UINT width, UINT height, D3DFORMAT format,
                    DWORD usage, D3DPOOL pool, D3DMULTISAMPLE_TYPE multiSample, bool lockable);
    // A level of `container`, whose reference count it shares.
    HeadlessSurface(IUnknown* container, UINT width, UINT height, D3DFORMAT format, DWORD usage, D3DPOOL pool,
                    bool lockable);

    // A level counts through its container; a surface of its own has its own count.
    ULONG AddRef() override;
    ULONG Release() override;
    // References held on a surface of its own (the device checks its implicit surfaces before a Reset).
    using ComObject::RefCount;
    HRESULT GetDesc(D3DSURFACE_DESC* desc) override;
    HRESULT LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD flags) override;
    HRESULT UnlockRect() override;

    const D3DSURFACE_DESC& Desc() const { return desc_; }
    // The texture or cube texture this surface is a level of, or null for a surface of its own.
    IUnknown* Container() const { return container_; }
    UINT Pitch() const { return pitch_; }
    BYTE* Bits() { return bits_.data(); }
    const BYTE* Bits() const { return bits_.data(); }
    size_t ByteSize() const { return bits_.size(); }
    bool Locked() const { return locked_.load(std::memory_order_acquire); }
    // Counts unlocks and clears: a renderer uploads a surface again when this has moved on.
    uint64_t Generation() const { return generation_.load(std::memory_order_acquire); }
    void Touch() { generation_.fetch_add(1, std::memory_order_acq_rel); }
    // Fills rect (or everything) with an ARGB colour converted to the surface format.
    void Fill(const RECT* rect, D3DCOLOR color);

private:
    void Allocate(UINT width, UINT height, D3DFORMAT format, DWORD usage, D3DPOOL pool,
                  D3DMULTISAMPLE_TYPE multiSample);

    IUnknown* container_ = nullptr;
    D3DSURFACE_DESC desc_{};
    UINT pitch_ = 0;
    bool lockable_ = true;
    std::vector<BYTE> bits_;
    std::atomic<bool> locked_{false};
    std::atomic<uint64_t> generation_{0};
};

// The headless surface behind an interface pointer of this backend, or null.
HeadlessSurface* AsHeadlessSurface(IDirect3DSurface8* surface);
