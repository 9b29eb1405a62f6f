#include "platform/d3d8/gl/GlDevice.h"
#include "platform/d3d8/gl/GlVideoFrame.h"
#include "platform/d3d8/headless/HeadlessDevice.h"
#include "platform/sdl/SdlWindowBackend.h"

GlDevice::GlDevice(IDirect3DDevice8* inner, std::unique_ptr<GlRenderer> renderer, HWND window)
    : inner_(inner), renderer_(std::move(renderer)), window_(window) {
    // The renderer draws from the device's buffers and reads the back buffer back from the GPU when it is
    // asked for, so the device need not fill cleared surfaces in memory nor copy the vertices of draws.
    Inner().SetKeepsCopies(false);
    Configure();
    GlRegisterWindowRenderer(window_, renderer_.get());
}

GlDevice::~GlDevice() {
    // The headless device may outlive this wrapper through resources it keeps; it must not report to the
    // renderer any more, so the renderer goes only after the device has gone.
    GlUnregisterWindowRenderer(window_, renderer_.get());
    inner_->Release();
    renderer_.reset();
}

HeadlessDevice& GlDevice::Inner() {
    return *AsHeadlessDevice(inner_);
}

void GlDevice::Configure() {
    IDirect3DSurface8* back = nullptr;
    inner_->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back);
    IDirect3DSurface8* depth = nullptr;
    inner_->GetDepthStencilSurface(&depth);
    renderer_->Configure(Inner().PresentParameters(), back);
    renderer_->SetDepthStencil(depth);
    // The device holds its own surfaces; the renderer only names them.
    if (back) back->Release();
    if (depth) depth->Release();
}

bool GlDevice::WindowMinimised() const {
    if (forcedMinimised_.load()) return true;
    SdlWindowBackend* sdl = GetSdlWindowBackend();
    return sdl && sdl->Minimised(window_);
}

void GlDevice::FollowWindow() {
    const bool fullScreen = !Inner().PresentParameters().Windowed;
    if (!lost_ && fullScreen && WindowMinimised()) {
        Inner().LoseDevice();
        lost_ = true;
    } else if (lost_ && !WindowMinimised()) {
        Inner().MakeResettable();
        lost_ = false;
    }
}

HRESULT GlDevice::TestCooperativeLevel() {
    FollowWindow();
    return inner_->TestCooperativeLevel();
}

HRESULT GlDevice::Reset(D3DPRESENT_PARAMETERS* presentationParameters) {
    FollowWindow();
    // Records held for a repeated frame keep references that a Reset does not allow.
    renderer_->ForgetFrames();
    HRESULT hr = inner_->Reset(presentationParameters);
    if (SUCCEEDED(hr)) Configure();
    return hr;
}

HRESULT GlDevice::Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                          const void* dirtyRegion) {
    FollowWindow();
    return inner_->Present(sourceRect, destRect, destWindowOverride, dirtyRegion);
}

HRESULT GlDevice::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                        DWORD stencil) {
    IDirect3DSurface8* depth = nullptr;
    inner_->GetDepthStencilSurface(&depth);
    renderer_->SetDepthStencil(depth);
    if (depth) depth->Release();
    return inner_->Clear(count, rects, flags, color, z, stencil);
}

HRESULT GlDevice::SetRenderTarget(IDirect3DSurface8* renderTarget, IDirect3DSurface8* newZStencil) {
    HRESULT hr = inner_->SetRenderTarget(renderTarget, newZStencil);
    if (SUCCEEDED(hr)) renderer_->SetDepthStencil(newZStencil);
    return hr;
}

HRESULT GlDevice::GetBackBuffer(UINT backBuffer, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** surface) {
    HRESULT hr = inner_->GetBackBuffer(backBuffer, type, surface);
    if (SUCCEEDED(hr) && *surface) renderer_->ReadBack(*surface);
    return hr;
}

void GlDevice::RecordText(const D3D8TextRecord& text) {
    Inner().RecordText(text);
}

GlDevice* AsGlDevice(IDirect3DDevice8* device) {
    return dynamic_cast<GlDevice*>(device);
}
