// Showing a replay sample: the recorded camera, every sampled car value back in its field, the wheels
// where the car's geometry puts them, the front wheels' steering split, the track position searched
// again; and the pylon table with the scenery objects its pylons stand for hidden.
#include "race/replay/ReplayApply.h"

#include "engine/RenderView.h"
#include "engine/scenery/Scenario.h"
#include "race/physics/CarPhysicsStages.h"
#include "race/pylons/Pylons.h"
#include "tests/race/CarPhysicsTestCar.h"
#include "tests/race/RaceControlTestTrack.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// A frame turned by a about the vertical axis, columns side, up, forward.
void Turned(float a, float* m) {
    const float c = std::cos(a), s = std::sin(a);
    const float frame[9] = {c, 0, s, 0, 1, 0, -s, 0, c};
    std::memcpy(m, frame, sizeof frame);
}

class ReplayApplyTest : public ::testing::Test {
protected:
    void SetUp() override {
        NoLine();
        for (int32_t i = 0; i < 2; ++i) {
            test_support::MakeTestCar(Cars[i]);
            Cars[i].Index = i;
        }
    }
    void TearDown() override {
        NoLine();
        ResetPylons();
        TrackObjects.clear();
        ObjPositions.clear();
        ObjectTypes.clear();
    }
};

TEST_F(ReplayApplyTest, CarsTakeEverySampledValueAndTheCameraItsPose) {
    ReplaySample s;
    s.CameraPosition[1] = 70.0f;
    Turned(0.5f, s.CameraFrame);
    ReplayCarSample& c = s.Cars[1];
    c.Gas = 0.75f;
    c.Brake = 0.25f;
    c.Steer = 0.2f;
    c.Rpm = 5123.0f;
    c.Position[0] = 40.0f;
    c.Position[2] = 300.0f;
    Turned(1.0f, c.Frame);
    const float travel[4] = {-0.5f, 0.25f, 1.0f, 0.0f};
    const float angles[4] = {0.1f, 0.2f, 6.0f, 3.0f};
    std::memcpy(c.Suspension, travel, sizeof travel);
    std::memcpy(c.WheelAngles, angles, sizeof angles);
    c.ContactBits = 0x5;
    c.Segment = 12;
    c.BodyAngles[0] = 0.2f;
    c.BodyAngles[1] = -0.4f;
    c.BodyAngles[2] = 1.0f;
    Cars[1].Flags = kCarFinished | 0xA;

    ApplyReplaySample(s, 2);
    const CameraRecord& camera = g_RenderViews[0].Camera;
    EXPECT_EQ(camera.Position[1], 70.0f);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(camera.Frame[i], s.CameraFrame[i]) << i;
    const CarRecord& car = Cars[1];
    EXPECT_EQ(car.Throttle, 0.75f);
    EXPECT_EQ(car.Brake, 0.25f);
    EXPECT_EQ(car.SteerAngle, 0.2f);
    EXPECT_EQ(car.EngineRpm, 5123.0f);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(car.Position[k], c.Position[k]) << k;
        EXPECT_EQ(car.DriverLean[k], c.BodyAngles[k]) << k;
    }
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(car.Orientation[i], c.Frame[i]) << i;
    for (int w = 0; w < 4; ++w) {
        EXPECT_EQ(car.WheelTravel[w], travel[w]) << w;
        EXPECT_EQ(car.WheelSpinAngles[w], angles[w]) << w;
    }
    // The contact bits are replaced, the other flags kept.
    EXPECT_EQ(car.Flags, kCarFinished | 0x5);
    // Without a track line the recorded segment stands.
    EXPECT_EQ(car.TrackPos.segment, 12);
    // Car 0 took its (default) sample as well.
    EXPECT_EQ(Cars[0].Throttle, 0.0f);
}

TEST_F(ReplayApplyTest, WheelsStandWhereThePlacedCarsWheelsStandRaisedByTheirTravel) {
    for (const float heading : {0.0f, 1.2f, -2.5f}) {
        CarRecord placed = Cars[1];
        float frame[9];
        Turned(heading, frame);
        test_support::PlaceTestCar(placed, 30.0f, 5.0f, -80.0f, frame);
        ReplaySample s;
        std::memcpy(s.Cars[1].Position, placed.Position, sizeof placed.Position);
        std::memcpy(s.Cars[1].Frame, frame, sizeof frame);
        const float travel[4] = {0.0f, 1.5f, -1.0f, 0.5f};
        std::memcpy(s.Cars[1].Suspension, travel, sizeof travel);
        ApplyReplaySample(s, 2);
        for (int w = 0; w < 4; ++w)
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(Cars[1].ContactPoints[w][k],
                            placed.ContactPoints[w][k] + travel[w] * frame[3 * k + 1], 1e-4f)
                    << heading << " wheel " << w << " axis " << k;
    }
}

