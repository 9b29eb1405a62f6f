// Fixed-function state and bindings of the headless device.
#include "platform/d3d8/headless/HeadlessBuffer.h"
#include "platform/d3d8/headless/HeadlessDevice.h"
#include "platform/d3d8/headless/HeadlessSurface.h"
#include "platform/d3d8/headless/HeadlessTexture.h"
#include <bit>

namespace {

using Guard = std::lock_guard<std::recursive_mutex>;

D3DMATRIX Identity() {
    D3DMATRIX m{};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// AddRef comes before Release so that rebinding the object already in the slot never drops its
// last reference in between; either pointer may be null.
template <class T> void Rebind(T*& slot, T* value) {
    if (value) value->AddRef();
    if (slot) slot->Release();
    slot = value;
}

} // namespace

// A null target leaves desc zeroed and gives a 0 by 0 viewport; depth always spans 0 to 1.
D3DVIEWPORT8 HeadlessDevice::FullViewport(IDirect3DSurface8* target) const {
    D3DSURFACE_DESC desc{};
    if (target) target->GetDesc(&desc);
    return D3DVIEWPORT8{0, 0, desc.Width, desc.Height, 0.0f, 1.0f};
}

// Releases every reference the bindings hold: each texture stage, target, depth, stream 0 and the
// indices.
void HeadlessDevice::UnbindAll() {
    for (auto& texture : state_.textures)
        Rebind<IDirect3DBaseTexture8>(texture, nullptr);
    Rebind<IDirect3DSurface8>(state_.renderTarget, nullptr);
    Rebind<IDirect3DSurface8>(state_.depthStencil, nullptr);
    Rebind<HeadlessVertexBuffer>(stream0_, nullptr);
    Rebind<HeadlessIndexBuffer>(indices_, nullptr);
    stream0Stride_ = 0;
    baseVertex_ = 0;
}

// The state a device starts with, and returns to after Reset.
void HeadlessDevice::SetDefaultState() {
    UnbindAll();
    auto& rs = state_.renderStates;
    // Zeroing first means any render state not set below starts at 0; z-testing starts on only
    // when the device has an automatic depth buffer.
    rs.fill(0);
    rs[D3DRS_ZENABLE] = params_.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
    rs[D3DRS_FILLMODE] = D3DFILL_SOLID;
    rs[D3DRS_ZWRITEENABLE] = TRUE;
    rs[D3DRS_SRCBLEND] = D3DBLEND_ONE;
    rs[D3DRS_DESTBLEND] = D3DBLEND_ZERO;
    rs[D3DRS_CULLMODE] = D3DCULL_CCW;
    rs[D3DRS_ZFUNC] = D3DCMP_LESSEQUAL;
    rs[D3DRS_ALPHAFUNC] = D3DCMP_ALWAYS;
    // The slot holds the bit pattern of the float 1.0, since render states carry floats in DWORDs.
    rs[D3DRS_FOGDENSITY] = std::bit_cast<DWORD>(1.0f);
    rs[D3DRS_TEXTUREFACTOR] = 0xFFFFFFFFu;
    rs[D3DRS_LIGHTING] = TRUE;
    rs[D3DRS_COLORVERTEX] = TRUE;
    rs[D3DRS_DIFFUSEMATERIALSOURCE] = D3DMCS_COLOR1;
    rs[D3DRS_SPECULARMATERIALSOURCE] = D3DMCS_COLOR2;
    rs[D3DRS_AMBIENTMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_EMISSIVEMATERIALSOURCE] = D3DMCS_MATERIAL;
    rs[D3DRS_MULTISAMPLEANTIALIAS] = TRUE;
    for (DWORD stage = 0; stage < D3DTSS_STAGE_COUNT; ++stage) {
        auto& ts = state_.stageStates[stage];
        ts.fill(0);
        // Only stage 0 starts with colour and alpha operations enabled; every later stage starts
        // disabled. Stage n reads texture coordinate set n.
        ts[D3DTSS_COLOROP] = stage == 0 ? D3DTOP_MODULATE : D3DTOP_DISABLE;
        ts[D3DTSS_ALPHAOP] = stage == 0 ? D3DTOP_SELECTARG1 : D3DTOP_DISABLE;
        ts[D3DTSS_COLORARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_COLORARG2] = D3DTA_CURRENT;
        ts[D3DTSS_ALPHAARG1] = D3DTA_TEXTURE;
        ts[D3DTSS_ALPHAARG2] = D3DTA_CURRENT;
        ts[D3DTSS_COLORARG0] = D3DTA_CURRENT;
        ts[D3DTSS_RESULTARG] = D3DTA_CURRENT;
        ts[D3DTSS_TEXCOORDINDEX] = stage;
        ts[D3DTSS_ADDRESSU] = ts[D3DTSS_ADDRESSV] = ts[D3DTSS_ADDRESSW] = D3DTADDRESS_WRAP;
        ts[D3DTSS_MAGFILTER] = ts[D3DTSS_MINFILTER] = D3DTEXF_POINT;
        ts[D3DTSS_MIPFILTER] = D3DTEXF_NONE;
        ts[D3DTSS_MAXANISOTROPY] = 1;
        ts[D3DTSS_TEXTURETRANSFORMFLAGS] = D3DTTFF_DISABLE;
    }
    state_.transforms.fill(Identity());
    state_.material = D3DMATERIAL8{};
    // Lights are dropped altogether, enabled or not, while created vertex shader handles in
    // shaders_ are kept, so they remain valid after a Reset though none is bound.
    lights_.clear();
    state_.vertexShader = 0;
    state_.pixelShader = 0;
    // UnbindAll emptied these slots above, so target and depth return to the implicit surfaces;
    // with no automatic depth buffer autoDepth_ is null and depth stays unbound.
    Rebind<IDirect3DSurface8>(state_.renderTarget, backBuffer_);
    Rebind<IDirect3DSurface8>(state_.depthStencil, autoDepth_);
    state_.viewport = FullViewport(backBuffer_);
}

D3D8StateSnapshot HeadlessDevice::Snapshot() const {
    // Lights are appended from the map in ascending index order, disabled ones included, since
    // each slot carries its enabled flag.
    D3D8StateSnapshot snapshot = state_;
    snapshot.lights.clear();
    for (const auto& entry : lights_)
        snapshot.lights.push_back(entry.second);
    return snapshot;
}

HRESULT HeadlessDevice::CreateVertexShader(const DWORD* declaration, const DWORD* function, DWORD* handle,
                                           DWORD /*usage*/) {
    // Fixed-function processing only: a declaration maps the vertex, there is no shader program.
    if (!declaration || !handle || function) return D3DERR_INVALIDCALL;
    D3D8VertexLayout layout;
    if (!D3D8LayoutFromDeclaration(declaration, 64, &layout)) return D3DERR_INVALIDCALL;
    Guard lock(core_->mutex);
    // nextShader_ starts at 1, so handles run 3, 5, 7 and on: always odd, which is how
    // SetVertexShader and CurrentLayout tell them from FVF codes. The argument checks run before
    // the lock since they touch no device state.
    DWORD id = nextShader_++ * 2 + 1;
    shaders_[id] = layout;
    *handle = id;
    return D3D_OK;
}

HRESULT HeadlessDevice::DeleteVertexShader(DWORD handle) {
    Guard lock(core_->mutex);
    if (shaders_.erase(handle) == 0) return D3DERR_INVALIDCALL;
    // With the current shader deleted none is bound, so draws fail in CurrentLayout until another
    // is set.
    if (state_.vertexShader == handle) state_.vertexShader = 0;
    return D3D_OK;
}

HRESULT HeadlessDevice::SetVertexShader(DWORD fvfOrHandle) {
    Guard lock(core_->mutex);
    // Only handles are checked here; an even value is stored unchecked and is only checked as an
    // FVF code when a draw asks CurrentLayout for it.
    if ((fvfOrHandle & 1) && shaders_.find(fvfOrHandle) == shaders_.end()) return D3DERR_INVALIDCALL;
    state_.vertexShader = fvfOrHandle;
    return D3D_OK;
}

HRESULT HeadlessDevice::SetPixelShader(DWORD handle) {
    if (handle != 0) return D3DERR_INVALIDCALL; // no pixel shaders: only the fixed-function stages
    Guard lock(core_->mutex);
    state_.pixelShader = 0;
    return D3D_OK;
}

HRESULT HeadlessDevice::SetStreamSource(UINT streamNumber, IDirect3DVertexBuffer8* streamData, UINT stride) {
    // Only one stream slot is kept: any stream number below MaxStreams rebinds stream0_. A buffer
    // of another backend fails the dynamic_cast and is rejected, while null unbinds and zeroes the
    // stride.
    if (streamNumber >= setup_.caps.MaxStreams) return D3DERR_INVALIDCALL;
    auto* buffer = dynamic_cast<HeadlessVertexBuffer*>(streamData);
    if (streamData && !buffer) return D3DERR_INVALIDCALL;
    Guard lock(core_->mutex);
    Rebind(stream0_, buffer);
    stream0Stride_ = buffer ? stride : 0;
    return D3D_OK;
}

HRESULT HeadlessDevice::SetIndices(IDirect3DIndexBuffer8* indexData, UINT baseVertexIndex) {
    auto* buffer = dynamic_cast<HeadlessIndexBuffer*>(indexData);
    if (indexData && !buffer) return D3DERR_INVALIDCALL;
    Guard lock(core_->mutex);
    Rebind(indices_, buffer);
    // The base vertex is stored even when the indices are unbound.
    baseVertex_ = baseVertexIndex;
    return D3D_OK;
}

HRESULT HeadlessDevice::SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) {
    if (stage >= D3DTSS_STAGE_COUNT) return D3DERR_INVALIDCALL;
    // Any headless resource passes; this cast does not tell textures from other resources.
    if (texture && !dynamic_cast<HeadlessResource*>(texture)) return D3DERR_INVALIDCALL;
    Guard lock(core_->mutex);
    Rebind(state_.textures[stage], texture);
    return D3D_OK;
}

