/*
 * Implements the headless Direct3D 8 device. Present parameters are checked and filled in, then an
 * implicit back buffer and an optional depth surface are created. Each call works under
 * core_->mutex, which is recursive so guarded methods can call each other, as Reset does with
 * CountResources. Clears and texts go into the current frame and to the optional sink, and Present
 * moves that frame into lastFrame_. The cooperative state goes from Ok to Lost through LoseDevice,
 * from Lost to NotReset through MakeResettable, and back to Ok only through a successful Reset.
 * Resource creation checks arguments against setup_'s caps and format lists, and the test
 * accessors return copies taken under the lock.
 */
#include "platform/d3d8/headless/HeadlessDevice.h"
#include "platform/d3d8/D3D8FormatInfo.h"
#include "platform/d3d8/headless/HeadlessBuffer.h"
#include "platform/d3d8/headless/HeadlessSurface.h"
#include "platform/d3d8/headless/HeadlessTexture.h"
#include <algorithm>
#include <new>

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

// Largest single allocation the backend accepts; bigger requests report out of video memory.
constexpr size_t kMaxResourceBytes = size_t(512) << 20;

// Rounds up to a power of two and stops at 0x80000000 so the shift cannot overflow: 0 and 1 give
// 1, 300 gives 512.
UINT NextPowerOfTwo(UINT v) {
    UINT p = 1;
    while (p < v && p < 0x80000000u)
        p <<= 1;
    return p;
}

} // namespace

// core_ is shared with every resource this device creates. The Direct3D object is AddRef'd here
// and released in the destructor, so it outlives the device.
HeadlessDevice::HeadlessDevice(const HeadlessDeviceSetup& setup, const D3DPRESENT_PARAMETERS& params)
    : core_(std::make_shared<HeadlessDeviceCore>()), setup_(setup), params_(params) {
    if (setup_.direct3D) setup_.direct3D->AddRef();
    CreateImplicitSurfaces();
    SetDefaultState();
}

HeadlessDevice::~HeadlessDevice() {
    {
        // Bindings and implicit surfaces are dropped under the lock, before the reference to the
        // Direct3D object is released.
        Guard lock(core_->mutex);
        UnbindAll();
        ReleaseImplicitSurfaces();
    }
    if (setup_.direct3D) setup_.direct3D->Release();
}

