// Damage points, rumble and denting of a body object made of a grid of vertices.
#include "engine/ObjectPool.h"
#include "race/physics/CarPhysics.h"
#include "race/physics/CollisionEvents.h"
#include "race/state/Options.h"
#include "race/frame/RaceLifeCycle.h"
#include "race/state/RaceState.h"
#include "tests/race/CarPhysicsTestCar.h"
#include "tests/support/MoxFixtures.h"
#include "tools/harness/ToolDevice.h"

#include <array>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

// One call of the damage hook: `points` is the car's total after the impact, `added` is this
// impact's share and `dented` says whether the body mesh moved.
struct DamageEvent {
    float points, added;
    bool dented;
};
// Filled by `RecordDent` and cleared in `SetUp`, so each test sees only its own impacts.
std::vector<DamageEvent> g_Events;

void RecordDent(const CarRecord&, float points, float added, bool dented) {
    g_Events.push_back({points, added, dented});
}

using Vertex = std::array<float, 6>; // position, normal

class DamageTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(OpenToolDevice());
        test_support::WriteModel(dir, "body", GridBody());
        test_support::MakeTestCar(car); // axles at z 13 and -13
        car.BodyObject = LoadObject("body.mox", "Textures", true);
        ASSERT_GE(car.BodyObject, 0);
        RaceSetup = RaceSetupRecord{};
        DamageOption = 1;
        CameraCar = -1;
        g_Events.clear();
        // Routes every damage notification into `g_Events`; `TearDown` unhooks it again, so later
        // tests don't write to this vector.
        g_CollisionEvents.Damage = RecordDent;
    }
    void TearDown() override {
        g_CollisionEvents.Damage = nullptr;
        DamageOption = 0;
        // Frees every pool slot, not just the body, so nothing loaded here stays behind for the
        // next test.
        for (int32_t s = 0; s < kObjectPoolSize; ++s)
            FreeObject(s);
        CloseToolDevice();
    }
    // A block of vertices 2 apart across the body, x -8..8, y 0..10, z at the odd numbers from -21 to 21
    // without +-13, so that no vertex between the axles can come within 1.1 of an axle's z.
    static MoxFileModel GridBody() {
        MoxFileModel m;
        // The 22 odd z values minus ±13 leave 20 layers of 9 × 6 vertices, which makes 1080
        // vertices. Each has an upward normal (0, 1, 0) and two trailing zeros.
        for (int z = -21; z <= 21; z += 2)
            for (int y = 0; y <= 10; y += 2)
                for (int x = -8; x <= 8; x += 2)
                    if (std::abs(z) != 13)
                        m.vertices.push_back({float(x), float(y), float(z), 0, 1, 0, 0, 0});
        const uint16_t n = uint16_t(m.vertices.size());
        // Groups consecutive vertex triples into triangles: 1080 vertices give 360 triangles.
        // Their shape does not matter to these tests, only the vertices do.
        for (uint16_t k = 0; k + 2 < n; k += 3)
            m.triangles.push_back({k, uint16_t(k + 1), uint16_t(k + 2)});
        m.parts.push_back({0, 0, uint16_t(m.triangles.size()), 0, uint16_t(n - 1)});
        m.materialIds.push_back(1);
        return m;
    }
    MoxObject& Body() { return *PoolObject(car.BodyObject); }
    std::vector<Vertex> Vertices() {
        MoxObject& body = Body();
        // Reads back `vertexCount` vertices at a stride of `kMoxVertexSize`, copying only the
        // first six floats (position and normal). The buffer is unlocked before returning, so the
        // next test step can deform the mesh again.
        std::vector<Vertex> out(size_t(body.vertexCount));
        BYTE* data = nullptr;
        EXPECT_EQ(body.vertexBuffer->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
        for (size_t i = 0; i < out.size(); ++i)
            std::memcpy(out[i].data(), data + i * kMoxVertexSize, sizeof(Vertex));
        body.vertexBuffer->Unlock();
        return out;
    }
    static float Distance(const float* a, const float* b) {
        return std::hypot(a[0] - b[0], a[1] - b[1], a[2] - b[2]);
    }
    // An impact at body point p, impulse j along -z (head-on from the front).
    void Hit(std::array<float, 3> p, float j) {
        const float impulse[3] = {0.0f, 0.0f, -j};
        // `AddDamage` takes the point and impulse in world axes relative to the car. With the
        // default orientation these equal body axes.
        AddDamage(car, p.data(), impulse);
    }
    // Expects no effect at all.
    void ExpectUntouched(const std::vector<Vertex>& before) {
        EXPECT_EQ(car.DamagePoints, 0.0f);
        EXPECT_EQ(car.Rumble, 0.0f);
        EXPECT_EQ(Body().deformed, 0);
        EXPECT_TRUE(g_Events.empty());
        // Compares positions and normals bit for bit against the snapshot taken before the hit.
        EXPECT_EQ(Vertices(), before);
    }

    TempDir dir{true};
    CarRecord car;
};

