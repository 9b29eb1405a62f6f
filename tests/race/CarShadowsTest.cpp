// The cars' ground shadows on the headless device.
#include "engine/Direct3DDevice.h"
#include "engine/ObjectPool.h"
#include "race/RaceServices.h"
#include "tests/support/OverlayFixture.h"

#include <cmath>
#include <cstring>

namespace {

// The ObjectPool slot that holds the test body box.
constexpr int32_t kBodySlot = 3;

class CarShadows : public OverlayFixture {
protected:
    void SetUp() override {
        OverlayFixture::SetUp();
        auto* body = new MoxObject;
        // The box is 16 wide (x from -8 to 8) and 44 long (z from -20 to 24), which gives the ±8
        // and ±22 corners of the expected fan.
        const float boxMin[3] = {-8.0f, 0.0f, -20.0f}, boxMax[3] = {8.0f, 12.0f, 24.0f};
        std::memcpy(body->boxMin, boxMin, sizeof boxMin);
        std::memcpy(body->boxMax, boxMax, sizeof boxMax);
        ObjectPool[kBodySlot] = body;
        // Both cars get the same body, frame and contacts, so either one can be drawn with the
        // same expectations.
        CarCount = 2;
        for (CarRecord& car : Cars) {
            car = CarRecord{};
            car.BodyObject = kBodySlot;
            // With every contact bit set, each wheel counts as on the ground.
            car.Flags = kCarWheelContactBits;
            const float frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
            std::memcpy(car.Orientation, frame, sizeof frame);
            // Contact points front left, front right, rear left, rear right on flat ground at y = 2.
            const float points[4][3] = {{-7, 2, 12}, {7, 2, 12}, {-7, 2, -12}, {7, 2, -12}};
            std::memcpy(car.ContactPoints, points, sizeof points);
        }
    }
    void TearDown() override {
        // The body created in SetUp is freed and its slot cleared, so later tests never see a
        // freed object in the pool.
        delete ObjectPool[kBodySlot];
        ObjectPool[kBodySlot] = nullptr;
        for (CarRecord& car : Cars)
            car = CarRecord{};
        CarCount = 0;
        OverlayFixture::TearDown();
    }
    // Vertex i of the fan as drawn: x, y, z, u, v.
    static void Vertex(const D3D8DrawRecord& d, UINT i, float* out) {
        // Each vertex holds five floats 4 bytes apart, read by byte offset through VertexFloat.
        for (int k = 0; k < 5; ++k)
            out[k] = VertexFloat(d, i, 4 * size_t(k));
    }
};

TEST_F(CarShadows, FlatQuadUnderTheBodyWithItsAlphaAndState) {
    struct Case {
        float strength;
        uint32_t factor;
    };
    // 0xD8 is 216, and 216 * 0.85 = 183.6 rounds to 184 (0xB8); strength 4 gives the same factor
    // as 1.
    const Case cases[] = {{1.0f, 0xD8000000}, {0.85f, 0xB8000000}, {4.0f, 0xD8000000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strength);
        log.draws.clear();
        DrawCarShadow(Cars[0], c.strength);
        ASSERT_EQ(log.draws.size(), 1u);
        const D3D8DrawRecord& d = log.draws[0];
        EXPECT_EQ(d.call, D3D8DrawRecord::Call::IndexedPrimitiveUP);
        EXPECT_EQ(d.primitiveCount, 4u);
        // The four fan triangles are drawn as 12 vertices, three per triangle.
        ASSERT_EQ(d.vertexCount, 12u);
        const D3D8StateSnapshot& s = d.state;
        EXPECT_EQ(s.RenderState(D3DRS_TEXTUREFACTOR), c.factor);
        // The shadow blends over the ground without writing depth, and its alpha is the texture
        // alpha times the factor.
        EXPECT_EQ(s.RenderState(D3DRS_ZWRITEENABLE), DWORD(FALSE));
        EXPECT_EQ(s.RenderState(D3DRS_ALPHABLENDENABLE), DWORD(TRUE));
        EXPECT_EQ(s.StageState(0, D3DTSS_ALPHAOP), DWORD(D3DTOP_MODULATE));
        EXPECT_EQ(s.StageState(0, D3DTSS_ALPHAARG1), DWORD(D3DTA_TEXTURE));
        EXPECT_EQ(s.StageState(0, D3DTSS_ALPHAARG2), DWORD(D3DTA_TFACTOR));
        EXPECT_EQ(s.textures[0], g_TexCarShadow);
        // The world transform checked here has scale 1 and no translation, so the vertices are
        // already in world coordinates.
        EXPECT_EQ(s.transforms[D3DTS_WORLD].m[0][0], 1.0f);
        EXPECT_EQ(s.transforms[D3DTS_WORLD].m[3][0], 0.0f);
        // Fan from the centre (0, 2.1, 0): corners at x -8 / 8 and z +-22 around the box's middle z.
        const float expected[5][5] = {{0, 2.1f, 0, 0.5f, 0.5f},
                                      {-8, 2.1f, 22, 0, 0},
                                      {8, 2.1f, 22, 1, 0},
                                      {8, 2.1f, -22, 1, 1},
                                      {-8, 2.1f, -22, 0, 1}};
        // Each triangle joins the centre to two neighbouring corners, and the last one closes back
        // on corner 1.
        const int fan[12] = {0, 1, 2, 0, 2, 3, 0, 3, 4, 0, 4, 1};
        for (UINT i = 0; i < 12; ++i) {
            float v[5];
            Vertex(d, i, v);
            for (int k = 0; k < 5; ++k)
                EXPECT_NEAR(v[k], expected[fan[i]][k], 1e-5f) << i << " " << k;
        }
    }
}

// A draw made after the shadow sees depth writes back on and blending off, so DrawCarShadow puts
// those states back.
TEST_F(CarShadows, DepthWritesComeBackAfterTheShadow) {
    DrawCarShadow(Cars[0], 1.0f);
    const float point[5] = {};
    g_Device->DrawPrimitiveUP(D3DPT_POINTLIST, 1, point, sizeof point);
    ASSERT_EQ(log.draws.size(), 2u);
    EXPECT_EQ(log.draws[1].state.RenderState(D3DRS_ZWRITEENABLE), DWORD(TRUE));
    EXPECT_EQ(log.draws[1].state.RenderState(D3DRS_ALPHABLENDENABLE), DWORD(FALSE));
}

TEST_F(CarShadows, NoShadowInTheAirWithoutBodyOrStrength) {
    struct Case {
        uint32_t flags;
        int32_t body;
        float strength;
    };
    // A case is skipped when no wheel touches the ground, the body slot is -1 or a slot other than
    // the fixture's body, or the strength is zero or NaN.
    const Case cases[] = {{0, kBodySlot, 1.0f},
                          {kCarWheelContactBits, -1, 1.0f},
                          {kCarWheelContactBits, 40, 1.0f},
                          {kCarWheelContactBits, kBodySlot, 0.0f},
                          {kCarWheelContactBits, kBodySlot, std::nanf("")}};
    for (const Case& c : cases) {
        Cars[0].Flags = c.flags;
        Cars[0].BodyObject = c.body;
        DrawCarShadow(Cars[0], c.strength);
    }
    EXPECT_TRUE(log.draws.empty());
    Cars[0].Flags = 0x4; // one wheel on the ground is enough
    Cars[0].BodyObject = kBodySlot;
    DrawCarShadow(Cars[0], 1.0f);
    EXPECT_EQ(log.draws.size(), 1u);
}

TEST_F(CarShadows, SlopeSetsTheNormalAndDegenerateContactsTakeTheUpAxis) {
    struct Case {
        float rise;       // y per unit of z along the slope
        bool collapsed;   // all contact points at one place
        float nx, ny, nz; // expected plane normal
    };
    // For a rise of 0.5 the normal is (0, 1, -0.5) divided by sqrt(1.25).
    const float s = 1.0f / std::sqrt(1.25f);
    const Case cases[] = {{0.5f, false, 0, s, -0.5f * s}, {0.0f, true, 0, 1, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rise);
        log.draws.clear();
        CarRecord& car = Cars[0];
        for (auto& p : car.ContactPoints) {
            // Setting x and z to zero puts all four points at one spot, so no plane can be fitted
            // and the normal falls back to the car's up axis, which is (0, 1, 0) for the identity
            // frame.
            if (c.collapsed) p[0] = p[2] = 0.0f;
            p[1] = 2.0f + c.rise * p[2];
        }
        DrawCarShadow(car, 1.0f);
        ASSERT_EQ(log.draws.size(), 1u);
        float centre[5], corner[5];
        Vertex(log.draws[0], 0, centre);
        Vertex(log.draws[0], 1, corner);
        // The centre is (0, 2, 0) moved 0.1 along the normal; for a rise of 0.5 that gives y = 2 +
        // 0.1 * 0.894 ≈ 2.089.
        EXPECT_NEAR(centre[0], 0.1f * c.nx, 1e-5f);
        EXPECT_NEAR(centre[1], 2.0f + 0.1f * c.ny, 1e-5f);
        EXPECT_NEAR(centre[2], 0.1f * c.nz, 1e-5f);
        // The corner lies in the plane through the centre.
        const float along =
            (corner[0] - centre[0]) * c.nx + (corner[1] - centre[1]) * c.ny + (corner[2] - centre[2]) * c.nz;
        EXPECT_NEAR(along, 0.0f, 1e-4f);
    }
}

TEST_F(CarShadows, OnlyDrawnCarsCastShadows) {
    // The car with DrawnFlag -1 casts nothing, and the one with 0 does.
    Cars[0].DrawnFlag = -1;
    Cars[1].DrawnFlag = 0;
    // Car 1 is moved 50 along x, so its draw can be told apart from car 0's by the x of its first
    // vertex.
    Cars[1].Position[0] = 50.0f;
    for (auto& p : Cars[1].ContactPoints)
        p[0] += 50.0f;
    DrawCarShadows();
    ASSERT_EQ(log.draws.size(), 1u);
    EXPECT_NEAR(VertexFloat(log.draws[0], 0, 0), 50.0f, 1e-5f);
    // DrawCarShadows draws with the same 0xD8 factor that strength 1 gives.
    EXPECT_EQ(log.draws[0].state.RenderState(D3DRS_TEXTUREFACTOR), 0xD8000000u);
}

} // namespace