HRESULT HeadlessDevice::Create(const HeadlessDeviceSetup& setup, D3DPRESENT_PARAMETERS* params,
                               IDirect3DDevice8** device) {
    // *device is nulled before anything else, so every failure leaves it null.
    // CheckPresentParameters may write defaults back into the caller's struct.
    if (!device) return D3DERR_INVALIDCALL;
    *device = nullptr;
    HRESULT hr = CheckPresentParameters(setup, params);
    if (FAILED(hr)) return hr;
    try {
        *device = new HeadlessDevice(setup, *params);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return D3D_OK;
}

// Validates and fills in defaults in place, so a caller sees the back-buffer size and format the
// device actually uses.
HRESULT HeadlessDevice::CheckPresentParameters(const HeadlessDeviceSetup& setup, D3DPRESENT_PARAMETERS* p) {
    if (!p) return D3DERR_INVALIDCALL;
    auto has = [](const std::vector<D3DFORMAT>& list, D3DFORMAT f) {
        return std::find(list.begin(), list.end(), f) != list.end();
    };
    // Zero back buffers means one, the default.
    if (p->BackBufferCount == 0) p->BackBufferCount = 1;
    if (p->BackBufferCount > 3) return D3DERR_INVALIDCALL;
    // The range check relies on the swap effects being numbered consecutively from DISCARD to
    // COPY_VSYNC.
    if (p->SwapEffect < D3DSWAPEFFECT_DISCARD || p->SwapEffect > D3DSWAPEFFECT_COPY_VSYNC)
        return D3DERR_INVALIDCALL;
    if (p->MultiSampleType != D3DMULTISAMPLE_NONE && p->MultiSampleType != D3DMULTISAMPLE_2_SAMPLES &&
        p->MultiSampleType != D3DMULTISAMPLE_4_SAMPLES)
        return D3DERR_INVALIDCALL;
    // The device presents into the game window: its own window, else the focus window. Full screen needs one.
    HWND window = p->hDeviceWindow ? p->hDeviceWindow : setup.focusWindow;
    if (window && !IsWindow(window)) return D3DERR_INVALIDCALL;
    if (!p->Windowed && !window) return D3DERR_INVALIDCALL;
    if (p->Windowed) {
        // A windowed device draws in the desktop's format; a zero size takes the window's client area (the
        // desktop's size when there is no window).
        RECT client{0, 0, LONG(setup.desktopMode.Width), LONG(setup.desktopMode.Height)};
        if (window) GetClientRect(window, &client);
        if (p->BackBufferFormat == D3DFMT_UNKNOWN) p->BackBufferFormat = setup.desktopMode.Format;
        if (p->BackBufferWidth == 0) p->BackBufferWidth = UINT(std::max<LONG>(1, client.right - client.left));
        if (p->BackBufferHeight == 0)
            p->BackBufferHeight = UINT(std::max<LONG>(1, client.bottom - client.top));
        if (!has(setup.displayFormats, p->BackBufferFormat)) return D3DERR_INVALIDCALL;
        if (p->BackBufferWidth > 16384 || p->BackBufferHeight > 16384) return D3DERR_INVALIDCALL;
    } else {
        // Full screen needs an exact width, height and format match with a listed mode; the
        // refresh rate is not compared.
        bool listed = std::any_of(setup.modes.begin(), setup.modes.end(), [&](const D3DDISPLAYMODE& m) {
            return m.Width == p->BackBufferWidth && m.Height == p->BackBufferHeight &&
                   m.Format == p->BackBufferFormat;
        });
        if (!listed) return D3DERR_INVALIDCALL;
    }
    if (p->EnableAutoDepthStencil && !has(setup.depthFormats, p->AutoDepthStencilFormat))
        return D3DERR_INVALIDCALL;
    return D3D_OK;
}

bool HeadlessDevice::Supports(const std::vector<D3DFORMAT>& formats, D3DFORMAT format) const {
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

// SetImplicit keeps these two surfaces out of CountResources, so they never block Reset.
void HeadlessDevice::CreateImplicitSurfaces() {
    backBuffer_ = new HeadlessSurface(core_, params_.BackBufferWidth, params_.BackBufferHeight,
                                      params_.BackBufferFormat, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT,
                                      params_.MultiSampleType, true);
    backBuffer_->SetImplicit();
    if (params_.EnableAutoDepthStencil) {
        autoDepth_ = new HeadlessSurface(core_, params_.BackBufferWidth, params_.BackBufferHeight,
                                         params_.AutoDepthStencilFormat, D3DUSAGE_DEPTHSTENCIL,
                                         D3DPOOL_DEFAULT, params_.MultiSampleType, false);
        autoDepth_->SetImplicit();
    }
}

void HeadlessDevice::ReleaseImplicitSurfaces() {
    // Drops the device's own references.
    if (backBuffer_) backBuffer_->Release();
    if (autoDepth_) autoDepth_->Release();
    backBuffer_ = nullptr;
    autoDepth_ = nullptr;
}

HRESULT HeadlessDevice::TestCooperativeLevel() {
    Guard lock(core_->mutex);
    // An injected failure takes precedence over the cooperative state.
    if (FAILED(cooperativeFailure_)) return cooperativeFailure_;
    switch (cooperative_) {
    case Cooperative::Lost:
        return D3DERR_DEVICELOST;
    case Cooperative::NotReset:
        return D3DERR_DEVICENOTRESET;
    case Cooperative::Ok:
        break;
    }
    return D3D_OK;
}

HRESULT HeadlessDevice::Reset(D3DPRESENT_PARAMETERS* presentationParameters) {
    Guard lock(core_->mutex);
    // A lost device cannot reset until MakeResettable moves it to NotReset.
    if (cooperative_ == Cooperative::Lost) return D3DERR_DEVICELOST;
    // From here on the device needs a successful Reset before it draws again.
    cooperative_ = Cooperative::NotReset;
    // An injected failure leaves the device in NotReset.
    if (resetFails_) return D3DERR_NOTAVAILABLE;
    // Every default-pool resource must be gone, and nobody but the device may hold its own surfaces.
    if (CountResources(true) > 0) return D3DERR_INVALIDCALL;
    // The device holds one reference of its own, plus one more while the surface is bound.
    // Example: the back buffer is bound as the render target and the caller still holds it from
    // GetBackBuffer, so RefCount is 3 > 2 and Reset fails.
    ULONG deviceBackRefs = 1 + (state_.renderTarget == backBuffer_ ? 1 : 0);
    if (backBuffer_->RefCount() > deviceBackRefs) return D3DERR_INVALIDCALL;
    if (autoDepth_) {
        ULONG deviceDepthRefs = 1 + (state_.depthStencil == autoDepth_ ? 1 : 0);
        if (autoDepth_->RefCount() > deviceDepthRefs) return D3DERR_INVALIDCALL;
    }
    // The null check comes after the state change, so a null pointer also leaves the device in
    // NotReset.
    if (!presentationParameters) return D3DERR_INVALIDCALL;
    // Checked on a copy, so the caller's struct changes only when the parameters pass.
    D3DPRESENT_PARAMETERS params = *presentationParameters;
    HRESULT hr = CheckPresentParameters(setup_, &params);
    if (FAILED(hr)) return hr;
    *presentationParameters = params;

    // Bindings are dropped before the old surfaces are released, and params_ is replaced before
    // new surfaces are created from it.
    UnbindAll();
    ReleaseImplicitSurfaces();
    params_ = params;
    CreateImplicitSurfaces();
    SetDefaultState();
    // Reset ends any scene that was open.
    inScene_ = false;
    cooperative_ = Cooperative::Ok;
    ++resets_;
    if (setup_.sink) setup_.sink->OnReset(params_);
    return D3D_OK;
}

HRESULT HeadlessDevice::BeginScene() {
    Guard lock(core_->mutex);
    // A nested BeginScene is rejected, as is an EndScene without a BeginScene.
    if (inScene_) return D3DERR_INVALIDCALL;
    inScene_ = true;
    return D3D_OK;
}

HRESULT HeadlessDevice::EndScene() {
    Guard lock(core_->mutex);
    if (!inScene_) return D3DERR_INVALIDCALL;
    inScene_ = false;
    return D3D_OK;
}

HRESULT HeadlessDevice::Present(const RECT*, const RECT*, HWND, const void*) {
    Guard lock(core_->mutex);
    // Fails in both Lost and NotReset.
    if (cooperative_ != Cooperative::Ok) return D3DERR_DEVICELOST;
    ++presents_;
    lastFrame_ = std::move(frame_);
    // frame_ is given a fresh value rather than relying on the moved-from state.
    frame_ = Frame();
    if (setup_.sink) setup_.sink->OnPresent();
    return D3D_OK;
}

HRESULT HeadlessDevice::Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                              DWORD stencil) {
    Guard lock(core_->mutex);
    constexpr DWORD known = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL;
    // Flags must be non-zero and contain only known bits; a non-zero count needs a rect array.
    if (flags == 0 || (flags & ~known) != 0 || (count > 0 && !rects)) return D3DERR_INVALIDCALL;
    // Depth or stencil clears need a depth-stencil surface bound.
    if ((flags & (D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL)) && !state_.depthStencil) return D3DERR_INVALIDCALL;
    // D24S8 is the only format treated as having stencil here.
    if (flags & D3DCLEAR_STENCIL) {
        D3DSURFACE_DESC desc;
        state_.depthStencil->GetDesc(&desc);
        if (desc.Format != D3DFMT_D24S8) return D3DERR_INVALIDCALL;
    }
    // The negated range test also rejects NaN.
    if ((flags & D3DCLEAR_ZBUFFER) && !(z >= 0.0f && z <= 1.0f)) return D3DERR_INVALIDCALL;
    // Bad calls fail even when draws are not recorded; valid ones succeed without a record.
    if (!DrawsRecorded()) return D3D_OK;

    D3D8ClearRecord record;
    record.rects.assign(rects, rects + count);
    record.flags = flags;
    record.color = color;
    record.z = z;
    record.stencil = stencil;
    record.viewport = state_.viewport;
    record.renderTarget = state_.renderTarget;
    record.depthStencil = state_.depthStencil;
    // The target's pixels are filled only when keepsCopies_ is set.
    if ((flags & D3DCLEAR_TARGET) && keepsCopies_) {
        // Clears stay inside the viewport.
        HeadlessSurface* target = AsHeadlessSurface(state_.renderTarget);
        const D3DVIEWPORT8& vp = state_.viewport;
        RECT view{LONG(vp.X), LONG(vp.Y), LONG(vp.X + vp.Width), LONG(vp.Y + vp.Height)};
        // With no rects, the whole viewport is filled.
        if (target && count == 0) target->Fill(&view, color);
        for (DWORD i = 0; target && i < count; ++i) {
            // Each rect is clipped to the viewport: a viewport of 0,0,640,480 turns
            // (-10,20,700,100) into (0,20,640,100).
            RECT r{std::max(view.left, rects[i].x1), std::max(view.top, rects[i].y1),
                   std::min(view.right, rects[i].x2), std::min(view.bottom, rects[i].y2)};
            target->Fill(&r, color);
        }
    }
    // The sink sees the record before it is moved into the frame.
    if (setup_.sink) setup_.sink->OnClear(record);
    frame_.clears.push_back(std::move(record));
    return D3D_OK;
}

HRESULT HeadlessDevice::GetDeviceCaps(D3DCAPS8* caps) {
    if (!caps) return D3DERR_INVALIDCALL;
    *caps = setup_.caps;
    return D3D_OK;
}

HRESULT HeadlessDevice::ResourceManagerDiscardBytes(DWORD) {
    Guard lock(core_->mutex);
    ++discards_; // managed resources stay in memory: there is no video memory to evict them from
    return D3D_OK;
}

HRESULT HeadlessDevice::CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                                           IDirect3DVertexBuffer8** vertexBuffer) {
    if (!vertexBuffer) return D3DERR_INVALIDCALL;
    *vertexBuffer = nullptr;
    D3D8VertexLayout layout;
    // Length must be non-zero and usage may hold only DYNAMIC and WRITEONLY. The pool must be at
    // most SYSTEMMEM (by enum order), and dynamic buffers cannot be managed. An FVF of 0 is
    // accepted; any other FVF must give a layout.
    if (length == 0 || (usage & ~(D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY)) != 0 || pool > D3DPOOL_SYSTEMMEM ||
        ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) ||
        (fvf != 0 && !D3D8LayoutFromFVF(fvf, &layout)))
        return D3DERR_INVALIDCALL;
    // Oversized requests report out of video memory instead of invalid call.
    if (length > kMaxResourceBytes) return D3DERR_OUTOFVIDEOMEMORY;
    try {
        *vertexBuffer = new HeadlessVertexBuffer(core_, length, usage, fvf, pool);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return D3D_OK;
}

