/*
 * Wraps a headless device and forwards nearly every call to inner_ unchanged. Only the calls that
 * touch the window, the depth-stencil surface or the back buffer do more. Construction turns off
 * the headless device's in-memory copies, hands the renderer the back buffer and depth-stencil
 * surface, and registers the renderer for the window. Destruction undoes these steps and destroys
 * the renderer last. Present, Reset and TestCooperativeLevel first call FollowWindow, so the lost
 * state is updated only at those calls.
 */
#pragma once
// The OpenGL device: a headless device keeps resources and state as Direct3D does, and its renderer
// (GlRenderer) draws every frame with OpenGL. This wrapper adds what only a desktop has: the lost device
// of a minimised full-screen window, the back buffer read back from the GPU, and presentation settings
// applied again after a Reset.
#include "platform/ComObject.h"
#include "platform/d3d8/D3D8FrameSink.h"
#include "platform/d3d8/gl/GlRenderer.h"

#include <atomic>
#include <memory>

class HeadlessDevice;

class GlDevice final : public ComObject<IDirect3DDevice8>, public D3D8TextOutput {
public:
    // Takes over the headless device (one reference) and the renderer it reports to.
    GlDevice(IDirect3DDevice8* inner, std::unique_ptr<GlRenderer> renderer, HWND window);

    // Updates the lost state from the window before asking the headless device.
    HRESULT TestCooperativeLevel() override;
    // Drops the renderer's held frames before forwarding. On success it hands the renderer the new
    // back buffer and depth-stencil surface; on failure the renderer keeps the old ones.
    HRESULT Reset(D3DPRESENT_PARAMETERS* presentationParameters) override;
    HRESULT BeginScene() override { return inner_->BeginScene(); }
    HRESULT EndScene() override { return inner_->EndScene(); }
    // Follows the window first, then presents through the headless device.
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                    const void* dirtyRegion) override;
    // Tells the renderer which depth-stencil surface the device holds now before the clear is
    // forwarded.
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                  DWORD stencil) override;
    HRESULT GetDeviceCaps(D3DCAPS8* caps) override { return inner_->GetDeviceCaps(caps); }
    HRESULT ResourceManagerDiscardBytes(DWORD bytes) override {
        return inner_->ResourceManagerDiscardBytes(bytes);
    }

    // Resources are created and held by the headless device.
    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer8** vertexBuffer) override {
        return inner_->CreateVertexBuffer(length, usage, fvf, pool, vertexBuffer);
    }
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer8** indexBuffer) override {
        return inner_->CreateIndexBuffer(length, usage, format, pool, indexBuffer);
    }
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture8** texture) override {
        return inner_->CreateTexture(width, height, levels, usage, format, pool, texture);
    }
    HRESULT CreateCubeTexture(UINT edgeLength, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DCubeTexture8** cubeTexture) override {
        return inner_->CreateCubeTexture(edgeLength, levels, usage, format, pool, cubeTexture);
    }
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                      D3DMULTISAMPLE_TYPE multiSample, IDirect3DSurface8** surface) override {
        return inner_->CreateDepthStencilSurface(width, height, format, multiSample, surface);
    }
    HRESULT CreateVertexShader(const DWORD* declaration, const DWORD* function, DWORD* handle,
                               DWORD usage) override {
        return inner_->CreateVertexShader(declaration, function, handle, usage);
    }
    HRESULT DeleteVertexShader(DWORD handle) override { return inner_->DeleteVertexShader(handle); }
    HRESULT SetVertexShader(DWORD fvfOrHandle) override { return inner_->SetVertexShader(fvfOrHandle); }
    HRESULT SetPixelShader(DWORD handle) override { return inner_->SetPixelShader(handle); }
    HRESULT SetStreamSource(UINT streamNumber, IDirect3DVertexBuffer8* streamData, UINT stride) override {
        return inner_->SetStreamSource(streamNumber, streamData, stride);
    }
    HRESULT SetIndices(IDirect3DIndexBuffer8* indexData, UINT baseVertexIndex) override {
        return inner_->SetIndices(indexData, baseVertexIndex);
    }
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) override {
        return inner_->SetTexture(stage, texture);
    }
    // The renderer learns the new depth-stencil surface only when the headless device accepted the
    // change. A null newZStencil is passed on as it is.
    HRESULT SetRenderTarget(IDirect3DSurface8* renderTarget, IDirect3DSurface8* newZStencil) override;
    HRESULT GetRenderTarget(IDirect3DSurface8** renderTarget) override {
        return inner_->GetRenderTarget(renderTarget);
    }
    HRESULT GetDepthStencilSurface(IDirect3DSurface8** zStencilSurface) override {
        return inner_->GetDepthStencilSurface(zStencilSurface);
    }
    // The back buffer comes with what the GPU drew into it so far.
    HRESULT GetBackBuffer(UINT backBuffer, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** surface) override;

    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override {
        return inner_->SetRenderState(state, value);
    }
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override {
        return inner_->SetTextureStageState(stage, type, value);
    }
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override {
        return inner_->SetTransform(state, matrix);
    }
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override {
        return inner_->GetTransform(state, matrix);
    }
    HRESULT SetViewport(const D3DVIEWPORT8* viewport) override { return inner_->SetViewport(viewport); }
    HRESULT GetViewport(D3DVIEWPORT8* viewport) override { return inner_->GetViewport(viewport); }
    HRESULT SetMaterial(const D3DMATERIAL8* material) override { return inner_->SetMaterial(material); }
    HRESULT SetLight(DWORD index, const D3DLIGHT8* light) override { return inner_->SetLight(index, light); }
    HRESULT LightEnable(DWORD index, BOOL enable) override { return inner_->LightEnable(index, enable); }

    // Draws are forwarded, and the headless device reports them to the renderer.
    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override {
        return inner_->DrawPrimitive(type, startVertex, primitiveCount);
    }
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT startIndex,
                                 UINT primitiveCount) override {
        return inner_->DrawIndexedPrimitive(type, minIndex, numVertices, startIndex, primitiveCount);
    }
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                            UINT vertexStride) override {
        return inner_->DrawPrimitiveUP(type, primitiveCount, vertexData, vertexStride);
    }
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertexIndices,
                                   UINT primitiveCount, const void* indexData, D3DFORMAT indexFormat,
                                   const void* vertexData, UINT vertexStride) override {
        return inner_->DrawIndexedPrimitiveUP(type, minVertexIndex, numVertexIndices, primitiveCount,
                                              indexData, indexFormat, vertexData, vertexStride);
    }

    // Passes text to the headless device, so text drawn through this wrapper is recorded there.
    void RecordText(const D3D8TextRecord& text) override;

    // ---- Inspection and test controls ----
    GlRenderer& Renderer() { return *renderer_; }
    // Returns the wrapped device seen as a HeadlessDevice. The constructor uses it at once, so
    // inner must be one.
    HeadlessDevice& Inner();
    // Counts the window as minimised even when the desktop does not say so (tests of the lost device).
    void SetWindowMinimised(bool minimised) { forcedMinimised_.store(minimised); }