HRESULT HeadlessDevice::SetRenderTarget(IDirect3DSurface8* renderTarget, IDirect3DSurface8* newZStencil) {
    HeadlessSurface* target = AsHeadlessSurface(renderTarget);
    HeadlessSurface* depth = AsHeadlessSurface(newZStencil);
    if ((renderTarget && !target) || (newZStencil && !depth)) return D3DERR_INVALIDCALL;
    Guard lock(core_->mutex);
    // A null target keeps the current one; the depth buffer, when given, must cover the target.
    if (!target) target = AsHeadlessSurface(state_.renderTarget);
    // A surface made without D3DUSAGE_RENDERTARGET cannot be a target, and a null argument fails
    // only when no target is bound.
    if (!target || !(target->Desc().Usage & D3DUSAGE_RENDERTARGET)) return D3DERR_INVALIDCALL;
    // A null newZStencil unbinds depth. A 512 by 512 depth surface is rejected for a 640 by 480
    // target, as 512 is below 640.
    if (depth && (!(depth->Desc().Usage & D3DUSAGE_DEPTHSTENCIL) ||
                  depth->Desc().Width < target->Desc().Width || depth->Desc().Height < target->Desc().Height))
        return D3DERR_INVALIDCALL;
    Rebind<IDirect3DSurface8>(state_.renderTarget, target);
    Rebind<IDirect3DSurface8>(state_.depthStencil, depth);
    // Changing the target resets the viewport to cover all of it, dropping any viewport set
    // before.
    state_.viewport = FullViewport(target);
    return D3D_OK;
}