HRESULT HeadlessDevice::CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                                          IDirect3DIndexBuffer8** indexBuffer) {
    if (!indexBuffer) return D3DERR_INVALIDCALL;
    *indexBuffer = nullptr;
    // Same checks as for vertex buffers, with a 16- or 32-bit index format in place of the FVF.
    if (length == 0 || (usage & ~(D3DUSAGE_DYNAMIC | D3DUSAGE_WRITEONLY)) != 0 || pool > D3DPOOL_SYSTEMMEM ||
        ((usage & D3DUSAGE_DYNAMIC) && pool == D3DPOOL_MANAGED) ||
        (format != D3DFMT_INDEX16 && format != D3DFMT_INDEX32))
        return D3DERR_INVALIDCALL;
    if (length > kMaxResourceBytes) return D3DERR_OUTOFVIDEOMEMORY;
    try {
        *indexBuffer = new HeadlessIndexBuffer(core_, length, usage, format, pool);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return D3D_OK;
}

HRESULT HeadlessDevice::CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format,
                                      D3DPOOL pool, IDirect3DTexture8** texture) {
    if (!texture) return D3DERR_INVALIDCALL;
    *texture = nullptr;
    if (width == 0 || height == 0 || (usage & ~(D3DUSAGE_RENDERTARGET | D3DUSAGE_DYNAMIC)) != 0 ||
        pool > D3DPOOL_SYSTEMMEM)
        return D3DERR_INVALIDCALL;
    // Render targets exist only in the default pool.
    if ((usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
    // Dynamic textures need the DYNAMICTEXTURES cap and a pool other than managed.
    if ((usage & D3DUSAGE_DYNAMIC) &&
        (pool == D3DPOOL_MANAGED || !(setup_.caps.Caps2 & D3DCAPS2_DYNAMICTEXTURES)))
        return D3DERR_INVALIDCALL;
    const auto& formats =
        (usage & D3DUSAGE_RENDERTARGET) ? setup_.renderTargetFormats : setup_.textureFormats;
    // The format must be in the list for its use (render target or plain) and known to the format
    // table.
    if (!Supports(formats, format) || !GetD3D8FormatInfo(format).known) return D3DERR_INVALIDCALL;
    // Limits apply to the requested size, before any rounding up.
    if (width > setup_.caps.MaxTextureWidth || height > setup_.caps.MaxTextureHeight)
        return D3DERR_INVALIDCALL;
    // A device that needs power-of-two sizes rounds them up; conditional support covers single-level
    // textures.
    bool pow2 = (setup_.caps.TextureCaps & D3DPTEXTURECAPS_POW2) &&
                !((setup_.caps.TextureCaps & D3DPTEXTURECAPS_NONPOW2CONDITIONAL) && levels == 1);
    if (pow2) {
        width = NextPowerOfTwo(width);
        height = NextPowerOfTwo(height);
    }
    UINT full = D3D8FullLevelCount(width, height);
    // Zero levels means the full mip chain.
    if (levels == 0) levels = full;
    if (levels > full) return D3DERR_INVALIDCALL;
    size_t bytes = 0;
    // The size cap covers every level together.
    for (UINT i = 0; i < levels; ++i)
        bytes += D3D8SurfaceBytes(format, D3D8LevelDimension(width, i), D3D8LevelDimension(height, i));
    if (bytes > kMaxResourceBytes) return D3DERR_OUTOFVIDEOMEMORY;
    try {
        *texture = new HeadlessTexture(core_, width, height, levels, usage, format, pool);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    // The sink is given the size after any rounding.
    if (setup_.sink) setup_.sink->OnTextureCreated(*texture, width, height);
    return D3D_OK;
}

HRESULT HeadlessDevice::CreateCubeTexture(UINT edgeLength, UINT levels, DWORD usage, D3DFORMAT format,
                                          D3DPOOL pool, IDirect3DCubeTexture8** cubeTexture) {
    if (!cubeTexture) return D3DERR_INVALIDCALL;
    *cubeTexture = nullptr;
    if (edgeLength == 0 || (usage & ~(D3DUSAGE_RENDERTARGET | D3DUSAGE_DYNAMIC)) != 0 ||
        pool > D3DPOOL_SYSTEMMEM)
        return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_RENDERTARGET) && pool != D3DPOOL_DEFAULT) return D3DERR_INVALIDCALL;
    if ((usage & D3DUSAGE_DYNAMIC) &&
        (pool == D3DPOOL_MANAGED || !(setup_.caps.Caps2 & D3DCAPS2_DYNAMICTEXTURES)))
        return D3DERR_INVALIDCALL;
    const auto& formats =
        (usage & D3DUSAGE_RENDERTARGET) ? setup_.renderTargetFormats : setup_.textureFormats;
    if (!Supports(formats, format) || !GetD3D8FormatInfo(format).known) return D3DERR_INVALIDCALL;
    if (edgeLength > setup_.caps.MaxTextureWidth) return D3DERR_INVALIDCALL;
    // Unlike 2D textures, cubes round up whenever POW2 is set, with no single-level exception.
    if (setup_.caps.TextureCaps & D3DPTEXTURECAPS_POW2) edgeLength = NextPowerOfTwo(edgeLength);
    UINT full = D3D8FullLevelCount(edgeLength, edgeLength);
    if (!(setup_.caps.TextureCaps & D3DPTEXTURECAPS_MIPCUBEMAP)) {
        // Without mip-mapped cube support only single-level cubes exist.
        if (levels > 1) return D3DERR_INVALIDCALL;
        full = 1;
    }
    if (levels == 0) levels = full;
    if (levels > full) return D3DERR_INVALIDCALL;
    size_t bytes = 0;
    for (UINT i = 0; i < levels; ++i) {
        UINT size = D3D8LevelDimension(edgeLength, i);
        // Each level has six faces.
        bytes += 6 * D3D8SurfaceBytes(format, size, size);
    }
    if (bytes > kMaxResourceBytes) return D3DERR_OUTOFVIDEOMEMORY;
    try {
        *cubeTexture = new HeadlessCubeTexture(core_, edgeLength, levels, usage, format, pool);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return D3D_OK;
}

HRESULT HeadlessDevice::CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                                  D3DMULTISAMPLE_TYPE multiSample,
                                                  IDirect3DSurface8** surface) {
    if (!surface) return D3DERR_INVALIDCALL;
    *surface = nullptr;
    // Only the size bounds and the depth-format list are checked; the surface always goes in the
    // default pool.
    if (width == 0 || height == 0 || width > 16384 || height > 16384 ||
        !Supports(setup_.depthFormats, format))
        return D3DERR_INVALIDCALL;
    try {
        *surface = new HeadlessSurface(core_, width, height, format, D3DUSAGE_DEPTHSTENCIL, D3DPOOL_DEFAULT,
                                       multiSample, false);
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    }
    return D3D_OK;
}

void HeadlessDevice::RecordText(const D3D8TextRecord& text) {
    Guard lock(core_->mutex);
    // Texts follow the same recording gate as clears.
    if (!DrawsRecorded()) return;
    if (setup_.sink) setup_.sink->OnText(text);
    frame_.texts.push_back(text);
}

// ---- Test controls and inspection ----

void HeadlessDevice::LoseDevice() {
    Guard lock(core_->mutex);
    cooperative_ = Cooperative::Lost;
}

void HeadlessDevice::MakeResettable() {
    Guard lock(core_->mutex);
    // Has effect only on a lost device; in any other state it does nothing.
    if (cooperative_ == Cooperative::Lost) cooperative_ = Cooperative::NotReset;
}

void HeadlessDevice::SetResetFails(bool fails) {
    Guard lock(core_->mutex);
    resetFails_ = fails;
}

void HeadlessDevice::SetCooperativeFailure(HRESULT result) {
    Guard lock(core_->mutex);
    cooperativeFailure_ = result;
}

// Returns a copy taken under the lock, so the caller can read it while the device keeps drawing.
std::vector<D3D8DrawRecord> HeadlessDevice::FrameDraws() const {
    Guard lock(core_->mutex);
    return frame_.draws;
}

std::vector<D3D8DrawRecord> HeadlessDevice::LastFrameDraws() const {
    Guard lock(core_->mutex);
    return lastFrame_.draws;
}

std::vector<D3D8ClearRecord> HeadlessDevice::FrameClears() const {
    Guard lock(core_->mutex);
    return frame_.clears;
}

std::vector<D3D8ClearRecord> HeadlessDevice::LastFrameClears() const {
    Guard lock(core_->mutex);
    return lastFrame_.clears;
}

std::vector<D3D8TextRecord> HeadlessDevice::FrameTexts() const {
    Guard lock(core_->mutex);
    return frame_.texts;
}

std::vector<D3D8TextRecord> HeadlessDevice::LastFrameTexts() const {
    Guard lock(core_->mutex);
    return lastFrame_.texts;
}

D3D8StateSnapshot HeadlessDevice::State() const {
    Guard lock(core_->mutex);
    return Snapshot();
}

UINT HeadlessDevice::PresentCount() const {
    Guard lock(core_->mutex);
    return presents_;
}

UINT HeadlessDevice::ResetCount() const {
    Guard lock(core_->mutex);
    return resets_;
}

UINT HeadlessDevice::DiscardCount() const {
    Guard lock(core_->mutex);
    return discards_;
}

bool HeadlessDevice::InScene() const {
    Guard lock(core_->mutex);
    return inScene_;
}

D3DPRESENT_PARAMETERS HeadlessDevice::PresentParameters() const {
    Guard lock(core_->mutex);
    return params_;
}

size_t HeadlessDevice::CountResources(bool defaultPoolOnly) const {
    Guard lock(core_->mutex);
    size_t count = 0;
    for (const HeadlessResource* resource : core_->live)
        if (!resource->Implicit() && (!defaultPoolOnly || HeadlessBlocksReset(resource))) ++count;
    return count;
}

size_t HeadlessDevice::LiveResourceCount() const {
    return CountResources(false);
}

size_t HeadlessDevice::DefaultPoolResourceCount() const {
    return CountResources(true);
}

HeadlessDevice* AsHeadlessDevice(IDirect3DDevice8* device) {
    // Null for any device that is not a HeadlessDevice.
    return dynamic_cast<HeadlessDevice*>(device);
}
