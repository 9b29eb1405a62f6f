// The primary video stream of a multimedia stream, and its samples on DirectDraw surfaces.
#include "platform/ComObject.h"
#include "platform/media/StreamCore.h"

#include <new>

namespace {

// A sample bound to one surface of this layer and one frame-sized rectangle on it, both checked by
// CreateSample. It references the stream and the surface until it is destroyed.
class DDrawStreamSample final
    : public ComObject<IDirectDrawStreamSample, IID_IStreamSample, IID_IDirectDrawStreamSample> {
public:
    DDrawStreamSample(std::shared_ptr<StreamCore> core, IMediaStream* stream, IDirectDrawSurface* surface,
                      const RECT& rect)
        : core_(std::move(core)), stream_(stream), surface_(surface), rect_(rect) {
        stream_->AddRef();
        surface_->AddRef();
    }

    HRESULT GetMediaStream(IMediaStream** mediaStream) override {
        if (!mediaStream) return E_INVALIDARG;
        stream_->AddRef();
        *mediaStream = stream_;
        return S_OK;
    }

    // The core lock is held through both the state check and the frame copy. The result of
    // DirectDrawSurfaceBits is not checked because CreateSample only builds samples on surfaces it
    // accepted.
    HRESULT Update(DWORD flags, HANDLE event, void* apcFunction, uintptr_t) override {
        std::lock_guard lock(core_->mutex);
        const HRESULT ok = core_->CanUpdate(flags, event, apcFunction);
        if (FAILED(ok)) return ok;
        uint8_t* bits = nullptr;
        int32_t pitch = 0;
        DWORD w = 0, h = 0;
        DirectDrawSurfaceBits(surface_, &bits, &pitch, &w, &h);
        return core_->UpdateVideo(bits, pitch, rect_);
    }

private:
    ~DDrawStreamSample() override {
        surface_->Release();
        stream_->Release();
    }

    std::shared_ptr<StreamCore> core_;
    IMediaStream* stream_;
    IDirectDrawSurface* surface_;
    RECT rect_;
};

class DDrawMediaStream final
    : public ComObject<IDirectDrawMediaStream, IID_IMediaStream, IID_IDirectDrawMediaStream> {
public:
    explicit DDrawMediaStream(std::shared_ptr<StreamCore> core) : core_(std::move(core)) {}

    // Both descriptions get the same answer: 32-bit RGB, offscreen in system memory, at the file's
    // frame size. If desired has a wrong dwSize, current has already been filled when E_INVALIDARG
    // returns.
    HRESULT GetFormat(DDSURFACEDESC* current, void** palette, DDSURFACEDESC* desired, DWORD* flags) override {
        if (palette) *palette = nullptr;
        if (flags) *flags = 0;
        std::lock_guard lock(core_->mutex);
        if (!core_->file || core_->released) return MS_E_NOSTREAM;
        for (DDSURFACEDESC* d : {current, desired}) {
            if (!d) continue;
            if (d->dwSize != sizeof(DDSURFACEDESC)) return E_INVALIDARG;
            *d = DDSURFACEDESC{};
            d->dwSize = sizeof(DDSURFACEDESC);
            d->dwFlags = DDSD_CAPS | DDSD_WIDTH | DDSD_HEIGHT | DDSD_PIXELFORMAT;
            d->dwWidth = DWORD(core_->file->Info().width);
            d->dwHeight = DWORD(core_->file->Info().height);
            d->ddpfPixelFormat = {sizeof(DDPIXELFORMAT), DDPF_RGB, 0, 32, 0xFF0000, 0xFF00, 0xFF, 0};
            d->ddsCaps.dwCaps = DDSCAPS_OFFSCREENPLAIN | DDSCAPS_SYSTEMMEMORY;
        }
        return S_OK;
    }

    // The rectangle must be exactly one frame in size and lie inside the surface.
    HRESULT CreateSample(IDirectDrawSurface* surface, const RECT* rect, DWORD,
                         IDirectDrawStreamSample** sample) override {
        if (!sample) return E_INVALIDARG;
        *sample = nullptr;
        std::lock_guard lock(core_->mutex);
        if (!core_->file || core_->released) return MS_E_NOSTREAM;
        uint8_t* bits = nullptr;
        int32_t pitch = 0;
        DWORD w = 0, h = 0;
        // Only surfaces of this layer; the caller's own surface memory is out of reach.
        if (!surface || !DirectDrawSurfaceBits(surface, &bits, &pitch, &w, &h)) return MS_E_INCOMPATIBLE;
        const MediaFileInfo& info = core_->file->Info();
        // Without a rectangle the frame sits at the origin. For a 320x240 video on a 640x480
        // surface, {100,50,420,290} is accepted, but {0,0,640,480} is rejected because its width
        // is not 320.
        const RECT r = rect ? *rect : RECT{0, 0, info.width, info.height};
        // The rectangle holds a whole frame and lies inside the surface.
        if (r.left < 0 || r.top < 0 || r.right - r.left != info.width || r.bottom - r.top != info.height ||
            r.right > LONG(w) || r.bottom > LONG(h))
            return DDERR_INVALIDRECT;
        *sample = new (std::nothrow) DDrawStreamSample(core_, this, surface, r);
        return *sample ? S_OK : E_OUTOFMEMORY;
    }

private:
    std::shared_ptr<StreamCore> core_;
};

} // namespace

// Null when allocation fails.
IDirectDrawMediaStream* NewDDrawMediaStream(std::shared_ptr<StreamCore> core) {
    return new (std::nothrow) DDrawMediaStream(std::move(core));
}
