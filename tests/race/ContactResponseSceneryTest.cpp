// A car against the walls and placed objects of a written scenario: the writer's walls and objects, the
// object geometry kept for contacts, and the physics step's answer to a wall or an object ahead.
#include "engine/scenery/SceneryRecords.h"
#include "engine/scenery/TrackCollision.h"
#include "race/physics/CollisionEvents.h"
#include "race/car/CollisionHull.h"
#include "race/state/RaceState.h"
#include "tests/race/CarPhysicsTestCar.h"
#include "tests/race/SoundTestSupport.h"
#include "tests/support/ScenarioFixtures.h"
#include "tools/formats/CobWriter.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <strings.h>

namespace {

struct SceneryCall {
    int count = 0;
    float impulse = 0.0f, crashTimer = -1.0f, crashImpulse = 0.0f;
};
SceneryCall g_Scenery;

class ContactResponseScenery : public test_support::ScenarioFixture {
protected:
    void SetUp() override {
        ScenarioFixture::SetUp();
        const std::string bytes = BuildCob(BoxHull(-9, 9, 3, 12, -20, 20));
        hull_ = ParseCollisionHull(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ASSERT_NE(hull_, nullptr);
        g_Scenery = {};
        g_CollisionEvents.SceneryContact = [](const CarRecord& car, float j, int32_t) {
            ++g_Scenery.count;
            g_Scenery.impulse = j;
            g_Scenery.crashTimer = car.CrashTimer;
            g_Scenery.crashImpulse = car.CrashImpulse;
        };
    }
    void TearDown() override {
        Cars[0] = CarRecord{};
        CarCount = 0;
        FreeCollisionHull(hull_);
        g_CollisionEvents = CollisionEventHooks{};
        ScenarioFixture::TearDown();
    }
    // A flat scenario with the options' walls and placements.
    static ScenarioContent Flat(ScenarioOptions o) {
        o.name = "Alpen";
        o.plane = true;
        return MakeScenarioContent(o);
    }
    static int32_t TypeNamed(const char* name) {
        for (size_t t = 0; t < ObjectTypes.size(); ++t)
            if (strcasecmp(ObjectTypes[t].name, name) == 0) return int32_t(t);
        return -1;
    }
    // The test car at (x, z) heading along +x at the speed (m/s).
    CarRecord& CarTowardsPlusX(float x, float z, float speed) {
        CarRecord& car = Cars[0];
        test_support::MakeTestCar(car);
        car.CollisionHull = hull_;
        CarCount = 1;
        const float frame[9] = {0, 0, 1, 0, 1, 0, -1, 0, 0};
        test_support::PlaceTestCar(car, x, 0.0f, z, frame);
        car.Velocity[0] = speed;
        car.Speed = speed;
        return car;
    }
    // The largest world x of the car's hull points.
    float HullFront(const CarRecord& car) const {
        float front = -1e9f;
        for (uint32_t i = 0; i < hull_->VertexCount; ++i) {
            const float* h = &hull_->Vertices[size_t(i) * 3];
            const float* m = car.Orientation;
            front = std::max(front, car.Position[0] + m[0] * h[0] + m[1] * h[1] + m[2] * h[2]);
        }
        return front;
    }
    // Drives the car for the frames, keeping its velocity and hull front at the first contact.
    void Drive(CarRecord& car, int frames) {
        for (int f = 0; f < frames; ++f) {
            CarPhysicsStep(car, 1.0f / 60.0f);
            if (g_Scenery.count > 0 && firstVelocity_ > 1e8f) firstVelocity_ = car.Velocity[0];
            frontMost_ = std::max(frontMost_, HullFront(car));
        }
    }
    float firstVelocity_ = 1e9f, frontMost_ = -1e9f;

    CollisionHullData* hull_ = nullptr;
};

TEST_F(ContactResponseScenery, WriterPutsWallsAndPlacedObjectsIntoTheScenario) {
    ScenarioOptions o;
    o.walls = {100.0f};
    o.placements = {{"Block", -300.0f, 200.0f, true, 0.5f}, {"Kiste1", 50.0f, -200.0f, false, 0.0f}};
    ASSERT_TRUE(Load(Flat(o)));

    // The wall: solid candidate triangles in the plane x = 100, 40 high, facing -x.
    CollectSphereContacts(100.0f, 20.0f, 300.0f, 30.0f);
    int walls = 0;
    for (int32_t c = 0; c < CandidateTriangleCount; ++c) {
        float v[9];
        bool solid = false;
        ASSERT_TRUE(CandidateTriangleAt(c, v, &solid));
        if (v[0] != 100.0f || v[3] != 100.0f || v[6] != 100.0f) continue;
        ++walls;
        EXPECT_TRUE(solid);
        const float u[3] = {v[3] - v[0], v[4] - v[1], v[5] - v[2]},
                    w[3] = {v[6] - v[0], v[7] - v[1], v[8] - v[2]};
        EXPECT_LT(u[1] * w[2] - u[2] * w[1], 0.0f); // (b - a) x (c - a) along -x
        for (int k = 0; k < 3; ++k)
            EXPECT_TRUE(v[3 * k + 1] == 0.0f || v[3 * k + 1] == 40.0f);
    }
    EXPECT_EQ(walls, 2);
    // The wall runs across the whole grid.
    CollectSphereContacts(100.0f, 20.0f, -1800.0f, 30.0f);
    EXPECT_GT(CandidateTriangleCount, 0);

    // The placed objects: a simple static box and a full kickable one, each with its geometry kept.
    const int32_t block = TypeNamed("Block"), crate = TypeNamed("Kiste1");
    ASSERT_GE(block, 0);
    ASSERT_GE(crate, 0);
    EXPECT_EQ(ObjectTypes[size_t(block)].kickClass, -1);
    EXPECT_EQ(ObjectTypes[size_t(crate)].kickClass, KickClassOf("Kiste1"));
    bool simpleFound = false, fullFound = false;
    for (const ObjPos& p : ObjPositions)
        if (p.type == block) {
            simpleFound = true;
            EXPECT_EQ(p.position[0], -300.0f);
            EXPECT_EQ(p.position[2], 200.0f);
            EXPECT_FLOAT_EQ(p.heading, 0.5f);
            EXPECT_EQ(p.scale, 1.0f);
        }
    for (const TrackObject& t : TrackObjects)
        if (t.type == crate) fullFound = t.position[0] == 50.0f && t.position[2] == -200.0f;
    EXPECT_TRUE(simpleFound);
    EXPECT_TRUE(fullFound);
    const MoxObject* box = PoolObject(ObjectTypes[size_t(block)].slot);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->positions.size(), 24u * 3);
    EXPECT_EQ(box->indices.size(), 12u * 3);
    EXPECT_TRUE(box->vertexCopy.empty()); // scenery objects keep no position+normal copy
    EXPECT_NEAR(box->boxMax[1] - box->boxMin[1], 40.0f, 1e-4f);
    ASSERT_EQ(box->parts.size(), 1u);
    EXPECT_EQ(box->parts[0].nonSolid, 0);
    const MoxObject* small = PoolObject(ObjectTypes[size_t(crate)].slot);
    ASSERT_NE(small, nullptr);
    EXPECT_NEAR(small->boxMax[0] - small->boxMin[0], 10.0f, 1e-4f);
}

TEST_F(ContactResponseScenery, CarDrivenIntoTheWallRebounds) {
    ScenarioOptions o;
    o.walls = {100.0f};
    ASSERT_TRUE(Load(Flat(o)));
    CarRecord& car = CarTowardsPlusX(70.0f, 0.0f, 10.0f);
    Drive(car, 30);
    ASSERT_GE(g_Scenery.count, 1);
    EXPECT_EQ(g_Scenery.crashTimer, 0.0f);
    EXPECT_GE(g_Scenery.crashImpulse, g_Scenery.impulse);
    EXPECT_GT(g_Scenery.impulse, 1.0f);
    // Bounced back, slower than 3 m/s, and never further into the wall than the step's push-out leaves.
    EXPECT_LE(firstVelocity_, 0.0f);
    EXPECT_GT(firstVelocity_, -3.0f);
    EXPECT_LE(frontMost_, 100.0f + 0.5f);
}

TEST_F(ContactResponseScenery, StaticObjectAheadStopsTheCarLikeAWall) {
    ScenarioOptions o;
    o.placements = {{"Block", 120.0f, 0.0f, true, 0.0f}}; // faces at x = 100 and 140
    ScenarioContent c = Flat(o);
    ASSERT_TRUE(Load(c));
    CarRecord& car = CarTowardsPlusX(70.0f, 0.0f, 10.0f);
    Drive(car, 30);
    ASSERT_GE(g_Scenery.count, 1);
    // Bounced back, slower than 3 m/s, and never further into the wall than the step's push-out leaves.
    EXPECT_LE(firstVelocity_, 0.0f);
    EXPECT_GT(firstVelocity_, -3.0f);
    EXPECT_LE(frontMost_, 100.0f + 0.5f);
}

TEST_F(ContactResponseScenery, NonSolidPartsAreDrivenThrough) {
    ScenarioOptions o;
    o.placements = {{"Block", 120.0f, 0.0f, true, 0.0f}};
    ScenarioContent c = Flat(o);
    for (ScenarioObjectFile& f : c.objects)
        if (f.name == "Block") f.materials[0].matClass = std::array<uint32_t, 4>{0, 0, 0, 1};
    ASSERT_TRUE(Load(c));
    const MoxObject* box = PoolObject(ObjectTypes[size_t(TypeNamed("Block"))].slot);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->parts[0].nonSolid, 1);
    CarRecord& car = CarTowardsPlusX(70.0f, 0.0f, 10.0f);
    Drive(car, 30);
    EXPECT_EQ(g_Scenery.count, 0);
    EXPECT_GT(HullFront(car), 110.0f);
}

