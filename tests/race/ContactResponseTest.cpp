// The car body's contact responses: a scenery contact with bounce and friction, the hull overlap of two
// cars and their impulse exchange with its crash sound, and the car pass of the physics step on top.
#include "race/physics/ClipContact.h"
#include "race/physics/CollisionEvents.h"
#include "race/car/CollisionHull.h"
#include "race/physics/ContactDamage.h"
#include "race/state/RaceState.h"
#include "tests/race/CarPhysicsTestCar.h"
#include "tests/race/SoundTestSupport.h"
#include "tools/formats/CobWriter.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

namespace {

// The box hull of the test car: 1.8 m wide, 1.2 m high, 4 m long around its reference point.
CollisionHullData* BoxCarHull() {
    const std::string bytes = BuildCob(BoxHull(-9, 9, 0, 12, -20, 20));
    return ParseCollisionHull(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

struct DamageCall {
    int count = 0;
    float point[3] = {}, vector[3] = {};
};
DamageCall g_Damage;
void RecordContactDamage(CarRecord&, const float point[3], const float vector[3]) {
    ++g_Damage.count;
    for (int k = 0; k < 3; ++k) {
        g_Damage.point[k] = point[k];
        g_Damage.vector[k] = vector[k];
    }
}

struct CarContactCall {
    int count = 0;
    float s = 0.0f;
    int32_t sample = 0;
};
CarContactCall g_CarContact;

// Test cars with box hulls in Cars[0] and Cars[1]; the damage seam and the event hook record their calls.
class ContactResponse : public SoundTest {
protected:
    void SetUp() override {
        hull_ = BoxCarHull();
        ASSERT_NE(hull_, nullptr);
        for (int i = 0; i < 2; ++i) {
            test_support::MakeTestCar(Cars[i]);
            Cars[i].Index = i;
            Cars[i].CollisionHull = hull_;
        }
        CarCount = 2;
        savedVolume_ = g_SampleVolumes[SV_KollAutoAuto];
        savedEffects_ = EffectVolumeFactor;
        g_Damage = {};
        g_CarContact = {};
        ContactDamage = RecordContactDamage;
        g_CollisionEvents.CarContact = [](const CarRecord&, const CarRecord&, float s, int32_t sample) {
            ++g_CarContact.count;
            g_CarContact.s = s;
            g_CarContact.sample = sample;
        };
    }
    void TearDown() override {
        for (int i = 0; i < 2; ++i)
            Cars[i] = CarRecord{};
        CarCount = 0;
        FreeCollisionHull(hull_);
        ContactDamage = AddDamage;
        g_SampleVolumes[SV_KollAutoAuto] = savedVolume_;
        EffectVolumeFactor = savedEffects_;
        g_CollisionEvents = CollisionEventHooks{};
        RaceSetup = RaceSetupRecord{};
        for (int32_t& s : ImpactSamples)
            s = -1;
        SoundTest::TearDown();
    }
    static void PointVelocity(const CarRecord& car, const float* point, float* out) {
        ContactPointResponse(car, point, car.Velocity, car.AngularVelocity, out);
    }

    CollisionHullData* hull_ = nullptr;
    float savedVolume_ = 1.0f, savedEffects_ = 1.0f;
};

TEST_F(ContactResponse, SceneryContactBouncesAtOneFifthWithFrictionAtMostHalf) {
    // A wall ahead facing the car: the front's middle runs into it at 10 m/s, with a slide along it.
    const float point[3] = {0, 4, 20}, normal[3] = {0, 0, -1};
    struct Case {
        float slide;
        bool stopsSliding; // else the friction is held at half the normal impulse
    };
    for (const Case& c : {Case{1.0f, true}, Case{20.0f, false}}) {
        SCOPED_TRACE(c.slide);
        CarRecord& car = Cars[0];
        test_support::MakeTestCar(car);
        car.CollisionHull = hull_;
        car.Velocity[0] = c.slide;
        car.Velocity[2] = 10.0f;
        g_Damage = {};
        float before[3], after[3];
        PointVelocity(car, point, before);
        const float v0[3] = {car.Velocity[0], car.Velocity[1], car.Velocity[2]};
        const float dv = ResolveContactWithFriction(car, point, normal);
        PointVelocity(car, point, after);
        EXPECT_NEAR(-after[2], 0.2f * 10.0f, 0.2f * 10.0f * 0.05f); // separates at 0.2 x 10 m/s
        // Momentum change: along the normal, and across it at most half as much.
        const float dp[3] = {car.Velocity[0] - v0[0], car.Velocity[1] - v0[1], car.Velocity[2] - v0[2]};
        const float across = std::hypot(dp[0], dp[1]);
        EXPECT_LE(across, 0.5f * std::fabs(dp[2]) * 1.01f);
        if (c.stopsSliding)
            EXPECT_NEAR(after[0], 0.0f, 0.05f);
        else
            EXPECT_NEAR(across, 0.5f * std::fabs(dp[2]), 0.02f * std::fabs(dp[2]));
        // The result is the point's velocity change; the damage gets it x 5 along the impulse.
        const float change[3] = {after[0] - before[0], after[1] - before[1], after[2] - before[2]};
        EXPECT_NEAR(dv, std::sqrt(change[0] * change[0] + change[1] * change[1] + change[2] * change[2]),
                    1e-4f);
        ASSERT_EQ(g_Damage.count, 1);
        const float length = std::sqrt(dp[0] * dp[0] + dp[1] * dp[1] + dp[2] * dp[2]);
        for (int k = 0; k < 3; ++k) {
            EXPECT_FLOAT_EQ(g_Damage.point[k], point[k]);
            EXPECT_NEAR(g_Damage.vector[k], dp[k] / length * dv * 5.0f, 0.01f * dv);
        }
    }
}

TEST_F(ContactResponse, ContactMovingAwayChangesNothing) {
    CarRecord& car = Cars[0];
    car.Velocity[2] = -3.0f;
    car.AngularVelocity[1] = 0.5f;
    const float point[3] = {0, 4, 20}, normal[3] = {0, 0, -1};
    const CarRecord before = car;
    EXPECT_EQ(ResolveContactWithFriction(car, point, normal), 0.0f);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(car.Velocity[k], before.Velocity[k]);
        EXPECT_EQ(car.AngularVelocity[k], before.AngularVelocity[k]);
    }
    EXPECT_EQ(g_Damage.count, 0);
}

TEST_F(ContactResponse, PointContactReachesTheWantedChange) {
    CarRecord& car = Cars[0];
    car.Velocity[2] = 5.0f;
    const float point[3] = {6, 10, 15}, change[3] = {1.0f, -0.5f, -4.0f};
    float before[3], after[3];
    PointVelocity(car, point, before);
    ResolvePointContact(car, point, change);
    PointVelocity(car, point, after);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(after[k] - before[k], change[k], 0.01f) << k;
}

TEST_F(ContactResponse, HullsOverlapOnlyBetweenTwoCarsWithHulls) {
    CarRecord &a = Cars[0], &b = Cars[1];
    b.Position[0] = 15.0f; // 3 units of overlap along x
    float point[3] = {};
    ASSERT_TRUE(CarsOverlap(a, b, point));
    EXPECT_GE(point[0], 6.0f - 1e-3f);
    EXPECT_LE(point[0], 9.0f + 1e-3f);
    EXPECT_TRUE(CarsOverlap(b, a, point));
    EXPECT_FALSE(CarsOverlap(a, a, point));
    CarRecord sameIndex = b;
    sameIndex.Index = 0;
    EXPECT_FALSE(CarsOverlap(a, sameIndex, point));
    b.Position[0] = 19.0f;
    EXPECT_FALSE(CarsOverlap(a, b, point)); // apart
    b.Position[0] = 15.0f;
    b.CollisionHull = nullptr;
    EXPECT_FALSE(CarsOverlap(a, b, point));
    EXPECT_FALSE(CarsOverlap(b, a, point));
}

TEST_F(ContactResponse, HeadOnCrashBouncesAtHalfWithItsSound) {
    ASSERT_TRUE(StartSound());
    for (int i = 0; i < 6; ++i)
        ImpactSamples[i] = AddSample({int16_t(100 * (i + 1)), 0, 0, 0});
    g_SampleVolumes[SV_KollAutoAuto] = 1.0f;
    EffectVolumeFactor = 1.0f;
    struct Case {
        float speed; // each car's, towards the other
        bool heavy;  // bum5/bum6, else bum7/bum8
        float level; // 0: no sound
    };
    const Case cases[] = {
        {10.0f, true, 0.5f}, {7.5f, true, 0.5f}, {5.0f, false, 0.33333334f}, {0.3f, false, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        for (int32_t v = 0; v < kMixerVoices; ++v)
            StopVoice(v);
        CarRecord &a = Cars[0], &b = Cars[1];
        for (int i = 0; i < 2; ++i) {
            test_support::MakeTestCar(Cars[i]);
            Cars[i].Index = i;
            Cars[i].CollisionHull = hull_;
            Cars[i].CrashTimer = 3.0f;
            Cars[i].SinceCarContact = 3.0f;
        }
        // b faces a, 38 units ahead: the fronts overlap by 2 units.
        const float turned[9] = {-1, 0, 0, 0, 1, 0, 0, 0, -1};
        std::memcpy(b.Orientation, turned, sizeof turned);
        b.Position[2] = 38.0f;
        a.Velocity[2] = c.speed;
        b.Velocity[2] = -c.speed;
        g_Damage = {};
        g_CarContact = {};
        const float p[3] = {0, 4, 19};
        const float s = CollideCars(a, b, p, p);
        EXPECT_NEAR(s, 2.0f * c.speed, 1e-4f);
        // The approach speed is reversed to half of itself.
        float va[3], vb[3];
        const float armA[3] = {p[0] - a.Position[0], p[1] - a.Position[1], p[2] - a.Position[2]};
        const float armB[3] = {p[0] - b.Position[0], p[1] - b.Position[1], p[2] - b.Position[2]};
        PointVelocity(a, armA, va);
        PointVelocity(b, armB, vb);
        EXPECT_NEAR(vb[2] - va[2], 0.5f * s, 0.05f * s);
        EXPECT_EQ(g_Damage.count, 2);
        ASSERT_EQ(g_CarContact.count, 1);
        const bool loud = c.level > 0.0f;
        EXPECT_EQ(a.CrashTimer, loud ? 0.0f : 3.0f);
        EXPECT_EQ(b.SinceCarContact, loud ? 0.0f : 3.0f);
        int32_t active = -1;
        for (int32_t v = 0; v < kMixerVoices; ++v)
            if (Voices[v].active) active = v;
        if (!loud) {
            EXPECT_EQ(g_CarContact.sample, -1);
            EXPECT_EQ(active, -1);
            continue;
        }
        if (c.heavy)
            EXPECT_TRUE(g_CarContact.sample == 5 || g_CarContact.sample == 6) << g_CarContact.sample;
        else
            EXPECT_TRUE(g_CarContact.sample == 7 || g_CarContact.sample == 8) << g_CarContact.sample;
        ASSERT_GE(active, 0);
        EXPECT_EQ(Voices[active].data, Samples[ImpactSamples[g_CarContact.sample - 3]].data);
        EXPECT_NEAR(Voices[active].volume, c.level, 1e-5f);
    }
}

TEST_F(ContactResponse, SeparatingOrCoincidingCarsGetNoImpulse) {
    CarRecord &a = Cars[0], &b = Cars[1];
    b.Position[2] = 38.0f;
    a.Velocity[2] = -2.0f; // moving apart while touching
    b.Velocity[2] = 2.0f;
    const float p[3] = {0, 4, 19};
    EXPECT_EQ(CollideCars(a, b, p, p), 0.0f);
    b.Position[2] = 0.0f; // centres coincide
    a.Velocity[2] = 5.0f;
    b.Velocity[2] = -5.0f;
    EXPECT_EQ(CollideCars(a, b, p, p), 0.0f);
    EXPECT_EQ(a.Velocity[2], 5.0f);
    EXPECT_EQ(b.Velocity[2], -5.0f);
    EXPECT_EQ(g_Damage.count, 0);
    EXPECT_EQ(g_CarContact.count, 0);
}

TEST_F(ContactResponse, StepLeavesCarsInGraceOverlappingAndPartsCoincidingOnes) {
    CarRecord &a = Cars[0], &b = Cars[1];
    b.Position[0] = 15.0f;
    b.ContactGrace = 0.5f;
    CarPhysicsStep(b, 0.0f);
    EXPECT_NE(a.Flags & kCarInCarContact, 0u);
    EXPECT_NE(b.Flags & kCarInCarContact, 0u);
    EXPECT_FLOAT_EQ(b.ContactGrace, 1.5f);
    EXPECT_FLOAT_EQ(b.Position[0], 15.0f);
    EXPECT_TRUE(CarsOverlap(a, b, b.Position)); // still overlapping

    // The same reference point: the higher-index car moves out along its own side axis.
    b = CarRecord{};
    test_support::MakeTestCar(b);
    b.Index = 1;
    b.CollisionHull = hull_;
    const float yawed[9] = {0.8f, 0, 0.6f, 0, 1, 0, -0.6f, 0, 0.8f}; // side axis (0.8, 0, -0.6)
    std::memcpy(b.Orientation, yawed, sizeof yawed);
    CarPhysicsStep(b, 0.0f);
    // Out to about where the hulls part along that axis: 9 x 0.8 + 20 x 0.6 of a's box plus b's 9.
    const float moved = std::hypot(b.Position[0], b.Position[2]);
    EXPECT_NEAR(moved, 28.2f, 0.5f);
    EXPECT_NEAR(b.Position[0] / moved, 0.8f, 0.01f);
    EXPECT_NEAR(b.Position[2] / moved, -0.6f, 0.01f);
}

} // namespace
