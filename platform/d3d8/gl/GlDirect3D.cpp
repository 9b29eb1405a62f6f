/*
 * Builds the OpenGL backend's IDirect3D8 object. A configuration builder copies the default
 * headless configuration and changes only the first adapter: its driver strings, its vendor and
 * device ids, and, when an SDL window backend is present, the desktop's display modes. GlDirect3D
 * holds a HeadlessDirect3D built from that configuration and passes every adapter query to it,
 * changing only the filter caps that GetDeviceCaps reports. CreateDevice makes a GL renderer on
 * the device's SDL window or on a surfaceless context. It then builds a separate headless Direct3D
 * object whose sink is that renderer, creates the headless device through it and wraps the result
 * in a GlDevice.
 */
#include "platform/d3d8/gl/GlDirect3D.h"
#include "platform/AdapterInfo.h"
#include "platform/ComObject.h"
#include "platform/d3d8/gl/GlDevice.h"
#include "platform/d3d8/headless/HeadlessDirect3D.h"
#include "platform/sdl/SdlWindowBackend.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cstring>
#include <vector>
#include <new>

namespace {

// This runs once when GlDirect3D is constructed and again on every CreateDevice, so each call asks
// again for the adapter identity and the display modes.
HeadlessD3D8Config OpenGlConfiguration() {
    HeadlessD3D8Config config = DefaultHeadlessConfiguration();
    HeadlessAdapterConfig& adapter = config.adapters[0];
    std::strcpy(adapter.identifier.Driver, "dravo-opengl");
    std::strcpy(adapter.identifier.Description, "OpenGL (Mesa)");
    // The configuration reader asks the same source for the adapter's identity.
    uint32_t vendor = 0, device = 0;
    // vendor and device are zeroed first, so the identifier holds 0 for any value the call leaves
    // unwritten. identifierReadable records what the call returned.
    adapter.identifierReadable = GetDefaultAdapterIdentifier(&vendor, &device);
    adapter.identifier.VendorId = vendor;
    adapter.identifier.DeviceId = device;
    // On a desktop the display's own modes are the full-screen choices, in both colour depths.
    SDL_DisplayMode desktop;
    // With no SDL window backend, or when SDL cannot report display 0's desktop mode, the default
    // configuration's desktop mode and mode list stay in place.
    if (GetSdlWindowBackend() && SDL_GetDesktopDisplayMode(0, &desktop) == 0) {
        // The desktop mode is always given as X8R8G8B8, whatever pixel format SDL reports.
        adapter.desktopMode = {UINT(desktop.w), UINT(desktop.h), UINT(desktop.refresh_rate), D3DFMT_X8R8G8B8};
        std::vector<D3DDISPLAYMODE> modes;
        // The format loop is the outer loop, so every R5G6B5 mode comes before every X8R8G8B8
        // mode. For example, 1920x1080 and 1280x720 give four entries: both sizes in 16-bit, then
        // both in 32-bit.
        for (D3DFORMAT format : {D3DFMT_R5G6B5, D3DFMT_X8R8G8B8}) {
            for (int i = 0, n = SDL_GetNumDisplayModes(0); i < n; ++i) {
                SDL_DisplayMode m;
                if (SDL_GetDisplayMode(0, i, &m) != 0 || m.w <= 0 || m.h <= 0) continue;
                D3DDISPLAYMODE mode{UINT(m.w), UINT(m.h), UINT(m.refresh_rate), format};
                // Duplicates are judged by width, height and format, not by refresh rate. If SDL
                // lists 1920x1080 at two rates, only the first one listed is kept for each format.
                bool known = std::any_of(modes.begin(), modes.end(), [&](const D3DDISPLAYMODE& k) {
                    return k.Width == mode.Width && k.Height == mode.Height && k.Format == format;
                });
                if (!known) modes.push_back(mode);
            }
        }
        // If every SDL query failed, the list is empty and the default modes are kept, so the
        // adapter never reports zero modes.
        if (!modes.empty()) adapter.modes = modes;
    }
    config.videoMemoryTotal = kOpenGlVideoMemory;
    // With the header's 256 MiB total, this reports 256 − 16 = 240 MiB free.
    config.videoMemoryFree = kOpenGlVideoMemory - (16u << 20);
    return config;
}

// Only the texture filter caps and the maximum anisotropy are overwritten. All other caps stay as
// the headless configuration set them.
void SetFilterCaps(D3DCAPS8* caps, const GlFilterCaps& filter) {
    caps->TextureFilterCaps = filter.textureFilterCaps;
    caps->MaxAnisotropy = filter.maxAnisotropy;
}

// Forwards the adapter queries to a headless Direct3D object and makes OpenGL devices.
class GlDirect3D final : public ComObject<IDirect3D8> {
public:
    // inner_ is created here holding one reference. The destructor releases it.
    GlDirect3D() : inner_(new HeadlessDirect3D(OpenGlConfiguration())) {}