TEST_F(ReplayApplyTest, FrontWheelsSteerAsThePhysicsSplitsTheSteeringAngle) {
    const float steers[] = {0.0f, 0.00009f, -0.00009f, 0.0002f, 0.3f, -0.3f, 0.8f};
    for (const float steer : steers) {
        CarRecord physics = Cars[0];
        physics.SteerControl = physics.SteerAngle = steer;
        SteerAndMinGrip(physics, 0.01f, PhysicsStepLocal{});
        ReplaySample s;
        s.Cars[0].Steer = steer;
        ApplyReplaySample(s, 1);
        EXPECT_FLOAT_EQ(Cars[0].WheelSteerAngles[0], physics.WheelSteerAngles[0]) << steer;
        EXPECT_FLOAT_EQ(Cars[0].WheelSteerAngles[1], physics.WheelSteerAngles[1]) << steer;
        if (std::fabs(steer) <= 0.0001f) {
            EXPECT_EQ(Cars[0].WheelSteerAngles[0], steer);
            EXPECT_EQ(Cars[0].WheelSteerAngles[1], steer);
        } else {
            // The inner wheel turns further than the outer one.
            EXPECT_NE(Cars[0].WheelSteerAngles[0], Cars[0].WheelSteerAngles[1]) << steer;
        }
    }
    // A car without wheel base or track keeps the plain angle instead of NaN.
    std::memset(Cars[0].WheelMounts, 0, sizeof Cars[0].WheelMounts);
    Cars[0].SteerAngle = 0.3f;
    SplitReplaySteering(Cars[0]);
    EXPECT_EQ(Cars[0].WheelSteerAngles[0], 0.3f);
    EXPECT_EQ(Cars[0].WheelSteerAngles[1], 0.3f);
}

TEST_F(ReplayApplyTest, TheTrackPositionIsSearchedAgainNearTheCar) {
    StraightLine(20, 100.0f, false);
    ReplaySample s;
    s.Cars[0].Segment = 2;
    s.Cars[0].Position[2] = 750.0f;
    ApplyReplaySample(s, 1);
    EXPECT_EQ(Cars[0].TrackPos.segment, 7);
    EXPECT_NEAR(Cars[0].TrackPos.fraction, 0.5f, 1e-4f);
}

// Scenery for the pylon table: full objects 0..3 and simple objects 0..1, all of a kickable type.
void KickableScenery() {
    ObjectTypes.assign(2, ObjectType{});
    ObjectTypes[1].slot = 9;
    ObjectTypes[1].kickClass = 3;
    TrackObjects.assign(4, TrackObject{});
    for (TrackObject& o : TrackObjects)
        o.type = 1;
    ObjPositions.assign(2, ObjPos{});
    for (ObjPos& o : ObjPositions)
        o.type = 1;
}

PylonSlotSample Slot(uint16_t state, int16_t reference, float x) {
    PylonSlotSample s;
    s.State = state;
    s.Reference = reference;
    s.Position[0] = x;
    s.Shadow = 0.25f;
    Turned(0.3f, s.Frame);
    return s;
}

TEST_F(ReplayApplyTest, PylonTableHoldsTheUsedSlotsAndHidesTheirObjects) {
    KickableScenery();
    ResetPylons();
    ReplayPylonSample first;
    first.Slots[0] = Slot(1, 0, 10.0f);
    first.Slots[5] = Slot(2, ~1, 20.0f);
    first.Slots[7] = Slot(1, 2, 30.0f);
    first.Slots[9] = Slot(1, 40, 40.0f); // outside the lists
    ApplyReplayPylons(first);
    EXPECT_EQ(PylonCount, 3);
    const Pylon& moving = PylonState[0];
    EXPECT_EQ(moving.state, 1);
    EXPECT_EQ(moving.resting, 0);
    EXPECT_EQ(moving.source, 0);
    EXPECT_EQ(moving.objectIndex, 0);
    EXPECT_EQ(moving.modelIndex, 9);
    EXPECT_EQ(moving.kind, 3);
    EXPECT_EQ(moving.position[0], 10.0f);
    EXPECT_EQ(moving.shadow, 0.25f);
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(moving.rotation[i], first.Slots[0].Frame[i]) << i;
    EXPECT_EQ(PylonState[5].source, 1);
    EXPECT_EQ(PylonState[5].objectIndex, 1);
    EXPECT_EQ(PylonState[5].resting, 1);
    EXPECT_EQ(PylonState[9].state, 0);
    EXPECT_EQ(TrackObjects[0].hidden, 1);
    EXPECT_EQ(TrackObjects[2].hidden, 1);
    EXPECT_EQ(ObjPositions[1].hidden, 1);
    EXPECT_EQ(TrackObjects[1].hidden, 0);

    // Slot 0 is given up, slot 7 stands for another object now and slot 3 takes over object 2 (as the
    // oldest pylon's object can be kicked again into a new slot): object 0 is shown again, 1 and 2 are
    // hidden.
    ReplayPylonSample second = first;
    second.Slots[0] = PylonSlotSample{};
    second.Slots[7] = Slot(1, 1, 31.0f);
    second.Slots[3] = Slot(1, 2, 32.0f);
    ApplyReplayPylons(second);
    EXPECT_EQ(PylonCount, 3);
    EXPECT_EQ(PylonState[0].state, 0);
    EXPECT_EQ(PylonState[7].objectIndex, 1);
    EXPECT_EQ(PylonState[3].objectIndex, 2);
    EXPECT_EQ(TrackObjects[0].hidden, 0);
    EXPECT_EQ(TrackObjects[1].hidden, 1);
    EXPECT_EQ(TrackObjects[2].hidden, 1);
    EXPECT_EQ(ObjPositions[1].hidden, 1);

    ApplyReplayPylons(ReplayPylonSample{});
    EXPECT_EQ(PylonCount, 0);
    for (const TrackObject& o : TrackObjects)
        EXPECT_EQ(o.hidden, 0);
    EXPECT_EQ(ObjPositions[1].hidden, 0);
}

} // namespace
