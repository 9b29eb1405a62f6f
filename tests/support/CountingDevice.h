/*
 * Each override either forwards its call unchanged to the inner device or, for the seven kinds in
 * StateCall::Kind, first appends one StateCall to calls and then forwards. That makes calls hold
 * the state changes in the order they were made. Count tallies one kind by scanning the whole log,
 * and tests can read or clear calls directly between checks. CreateVertexBuffer is the only call
 * whose result can differ from the inner device's, and only when failVertexBufferLength matches.
 * The inner device is AddRef'd in the constructor and Released only in the destructor.
 */
#pragma once
// A device that passes every call on to another device and logs the state calls (render states, stage
// states, textures, materials, lights, transforms), so that tests and benchmarks can see which states are
// set and how often. It holds one reference to the device behind it.
#include "platform/ComObject.h"
#include "platform/d3d8/D3D8.h"

#include <atomic>
#include <cstddef>
#include <vector>

// One logged state call. Fields that a call has no use for are left 0, so a texture entry keeps
// the stage but not which texture, and material and transform entries keep no material or matrix
// values.
struct StateCall {
    enum Kind { RenderState, StageState, Texture, Material, Light, LightEnable, Transform } kind;
    DWORD a; // state, stage, light index or transform
    DWORD b; // stage state type, or 0
    DWORD value;
};

class CountingDevice final : public ComObject<IDirect3DDevice8> {
public:
    explicit CountingDevice(IDirect3DDevice8* inner) : inner_(inner) { inner_->AddRef(); }

    std::vector<StateCall> calls;
    // CreateVertexBuffer of this length fails (0: none fails).
    UINT failVertexBufferLength = 0;
    // Linear in the log's length: with calls holding 2 render states and 1 texture,
    // Count(RenderState) is 2.
    size_t Count(StateCall::Kind kind) const {
        size_t n = 0;
        for (const StateCall& c : calls)
            n += c.kind == kind ? 1 : 0;
        return n;
    }