HRESULT HeadlessDevice::GetRenderTarget(IDirect3DSurface8** renderTarget) {
    if (!renderTarget) return D3DERR_INVALIDCALL;
    Guard lock(core_->mutex);
    *renderTarget = state_.renderTarget;
    // The caller gets its own reference and must release it; with no target bound the call still
    // succeeds with null.
    if (*renderTarget) (*renderTarget)->AddRef();
    return D3D_OK;
}

HRESULT HeadlessDevice::GetDepthStencilSurface(IDirect3DSurface8** zStencilSurface) {
    if (!zStencilSurface) return D3DERR_INVALIDCALL;
    Guard lock(core_->mutex);
    *zStencilSurface = state_.depthStencil;
    // Unlike GetRenderTarget, an unbound depth buffer is an error, with the out pointer left null.
    if (!*zStencilSurface) return D3DERR_NOTFOUND;
    (*zStencilSurface)->AddRef();
    return D3D_OK;
}

HRESULT HeadlessDevice::GetBackBuffer(UINT backBuffer, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** surface) {
    if (!surface) return D3DERR_INVALIDCALL;
    Guard lock(core_->mutex);
    *surface = nullptr;
    // Any index below BackBufferCount is accepted; with a count of 2, indices 0 and 1 both return
    // backBuffer_.
    if (type != D3DBACKBUFFER_TYPE_MONO || backBuffer >= params_.BackBufferCount) return D3DERR_INVALIDCALL;
    // The back buffers share one surface in memory: only the one drawn into is ever looked at.
    backBuffer_->AddRef();
    *surface = backBuffer_;
    return D3D_OK;
}

