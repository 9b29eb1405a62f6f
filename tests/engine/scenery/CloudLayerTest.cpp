/*
 * Checks the cloud layer against a headless Direct3D 8 device: the screen polygon where view rays
 * meet the cloud plane, the render state of the layer's draw, and the sun flare's rectangle and
 * additive draw. The fixture makes two 4x4 managed textures for the clouds and the flare, sets the
 * fog colour and hides the sun. Tests aim the camera with Look, build vertices through
 * BuildCloudPolygon, and count a fresh frame's draws through Draw. Expected corners at -0.5 and
 * 63.5 are the edges of the 64-pixel view these tests assume.
 */
#include "engine/scenery/CloudLayer.h"

#include "engine/scenery/Scenario.h"
#include "engine/scenery/Weather.h"
#include "tests/support/SceneryFixture.h"

#include <cmath>

namespace {

class CloudLayerTest : public test_support::SceneryFixture {
protected:
    void SetUp() override {
        SceneryFixture::SetUp();
        ASSERT_EQ(g_Device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &CloudTexture),
                  D3D_OK);
        ASSERT_EQ(g_Device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &SunFlareTexture),
                  D3D_OK);
        FogColour = 0x406080u;
        SunVisible = 0;
    }
    void TearDown() override {
        // The textures are released and the globals nulled before the fixture's own teardown, so
        // no later test reaches a freed texture.
        CloudTexture->Release();
        SunFlareTexture->Release();
        CloudTexture = nullptr;
        SunFlareTexture = nullptr;
        SunVisible = 0;
        SceneryFixture::TearDown();
    }
    // Eye at x 100, z -300 and the given height, aimed along forward; returns the vertex count
    // BuildCloudPolygon writes, and the tests pass arrays of 8.
    int32_t Polygon(float y, const float* forward, CloudVertex* out) {
        const float eye[3] = {100.0f, y, -300.0f};
        Look(eye, forward);
        return BuildCloudPolygon(view, 0x406080u, out);
    }
    // Draws the layer in a fresh frame; the frame's draws.
    std::vector<D3D8DrawRecord> Draw() {
        // The previous frame is ended first so that FrameDraws holds only the layer's draws.
        EndFrameAndPresent();
        BeginSceneOnce();
        DrawCloudLayer(1);
        return headless->FrameDraws();
    }
};

TEST_F(CloudLayerTest, LookingStraightDownDrawsNothing) {
    CloudVertex v[8];
    const float down[3] = {0.0f, -1.0f, 0.0f};
    // Looking straight down from height 50, no ray reaches the cloud plane, so no vertex; even
    // with the sun visible the frame gets no draw.
    EXPECT_EQ(Polygon(50.0f, down, v), 0);
    SunVisible = 1;
    EXPECT_TRUE(Draw().empty());
    EXPECT_EQ(headless->FrameDraws().size(), 0u);
    const float up[3] = {0.0f, 1.0f, 0.001f};
    EXPECT_EQ(Polygon(3000.0f, up, v), 0) << "above the clouds no ray rises to them";
}

TEST_F(CloudLayerTest, LevelViewGivesTwoCornersAndTwoHorizonCrossings) {
    CloudVertex v[8];
    const float north[3] = {0.0f, 0.0f, 1.0f};
    // Level at height 0, only the top half of the screen looks above the horizon: two top corners
    // plus two points where the horizon distance cuts the side edges.
    ASSERT_EQ(Polygon(0.0f, north, v), 4);
    // Order: top left corner, top right corner, crossing on the right edge, crossing on the left edge.
    EXPECT_NEAR(v[0].x, -0.5f, 1e-3f);
    EXPECT_NEAR(v[0].y, -0.5f, 1e-3f);
    EXPECT_NEAR(v[1].x, 63.5f, 1e-3f);
    EXPECT_NEAR(v[2].x, 63.5f, 1e-3f);
    EXPECT_NEAR(v[3].x, -0.5f, 1e-3f);
    EXPECT_GT(v[2].y, v[1].y);
    EXPECT_LT(v[2].y, 31.5f) << "the horizon line lies above the screen centre";
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(v[i].diffuse, 0x406080u);
        EXPECT_EQ(v[i].z, 1.0f);
        // The fade coordinates are the hit relative to the camera; the cloud ones the hit itself.
        const float ox = (v[i].u1 - 0.5f) * 120000.0f, oz = (v[i].v1 - 0.5f) * 120000.0f;
        EXPECT_NEAR(v[i].u0, (100.0f + ox) * 0.0001f, 1e-3f);
        EXPECT_NEAR(v[i].v0, (-300.0f + oz) * 0.0001f, 1e-3f);
        // The side crossings lie at kCloudHorizon from the camera within 10 units; the corners hit
        // nearer.
        if (i >= 2)
            EXPECT_NEAR(std::sqrt(ox * ox + oz * oz), kCloudHorizon, 10.0f);
        else
            EXPECT_LT(std::sqrt(ox * ox + oz * oz), kCloudHorizon);
    }
    EXPECT_EQ(Draw().size(), 1u);
}

