/*
 * Checks the particle pool. It covers the emission share per view count, movement and ageing in
 * UpdateParticles, and what DrawParticles sends to the device log of OverlayFixture. Drawing is
 * checked for far-to-near order, fading near the camera, quad geometry, skipping non-finite
 * particles, the per-frame draw cap and dropping quads when the world vertex buffer is short.
 * SetUp gives one view an identity camera frame at the origin, so the depth written to each vertex
 * is the particle's z.
 */
#include "engine/Particles.h"

#include "engine/Direct3DDevice.h"
#include "engine/RenderView.h"
#include "race/RaceServices.h"
#include "tests/support/OverlayFixture.h"

#include <cmath>
#include <limits>

namespace {

class ParticlesTest : public OverlayFixture {
protected:
    void SetUp() override {
        OverlayFixture::SetUp();
        // The pool and its counters are globals, so each test starts from an empty pool.
        ClearParticlesAndSkids();
        ViewCount = 1;
        // Camera at the origin looking along +z, up +y, right +x.
        RenderView& view = g_RenderViews[1];
        view = RenderView{};
        const float frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::copy(frame, frame + 9, view.Camera.Frame);
        g_CurrentView = &view;
    }
    // Emits a still particle (zero velocity) with base size 2, growth 1 and colour 0x123456, at
    // height 0.
    static void EmitAt(float z, float lifetime = 10.0f, float x = 0.0f) {
        EmitParticle(x, 0, z, 0, 0, 0, 2.0f, 1.0f, lifetime, 0x123456);
    }
};

TEST_F(ParticlesTest, ViewsShareThePool) {
    struct Case {
        int32_t views, capacity;
    };
    // The capacity is 2048 divided by the view count, with 0 views counted as 1; 2048 / 3
    // truncates to 682.
    for (const Case& c : {Case{0, 2048}, Case{1, 2048}, Case{2, 1024}, Case{3, 682}, Case{4, 512}}) {
        ClearParticlesAndSkids();
        ViewCount = c.views;
        // 2100 emissions exceed every capacity, so each run stops at the cap.
        for (int i = 0; i < 2100; ++i)
            EmitAt(100);
        EXPECT_EQ(g_LiveParticles, c.capacity) << c.views;
        EXPECT_EQ(g_ParticlesEmitted, c.capacity) << c.views;
        // Slots fill from index 0 upward, so the last taken slot is capacity - 1.
        EXPECT_EQ(g_Particles[c.capacity - 1].Active, 1) << c.views;
        if (c.capacity < kParticleSlots) {
            EXPECT_EQ(g_Particles[c.capacity].Active, 0) << c.views;
        }
    }
    // The share counts the live total: particles of a one-view race above the share stop emissions.
    ClearParticlesAndSkids();
    ViewCount = 1;
    for (int i = 0; i < 1500; ++i)
        EmitAt(100);
    for (int i = 0; i < 1000; ++i)
        g_Particles[i].Active = 0;
    // Active was cleared by hand, so the live count is lowered to match: 500 remain.
    g_LiveParticles -= 1000;
    ViewCount = 2;
    // With two views the share is 1024; 500 live is below it and the first free slot, 0, is taken.
    EmitAt(100); // 500 live and slot 0 free: taken
    EXPECT_EQ(g_Particles[0].Active, 1);
    // And only the first share of slots: all of them busy stops an emission although few are live.
    for (int i = 0; i < 1024; ++i)
        g_Particles[i].Active = 1;
    g_LiveParticles = 10;
    const int32_t emitted = g_ParticlesEmitted;
    EmitAt(100);
    EXPECT_EQ(g_ParticlesEmitted, emitted);
}

TEST_F(ParticlesTest, EmissionAndMovement) {
    // Velocity (3, 4, 0) has length 5; it is stored as unit direction (0.6, 0.8) with Speed 50,
    // while size 20, growth 16 and lifetime 30 all come out as 15.
    EmitParticle(1, 2, 3, 3, 4, 0, 20.0f, 16.0f, 30.0f, 0xABCDEF);
    EmitParticle(5, 6, 7, 0, 0, 0, 1.0f, 1.0f, 10.0f, 0x010203);
    const ParticleSlot &moving = g_Particles[0], &still = g_Particles[1];
    EXPECT_FLOAT_EQ(moving.Speed, 50.0f);
    EXPECT_FLOAT_EQ(moving.Direction[0], 0.6f);
    EXPECT_FLOAT_EQ(moving.Direction[1], 0.8f);
    EXPECT_EQ(moving.BaseSize, 15.0f);
    EXPECT_EQ(moving.Growth, 15.0f);
    EXPECT_EQ(moving.Lifetime, 15.0f);
    EXPECT_EQ(moving.Colour, 0xABCDEFu);
    EXPECT_LE(std::fabs(moving.Angle), 6.2831853f);
    EXPECT_LE(std::fabs(moving.Spin), 0.6283186f);
    FrameTime = 0.5f;
    UpdateParticles();
    // Distance after 0.5: (2.5 + 1) x 0.6931472 x 50 x 0.2 is about 24.26, putting x near 15.56
    // and y near 21.41.
    const float f = (0.5f * 5 + 1) * 0.6931472f * 50 * 0.2f;
    EXPECT_NEAR(moving.Position[0], 1 + 0.6f * f, 1e-4);
    EXPECT_NEAR(moving.Position[1], 2 + 0.8f * f, 1e-4);
    // The direction has no z part, so z stays put.
    EXPECT_FLOAT_EQ(moving.Position[2], 3);
    // After the first update the angle is age x spin, wrapped into 0..2 pi.
    float expected = std::fmod(0.5f * moving.Spin, 6.2831853f);
    if (expected < 0) expected += 6.2831853f;
    EXPECT_FLOAT_EQ(moving.Angle, expected);
    for (int i = 0; i < 5; ++i)
        UpdateParticles();
    // With zero velocity, six updates leave the position exactly as emitted.
    EXPECT_EQ(still.Position[0], 5);
    EXPECT_EQ(still.Position[1], 6);
    EXPECT_EQ(still.Position[2], 7);
}

TEST_F(ParticlesTest, EveryLiveParticleAgesOnceWhenOthersExpire) {
    EmitAt(100, 0.05f);
    EmitAt(100, 10.0f);
    EmitAt(100, 0.05f);
    EmitAt(100, 10.0f);
    FrameTime = 0.1f;
    UpdateParticles();
    EXPECT_EQ(g_LiveParticles, 2);
    EXPECT_EQ(g_Particles[0].Active, 0);
    EXPECT_EQ(g_Particles[2].Active, 0);
    // The survivors in slots 1 and 3 are aged exactly once by 0.1, even though their neighbours
    // expire in the same pass.
    EXPECT_FLOAT_EQ(g_Particles[1].Age, 0.1f);
    EXPECT_FLOAT_EQ(g_Particles[3].Age, 0.1f);
}

TEST_F(ParticlesTest, DrawnFarToNearWithAlphaFadingNearTheCamera) {
    EmitAt(25);
    EmitAt(35);
    EmitAt(30, 10.0f, 0.0f);
    EmitAt(10);  // within 20 units
    EmitAt(-50); // behind the camera
    DrawParticles();
    // All visible particles go into one triangle-list draw call.
    ASSERT_EQ(log.draws.size(), 1u);
    const D3D8DrawRecord& d = log.draws[0];
    EXPECT_EQ(d.type, D3DPT_TRIANGLELIST);
    // Two triangles per particle: the three at 25, 30 and 35 give 6; those at 10 and -50 are left
    // out.
    ASSERT_EQ(d.primitiveCount, 6u);
    EXPECT_EQ(g_ParticlesDrawn, 3);
    // Far to near: 35, 30, 25; alpha at 25 units is half the alpha beyond 30.
    const uint32_t alphas[3] = {168, 168, 84};
    const float depths[3] = {35, 30, 25};
    // Each quad takes six vertices; byte offset 8 holds z and offset 12 the colour.
    for (UINT q = 0; q < 3; ++q) {
        EXPECT_EQ(VertexColour(d, 6 * q, 12), alphas[q] << 24 | 0x123456u) << q;
        EXPECT_NEAR(VertexFloat(d, 6 * q, 8), depths[q], 1e-4) << q;
    }
    const D3D8StateSnapshot& s = d.state;
    // Particle texture on stage 0 and the sky cube on stage 1, modulated 2x, with alpha blending
    // on.
    EXPECT_EQ(s.textures[0], g_TexParticle);
    EXPECT_EQ(s.textures[1], g_CubeSky);
    EXPECT_EQ(s.StageState(1, D3DTSS_COLOROP), DWORD(D3DTOP_MODULATE2X));
    EXPECT_EQ(s.RenderState(D3DRS_ALPHABLENDENABLE), TRUE);
}

TEST_F(ParticlesTest, CameraFacingQuadOfAParticle) {
    EmitAt(100);
    // An angle of 0 keeps the corners on the screen axes.
    g_Particles[0].Angle = 0;
    for (uint8_t mirror : {0, 1}) {
        log.draws.clear();
        // Mirroring negates the x of each corner and of its normal.
        g_CurrentView->Mirror = mirror;
        DrawParticles();
        ASSERT_EQ(log.draws.size(), 1u);
        const D3D8DrawRecord& d = log.draws[0];
        // Age 0: size = base size 2; centre raised by 2 x 0.666; corners (-2, 2), (2, 2), (2, -2), (-2, -2).
        const float side = mirror ? -1.0f : 1.0f;
        const float corners[4][2] = {{-2, 2}, {2, 2}, {2, -2}, {-2, -2}};
        const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
        // The two triangles share corners 0 and 2.
        const int order[6] = {0, 1, 2, 0, 2, 3};
        for (UINT i = 0; i < 6; ++i) {
            const int k = order[i];
            EXPECT_FLOAT_EQ(VertexFloat(d, i, 0), side * corners[k][0]) << i;
            // Offset 4 is y, 16 and 20 the texture coordinates, and 24 to 32 the normal.
            EXPECT_FLOAT_EQ(VertexFloat(d, i, 4), 2 * 0.666f + corners[k][1]) << i;
            EXPECT_FLOAT_EQ(VertexFloat(d, i, 8), 100) << i;
            EXPECT_FLOAT_EQ(VertexFloat(d, i, 16), uv[k][0]) << i;
            EXPECT_FLOAT_EQ(VertexFloat(d, i, 20), uv[k][1]) << i;
            // The normal: the corner's unit offset leaning 0.75 towards the camera, normalised.
            const float n[3] = {side * corners[k][0] / 2, corners[k][1] / 2, -0.75f};
            const float len = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
            for (int c = 0; c < 3; ++c)
                EXPECT_NEAR(VertexFloat(d, i, 24 + 4 * c), n[c] / len, 1e-5) << i << " " << c;
        }
    }
}

TEST_F(ParticlesTest, NonFiniteParticlesAreNotDrawn) {
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    EmitParticle(nan, 0, 100, 0, 0, 0, 1, 1, 10, 0);
    EmitParticle(0, 0, inf, 0, 0, 0, 1, 1, 10, 0);
    EmitParticle(0, 3e30f, 3e30f, 0, 0, 0, 1, 1, 10, 0); // its squared distance overflows
    EmitAt(100);
    DrawParticles();
    ASSERT_EQ(log.draws.size(), 1u);
    // Only the finite particle at z 100 is drawn, as two triangles.
    EXPECT_EQ(log.draws[0].primitiveCount, 2u);
    EXPECT_EQ(g_ParticlesDrawn, 1);
}

TEST_F(ParticlesTest, ParticleWithoutALifetimeStillExpires) {
    EmitParticle(0, 0, 100, 0, 0, 0, 1, 1, std::numeric_limits<float>::quiet_NaN(), 0);
    // A NaN lifetime is replaced by 15, so a 16-second frame expires the particle.
    EXPECT_EQ(g_Particles[0].Lifetime, 15.0f);
    FrameTime = 16.0f;
    UpdateParticles();
    EXPECT_EQ(g_LiveParticles, 0);
}

TEST_F(ParticlesTest, AtMost2048PerFrameOverAllViews) {
    for (int i = 0; i < kParticleSlots; ++i)
        EmitAt(100 + static_cast<float>(i));
    // With 2040 already drawn this frame, only 8 more fit: 16 triangles.
    g_ParticlesDrawn = 2040;
    DrawParticles();
    ASSERT_EQ(log.draws.size(), 1u);
    EXPECT_EQ(log.draws[0].primitiveCount, 16u);
    EXPECT_EQ(g_ParticlesDrawn, 2048);
    DrawParticles(); // a further view this frame
    EXPECT_EQ(log.draws.size(), 1u);
    // A new frame draws the whole pool.
    EndFrameAndPresent();
    // Ending the frame and beginning a new scene resets the per-frame count to 0.
    BeginSceneOnce();
    EXPECT_EQ(g_ParticlesDrawn, 0);
    DrawParticles();
    ASSERT_EQ(log.draws.size(), 2u);
    // All 2048 slots drawn: 4096 triangles.
    EXPECT_EQ(log.draws[1].primitiveCount, 2u * kParticleSlots);
}

TEST_F(ParticlesTest, FullWorldBufferDropsTheNearest) {
    for (int i = 0; i < 5; ++i)
        EmitAt(100 + 10.0f * static_cast<float>(i));
    // 23 vertices of room hold three six-vertex quads with 5 to spare. Of the particles at 100 to
    // 140, the far three (140, 130, 120) are drawn and 110 and 100 are dropped.
    LeaveWorldRoom(6 * 3 + 5);
    DrawParticles();
    ASSERT_EQ(log.draws.size(), 1u);
    const D3D8DrawRecord& d = log.draws[0];
    ASSERT_EQ(d.primitiveCount, 6u);
    EXPECT_NEAR(VertexFloat(d, 0, 8), 140, 1e-4);
    EXPECT_NEAR(VertexFloat(d, 12, 8), 120, 1e-4);
    // 18 of the 23 vertices are used, leaving the append position 5 short of capacity.
    EXPECT_EQ(g_WorldAppend.BatchStart + g_WorldAppend.Appended, kWorldVertexCapacity - 5);
    LeaveWorldRoom(0);
    DrawParticles();
    // With no room left, no draw call is made.
    EXPECT_EQ(log.draws.size(), 1u);
}

} // namespace
