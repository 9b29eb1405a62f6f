// Dust and snow spray thrown by the wheels: the rate of the trail, who throws what, the cap per step, and
// the particles of one step against the draws made by hand.
#include "engine/Random.h"
#include "tests/race/WheelEffectsFixture.h"

#include <cmath>

namespace {

using test_support::WheelEffectsFixture;

// The engine generator's sequence from here on. Its draws show bits 8..22 of the state, and those depend
// only on the state's low 23 bits, of which a draw shows all but the low 8 (odd, since the state is).
class RandomReplica {
public:
    RandomReplica() {
        const uint32_t a = uint32_t(GetRandom()), b = uint32_t(GetRandom()), c = uint32_t(GetRandom());
        int found = 0;
        for (uint32_t low = 1; low < 256; low += 2) {
            const uint32_t s1 = a << 8 | low, s2 = s1 * kMultiplier, s3 = s2 * kMultiplier;
            if (Shown(s2) == b && Shown(s3) == c) {
                state_ = s3;
                ++found;
            }
        }
        EXPECT_EQ(found, 1);
    }
    int32_t Next() {
        state_ *= kMultiplier;
        return int32_t(Shown(state_));
    }

private:
    static constexpr uint32_t kMultiplier = 52137;
    static uint32_t Shown(uint32_t s) { return (s >> 8) & 0x7FFF; }
    uint32_t state_ = 0;
};

class WheelParticles : public WheelEffectsFixture {
protected:
    void SetUp() override {
        WheelEffectsFixture::SetUp();
        for (auto& frame : car.WheelFrames)
            for (int k = 0; k < 9; ++k)
                frame[k] = k % 4 == 0 ? 1.0f : 0.0f;
    }
    // Wheel i rolls at v with its rim at `rim` (both m/s) on ground of particle amount a.
    void Roll(int i, float v, float rim, float a) {
        Touch(i, 100.0f * float(i), 0.0f, 0.0f);
        std::copy(car.ContactPoints[i], car.ContactPoints[i] + 3, car.PrevContactPoints[i]);
        car.WheelLongSpeed[i] = v;
        car.WheelSpin[i] = rim / ((i < 2 ? car.FrontTyreRadius : car.RearTyreRadius) * 0.1f);
        local.Particle[i] = a;
    }
    int32_t Run(float seconds, float dt = 1.0f / 60.0f) {
        const int32_t before = g_ParticlesEmitted;
        for (int n = 0; n < int(seconds / dt + 0.5f); ++n)
            EmitWheelParticles(car, dt, local);
        return g_ParticlesEmitted - before;
    }

