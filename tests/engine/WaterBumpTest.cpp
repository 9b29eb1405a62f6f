#include "engine/WaterBump.h"

#include "engine/Direct3DDevice.h"
#include "engine/RenderView.h"
#include "platform/d3d8/headless/HeadlessDevice.h"
#include "race/RaceServices.h"
#include "tests/support/TempDir.h"
#include "tools/formats/PtxWriter.h"
#include "tools/harness/ToolDevice.h"

#include <cstring>
#include <iterator>
#include <gtest/gtest.h>

namespace {

class WaterBumpTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(OpenToolDevice());
        g_CurrentView = &g_RenderViews[0]; // the race frame's view, whose viewport the redraw restores
    }
    void TearDown() override {
        if (g_InScene) EndFrameAndPresent(); // the next test's device starts outside a scene
        ReleaseWaterBump();
        CloseToolDevice();
    }
    TempDir dir{true};
};

TEST_F(WaterBumpTest, NeedsItsSourceTexture) {
    CreateWaterBump();
    EXPECT_EQ(g_WaterBumpSource, nullptr);
    EXPECT_EQ(g_WaterBumpTexture, nullptr);
    UpdateWaterBump(); // nothing to draw
    EXPECT_TRUE(static_cast<HeadlessDevice*>(g_Device)->FrameDraws().empty());
}

TEST_F(WaterBumpTest, RedrawsEveryLevelFromTwoScrollingLayers) {
    dir.write("stdstuff/wasserbump.PTX", BuildPtx(RgbaImage(64, 64, 0xFF204060u), PtxPixelFormat::X8R8G8B8));
    CreateWaterBump();
    ASSERT_NE(g_WaterBumpSource, nullptr);
    ASSERT_NE(g_WaterBumpTexture, nullptr);
    D3DSURFACE_DESC desc{};
    g_WaterBumpTexture->GetLevelDesc(0, &desc);
    EXPECT_EQ(desc.Width, 128u);
    EXPECT_EQ(desc.Usage, D3DUSAGE_RENDERTARGET);
    EXPECT_EQ(desc.Pool, D3DPOOL_DEFAULT);
    EXPECT_EQ(g_WaterBumpTexture->GetLevelCount(), 4u);

    auto* device = static_cast<HeadlessDevice*>(g_Device);
    IDirect3DSurface8* backBuffer = device->State().renderTarget;
    g_CurrentView->Viewport = {0, 0, 64, 48, 0.0f, 1.0f};
    FrameTime = 2.0f;
    BeginSceneOnce(); // the race frame redraws the water inside its scene
    UpdateWaterBump();
    EXPECT_FLOAT_EQ(g_WaterBumpS0, 0.2f);
    EXPECT_FLOAT_EQ(g_WaterBumpT0, 0.234f);
    EXPECT_FLOAT_EQ(g_WaterBumpS1, 0.106f);
    EXPECT_FLOAT_EQ(g_WaterBumpT1, 0.1146f);

    const auto draws = device->FrameDraws();
    ASSERT_EQ(draws.size(), 4u);
    UINT size = 128;
    for (UINT level = 0; level < 4; ++level, size >>= 1) {
        const D3D8DrawRecord& d = draws[level];
        EXPECT_EQ(d.type, D3DPT_TRIANGLEFAN);
        EXPECT_EQ(d.primitiveCount, 2u);
        EXPECT_EQ(d.stride, 40u);
        EXPECT_EQ(d.state.renderTarget, g_WaterBumpSurfaces[level]);
        EXPECT_EQ(d.state.depthStencil, nullptr);
        EXPECT_EQ(d.state.viewport.Width, size);
        EXPECT_EQ(d.state.textures[0], g_WaterBumpSource);
        EXPECT_EQ(d.state.textures[1], g_WaterBumpSource);
        EXPECT_EQ(d.state.StageState(1, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_BLENDFACTORALPHA));
        EXPECT_EQ(d.state.StageState(2, D3DTSS_COLOROP), static_cast<DWORD>(D3DTOP_DISABLE));
        EXPECT_EQ(d.state.RenderState(D3DRS_TEXTUREFACTOR), 0x80808080u);
        EXPECT_EQ(d.state.RenderState(D3DRS_ZENABLE), static_cast<DWORD>(FALSE));
        // Corner 2: (size, size), the first layer at (s0 + 1, t0 + 1), the second at (s1 + 1, t1 + 1).
        float v[10];
        std::memcpy(v, d.Vertex(2), 40);
        EXPECT_FLOAT_EQ(v[0], static_cast<float>(size));
        EXPECT_FLOAT_EQ(v[1], static_cast<float>(size));
        EXPECT_FLOAT_EQ(v[6], 1.2f);
        EXPECT_FLOAT_EQ(v[7], 1.234f);
        EXPECT_FLOAT_EQ(v[8], 1.106f);
        EXPECT_FLOAT_EQ(v[9], 1.1146f);
    }
    const D3D8StateSnapshot after = device->State();
    EXPECT_EQ(after.renderTarget, backBuffer);
    EXPECT_EQ(after.viewport.Width, 64u);
    EXPECT_EQ(after.viewport.Height, 48u);
    EXPECT_EQ(after.RenderState(D3DRS_FOGENABLE), static_cast<DWORD>(TRUE));
    EXPECT_EQ(after.RenderState(D3DRS_ZENABLE), static_cast<DWORD>(TRUE));
}

// The layers scroll every frame, but the texture is drawn only after a frame that showed water (and once
// when it is new): a scene without water does not pay for four render passes a frame.
TEST_F(WaterBumpTest, RedrawnOnlyAfterFramesThatShowedWater) {
    dir.write("stdstuff/wasserbump.PTX", BuildPtx(RgbaImage(64, 64, 0xFF204060u), PtxPixelFormat::X8R8G8B8));
    CreateWaterBump();
    ASSERT_NE(g_WaterBumpTexture, nullptr);
    auto* device = static_cast<HeadlessDevice*>(g_Device);
    FrameTime = 1.0f;
    struct Frame {
        bool waterShown; // the scenery drew water in the frame before
        size_t draws;
    } frames[] = {{false, 4}, {false, 0}, {false, 0}, {true, 4}, {true, 4}, {false, 0}};
    float s0 = 0;
    for (size_t i = 0; i < std::size(frames); ++i) {
        g_WaterBumpShown = frames[i].waterShown;
        BeginSceneOnce();
        UpdateWaterBump();
        s0 += 0.1f;
        EXPECT_EQ(device->FrameDraws().size(), frames[i].draws) << "frame " << i;
        EXPECT_FLOAT_EQ(g_WaterBumpS0, s0) << "frame " << i;
        EXPECT_FALSE(g_WaterBumpShown);
        EndFrameAndPresent();
    }
    // Made again (after a device reset): drawn once more before anything shows it.
    ReleaseWaterBump();
    CreateWaterBump();
    BeginSceneOnce();
    UpdateWaterBump();
    EXPECT_EQ(device->FrameDraws().size(), 4u);
}

} // namespace
