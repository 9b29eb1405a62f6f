// A typical frame on the OpenGL backend (surfaceless EGL, Mesa): a few thousand textured, lit and fogged
// triangles from a vertex and an index buffer in several batches with their own textures, then a 2D
// overlay of screen quads. Reports frames per second, the renderer's state changes per frame, and the
// share of the frame's wall time spent outside the driver (in the game's own layer; goal: under 5 %).
#include "bench/DriverShare.h"
#include "platform/HeadlessWindowBackend.h"
#include "platform/d3d8/D3DX8.h"
#include "platform/d3d8/gl/GlDevice.h"
#include "platform/d3d8/gl/GlDirect3D.h"

#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Hands every message to default handling; the window only gives the device a target.
LRESULT CALLBACK BenchProc(HWND w, UINT m, WPARAM wp, LPARAM lp) {
    return DefWindowProc(w, m, wp, lp);
}

// Layout matches the FVF used below: position, normal and one texture pair, eight floats.
struct WorldVertex {
    float x, y, z, nx, ny, nz, u, v;
};
// Matches XYZRHW | DIFFUSE | TEX1: a screen position with rhw, a colour, then texture coordinates.
struct OverlayVertex {
    float x, y, z, rhw;
    D3DCOLOR diffuse;
    float u, v;
};

// 41 x 41 = 1681 vertices, well within 16-bit indices.
constexpr int kGrid = 40;    // 40 x 40 cells: 3200 triangles
// 3200 / 16 = 200 triangles per batch.
constexpr int kBatches = 16; // one texture per batch
// Laid out 12 per row in 10 rows, and drawn in four calls of 30 quads.
constexpr int kOverlayQuads = 120;

