/*
 * Holds the process-wide choice of Direct3D 8 backend and routes the global entry points through
 * it. The choice is a pointer in an atomic. It is either installed explicitly or picked on first
 * use from whether a desktop window backend exists, and tests can clear it. The two device hints
 * dispatch on the concrete device type, so devices of any other type ignore them.
 */
#include "platform/d3d8/D3D8Backend.h"
#include "platform/d3d8/headless/HeadlessDirect3D.h"
#include "platform/d3d8/gl/GlDevice.h"
#include "platform/d3d8/gl/GlDirect3D.h"
#include "platform/d3d8/headless/HeadlessDevice.h"
#include "platform/sdl/SdlWindowBackend.h"
#include <atomic>

namespace {

// Static function table for the headless backend. SetD3D8Backend also installs it when passed
// null.
const D3D8Backend kHeadless{HeadlessDirect3DCreate8, HeadlessQueryLocalVideoMemory};
// Null until chosen: the OpenGL backend when the desktop window backend runs, else the headless one.
std::atomic<const D3D8Backend*> g_Backend{nullptr};

} // namespace

void SetD3D8Backend(const D3D8Backend* backend) {
    g_Backend.store(backend ? backend : &kHeadless, std::memory_order_release);
}

const D3D8Backend& GetD3D8Backend() {
    if (const D3D8Backend* chosen = g_Backend.load(std::memory_order_acquire)) return *chosen;
    // If two threads race here, the compare-exchange lets only the first fallback stick. The
    // reload then returns whichever pointer won, so every caller sees the same backend.
    const D3D8Backend* fallback = GetSdlWindowBackend() ? &OpenGlD3D8Backend() : &kHeadless;
    const D3D8Backend* expected = nullptr;
    g_Backend.compare_exchange_strong(expected, fallback, std::memory_order_acq_rel);
    return *g_Backend.load(std::memory_order_acquire);
}

void ResetD3D8BackendForTests() {
    g_Backend.store(nullptr, std::memory_order_release);
}

IDirect3D8* Direct3DCreate8(UINT sdkVersion) {
    return GetD3D8Backend().create(sdkVersion);
}

HRESULT D3D8QueryLocalVideoMemory(DWORD* total, DWORD* free) {
    return GetD3D8Backend().queryLocalVideoMemory(total, free);
}

void D3D8SetAnisotropyLimit(IDirect3DDevice8* device, DWORD limit) {
    if (GlDevice* gl = AsGlDevice(device)) {
        gl->Renderer().SetAnisotropyLimit(limit);
        gl->Inner().SetAnisotropyLimit(limit);
    } else if (HeadlessDevice* headless = AsHeadlessDevice(device)) {
        headless->SetAnisotropyLimit(limit);
    }
}

void D3D8FrameWillNotRepeat(IDirect3DDevice8* device) {
    if (GlDevice* gl = AsGlDevice(device)) gl->Renderer().FrameWillNotRepeat();
}