TEST_F(CloudLayerTest, LookingUpGivesTheFourCorners) {
    CloudVertex v[8];
    const float up[3] = {0.0f, 1.0f, 1.0f};
    // Tilted 45 degrees up at ground level, every corner ray rises to the clouds, so all four
    // screen corners return in clockwise order.
    ASSERT_EQ(Polygon(0.0f, up, v), 4);
    const float corners[4][2] = {{-0.5f, -0.5f}, {63.5f, -0.5f}, {63.5f, 63.5f}, {-0.5f, 63.5f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(v[i].x, corners[i][0], 1e-2f);
        EXPECT_NEAR(v[i].y, corners[i][1], 1e-2f);
    }
    const std::vector<D3D8DrawRecord> draws = Draw();
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].type, D3DPT_TRIANGLEFAN);
    EXPECT_EQ(draws[0].primitiveCount, 2u);
    // One two-triangle fan with fog and depth off; stage 1 blends by the texture's alpha with
    // clamped u.
    EXPECT_EQ(draws[0].state.RenderState(D3DRS_FOGENABLE), 0u);
    EXPECT_EQ(draws[0].state.RenderState(D3DRS_ZENABLE), 0u);
    EXPECT_EQ(draws[0].state.textures[0], CloudTexture);
    EXPECT_EQ(draws[0].state.StageState(1, D3DTSS_COLOROP), DWORD(D3DTOP_BLENDTEXTUREALPHA));
    EXPECT_EQ(draws[0].state.StageState(1, D3DTSS_ADDRESSU), DWORD(D3DTADDRESS_CLAMP));
}

TEST_F(CloudLayerTest, SunFlareOnlyWhenVisibleAndOnScreen) {
    const float eye[3] = {0, 0, 0}, north[3] = {0, 0, 1};
    Look(eye, north);
    float r[4];
    const float ahead[3] = {0.0f, 0.1f, 0.995f}, behind[3] = {0.0f, 0.3f, -0.954f},
                aside[3] = {0.99f, 0.1f, 0.1f};
    // With the sun straight ahead, the flare rectangle spans the centre column 31.5.
    ASSERT_TRUE(SunFlareRect(view, ahead, r));
    EXPECT_LT(r[0], 31.5f);
    EXPECT_GT(r[2], 31.5f);
    EXPECT_FALSE(SunFlareRect(view, behind, r));
    EXPECT_FALSE(SunFlareRect(view, aside, r)) << "in front, but far off the screen's side";

    const float n = std::sqrt(ahead[0] * ahead[0] + ahead[1] * ahead[1] + ahead[2] * ahead[2]);
    // ahead is normalised before it goes into SunDirection; behind is already close to unit
    // length.
    SunDirection.Set(ahead[0] / n, ahead[1] / n, ahead[2] / n);
    SunVisible = 0;
    // The level north view gives the cloud draw; the flare adds a second draw only while
    // SunVisible is set.
    EXPECT_EQ(Draw().size(), 1u) << "the sun is not visible in this weather";
    SunVisible = 1;
    const std::vector<D3D8DrawRecord> draws = Draw();
    ASSERT_EQ(draws.size(), 2u);
    const D3D8StateSnapshot& s = draws[1].state;
    EXPECT_EQ(draws[1].primitiveCount, 2u);
    EXPECT_EQ(s.textures[0], SunFlareTexture);
    EXPECT_EQ(s.RenderState(D3DRS_ALPHABLENDENABLE), 1u);
    // The flare is added to the scene with ONE/ONE blending.
    EXPECT_EQ(s.RenderState(D3DRS_SRCBLEND), DWORD(D3DBLEND_ONE));
    EXPECT_EQ(s.RenderState(D3DRS_DESTBLEND), DWORD(D3DBLEND_ONE));
    SunDirection.Set(behind[0], behind[1], behind[2]);
    EXPECT_EQ(Draw().size(), 1u);
}

} // namespace
