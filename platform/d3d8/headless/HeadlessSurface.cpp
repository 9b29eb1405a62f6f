#include "platform/d3d8/headless/HeadlessSurface.h"
#include "platform/d3d8/D3D8FormatInfo.h"
#include <algorithm>

HeadlessSurface::HeadlessSurface(std::shared_ptr<HeadlessDeviceCore> core, UINT width, UINT height,
                                 D3DFORMAT format, DWORD usage, D3DPOOL pool, D3DMULTISAMPLE_TYPE multiSample,
                                 bool lockable)
    : HeadlessResource(std::move(core), D3DRTYPE_SURFACE, pool, usage), lockable_(lockable) {
    // The core may be null, in which case the surface is not registered.
    Allocate(width, height, format, usage, pool, multiSample);
}

HeadlessSurface::HeadlessSurface(IUnknown* container, UINT width, UINT height, D3DFORMAT format, DWORD usage,
                                 D3DPOOL pool, bool lockable)
    : HeadlessResource(nullptr, D3DRTYPE_SURFACE, pool, usage), container_(container), lockable_(lockable) {
    // A texture level is never multisampled and is never registered with a core.
    Allocate(width, height, format, usage, pool, D3DMULTISAMPLE_NONE);
}

void HeadlessSurface::Allocate(UINT width, UINT height, D3DFORMAT format, DWORD usage, D3DPOOL pool,
                               D3DMULTISAMPLE_TYPE multiSample) {
    // Pitch and byte size come from the format helpers; the buffer starts zeroed, and desc_.Size
    // reports its real byte count.
    pitch_ = D3D8RowPitch(format, width);
    bits_.assign(D3D8SurfaceBytes(format, width, height), 0);
    desc_.Format = format;
    desc_.Type = D3DRTYPE_SURFACE;
    desc_.Usage = usage;
    desc_.Pool = pool;
    desc_.Size = UINT(bits_.size());
    desc_.MultiSampleType = multiSample;
    desc_.Width = width;
    desc_.Height = height;
}

ULONG HeadlessSurface::AddRef() {
    // A level's count is its container's, so holding a level keeps the whole texture alive, and
    // the returned number is the texture's count.
    return container_ ? container_->AddRef() : ComObject::AddRef();
}

ULONG HeadlessSurface::Release() {
    return container_ ? container_->Release() : ComObject::Release();
}

HRESULT HeadlessSurface::GetDesc(D3DSURFACE_DESC* desc) {
    if (!desc) return D3DERR_INVALIDCALL;
    *desc = desc_;
    return D3D_OK;
}

// The flags are ignored, and a surface built as not lockable always refuses.
HRESULT HeadlessSurface::LockRect(D3DLOCKED_RECT* lockedRect, const RECT* rect, DWORD /*flags*/) {
    if (!lockedRect || !lockable_) return D3DERR_INVALIDCALL;
    D3D8FormatInfo info = GetD3D8FormatInfo(desc_.Format);
    size_t offset = 0;
    if (rect) {
        // The rect must be non-empty and inside the surface, with right and bottom exclusive: on a
        // 64x64 surface {0,0,64,64} passes and {0,0,65,64} fails.
        if (rect->left < 0 || rect->top < 0 || rect->left >= rect->right || rect->top >= rect->bottom ||
            UINT(rect->right) > desc_.Width || UINT(rect->bottom) > desc_.Height)
            return D3DERR_INVALIDCALL;
        if (info.compressed) {
            // Compressed surfaces lock whole 4x4 blocks.
            auto aligned = [](LONG v, UINT limit) { return v % 4 == 0 || UINT(v) == limit; };
            if (!aligned(rect->left, desc_.Width) || !aligned(rect->top, desc_.Height) ||
                !aligned(rect->right, desc_.Width) || !aligned(rect->bottom, desc_.Height))
                return D3DERR_INVALIDCALL;
            // Here pitch_ is treated as one row of 4x4 blocks: top 8 and left 8 give 2 * pitch_ +
            // 2 * bytesPerBlock.
            offset = size_t(rect->top / 4) * pitch_ + size_t(rect->left / 4) * info.bytesPerBlock;
        } else {
            // For a 2-byte format with pitch 128, left 3 and top 2 give 2 * 128 + 3 * 2 = 262.
            offset = size_t(rect->top) * pitch_ + size_t(rect->left) * info.bytesPerPixel;
        }
    }
    // The rect is checked before the flag is taken, so a refused rect leaves the surface unlocked;
    // a second lock while one is held fails, atomically across threads.
    bool expected = false;
    if (!locked_.compare_exchange_strong(expected, true, std::memory_order_acq_rel))
        return D3DERR_INVALIDCALL;
    lockedRect->Pitch = INT(pitch_);
    lockedRect->pBits = bits_.data() + offset;
    return D3D_OK;
}

