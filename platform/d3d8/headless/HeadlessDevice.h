#pragma once
// The headless Direct3D 8 device: every resource in memory, pools and locks as Direct3D applies them, the
// lost/not-reset/reset cycle driven by tests, and every clear, draw, text and present recorded with the full
// state in force. All calls are serialised on the device core's mutex (the device is shared with loader
// threads that create and fill resources while the main thread draws).
#include "platform/ComObject.h"
#include "platform/d3d8/D3D8FrameSink.h"
#include "platform/d3d8/headless/HeadlessBuffer.h"
#include "platform/d3d8/headless/HeadlessConfig.h"
#include "platform/d3d8/headless/HeadlessResource.h"
#include <map>
#include <vector>

class HeadlessSurface;

// What a device takes over from its Direct3D object at creation.
struct HeadlessDeviceSetup {
    IDirect3D8* direct3D = nullptr; // referenced for the device's life
    D3DCAPS8 caps{};
    D3DDISPLAYMODE desktopMode{};
    std::vector<D3DDISPLAYMODE> modes;
    std::vector<D3DFORMAT> displayFormats;
    std::vector<D3DFORMAT> textureFormats;
    std::vector<D3DFORMAT> renderTargetFormats;
    std::vector<D3DFORMAT> depthFormats;
    DWORD behaviorFlags = 0;
    HWND focusWindow = nullptr;
    D3D8FrameSink* sink = nullptr;
};

class HeadlessDevice final : public ComObject<IDirect3DDevice8>, public D3D8TextOutput {
public:
    // Checks the presentation parameters (filling in defaults as Direct3D does) and makes the device.
    static HRESULT Create(const HeadlessDeviceSetup& setup, D3DPRESENT_PARAMETERS* params,
                          IDirect3DDevice8** device);

    HRESULT TestCooperativeLevel() override;
    HRESULT Reset(D3DPRESENT_PARAMETERS* presentationParameters) override;
    HRESULT BeginScene() override;
    HRESULT EndScene() override;
    HRESULT Present(const RECT* sourceRect, const RECT* destRect, HWND destWindowOverride,
                    const void* dirtyRegion) override;
    HRESULT Clear(DWORD count, const D3DRECT* rects, DWORD flags, D3DCOLOR color, float z,
                  DWORD stencil) override;
    HRESULT GetDeviceCaps(D3DCAPS8* caps) override;
    HRESULT ResourceManagerDiscardBytes(DWORD bytes) override;

    HRESULT CreateVertexBuffer(UINT length, DWORD usage, DWORD fvf, D3DPOOL pool,
                               IDirect3DVertexBuffer8** vertexBuffer) override;
    HRESULT CreateIndexBuffer(UINT length, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DIndexBuffer8** indexBuffer) override;
    HRESULT CreateTexture(UINT width, UINT height, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                          IDirect3DTexture8** texture) override;
    HRESULT CreateCubeTexture(UINT edgeLength, UINT levels, DWORD usage, D3DFORMAT format, D3DPOOL pool,
                              IDirect3DCubeTexture8** cubeTexture) override;
    HRESULT CreateDepthStencilSurface(UINT width, UINT height, D3DFORMAT format,
                                      D3DMULTISAMPLE_TYPE multiSample, IDirect3DSurface8** surface) override;

    HRESULT CreateVertexShader(const DWORD* declaration, const DWORD* function, DWORD* handle,
                               DWORD usage) override;
    HRESULT DeleteVertexShader(DWORD handle) override;
    HRESULT SetVertexShader(DWORD fvfOrHandle) override;
    HRESULT SetPixelShader(DWORD handle) override;

    HRESULT SetStreamSource(UINT streamNumber, IDirect3DVertexBuffer8* streamData, UINT stride) override;
    HRESULT SetIndices(IDirect3DIndexBuffer8* indexData, UINT baseVertexIndex) override;
    HRESULT SetTexture(DWORD stage, IDirect3DBaseTexture8* texture) override;
    HRESULT SetRenderTarget(IDirect3DSurface8* renderTarget, IDirect3DSurface8* newZStencil) override;
    HRESULT GetRenderTarget(IDirect3DSurface8** renderTarget) override;
    HRESULT GetDepthStencilSurface(IDirect3DSurface8** zStencilSurface) override;
    HRESULT GetBackBuffer(UINT backBuffer, D3DBACKBUFFER_TYPE type, IDirect3DSurface8** surface) override;