    UINT GetAdapterCount() override { return inner_->GetAdapterCount(); }
    HRESULT GetAdapterIdentifier(UINT adapter, DWORD flags, D3DADAPTER_IDENTIFIER8* identifier) override {
        return inner_->GetAdapterIdentifier(adapter, flags, identifier);
    }
    UINT GetAdapterModeCount(UINT adapter) override { return inner_->GetAdapterModeCount(adapter); }
    HRESULT EnumAdapterModes(UINT adapter, UINT mode, D3DDISPLAYMODE* displayMode) override {
        return inner_->EnumAdapterModes(adapter, mode, displayMode);
    }
    HRESULT GetAdapterDisplayMode(UINT adapter, D3DDISPLAYMODE* displayMode) override {
        return inner_->GetAdapterDisplayMode(adapter, displayMode);
    }
    HRESULT CheckDeviceType(UINT adapter, D3DDEVTYPE type, D3DFORMAT displayFormat,
                            D3DFORMAT backBufferFormat, BOOL windowed) override {
        return inner_->CheckDeviceType(adapter, type, displayFormat, backBufferFormat, windowed);
    }
    HRESULT CheckDeviceFormat(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat, DWORD usage,
                              D3DRESOURCETYPE resourceType, D3DFORMAT checkFormat) override {
        return inner_->CheckDeviceFormat(adapter, type, adapterFormat, usage, resourceType, checkFormat);
    }
    HRESULT CheckDepthStencilMatch(UINT adapter, D3DDEVTYPE type, D3DFORMAT adapterFormat,
                                   D3DFORMAT renderTargetFormat, D3DFORMAT depthStencilFormat) override {
        return inner_->CheckDepthStencilMatch(adapter, type, adapterFormat, renderTargetFormat,
                                              depthStencilFormat);
    }
    // The filter caps are replaced only on success, because on failure caps may not have been
    // filled. Devices report their own renderer's filter caps instead; see CreateDevice.
    HRESULT GetDeviceCaps(UINT adapter, D3DDEVTYPE type, D3DCAPS8* caps) override {
        HRESULT hr = inner_->GetDeviceCaps(adapter, type, caps);
        if (SUCCEEDED(hr)) SetFilterCaps(caps, KnownGlFilterCaps());
        return hr;
    }
    HRESULT CreateDevice(UINT adapter, D3DDEVTYPE type, HWND focusWindow, DWORD behaviorFlags,
                         D3DPRESENT_PARAMETERS* params, IDirect3DDevice8** returnedDevice) override {
        // The out pointer is checked and cleared before params is checked, so on every later
        // failure the caller sees a null device.
        if (!returnedDevice) return D3DERR_INVALIDCALL;
        *returnedDevice = nullptr;
        if (!params) return D3DERR_INVALIDCALL;
        // hDeviceWindow takes precedence, and focusWindow is the fallback. The chosen handle is
        // also the one passed to GlDevice.
        HWND window = params->hDeviceWindow ? params->hDeviceWindow : focusWindow;
        SdlWindowBackend* sdl = GetSdlWindowBackend();
        // When there is no backend, no window handle, or the backend does not map the handle,
        // sdlWindow is null and a surfaceless EGL context is used.
        SDL_Window* sdlWindow = sdl && window ? sdl->SdlWindow(window) : nullptr;
        std::unique_ptr<GlRenderer> renderer =
            GlRenderer::Create(sdlWindow ? CreateSdlGlContext(sdlWindow) : CreateSurfacelessGlContext());
        // A null renderer, whatever the cause, fails the call before any headless object is made.
        if (!renderer) return D3DERR_NOTAVAILABLE;
        // A headless device per OpenGL device, reporting to its renderer.
        HeadlessD3D8Config config = OpenGlConfiguration();
        config.sink = renderer.get();
        // The device reports the filtering of the driver it draws with.
        SetFilterCaps(&config.hal.caps, renderer->FilterCaps());
        SetFilterCaps(&config.ref.caps, renderer->FilterCaps());
        // On allocation failure the renderer is freed when its unique_ptr leaves scope.
        HeadlessDirect3D* maker = new (std::nothrow) HeadlessDirect3D(config);
        if (!maker) return E_OUTOFMEMORY;
        IDirect3DDevice8* inner = nullptr;
        HRESULT hr = maker->CreateDevice(adapter, type, focusWindow, behaviorFlags, params, &inner);
        // The reference is released whether or not CreateDevice succeeded, so a failed creation
        // leaves no reference held here.
        maker->Release(); // the device keeps its maker alive
        if (FAILED(hr)) return hr;
        // On success the renderer's ownership moves into the GlDevice. If that allocation fails,
        // the headless device is released and the renderer is freed at scope exit.
        GlDevice* device = new (std::nothrow) GlDevice(inner, std::move(renderer), window);
        if (!device) {
            inner->Release();
            return E_OUTOFMEMORY;
        }
        *returnedDevice = device;
        return D3D_OK;
    }

private:
    // Drops the single reference to inner_ taken in the constructor.
    ~GlDirect3D() override { inner_->Release(); }
    HeadlessDirect3D* inner_;
};

} // namespace

// Any SDK version other than the one this build was compiled against gets null, as does a failed
// allocation.
IDirect3D8* OpenGlDirect3DCreate8(UINT sdkVersion) {
    if (sdkVersion != D3D_SDK_VERSION) return nullptr;
    return new (std::nothrow) GlDirect3D();
}

// Reports the same figures as the configuration without building one. Either pointer may be null,
// and that value is then skipped.
HRESULT OpenGlQueryLocalVideoMemory(DWORD* total, DWORD* free) {
    if (total) *total = kOpenGlVideoMemory;
    if (free) *free = kOpenGlVideoMemory - (16u << 20);
    return S_OK;
}

// The record is a function-local static, built on the first call, so every caller gets the same
// object.
const D3D8Backend& OpenGlD3D8Backend() {
    static const D3D8Backend backend{OpenGlDirect3DCreate8, OpenGlQueryLocalVideoMemory};
    return backend;
}
