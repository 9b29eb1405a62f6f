// The DirectDraw object and its system-memory surfaces.
#include "platform/ComObject.h"
#include "platform/media/DDraw.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <vector>

namespace {

// The largest edge. At 8192x8192 and 4 bytes a pixel, the pixels take 256 MiB.
constexpr DWORD kMaxEdge = 8192;
constexpr DWORD kRequiredFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
constexpr DWORD kCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;

// Pixels are 4 bytes each, with packed rows of width*4 bytes, and start zeroed. Lock hands out a
// copy of the stored description that points into the pixel vector; one flag allows a single lock
// at a time.
class DDrawSurface final : public ComObject<IDirectDrawSurface, IID_IDirectDrawSurface> {
public:
    DDrawSurface(DWORD width, DWORD height, const DDSURFACEDESC& desc) : width_(width), height_(height) {
        desc_ = desc;
        desc_.dwFlags = kRequiredFlags | DDSD_PITCH;
        desc_.lPitch = LONG(width * 4);
        desc_.lpSurface = nullptr;
        // Of the caller's pixel-format flags, only DDPF_RGB is kept.
        desc_.ddpfPixelFormat.dwFlags &= DDPF_RGB;
        pixels_.assign(size_t(width) * height * 4, 0);
    }

    // An empty or out-of-bounds rectangle gives DDERR_INVALIDRECT. For a 640-wide surface and a
    // rectangle at left 10, top 2, lpSurface is 2*640*4+10*4 = 5160 bytes in, and lPitch stays the
    // full row.
    HRESULT Lock(RECT* rect, DDSURFACEDESC* desc, DWORD, HANDLE) override {
        if (!desc || desc->dwSize != sizeof(DDSURFACEDESC)) return DDERR_INVALIDPARAMS;
        RECT r{0, 0, LONG(width_), LONG(height_)};
        if (rect) {
            if (rect->left < 0 || rect->top < 0 || rect->right > LONG(width_) ||
                rect->bottom > LONG(height_) || rect->left >= rect->right || rect->top >= rect->bottom)
                return DDERR_INVALIDRECT;
            r = *rect;
        }
        std::lock_guard lock(mutex_);
        // Flags and event are ignored, so a second lock fails at once rather than waiting.
        if (locked_) return DDERR_SURFACEBUSY;
        locked_ = true;
        *desc = desc_;
        desc->dwFlags |= DDSD_LPSURFACE;
        desc->dwWidth = DWORD(r.right - r.left);
        desc->dwHeight = DWORD(r.bottom - r.top);
        desc->lpSurface = pixels_.data() + size_t(r.top) * width_ * 4 + size_t(r.left) * 4;
        return DD_OK;
    }

    // The pointer is ignored; the call just clears the lock flag.
    HRESULT Unlock(void*) override {
        std::lock_guard lock(mutex_);
        if (!locked_) return DDERR_NOTLOCKED;
        locked_ = false;
        return DD_OK;
    }

    // Gives the whole pixel buffer without checking or setting the lock flag.
    void Bits(uint8_t** bits, int32_t* pitch, DWORD* width, DWORD* height) {
        *bits = pixels_.data();
        *pitch = int32_t(width_ * 4);
        *width = width_;
        *height = height_;
    }

private:
    DWORD width_, height_;
    DDSURFACEDESC desc_{};
    std::vector<uint8_t> pixels_;
    std::mutex mutex_;
    bool locked_ = false;
};

// Checks a description against the one kind of surface there is.
HRESULT CheckDescription(const DDSURFACEDESC& d) {
    if ((d.dwFlags & kRequiredFlags) != kRequiredFlags) return DDERR_INVALIDPARAMS;
    if (d.ddsCaps.dwCaps != kCaps) return DDERR_INVALIDCAPS;
    const DDPIXELFORMAT& f = d.ddpfPixelFormat;
    // Any alpha flag is refused, as is any layout other than 8 bits each of red, green and blue in
    // a 32-bit pixel.
    if (f.dwSize != sizeof(DDPIXELFORMAT) || (f.dwFlags & ~DDPF_ALPHAPIXELS) != DDPF_RGB ||
        (f.dwFlags & DDPF_ALPHAPIXELS) || f.dwRGBBitCount != 32 || f.dwRBitMask != 0xFF0000 ||
        f.dwGBitMask != 0xFF00 || f.dwBBitMask != 0xFF)
        return DDERR_INVALIDPIXELFORMAT;
    if (d.dwWidth == 0 || d.dwHeight == 0 || d.dwWidth > kMaxEdge || d.dwHeight > kMaxEdge)
        return DDERR_INVALIDPARAMS;
    return DD_OK;
}

class DirectDrawObject final : public ComObject<IDirectDraw, IID_IDirectDraw> {
public:
    // Only DDSCL_NORMAL is accepted; the window is not used.
    HRESULT SetCooperativeLevel(HWND, DWORD flags) override {
        if (flags != DDSCL_NORMAL) return DDERR_INVALIDPARAMS;
        levelSet_.store(true);
        return DD_OK;
    }

    // Checks run in order: parameters, then cooperative level, then the description.
    HRESULT CreateSurface(DDSURFACEDESC* desc, IDirectDrawSurface** surface, IUnknown* outer) override {
        if (!surface) return DDERR_INVALIDPARAMS;
        *surface = nullptr;
        if (!desc || desc->dwSize != sizeof(DDSURFACEDESC) || outer) return DDERR_INVALIDPARAMS;
        if (!levelSet_.load()) return DDERR_NOCOOPERATIVELEVELSET;
        const HRESULT hr = CheckDescription(*desc);
        if (FAILED(hr)) return hr;
        // Plain new is used so that a bad_alloc thrown by the pixel vector inside the constructor
        // is also turned into DDERR_OUTOFMEMORY.
        try {
            *surface = new DDrawSurface(desc->dwWidth, desc->dwHeight, *desc);
        } catch (const std::bad_alloc&) {
            return DDERR_OUTOFMEMORY;
        }
        return DD_OK;
    }

private:
    std::atomic<bool> levelSet_{false};
};

} // namespace

// Only the default device: a non-null device or outer gives DDERR_INVALIDPARAMS.
HRESULT DirectDrawCreate(GUID* device, IDirectDraw** directDraw, IUnknown* outer) {
    if (!directDraw) return DDERR_INVALIDPARAMS;
    *directDraw = nullptr;
    if (device || outer) return DDERR_INVALIDPARAMS;
    *directDraw = new (std::nothrow) DirectDrawObject();
    return *directDraw ? DD_OK : DDERR_OUTOFMEMORY;
}

// Surfaces made by other implementations fail the cast and leave the outputs unwritten.
bool DirectDrawSurfaceBits(IDirectDrawSurface* surface, uint8_t** bits, int32_t* pitch, DWORD* width,
                           DWORD* height) {
    auto* s = dynamic_cast<DDrawSurface*>(surface);
    if (!s) return false;
    s->Bits(bits, pitch, width, height);
    return true;
}