HRESULT HeadlessDevice::SetRenderState(D3DRENDERSTATETYPE state, DWORD value) {
    if (state >= D3DRS_STATE_COUNT) return D3DERR_INVALIDCALL;
    Guard lock(core_->mutex);
    state_.renderStates[state] = value;
    return D3D_OK;
}

HRESULT HeadlessDevice::SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    if (stage >= D3DTSS_STAGE_COUNT || type >= D3DTSS_STATE_COUNT) return D3DERR_INVALIDCALL;
    Guard lock(core_->mutex);
    state_.stageStates[stage][type] = value;
    return D3D_OK;
}

HRESULT HeadlessDevice::SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) {
    if (state >= D3DTS_STATE_COUNT || !matrix) return D3DERR_INVALIDCALL;
    {
        Guard lock(core_->mutex);
        state_.transforms[state] = *matrix;
    }
    // Only projection changes reach the sink, after the guard's scope has ended, so unlike OnDraw
    // this runs without the device mutex held.
    if (state == D3DTS_PROJECTION && setup_.sink) setup_.sink->OnProjection(*matrix);
    return D3D_OK;
}

HRESULT HeadlessDevice::GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) {
    if (state >= D3DTS_STATE_COUNT || !matrix) return D3DERR_INVALIDCALL;
    Guard lock(core_->mutex);
    *matrix = state_.transforms[state];
    return D3D_OK;
}

HRESULT HeadlessDevice::SetViewport(const D3DVIEWPORT8* viewport) {
    if (!viewport) return D3DERR_INVALIDCALL;
    Guard lock(core_->mutex);
    // The viewport must lie inside the render target, depth within [0, 1].
    D3DVIEWPORT8 full = FullViewport(state_.renderTarget);
    const D3DVIEWPORT8& v = *viewport;
    // X is first checked to lie within the target, then Width is compared with the room left after
    // X, so X plus Width is never formed and cannot wrap: on a 640-wide target, X 600 and Width 50
    // fail as 50 exceeds 40. The negated depth tests also reject NaN.
    if (v.Width == 0 || v.Height == 0 || v.X > full.Width || v.Y > full.Height ||
        v.Width > full.Width - v.X || v.Height > full.Height - v.Y || !(v.MinZ >= 0.0f && v.MinZ <= 1.0f) ||
        !(v.MaxZ >= 0.0f && v.MaxZ <= 1.0f))
        return D3DERR_INVALIDCALL;
    state_.viewport = v;
    return D3D_OK;
}

HRESULT HeadlessDevice::GetViewport(D3DVIEWPORT8* viewport) {
    if (!viewport) return D3DERR_INVALIDCALL;
    Guard lock(core_->mutex);
    *viewport = state_.viewport;
    return D3D_OK;
}

HRESULT HeadlessDevice::SetMaterial(const D3DMATERIAL8* material) {
    if (!material) return D3DERR_INVALIDCALL;
    Guard lock(core_->mutex);
    state_.material = *material;
    return D3D_OK;
}

HRESULT HeadlessDevice::SetLight(DWORD index, const D3DLIGHT8* light) {
    if (!light || light->Type < D3DLIGHT_POINT || light->Type > D3DLIGHT_DIRECTIONAL)
        return D3DERR_INVALIDCALL;
    Guard lock(core_->mutex);
    // operator[] creates the slot on first use and otherwise overwrites only the light, so an
    // existing slot keeps its enabled flag.
    D3D8LightSlot& slot = lights_[index];
    slot.index = index;
    slot.light = *light;
    return D3D_OK;
}

HRESULT HeadlessDevice::LightEnable(DWORD index, BOOL enable) {
    Guard lock(core_->mutex);
    // Disabling a light never set also creates the default light, left disabled.
    auto found = lights_.find(index);
    if (found == lights_.end()) {
        // Enabling a light never set gives the default light: white, directional, along +z.
        D3D8LightSlot slot;
        slot.index = index;
        slot.light.Type = D3DLIGHT_DIRECTIONAL;
        slot.light.Diffuse = {1.0f, 1.0f, 1.0f, 0.0f};
        slot.light.Direction = {0.0f, 0.0f, 1.0f};
        found = lights_.emplace(index, slot).first;
    }
    found->second.enabled = enable != FALSE;
    return D3D_OK;
}