TEST_F(DamageTest, ImpactsUpTo40CostNothingAbove40PointsRumbleAndDents) {
    const std::vector<Vertex> before = Vertices();
    Hit({0, 4, 19}, 40.0f);
    ExpectUntouched(before);

    Hit({0, 4, 19}, 41.0f);
    // The expected points are (2j − 40) × 0.0125. For j = 41 that is 42 × 0.0125 = 0.525; at j =
    // 40 it is zero, which is why the first hit left the car untouched.
    EXPECT_NEAR(car.DamagePoints, 0.525f, 1e-5f);
    // The rumble expected is √(2j) × 37 / 600. For j = 41 that is √82 × 0.0617 ≈ 0.559.
    EXPECT_NEAR(car.Rumble, std::sqrt(82.0f) * 37.0f * 0.0016666667f, 1e-5f);
    EXPECT_EQ(Body().deformed, 1);
    ASSERT_EQ(g_Events.size(), 1u);
    EXPECT_NEAR(g_Events[0].added, 0.525f, 1e-5f);
    EXPECT_EQ(g_Events[0].points, car.DamagePoints);
    EXPECT_TRUE(g_Events[0].dented);

    // The points stop at 100; the event still tells the impact's share.
    for (int i = 0; i < 10; ++i)
        Hit({0, 4, 19}, 1000.0f);
    EXPECT_EQ(car.DamagePoints, 100.0f);
    // At j = 1000 each hit adds 1960 × 0.0125 = 24.5. The ten hits pass 100 on the fifth, yet the
    // last event still reports 24.5, not the clamped difference.
    EXPECT_NEAR(g_Events.back().added, (2000.0f - 40.0f) * 0.0125f, 1e-3f);
    EXPECT_EQ(g_Events.back().points, 100.0f);
}

TEST_F(DamageTest, NothingWithTheOptionOffOutsideMissionsOrForAFinishedCar) {
    const std::vector<Vertex> before = Vertices();
    DamageOption = 0;
    Hit({0, 4, 19}, 500.0f);
    ExpectUntouched(before);

    DamageOption = 1;
    car.Flags |= kCarFinished;
    Hit({0, 4, 19}, 500.0f);
    ExpectUntouched(before);

    // Missions always apply damage.
    car.Flags = 0;
    DamageOption = 0;
    RaceSetup.MissionMode = 1;
    Hit({0, 4, 19}, 500.0f);
    EXPECT_GT(car.DamagePoints, 0.0f);
    EXPECT_EQ(Body().deformed, 1);
}

TEST_F(DamageTest, RadiusGrowsWithTheImpulseFrom4To10AtFullStrengthFrom1432) {
    // `vertexCopy` holds the undamaged positions, so each vertex's original place can be compared
    // against the buffer after a dent.
    const std::vector<MoxVertexCopy>& kept = Body().vertexCopy;
    const float q[3] = {0, 4, 5};
    struct Case {
        float doubled, radius;
    };
    std::vector<std::vector<Vertex>> results;
    // The expected radius is √(doubled) × 37 / 120, kept between 4 and 10. For 82 that gives 2.79,
    // raised to 4. For 600 it gives 7.55. For 1432 it gives 11.67, capped at 10.
    for (const Case& c : {Case{82, 4}, Case{600, std::sqrt(600.0f) * 37.0f / 120.0f}, Case{1432, 10},
                          Case{3000, 10}, Case{1431, 10}}) {
        // Each case starts from the undamaged mesh, so the radius checks see one impact only.
        RestoreCarBody(car);
        Hit({q[0], q[1], q[2]}, c.doubled * 0.5f);
        const std::vector<Vertex> after = Vertices();
        for (size_t i = 0; i < after.size(); ++i) {
            const float d = Distance(kept[i].position, q);
            const bool moved = Distance(after[i].data(), kept[i].position) > 0.0f;
            if (moved) {
                EXPECT_LT(d, c.radius) << c.doubled << " vertex " << i;
            }
            // Vertices in the last 0.25 inside the radius may stay put. Only those clearly inside
            // must move, and any vertex that moved must lie inside.
            if (d < c.radius - 0.25f) {
                EXPECT_TRUE(moved) << c.doubled << " vertex " << i;
            }
        }
        results.push_back(after);
    }
    // From a doubled impulse of 1432 on the strength stays 1400: the same dent (the normals are random).
    auto positions = [](const std::vector<Vertex>& v) {
        std::vector<std::array<float, 3>> p;
        for (const Vertex& x : v)
            p.push_back({x[0], x[1], x[2]});
        return p;
    };
    EXPECT_EQ(positions(results[2]), positions(results[3]));
    // Doubled 1431 and 1432 both reach the radius cap of 10, yet they must dent differently. So
    // the dent shape still depends on the impulse below 1432, not on the radius alone.
    EXPECT_NE(positions(results[2]), positions(results[4]));
}