    PhysicsStepLocal local;
};

TEST_F(WheelParticles, DustTrailHas3SAParticlesASecond) {
    struct Case {
        float v, rim, lateral, a;
        float expected;
    };
    const Case cases[] = {
        {1.0f, 0.0f, 0.0f, 1.0f, 0},    {0.6f, 0.0f, 0.8f, 1.0f, 0},  {5.0f, 0.0f, 0.0f, 0.5f, 15},
        {0.0f, -12.0f, 0.0f, 1.0f, 72}, {3.0f, 0.0f, 4.0f, 2.0f, 60}, {20.0f, 20.0f, 0.0f, 1.0f, 0},
        {5.0f, 0.0f, 0.0f, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SetUp();
        Roll(2, c.v, c.rim, c.a);
        car.WheelLatSpeed[2] = c.lateral;
        const int32_t n = Run(2.0f);
        SCOPED_TRACE(testing::Message() << c.v << " " << c.rim << " " << c.lateral << " " << c.a);
        if (c.expected == 0) {
            EXPECT_EQ(n, 0);
        } else {
            EXPECT_NEAR(float(n), c.expected, 1.0f);
            // Spread along the step behind the wheel, around the contact point, with the ground's colour.
            for (int k = 0; k < n; ++k) {
                const ParticleSlot& p = g_Particles[k];
                EXPECT_LT(std::hypot(p.Start[0] - 200.0f, p.Start[2]), 1.5f) << k;
                EXPECT_EQ(p.Colour & 0xF0F0F0, 0x808080u) << k;
                EXPECT_EQ(p.Growth, 4.0f);
                EXPECT_GE(p.Lifetime, 0.5f);
                EXPECT_LT(p.Lifetime, 2.0f);
            }
        }
        TearDown();
    }
    // A wheel that leaves the ground starts its trail again.
    Roll(2, 5.0f, 0.0f, 1.0f);
    Run(0.1f);
    EXPECT_GT(car.ParticleClock[2], 0.0f);
    car.WheelContacts[2].Touching = 0;
    EXPECT_EQ(Run(0.1f), 0);
    EXPECT_EQ(car.ParticleClock[2], 0.0f);
    EXPECT_EQ(car.ParticleNext[2], 0.0f);
}

TEST_F(WheelParticles, SnowSprayAndDustFromWhichWheels) {
    struct Case {
        int32_t weather;
        int16_t marks;
        int32_t port; // the car's player word, -1 a computer car
        int32_t camera;
        bool front, rear;
    };
    const Case cases[] = {
        {3, 1, -1, 0, true, true}, {3, 1, 0, 0, false, true},   {3, 1, 2, 3, false, true},
        {3, 1, 2, 1, true, true},  {3, 0, -1, 1, false, false}, {0, 1, 0, 0, true, true},
        {0, 1, 2, 3, false, true},
    };
    for (const Case& c : cases) {
        SetUp();
        WeatherMode = c.weather;
        UseSurface(c.marks, 50);
        RaceSetup.CarPort[0] = c.port;
        if (c.port >= 0) CameraMode[c.port] = c.camera;
        // v 10 and rim 10: snow S = sqrt(100) / 2 = 5, 15 a second; dust ground 50, rim at rest: 30 * 0.5
        // * 3.
        for (int i : {0, 2})
            Roll(i, 10.0f, c.weather == 3 ? 10.0f : 0.0f, 0.5f);
        Run(1.0f);
        int32_t from[2] = {};
        for (int k = 0; k < g_ParticlesEmitted; ++k)
            ++from[g_Particles[k].Start[0] > 100.0f];
        SCOPED_TRACE(testing::Message() << c.weather << " " << c.marks << " " << c.port << " " << c.camera);
        const float rate = 15.0f;
        EXPECT_NEAR(float(from[0]), c.front ? rate : 0.0f, 1.0f);
        EXPECT_NEAR(float(from[1]), c.rear ? rate : 0.0f, 1.0f);
        if (c.weather == 3 && g_ParticlesEmitted > 0) {
            const uint32_t colour = g_Particles[0].Colour;
            EXPECT_EQ(colour & 0xFF, (colour >> 8) & 0xFF);
            EXPECT_EQ(colour & 0xFF, (colour >> 16) & 0xFF);
            EXPECT_EQ(colour & 0xF0, 0x90u);
        }
        TearDown();
    }
}

TEST_F(WheelParticles, AWheelSpinningWildlyEmitsAtMost64AStep) {
    UseSurface(1, 100);
    Roll(2, 0.0f, 3.0e5f, 1.0f);
    EXPECT_EQ(Run(1.0f / 60.0f), 64);
    EXPECT_GT(car.ParticleNext[2], car.ParticleClock[2]);
    EXPECT_EQ(Run(1.0f / 60.0f), 64);
    for (int k = 0; k < 128; ++k)
        for (float x : g_Particles[k].Start)
            EXPECT_TRUE(std::isfinite(x));
    // No time, no particles.
    const int32_t emitted = g_ParticlesEmitted;
    for (int n = 0; n < 5; ++n)
        EmitWheelParticles(car, 0.0f, local);
    EXPECT_EQ(g_ParticlesEmitted, emitted);
}

TEST_F(WheelParticles, OneStepsParticlesFollowTheDrawsInTheirOrder) {
    // Wheel 0 spins hard on marking ground and has spun for a while: a smoke puff. Wheel 2 slides
    // locked over dust at 5 m/s: two dust particles in a step of 0.1 s at 15 a second.
    UseSurface(1, 100);
    const float wheelFrame[9] = {0, 0, 1, 0, 1, 0, -1, 0, 0};
    Roll(0, 10.0f, 20.0f, 0.0f);
    car.TyreSlipSpeed[0] = 3.25f;
    car.LongitudinalForce[0] = 1.0e6f;
    car.SmokeTimer[0] = 1.0f;
    Roll(2, 5.0f, 0.0f, 1.0f);
    car.WheelContacts[2].Colour = 0x406080;
    std::copy(wheelFrame, wheelFrame + 9, car.WheelFrames[2]);
    const float from[3] = {200.0f, 1.0f, -3.0f};
    std::copy(from, from + 3, car.PrevContactPoints[2]);

    RandomReplica random;
    UpdateWheelSlip(car, 0.1f, local);
    ASSERT_EQ(g_ParticlesEmitted, 3);
    EXPECT_EQ(car.WheelSlipState[0], 1);
    EXPECT_EQ(car.SkidAmount[0], 1.0f);

    struct Expected {
        float position[3], velocity[3], size, growth, lifetime;
        uint32_t colour;
        float angle, spin;
    } expected[3];
    auto emission = [&](Expected& e) {
        e.angle = float(random.Next() % 2000 - 1000) * 0.006283186f;
        e.spin = float(random.Next() % 2000 - 1000) * 0.0006283185f;
    };
    {
        const float t = 1.1f; // the smoke timer: 1 - 0.1 + 0.2
        Expected& e = expected[0];
        e.lifetime = (float(random.Next() % 1000) * 0.006f + 2.0f) * t * 0.25f;
        e.size = ((float(random.Next() % 1500) * 0.002f + 1.5f) * 0.5f + 0.8f) * 0.5f;
        e.growth = 2.0f * t;
        e.colour = 0xD8D8D8;
        for (int k = 0; k < 3; ++k) {
            e.position[k] = car.ContactPoints[0][k];
            e.velocity[k] = 0.0f;
        }
        emission(e);
    }
    for (int n = 0; n < 2; ++n) {
        Expected& e = expected[1 + n];
        const float s = 5.0f, t = n == 0 ? 0.0f : (1.0f / 15.0f) / 0.1f;
        const uint32_t r = uint32_t(random.Next() & 15), g = uint32_t(random.Next() & 15);
        e.colour = 0x406080 + r * 0x10000 + g * 0x100 + uint32_t(random.Next() & 15);
        const float x = (float(random.Next() % 200 - 100) * 0.01f * s * 0.4f) * 0.5f;
        const float y = float(random.Next() % 100) * 0.01f * s * -0.05f * 0.5f;
        const float z = (s - float(random.Next() % 100) * 0.01f * s * 0.1f) * 0.5f;
        // The wheel frame turns (x, y, z) into (z, y, -x).
        const float u[3] = {z, y, -x};
        e.lifetime = float(random.Next() % 1000) * 0.0015f + 0.5f;
        e.size = (float(random.Next() % 1000) * 0.001f + 0.5f) * 2.0f;
        e.growth = 4.0f;
        for (int k = 0; k < 3; ++k) {
            e.position[k] =
                from[k] + (car.ContactPoints[2][k] - from[k]) * t - u[k] * (1.0f - t) * 0.1f * 10.0f;
            e.velocity[k] = u[k];
        }
        emission(e);
    }
    for (int n = 0; n < 3; ++n) {
        const ParticleSlot& p = g_Particles[n];
        const Expected& e = expected[n];
        const float speed = std::hypot(e.velocity[0], e.velocity[1], e.velocity[2]);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(p.Start[k], e.position[k], 1e-4f) << n << " " << k;
            EXPECT_NEAR(p.Direction[k], speed > 0 ? e.velocity[k] / speed : 0.0f, 1e-5f) << n << " " << k;
        }
        EXPECT_NEAR(p.Speed, speed * 10.0f, 1e-4f) << n;
        EXPECT_FLOAT_EQ(p.BaseSize, e.size) << n;
        EXPECT_FLOAT_EQ(p.Growth, e.growth) << n;
        EXPECT_FLOAT_EQ(p.Lifetime, e.lifetime) << n;
        EXPECT_EQ(p.Colour, e.colour) << n;
        EXPECT_FLOAT_EQ(p.Angle, e.angle) << n;
        EXPECT_FLOAT_EQ(p.Spin, e.spin) << n;
    }
    // Nothing else drew: the next draw is the replica's next.
    EXPECT_EQ(GetRandom(), random.Next());
}

} // namespace