private:
    // The destructor is private because the object's lifetime goes through ComObject reference
    // counting. It unregisters the renderer, releases inner_, and only then destroys the renderer.
    ~GlDevice() override;
    // Fetches the back buffer and depth-stencil surface from inner_, passes them to the renderer
    // and releases the references it took.
    void Configure();
    // Returns true when a test forced it, otherwise what the SDL backend says. Returns false when
    // there is no SDL backend.
    bool WindowMinimised() const;
    // Loses the device while a full-screen window is minimised, and lets it be reset once it is back.
    void FollowWindow();

    // Holds one reference, released in the destructor.
    IDirect3DDevice8* inner_;
    // Destroyed only after inner_ is released.
    std::unique_ptr<GlRenderer> renderer_;
    // The window the renderer is registered under, and the one checked for minimising.
    HWND window_;
    // Set by SetWindowMinimised and read on every WindowMinimised check; it stays set until
    // cleared.
    std::atomic<bool> forcedMinimised_{false};
    // Set when FollowWindow loses the device (full screen and minimised). Cleared when the device
    // is made resettable once the window is no longer minimised, whether or not it is still full
    // screen.
    bool lost_ = false;
};

// The OpenGL device behind an interface pointer, or null.
GlDevice* AsGlDevice(IDirect3DDevice8* device);