TEST_F(DamageTest, RepeatedImpactsStayWithinTheLimitsInBodyAxesAndRestoreUndoesThem) {
    // The car turned a quarter to the right: body +z points along world +x.
    const float frame[9] = {0, 0, 1, 0, 1, 0, -1, 0, 0};
    // The row layout maps body +z onto world +x. The world-space hit at x = 13 therefore lands on
    // body z = 13, the front axle's line.
    std::memcpy(car.Orientation, frame, sizeof frame);
    car.Position[0] = 500.0f;
    // Head-on at the front axle's line: world point (13, 4, 0) relative, impulse along world -x.
    const float point[3] = {13.0f, 4.0f, 0.0f}, impulse[3] = {-900.0f, 0.0f, 0.0f};
    // Two hundred heavy hits are meant to drive every nearby vertex up to its limit.
    for (int i = 0; i < 200; ++i)
        AddDamage(car, point, impulse);

    const std::vector<MoxVertexCopy>& kept = Body().vertexCopy;
    const std::vector<Vertex> after = Vertices();
    float farthest[2] = {};
    int movedBetween = 0;
    for (size_t i = 0; i < after.size(); ++i) {
        const float d = Distance(after[i].data(), kept[i].position);
        const bool overhang = std::fabs(kept[i].position[2]) > 13.0f;
        // Indexes the array by the bool: slot 0 holds vertices between the axles, slot 1 holds the
        // overhangs beyond |z| = 13.
        farthest[overhang] = std::max(farthest[overhang], d);
        movedBetween += !overhang && d > 0.0f;
        const float n = std::hypot(after[i][3], after[i][4], after[i][5]);
        EXPECT_NEAR(n, 1.0f, 1e-4f) << i;
    }
    EXPECT_GT(movedBetween, 0);
    EXPECT_LE(farthest[0], 1.1f + 1e-4f);
    // Vertices between the axles stop at 1.1 and overhang vertices at 1.5. The lower bounds prove
    // the hits actually reached each limit.
    EXPECT_GT(farthest[0], 1.0f); // the limit is reached
    EXPECT_LE(farthest[1], 1.5f + 1e-4f);
    EXPECT_GT(farthest[1], 1.4f);
    // Only the front took the dents: the body's rear end stays.
    for (size_t i = 0; i < after.size(); ++i)
        if (kept[i].position[2] < 0.0f) {
            EXPECT_EQ(Distance(after[i].data(), kept[i].position), 0.0f) << i;
        }

    RestoreCarBody(car);
    const std::vector<Vertex> restored = Vertices();
    for (size_t i = 0; i < restored.size(); ++i)
        EXPECT_EQ(std::memcmp(restored[i].data(), &kept[i], sizeof(Vertex)), 0) << i;
    EXPECT_EQ(Body().deformed, 0);
}

TEST_F(DamageTest, AVertexAtTheImpactPointMovesAlongTheImpact) {
    const float point[3] = {2, 4, 17}, impulse[3] = {0, 0, -300};
    size_t at = 0;
    const std::vector<MoxVertexCopy>& kept = Body().vertexCopy;
    // The point (2, 4, 17) is a grid vertex, so this loop finds it. It would run past the end if
    // the grid changed.
    while (Distance(kept[at].position, point) != 0.0f)
        ++at;
    AddDamage(car, point, impulse);
    const Vertex v = Vertices()[at];
    for (float x : v)
        EXPECT_TRUE(std::isfinite(x));
    // An impulse purely along −z may move this vertex only in z. Its x and y must stay exact, and
    // its normal must stay unit length.
    EXPECT_EQ(v[0], 2.0f);
    EXPECT_EQ(v[1], 4.0f);
    EXPECT_LT(v[2], 17.0f);
    EXPECT_NEAR(std::hypot(v[3], v[4], v[5]), 1.0f, 1e-5f);
}

TEST_F(DamageTest, ABodyWithoutKeptVerticesTakesPointsAndRumbleButNoDents) {
    FreeObject(car.BodyObject);
    // The final `false` loads the body without kept vertices. The test shows that such a body
    // takes points and rumble but never dents.
    car.BodyObject = LoadObject("body.mox", "Textures", false);
    ASSERT_GE(car.BodyObject, 0);
    const std::vector<Vertex> before = Vertices();
    Hit({0, 4, 19}, 300.0f);
    EXPECT_GT(car.DamagePoints, 0.0f);
    EXPECT_GT(car.Rumble, 0.0f);
    EXPECT_EQ(Vertices(), before);
    EXPECT_EQ(Body().deformed, 0);
    ASSERT_EQ(g_Events.size(), 1u);
    EXPECT_FALSE(g_Events[0].dented);

    // No body at all: the same.
    car.BodyObject = -1;
    Hit({0, 4, 19}, 300.0f);
    EXPECT_EQ(g_Events.size(), 2u);
}

} // namespace
