// A pylon as a rigid body: impulses and point velocities agree, a push reaches its wanted change, and the
// ground answer bounces and brakes.
#include "engine/EngineMath.h"
#include "engine/Vec3.h"
#include "race/pylons/Pylons.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

Pylon Body(float mass, float inertia, float yaw = 0.0f, float roll = 0.0f) {
    Pylon p;
    p.state = 1;
    p.mass = mass;
    p.inertia = inertia;
    p.centreOfMass[1] = 3.0f;
    MatrixFromAngles(p.rotation, roll, yaw, 0.3f);
    return p;
}

TEST(PylonMotion, ImpulseTurnsTheBodySoThePointGivesWayMore) {
    // An impulse off the centre of mass moves its point of action more than the centre: the spin kept in
    // body axes (third axis counted the other way) and the point velocity agree, about every axis.
    const float arms[][3] = {{10, 0, 0}, {0, 10, 0}, {0, 0, 10}, {4, -6, 7}};
    const float pushes[][3] = {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}, {0.3f, 0.5f, -0.8f}};
    for (int i = 0; i < 4; ++i) {
        Pylon p = Body(5.0f, 0.8f, 0.7f, 0.4f);
        ImpulseEntry e{};
        for (int k = 0; k < 3; ++k) {
            e.Point[k] = arms[i][k];
            e.Force[k] = pushes[i][k] * 10.0f;
        }
        float velocity[3], angular[3], point[3];
        PreviewPylonImpulses(p, &e, 1, 0.1f, velocity, angular);
        EXPECT_EQ(p.velocity[0], 0.0f); // the preview stores nothing
        PylonPointVelocity(p, arms[i], velocity, angular, point);
        float unit[3];
        const float length = std::sqrt(Dot3(pushes[i], pushes[i]));
        for (int k = 0; k < 3; ++k)
            unit[k] = pushes[i][k] / length;
        // Linear part 1 / 5 per unit of impulse (x 0.1 x 10); the lever adds |r x u|^2 / I, r in metres.
        const float r[3] = {arms[i][0] * 0.1f, arms[i][1] * 0.1f, arms[i][2] * 0.1f};
        const float c[3] = {r[1] * unit[2] - r[2] * unit[1], r[2] * unit[0] - r[0] * unit[2],
                            r[0] * unit[1] - r[1] * unit[0]};
        const float expected = length * (1.0f / 5.0f + Dot3(c, c) / 0.8f);
        EXPECT_NEAR(Dot3(point, unit), expected, expected * 1e-4f) << i;
        ApplyPylonImpulses(p, &e, 1, 0.1f);
        for (int k = 0; k < 3; ++k) {
            EXPECT_FLOAT_EQ(p.velocity[k], velocity[k]) << i;
            EXPECT_FLOAT_EQ(p.angularVelocity[k], angular[k]) << i;
        }
    }
}

TEST(PylonMotion, PushReachesTheWantedChangeAtThePoint) {
    const float arm[3] = {2.0f, 4.0f, -1.5f};
    const float change[3] = {3.0f, -1.0f, 6.0f};
    for (float mass : {5.0f, 5000.0f}) {
        Pylon p = Body(mass, mass * 0.5f, 1.1f);
        p.velocity[0] = 1.0f;
        p.angularVelocity[1] = 0.5f;
        float before[3], after[3];
        PylonPointVelocity(p, arm, p.velocity, p.angularVelocity, before);
        PushPylonAtPoint(p, arm, change);
        PylonPointVelocity(p, arm, p.velocity, p.angularVelocity, after);
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(after[k] - before[k], change[k], 0.01f) << mass << " axis " << k;
    }
}

TEST(PylonMotion, GroundBouncesAtAThirdAndBrakesTheSlide) {
    // A flat box falling at 5 m/s onto four corners while sliding at 2 m/s.
    Pylon p = Body(200.0f, 800.0f);
    for (float& v : p.rotation)
        v = 0.0f;
    p.rotation[0] = p.rotation[4] = p.rotation[8] = 1.0f;
    p.velocity[1] = -5.0f;
    p.velocity[0] = 2.0f;
    PylonGroundContact contacts[4];
    for (int i = 0; i < 4; ++i) {
        const float arm[3] = {i & 1 ? 6.0f : -6.0f, -3.0f, i & 2 ? 6.0f : -6.0f};
        for (int k = 0; k < 3; ++k) {
            contacts[i].arm[k] = arm[k];
            contacts[i].normal[k] = k == 1 ? 1.0f : 0.0f;
        }
        contacts[i].depth = -0.1f;
    }
    const float impact = ResolvePylonGround(p, contacts, 4);
    EXPECT_NEAR(p.velocity[1], 0.33f * 5.0f, 0.33f * 5.0f * 0.05f);
    // Friction is bounded by 0.85 of the normal impulse: the slide slows but does not stop or reverse.
    EXPECT_LT(p.velocity[0], 2.0f);
    EXPECT_GT(p.velocity[0], -0.01f);
    // Impact: the impulses' lengths over the mass; the normal part alone is 1.33 x 5 m/s x 10.
    EXPECT_GT(impact, 1.33f * 5.0f * 10.0f * 0.95f);
    EXPECT_LT(impact, 1.33f * 5.0f * 10.0f * 1.85f * 1.05f);
    // Separating contacts are not pulled back; none at all gives 0.
    Pylon rising = Body(200.0f, 800.0f);
    rising.velocity[1] = 1.0f;
    EXPECT_FLOAT_EQ(ResolvePylonGround(rising, contacts, 4), 0.0f);
    EXPECT_FLOAT_EQ(rising.velocity[1], 1.0f);
    EXPECT_FLOAT_EQ(ResolvePylonGround(p, contacts, 0), 0.0f);
}

TEST(PylonMotion, MoreThanSixContactsCountAsSix) {
    Pylon a = Body(50.0f, 50.0f), b = Body(50.0f, 50.0f);
    a.velocity[1] = b.velocity[1] = -3.0f;
    PylonGroundContact contacts[8];
    for (int i = 0; i < 8; ++i) {
        const float angle = float(i) * 0.785398f;
        contacts[i] = {{5.0f * std::cos(angle), -3.0f, 5.0f * std::sin(angle)}, {0, 1, 0}, -0.05f};
    }
    EXPECT_FLOAT_EQ(ResolvePylonGround(a, contacts, 8), ResolvePylonGround(b, contacts, 6));
    EXPECT_FLOAT_EQ(a.velocity[1], b.velocity[1]);
}

} // namespace