// Fills a 64 x 64 texture with 8 x 8 texel squares alternating a and b, for example texel (9, 0)
// gets a and (0, 0) gets b.
IDirect3DTexture8* Checker(IDirect3DDevice8* device, D3DCOLOR a, D3DCOLOR b) {
    IDirect3DTexture8* t = nullptr;
    device->CreateTexture(64, 64, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t);
    D3DLOCKED_RECT locked{};
    t->LockRect(0, &locked, nullptr, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            static_cast<D3DCOLOR*>(locked.pBits)[y * 64 + x] = ((x / 8 + y / 8) & 1) ? a : b;
    t->UnlockRect(0);
    return t;
}

void BM_OpenGlTypicalFrame(benchmark::State& state) {
    // Installed before any window call, so the class and window below use the headless backend.
    InstallHeadlessWindowBackend();
    WNDCLASS wc{};
    wc.lpfnWndProc = BenchProc;
    wc.lpszClassName = "GlBench";
    RegisterClass(&wc);
    HWND window =
        CreateWindowEx(0, "GlBench", "Bench", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
    IDirect3D8* d3d = OpenGlDirect3DCreate8(D3D_SDK_VERSION);
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = 640;
    p.BackBufferHeight = 480;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.hDeviceWindow = window;
    p.Windowed = TRUE;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D24S8;
    IDirect3DDevice8* device = nullptr;
    if (!d3d || d3d->CreateDevice(0, D3DDEVTYPE_HAL, window, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p,
                                  &device) != D3D_OK) {
        state.SkipWithError("no OpenGL device");
        return;
    }
    // World geometry: a wavy grid in front of the camera.
    std::vector<WorldVertex> vertices;
    for (int y = 0; y <= kGrid; ++y)
        for (int x = 0; x <= kGrid; ++x) {
            // fx runs from -100 to 100 and fz from 5 to 205; height is a sine ripple around -10,
            // normals point straight up and the texture repeats every four cells.
            float fx = float(x) / kGrid * 200 - 100, fz = float(y) / kGrid * 200 + 5;
            vertices.push_back({fx, std::sin(fx * 0.1f) * 3 - 10, fz, 0, 1, 0, float(x) / 4, float(y) / 4});
        }
    std::vector<uint16_t> indices;
    for (int y = 0; y < kGrid; ++y)
        for (int x = 0; x < kGrid; ++x) {
            // Top-left corner of the cell; its two triangles are (i, i+41, i+1) and (i+1, i+41,
            // i+42). For the first cell: 0, 41, 1 and 1, 41, 42.
            uint16_t i = uint16_t(y * (kGrid + 1) + x);
            for (uint16_t k : {i, uint16_t(i + kGrid + 1), uint16_t(i + 1), uint16_t(i + 1),
                               uint16_t(i + kGrid + 1), uint16_t(i + kGrid + 2)})
                indices.push_back(k);
        }
    IDirect3DVertexBuffer8* vb = nullptr;
    IDirect3DIndexBuffer8* ib = nullptr;
    const DWORD fvf = D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1;
    device->CreateVertexBuffer(UINT(vertices.size() * sizeof(WorldVertex)), D3DUSAGE_WRITEONLY, fvf,
                               D3DPOOL_MANAGED, &vb);
    // Two bytes per 16-bit index: 19200 indices take 38400 bytes.
    device->CreateIndexBuffer(UINT(indices.size() * 2), D3DUSAGE_WRITEONLY, D3DFMT_INDEX16, D3DPOOL_MANAGED,
                              &ib);
    BYTE* data = nullptr;
    // Offset and size 0 lock the whole buffer.
    vb->Lock(0, 0, &data, 0);
    std::memcpy(data, vertices.data(), vertices.size() * sizeof(WorldVertex));
    vb->Unlock();
    ib->Lock(0, 0, &data, 0);
    std::memcpy(data, indices.data(), indices.size() * 2);
    ib->Unlock();
    std::vector<IDirect3DTexture8*> textures;
    for (int i = 0; i < kBatches; ++i)
        textures.push_back(Checker(device, 0xFF808080 + DWORD(i) * 0x0F0301, 0xFF304050));
    // The dark squares carry alpha 0x80, so the blended overlay shows them half transparent.
    IDirect3DTexture8* overlay = Checker(device, 0xFFFFFFFF, 0x80000000);

    D3DXMATRIX identity, view, projection;
    D3DXMatrixIdentity(&identity);
    D3DXVECTOR3 eye(0, 5, -10), at(0, -5, 60), up(0, 1, 0);
    D3DXMatrixLookAtLH(&view, &eye, &at, &up);
    // A view volume of 1 by 0.75 at the near plane gives 4:3, the back buffer's 640 x 480; depth
    // runs from 1 to 400.
    D3DXMatrixPerspectiveLH(&projection, 1.0f, 0.75f, 1.0f, 400.0f);
    D3DLIGHT8 light{};
    light.Type = D3DLIGHT_DIRECTIONAL;
    light.Diffuse = {1, 1, 1, 1};
    light.Direction = {-0.5f, -1, 0.5f};
    D3DMATERIAL8 material{};
    material.Diffuse = material.Ambient = {1, 1, 1, 1};
    std::vector<OverlayVertex> quads;
    for (int i = 0; i < kOverlayQuads; ++i) {
        float x = float(i % 12) * 50 + 10, y = float(i / 12) * 40 + 20;
        OverlayVertex q[6] = {{x, y, 0, 1, 0xFFFFFFFF, 0, 0},           {x + 40, y, 0, 1, 0xFFFFFFFF, 1, 0},
                              {x + 40, y + 30, 0, 1, 0xFFFFFFFF, 1, 1}, {x, y, 0, 1, 0xFFFFFFFF, 0, 0},
                              {x + 40, y + 30, 0, 1, 0xFFFFFFFF, 1, 1}, {x, y + 30, 0, 1, 0xFFFFFFFF, 0, 1}};
        quads.insert(quads.end(), q, q + 6);
    }
    GlRenderer& renderer = AsGlDevice(device)->Renderer();
    uint64_t stateChanges = 0, frames = 0;
    std::unique_ptr<DriverShareSampler> sampler;
    for (auto _ : state) {
        // Sampled from the second frame on: the first one builds the programs and uploads the textures.
        if (frames == 1) sampler = std::make_unique<DriverShareSampler>();
        // Clears to the fog colour, so the far fogged grid fades into the background.
        device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF6080A0, 1.0f, 0);
        device->BeginScene();
        device->SetTransform(D3DTS_WORLD, &identity);
        device->SetTransform(D3DTS_VIEW, &view);
        device->SetTransform(D3DTS_PROJECTION, &projection);
        // Every state is set again each frame, so every frame issues the same calls to the
        // renderer and the per-frame state changes stay comparable.
        device->SetRenderState(D3DRS_LIGHTING, TRUE);
        device->SetRenderState(D3DRS_ZENABLE, TRUE);
        device->SetRenderState(D3DRS_AMBIENT, 0xFF404040);
        device->SetLight(0, &light);
        device->LightEnable(0, TRUE);
        device->SetMaterial(&material);
        device->SetRenderState(D3DRS_FOGENABLE, TRUE);
        device->SetRenderState(D3DRS_FOGCOLOR, 0xFF6080A0);
        device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_EXP2);
        device->SetRenderState(D3DRS_RANGEFOGENABLE, TRUE);
        // The fog density state holds a float's bits in a DWORD, hence the bit cast.
        device->SetRenderState(D3DRS_FOGDENSITY, std::bit_cast<DWORD>(0.006f));
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
        device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
        device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
        device->SetVertexShader(fvf);
        device->SetStreamSource(0, vb, sizeof(WorldVertex));
        device->SetIndices(ib, 0);
        // 19200 / 3 / 16 = 200 triangles; batch b starts at index b * 600.
        const UINT perBatch = UINT(indices.size() / 3 / kBatches);
        for (int b = 0; b < kBatches; ++b) {
            device->SetTexture(0, textures[size_t(b)]);
            device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, UINT(vertices.size()), UINT(b) * perBatch * 3,
                                         perBatch);
        }
        // The 2D overlay on top.
        device->SetRenderState(D3DRS_LIGHTING, FALSE);
        device->SetRenderState(D3DRS_FOGENABLE, FALSE);
        // Depth test off, so the overlay draws over the grid whatever its depth.
        device->SetRenderState(D3DRS_ZENABLE, FALSE);
        device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
        device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        device->SetTexture(0, overlay);
        device->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1);
        // Each call draws 30 quads, 60 triangles from 180 consecutive vertices.
        for (int i = 0; i < 4; ++i)
            device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, kOverlayQuads / 4 * 2,
                                    quads.data() + size_t(i) * (kOverlayQuads / 4) * 6,
                                    sizeof(OverlayVertex));
        // Texture, stream and indices are unbound before the scene ends, so each frame starts from
        // the same bindings.
        device->SetTexture(0, nullptr);
        device->SetStreamSource(0, nullptr, 0);
        device->SetIndices(nullptr, 0);
        device->EndScene();
        device->Present(nullptr, nullptr, nullptr, nullptr);
        renderer.Finish(); // offscreen frames count once the GPU is done
        // Summed over all frames and divided by the frame count at the end.
        stateChanges += renderer.LastFrameStats().stateChanges;
        if (sampler) sampler->Collect();
        ++frames;
    }
    // As a rate the counter is divided by the elapsed time, which with UseRealTime is wall time,
    // giving frames per second.
    state.counters["fps"] = benchmark::Counter(double(frames), benchmark::Counter::kIsRate);
    state.counters["stateChanges/frame"] = frames ? double(stateChanges) / double(frames) : 0.0;
    // Taken from the last frame only; every frame draws the same geometry.
    state.counters["triangles/frame"] = double(renderer.LastFrameStats().triangles);
    if (sampler) {
        state.counters["outside_driver_share"] = sampler->OwnShare();
        state.counters["samples"] = double(sampler->OwnSamples() + sampler->OtherSamples());
        // Destroyed before the device and window are released.
        sampler.reset();
    }
    for (IDirect3DTexture8* t : textures)
        t->Release();
    overlay->Release();
    vb->Release();
    ib->Release();
    device->Release();
    d3d->Release();
    DestroyWindow(window);
    UnregisterClass("GlBench", nullptr);
}
// Reported in wall time, because much of a frame's cost lies in the driver rather than in this
// thread's CPU time.
BENCHMARK(BM_OpenGlTypicalFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