    HRESULT SetRenderState(D3DRENDERSTATETYPE state, DWORD value) override;
    HRESULT SetTextureStageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) override;
    HRESULT SetTransform(D3DTRANSFORMSTATETYPE state, const D3DMATRIX* matrix) override;
    HRESULT GetTransform(D3DTRANSFORMSTATETYPE state, D3DMATRIX* matrix) override;
    HRESULT SetViewport(const D3DVIEWPORT8* viewport) override;
    HRESULT GetViewport(D3DVIEWPORT8* viewport) override;
    HRESULT SetMaterial(const D3DMATERIAL8* material) override;
    HRESULT SetLight(DWORD index, const D3DLIGHT8* light) override;
    HRESULT LightEnable(DWORD index, BOOL enable) override;

    HRESULT DrawPrimitive(D3DPRIMITIVETYPE type, UINT startVertex, UINT primitiveCount) override;
    HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE type, UINT minIndex, UINT numVertices, UINT startIndex,
                                 UINT primitiveCount) override;
    HRESULT DrawPrimitiveUP(D3DPRIMITIVETYPE type, UINT primitiveCount, const void* vertexData,
                            UINT vertexStride) override;
    HRESULT DrawIndexedPrimitiveUP(D3DPRIMITIVETYPE type, UINT minVertexIndex, UINT numVertexIndices,
                                   UINT primitiveCount, const void* indexData, D3DFORMAT indexFormat,
                                   const void* vertexData, UINT vertexStride) override;

    void RecordText(const D3D8TextRecord& text) override;

    // ---- Driving the device from tests ----
    // The device is lost (as after a switch away from full screen): TestCooperativeLevel says DEVICELOST,
    // Present fails, draws are dropped, Reset fails.
    void LoseDevice();
    // The device can be reset again: TestCooperativeLevel says DEVICENOTRESET.
    void MakeResettable();
    // Further Resets fail (the device stays not reset) until this is cleared.
    void SetResetFails(bool fails);
    // Any other TestCooperativeLevel result (a driver failure); S_OK clears it.
    void SetCooperativeFailure(HRESULT result);

    // Whether clears fill the memory of their target and draws carry copies of their vertices. On by
    // default: this backend's surfaces and draw records are what tests and observers read. A device whose
    // renderer draws from the bound buffers and reads the back buffer back from the GPU turns it off.
    void SetKeepsCopies(bool keep);
    // The driver setting that bounds every sampler's maximum anisotropy (0 or 1: none); unbounded until
    // set. This device only keeps it; a renderer drawing its frames applies it.
    void SetAnisotropyLimit(DWORD limit);
    DWORD AnisotropyLimit() const;

    // ---- Inspection ----
    // Records of the frame in progress (since the last Present) and of the frame the last Present showed.
    std::vector<D3D8DrawRecord> FrameDraws() const;
    std::vector<D3D8DrawRecord> LastFrameDraws() const;
    std::vector<D3D8ClearRecord> FrameClears() const;
    std::vector<D3D8ClearRecord> LastFrameClears() const;
    std::vector<D3D8TextRecord> FrameTexts() const;
    std::vector<D3D8TextRecord> LastFrameTexts() const;
    D3D8StateSnapshot State() const;
    UINT PresentCount() const;
    UINT ResetCount() const;
    UINT DiscardCount() const;
    bool InScene() const;
    DWORD BehaviorFlags() const { return setup_.behaviorFlags; }
    D3DPRESENT_PARAMETERS PresentParameters() const;
    // Resources of this device alive now, all pools / default pool created by the application.
    size_t LiveResourceCount() const;
    size_t DefaultPoolResourceCount() const;

private:
    enum class Cooperative { Ok, Lost, NotReset };
    struct Frame {
        std::vector<D3D8DrawRecord> draws;
        std::vector<D3D8ClearRecord> clears;
        std::vector<D3D8TextRecord> texts;
    };

    HeadlessDevice(const HeadlessDeviceSetup& setup, const D3DPRESENT_PARAMETERS& params);
    ~HeadlessDevice();
    static HRESULT CheckPresentParameters(const HeadlessDeviceSetup& setup, D3DPRESENT_PARAMETERS* params);
    bool Supports(const std::vector<D3DFORMAT>& formats, D3DFORMAT format) const;
    void CreateImplicitSurfaces();
    void ReleaseImplicitSurfaces();
    void SetDefaultState();
    void UnbindAll();
    bool DrawsRecorded() const { return cooperative_ == Cooperative::Ok; }
    HRESULT CurrentLayout(UINT stride, D3D8VertexLayout* layout) const;
    void Submit(D3D8DrawRecord&& record);
    D3D8StateSnapshot Snapshot() const;
    D3DVIEWPORT8 FullViewport(IDirect3DSurface8* target) const;
    size_t CountResources(bool defaultPoolOnly) const;

    std::shared_ptr<HeadlessDeviceCore> core_;
    HeadlessDeviceSetup setup_;
    D3DPRESENT_PARAMETERS params_{};

    Cooperative cooperative_ = Cooperative::Ok;
    bool resetFails_ = false;
    HRESULT cooperativeFailure_ = S_OK;
    bool inScene_ = false;
    bool keepsCopies_ = true;
    DWORD anisotropyLimit_ = ~0u;
    UINT presents_ = 0;
    UINT resets_ = 0;
    UINT discards_ = 0;

    HeadlessSurface* backBuffer_ = nullptr; // one reference held by the device
    HeadlessSurface* autoDepth_ = nullptr;  // one reference held by the device, or none
    D3D8StateSnapshot state_;               // textures, target and depth hold a reference each
    std::map<DWORD, D3D8LightSlot> lights_;
    HeadlessVertexBuffer* stream0_ = nullptr; // referenced while bound
    UINT stream0Stride_ = 0;
    HeadlessIndexBuffer* indices_ = nullptr; // referenced while bound
    UINT baseVertex_ = 0;
    std::map<DWORD, D3D8VertexLayout> shaders_;
    DWORD nextShader_ = 1;

    Frame frame_;
    Frame lastFrame_;
};

// The headless device behind an interface pointer, or null for another backend's device.
HeadlessDevice* AsHeadlessDevice(IDirect3DDevice8* device);