// A square standing across the car through its reference point: one-sided it is a contact; two-sided, the
// two faces' normals cancel and there is none. A piece whose centroid is the car's position still counts.
TEST_F(ContactResponseScenery, CancellingNormalsGiveNoContactAndACentredPieceCounts) {
    struct Case {
        const char* what;
        bool twoSided;
        float hull[6]; // box of the car's hull
        float y;       // the car's height
        bool contact;
    };
    const Case cases[] = {
        {"one-sided", false, {-9, 9, 3, 12, -20, 20}, 0.0f, true},
        {"two-sided", true, {-9, 9, 3, 12, -20, 20}, 0.0f, false},
        {"piece centred on the car", false, {-9, 9, -6, 6, -20, 20}, 20.0f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScenarioOptions o;
        o.placements = {{"Haus", 0.0f, 0.0f, true, 0.0f}}; // the writer's 40-unit square facing -z
        ScenarioContent content = Flat(o);
        for (ScenarioObjectFile& f : content.objects)
            if (f.name == "Haus" && c.twoSided) {
                f.model.triangles = {{0, 1, 2}, {0, 2, 3}, {0, 2, 1}, {0, 3, 2}};
                f.model.parts[0].triangleCount = 4;
            }
        ASSERT_TRUE(Load(content));
        const std::string bytes =
            BuildCob(BoxHull(c.hull[0], c.hull[1], c.hull[2], c.hull[3], c.hull[4], c.hull[5]));
        CollisionHullData* hull =
            ParseCollisionHull(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
        ASSERT_NE(hull, nullptr);
        CarRecord& car = Cars[0];
        test_support::MakeTestCar(car);
        car.CollisionHull = hull;
        car.Position[1] = c.y;
        CollectSphereContacts(car.Position[0], car.Position[1], car.Position[2], car.BodyRadius);
        ASSERT_GT(CandidateObjectCount, 0);
        CarContactRecord contact{};
        EXPECT_EQ(CollideCarWithObjects(car, &contact), c.contact);
        if (c.contact) {
            EXPECT_NEAR(contact.Normal[0], 0.0f, 1e-4f);
            EXPECT_NEAR(contact.Normal[1], 0.0f, 1e-4f);
            EXPECT_NEAR(contact.Normal[2], -1.0f, 1e-4f);
            EXPECT_NEAR(contact.Point[2], 0.0f, 1e-4f);
        }
        car.CollisionHull = nullptr;
        FreeCollisionHull(hull);
        UnloadScenario();
        for (int32_t slot = 0; slot < kObjectPoolSize; ++slot)
            FreeObject(slot);
    }
}

// The sound sample slots of the sound tests, for a fixture that is not one of them.
struct SampleSlots : SoundTest {
    using SoundTest::AddSample;
};

// The crash sound of a scenery contact by its impulse j: none up to 4, "bum3" below 16 at (j - 3.5) / 15,
// "bum4" from 16 at no more than 0.5.
TEST_F(ContactResponseScenery, WallCrashSoundFollowsTheImpulse) {
    ScenarioOptions o;
    o.walls = {100.0f};
    ASSERT_TRUE(Load(Flat(o)));
    UseManualClock(100000);
    DSoundSelectBackend(DSoundBackendKind::Headless);
    g_Config.SoundEnable = 1;
    g_Config.SampleRate = 48000;
    ASSERT_TRUE(InitDirectSound() && SoundOn && RestartSoundOutput());
    for (int i = 0; i < 6; ++i)
        ImpactSamples[i] = SampleSlots::AddSample({int16_t(100 * (i + 1)), 0, 0, 0});
    const float savedVolume = g_SampleVolumes[SV_KollAutoLandschaft], savedEffects = EffectVolumeFactor;
    g_SampleVolumes[SV_KollAutoLandschaft] = 1.0f;
    EffectVolumeFactor = 1.0f;
    struct Case {
        float speed;
        float jMin, jMax; // the impulse the speed gives
    };
    for (const Case& c : {Case{3.0f, 1.0f, 4.0f}, Case{8.5f, 6.0f, 14.0f}, Case{18.0f, 16.0f, 40.0f}}) {
        SCOPED_TRACE(c.speed);
        for (int32_t v = 0; v < kMixerVoices; ++v)
            StopVoice(v);
        g_Scenery = {};
        CarRecord& car = CarTowardsPlusX(78.5f, 0.0f, c.speed); // 1.5 units short of the wall
        // Up to the first contact.
        for (int f = 0; f < 60 && g_Scenery.count == 0; ++f) {
            CarPhysicsStep(car, 1.0f / 60.0f);
        }
        ASSERT_EQ(g_Scenery.count, 1);
        const float j = g_Scenery.impulse;
        EXPECT_GT(j, c.jMin);
        EXPECT_LT(j, c.jMax);
        int32_t active = -1;
        for (int32_t v = 0; v < kMixerVoices; ++v)
            if (Voices[v].active) active = v;
        if (j <= 4.0f) {
            EXPECT_EQ(active, -1);
            continue;
        }
        ASSERT_GE(active, 0);
        EXPECT_EQ(Voices[active].data, Samples[ImpactSamples[j >= 16.0f ? 1 : 0]].data);
        EXPECT_NEAR(Voices[active].volume, std::min(0.5f, (j - 3.5f) * 0.06666667f), 1e-5f);
    }
    g_SampleVolumes[SV_KollAutoLandschaft] = savedVolume;
    EffectVolumeFactor = savedEffects;
    for (int32_t& slot : ImpactSamples)
        slot = -1;
    ReleaseSamples();
    ReleaseDirectSound();
    DSoundSelectBackend(DSoundBackendKind::Default);
    g_Config = EngineConfig{};
}

} // namespace