HRESULT HeadlessSurface::UnlockRect() {
    bool expected = true;
    // Unlocking a surface that is not locked fails and does not advance the generation.
    if (!locked_.compare_exchange_strong(expected, false, std::memory_order_acq_rel))
        return D3DERR_INVALIDCALL;
    Touch();
    return D3D_OK;
}

void HeadlessSurface::Fill(const RECT* rect, D3DCOLOR color) {
    D3D8FormatInfo info = GetD3D8FormatInfo(desc_.Format);
    // Compressed, depth and unknown formats are left unchanged, and no generation bump happens.
    if (info.compressed || info.depth || !info.known) return;
    // The rect is clipped to the surface, so negative coordinates clamp to zero.
    LONG left = 0, top = 0, right = LONG(desc_.Width), bottom = LONG(desc_.Height);
    if (rect) {
        left = std::max(left, rect->left);
        top = std::max(top, rect->top);
        right = std::min(right, rect->right);
        bottom = std::min(bottom, rect->bottom);
    }
    // An empty result after clipping returns without touching the surface.
    if (left >= right || top >= bottom) return;
    DWORD a = color >> 24, r = (color >> 16) & 0xFF, g = (color >> 8) & 0xFF, b = color & 0xFF;
    DWORD pixel = 0;
    switch (desc_.Format) {
    case D3DFMT_R5G6B5:
        // Each channel keeps its high bits: colour 0x00FF8040 becomes (31 << 11) | (32 << 5) | 8 =
        // 0xFC08.
        pixel = ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3);
        break;
    case D3DFMT_X1R5G5B5:
    case D3DFMT_A1R5G5B5:
        // X1R5G5B5 also gets the alpha bit written into its unused top bit.
        pixel = ((a >> 7) << 15) | ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3);
        break;
    case D3DFMT_A4R4G4B4:
        pixel = ((a >> 4) << 12) | ((r >> 4) << 8) | ((g >> 4) << 4) | (b >> 4);
        break;
    case D3DFMT_A8:
        pixel = a;
        break;
    default:
        // Other formats get the ARGB value as is, truncated to the pixel size by the loop below.
        pixel = color;
        break;
    }
    for (LONG y = top; y < bottom; ++y) {
        BYTE* row = bits_.data() + size_t(y) * pitch_;
        for (LONG x = left; x < right; ++x) {
            BYTE* p = row + size_t(x) * info.bytesPerPixel;
            // Bytes are written lowest first, so pixel 0xFC08 in a 2-byte format is stored as 08
            // FC.
            for (UINT i = 0; i < info.bytesPerPixel; ++i)
                p[i] = BYTE(pixel >> (8 * i));
        }
    }
    // Advances the generation so renderers upload the filled contents again.
    Touch();
}

HeadlessSurface* AsHeadlessSurface(IDirect3DSurface8* surface) {
    // Null for null or for a surface from another backend.
    return dynamic_cast<HeadlessSurface*>(surface);
}
