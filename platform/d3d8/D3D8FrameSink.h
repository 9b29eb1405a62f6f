#pragma once
// What a device does in a frame, as records carrying the full state in force. The headless device keeps
// them for inspection and passes each to the installed sink (a renderer, or a test's observer).
#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/D3D8VertexLayout.h"
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct D3D8LightSlot {
    DWORD index = 0;
    D3DLIGHT8 light{};
    bool enabled = false;
};

// Full fixed-function state at the moment of a draw. Resource pointers identify resources; they are not
// owned and are valid only while the resource lives.
struct D3D8StateSnapshot {
    std::array<D3DMATRIX, D3DTS_STATE_COUNT> transforms{};
    D3DVIEWPORT8 viewport{};
    std::array<DWORD, D3DRS_STATE_COUNT> renderStates{};
    std::array<std::array<DWORD, D3DTSS_STATE_COUNT>, D3DTSS_STAGE_COUNT> stageStates{};
    std::array<IDirect3DBaseTexture8*, D3DTSS_STAGE_COUNT> textures{};
    D3DMATERIAL8 material{};
    std::vector<D3D8LightSlot> lights; // every light that was set, in index order
    DWORD vertexShader = 0;            // FVF code or declaration handle
    DWORD pixelShader = 0;
    IDirect3DSurface8* renderTarget = nullptr;
    IDirect3DSurface8* depthStencil = nullptr;

    DWORD RenderState(D3DRENDERSTATETYPE s) const { return renderStates[s]; }
    DWORD StageState(DWORD stage, D3DTEXTURESTAGESTATETYPE s) const { return stageStates[stage][s]; }
};

struct D3D8DrawRecord {
    enum class Call { Primitive, IndexedPrimitive, PrimitiveUP, IndexedPrimitiveUP };
    Call call = Call::Primitive;
    D3DPRIMITIVETYPE type = D3DPT_TRIANGLELIST;
    UINT primitiveCount = 0;
    D3D8VertexLayout layout;
    // The vertices as drawn, in draw order (indexed draws resolved through their indices), `stride` bytes
    // each. Empty when the device keeps no copies (see HeadlessDevice::SetKeepsCopies): a draw from buffers
    // then names them instead.
    UINT vertexCount = 0;
    UINT stride = 0;
    std::vector<BYTE> vertices;
    // Draws from the bound buffers (DrawPrimitive, DrawIndexedPrimitive): the vertex buffer, and for
    // indexed draws the index buffer. Identify the buffers; not owned. Non-indexed draws start at vertex
    // `firstVertex`; indexed draws read `vertexCount` indices from `startIndex` on, each added to
    // `baseVertex`. The device has checked that every vertex read lies inside the vertex buffer.
    IDirect3DVertexBuffer8* vertexBuffer = nullptr;
    IDirect3DIndexBuffer8* indexBuffer = nullptr;
    UINT firstVertex = 0;
    UINT startIndex = 0;
    UINT baseVertex = 0;
    D3D8StateSnapshot state;

    const BYTE* Vertex(UINT i) const { return vertices.data() + size_t(i) * stride; }
};

struct D3D8ClearRecord {
    std::vector<D3DRECT> rects;
    DWORD flags = 0;
    D3DCOLOR color = 0;
    float z = 0;
    DWORD stencil = 0;
    D3DVIEWPORT8 viewport{};
    IDirect3DSurface8* renderTarget = nullptr;
    IDirect3DSurface8* depthStencil = nullptr; // the depth surface bound with it
};

struct D3D8TextRecord {
    std::string text;
    RECT rect{};
    DWORD format = 0;
    D3DCOLOR color = 0;
};

class D3D8FrameSink {
public:
    virtual ~D3D8FrameSink() = default;
    virtual void OnClear(const D3D8ClearRecord&) {}
    virtual void OnDraw(const D3D8DrawRecord&) {}
    virtual void OnText(const D3D8TextRecord&) {}
    virtual void OnPresent() {}
    virtual void OnReset(const D3DPRESENT_PARAMETERS&) {}
    // A projection transform was set.
    virtual void OnProjection(const D3DMATRIX&) {}
    // A texture was created (its size after any rounding by the device).
    virtual void OnTextureCreated(IDirect3DTexture8*, UINT /*width*/, UINT /*height*/) {}
};

// Implemented by devices that can record text drawn by the D3DX font.
class D3D8TextOutput {
public:
    virtual void RecordText(const D3D8TextRecord& text) = 0;

protected:
    ~D3D8TextOutput() = default;
};
