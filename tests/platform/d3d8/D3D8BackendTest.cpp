/*
 * Checks that the headless device reports each clear, draw, present and reset to a frame sink set
 * through the fixture's Configure hook. It also checks that an installed D3D8Backend answers
 * Direct3DCreate8 and D3D8QueryLocalVideoMemory, and that passing null returns those calls to the
 * headless core.
 */
#include "platform/d3d8/D3D8Backend.h"
#include "platform/d3d8/D3D8FrameSink.h"
#include "tests/platform/d3d8/headless/HeadlessFixture.h"

namespace {

// A renderer built on the headless core sees every clear, draw, present and reset as it happens.
struct CountingSink : D3D8FrameSink {
    int clears = 0, draws = 0, presents = 0, resets = 0;
    UINT lastVertexCount = 0;
    void OnClear(const D3D8ClearRecord&) override { ++clears; }
    void OnDraw(const D3D8DrawRecord& draw) override {
        ++draws;
        lastVertexCount = draw.vertexCount;
    }
    void OnPresent() override { ++presents; }
    void OnReset(const D3DPRESENT_PARAMETERS&) override { ++resets; }
};

// Configure assigns a fresh CountingSink before each device, so every test's counts start at zero
// even though the sink outlives the tests.
CountingSink g_sink;

class D3D8BackendTest : public HeadlessFixture {
    void Configure(HeadlessD3D8Config& config, D3DPRESENT_PARAMETERS&) override {
        g_sink = CountingSink();
        config.sink = &g_sink;
    }
};

TEST_F(D3D8BackendTest, FrameSinkReceivesTheFrame) {
    struct Vertex {
        float x, y, z;
        DWORD diffuse;
    } line[2] = {{0, 0, 0, 0xFFFFFFFF}, {10, 10, 0, 0xFFFFFFFF}};
    device->Clear(0, nullptr, D3DCLEAR_TARGET, 0x808080, 1.0f, 0);
    device->BeginScene();
    device->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    // A line list of one primitive reads two vertices, which is why lastVertexCount must come out
    // as 2.
    device->DrawPrimitiveUP(D3DPT_LINELIST, 1, line, sizeof(Vertex));
    device->EndScene();
    device->Present(nullptr, nullptr, nullptr, nullptr);
    device->Reset(&params);
    EXPECT_EQ(g_sink.clears, 1);
    EXPECT_EQ(g_sink.draws, 1);
    EXPECT_EQ(g_sink.lastVertexCount, 2u);
    EXPECT_EQ(g_sink.presents, 1);
    EXPECT_EQ(g_sink.resets, 1);
}

IDirect3D8* NoDirect3D(UINT) {
    return nullptr;
}
HRESULT FixedVideoMemory(DWORD* total, DWORD* free) {
    *total = 128u << 20;
    *free = 100u << 20;
    return S_OK;
}

TEST(D3D8Backend, InstalledBackendAnswersTheFactoryCalls) {
    // NoDirect3D makes Direct3DCreate8 return null, which tells this backend's answer apart from
    // the headless one's.
    const D3D8Backend other{NoDirect3D, FixedVideoMemory};
    SetD3D8Backend(&other);
    EXPECT_EQ(Direct3DCreate8(D3D_SDK_VERSION), nullptr);
    DWORD total = 0, free = 0;
    EXPECT_EQ(D3D8QueryLocalVideoMemory(&total, &free), S_OK);
    EXPECT_EQ(total, 128u << 20);
    SetD3D8Backend(nullptr); // back to headless
    IDirect3D8* d3d = Direct3DCreate8(D3D_SDK_VERSION);
    ASSERT_NE(d3d, nullptr);
    // A count of zero after one Release means the caller held the only reference, so nothing else
    // keeps the headless object.
    EXPECT_EQ(d3d->Release(), 0u);
}

} // namespace