    // From here every override passes its arguments on and returns the inner device's result; only
    // the overrides that push to calls are logged.
    HRESULT TestCooperativeLevel() override { return inner_->TestCooperativeLevel(); }
    HRESULT Reset(D3DPRESENT_PARAMETERS* p) override { return inner_->Reset(p); }
    HRESULT BeginScene() override { return inner_->BeginScene(); }
    HRESULT EndScene() override { return inner_->EndScene(); }
    HRESULT Present(const RECT* s, const RECT* d, HWND w, const void* r) override {
        return inner_->Present(s, d, w, r);
    }
    HRESULT Clear(DWORD n, const D3DRECT* r, DWORD f, D3DCOLOR c, float z, DWORD s) override {
        return inner_->Clear(n, r, f, c, z, s);
    }
    HRESULT GetDeviceCaps(D3DCAPS8* caps) override { return inner_->GetDeviceCaps(caps); }
    HRESULT ResourceManagerDiscardBytes(DWORD bytes) override {
        return inner_->ResourceManagerDiscardBytes(bytes);
    }
    // A matching length returns E_OUTOFMEMORY before reaching the inner device, so no buffer is
    // made and b stays as the caller passed it. With failVertexBufferLength 64, a request of 64
    // bytes fails and one of 128 goes through.
    HRESULT CreateVertexBuffer(UINT l, DWORD u, DWORD f, D3DPOOL p, IDirect3DVertexBuffer8** b) override {
        if (failVertexBufferLength != 0 && l == failVertexBufferLength) return E_OUTOFMEMORY;
        return inner_->CreateVertexBuffer(l, u, f, p, b);
    }
    HRESULT CreateIndexBuffer(UINT l, DWORD u, D3DFORMAT f, D3DPOOL p, IDirect3DIndexBuffer8** b) override {
        return inner_->CreateIndexBuffer(l, u, f, p, b);
    }
    HRESULT CreateTexture(UINT w, UINT h, UINT l, DWORD u, D3DFORMAT f, D3DPOOL p,
                          IDirect3DTexture8** t) override {
        return inner_->CreateTexture(w, h, l, u, f, p, t);
    }
    HRESULT CreateCubeTexture(UINT e, UINT l, DWORD u, D3DFORMAT f, D3DPOOL p,
                              IDirect3DCubeTexture8** t) override {
        return inner_->CreateCubeTexture(e, l, u, f, p, t);
    }
    HRESULT CreateDepthStencilSurface(UINT w, UINT h, D3DFORMAT f, D3DMULTISAMPLE_TYPE m,
                                      IDirect3DSurface8** s) override {
        return inner_->CreateDepthStencilSurface(w, h, f, m, s);
    }
    HRESULT CreateVertexShader(const DWORD* d, const DWORD* f, DWORD* h, DWORD u) override {
        return inner_->CreateVertexShader(d, f, h, u);
    }
    HRESULT DeleteVertexShader(DWORD h) override { return inner_->DeleteVertexShader(h); }
    HRESULT SetVertexShader(DWORD h) override { return inner_->SetVertexShader(h); }
    HRESULT SetPixelShader(DWORD h) override { return inner_->SetPixelShader(h); }
    HRESULT SetStreamSource(UINT n, IDirect3DVertexBuffer8* b, UINT s) override {
        return inner_->SetStreamSource(n, b, s);
    }
    HRESULT SetIndices(IDirect3DIndexBuffer8* b, UINT base) override { return inner_->SetIndices(b, base); }
    // The entry is pushed before forwarding, so a call is logged even when the inner device
    // rejects it.
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* t) override {
        calls.push_back({StateCall::Texture, stage, 0, 0});
        return inner_->SetTexture(stage, t);
    }
    HRESULT SetRenderTarget(IDirect3DSurface8* t, IDirect3DSurface8* z) override {
        return inner_->SetRenderTarget(t, z);
    }
    HRESULT GetRenderTarget(IDirect3DSurface8** t) override { return inner_->GetRenderTarget(t); }
    HRESULT GetDepthStencilSurface(IDirect3DSurface8** z) override {
        return inner_->GetDepthStencilSurface(z);
    }
    HRESULT GetBackBuffer(UINT n, D3DBACKBUFFER_TYPE t, IDirect3DSurface8** s) override {
        return inner_->GetBackBuffer(n, t, s);
    }
    // Keeps the state type in a and the value set, so a test can count how many times one state
    // was set to a given value.
    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override {
        calls.push_back({StateCall::RenderState, DWORD(state), 0, value});
        return inner_->SetRenderState(state, value);
    }
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override {
        calls.push_back({StateCall::StageState, stage, DWORD(type), value});
        return inner_->SetTextureStageState(stage, type, value);
    }
    // Only which transform was set is logged; the matrix itself is not kept.
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* m) override {
        calls.push_back({StateCall::Transform, DWORD(state), 0, 0});
        return inner_->SetTransform(state, m);
    }
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* m) override {
        return inner_->GetTransform(state, m);
    }
    HRESULT SetViewport(const D3DVIEWPORT8* v) override { return inner_->SetViewport(v); }
    HRESULT GetViewport(D3DVIEWPORT8* v) override { return inner_->GetViewport(v); }
    HRESULT SetMaterial(const D3DMATERIAL8* m) override {
        calls.push_back({StateCall::Material, 0, 0, 0});
        return inner_->SetMaterial(m);
    }
    HRESULT SetLight(DWORD index, const D3DLIGHT8* light) override {
        calls.push_back({StateCall::Light, index, 0, 0});
        return inner_->SetLight(index, light);
    }
    HRESULT LightEnable(DWORD index, BOOL enable) override {
        // value holds the enable flag, so switching a light on and then off leaves two entries
        // that differ only in value.
        calls.push_back({StateCall::LightEnable, index, 0, DWORD(enable)});
        return inner_->LightEnable(index, enable);
    }
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE t, UINT s, UINT n) override {
        return inner_->DrawPrimitive(t, s, n);
    }
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE t, UINT m, UINT n, UINT s, UINT c) override {
        return inner_->DrawIndexedPrimitive(t, m, n, s, c);
    }
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE t, UINT n, const void* v, UINT s) override {
        return inner_->DrawPrimitiveUP(t, n, v, s);
    }
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE t, UINT m, UINT n, UINT c, const void* i, D3DFORMAT f,
                                   const void* v, UINT s) override {
        return inner_->DrawIndexedPrimitiveUP(t, m, n, c, i, f, v, s);
    }

private:
    // The destructor is private, so the object cannot be declared on the stack or deleted by
    // outside code; its Release gives back the reference taken in the constructor.
    ~CountingDevice() override { inner_->Release(); }
    IDirect3DDevice8* inner_;
};
