// The car's draw requests: the body at the car's pose, each wheel at its place on the axle.
#include "engine/scenery/SceneryObjectPass.h"
#include "engine/EngineMath.h"
#include "engine/ObjectPool.h"
#include "engine/RenderView.h"
#include "engine/scenery/Weather.h"
#include "race/RaceServices.h"

#include <bit>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <vector>

namespace {

TEST(CarDraw, QueuesBodyAndWheelsAtTheirPlaces) {
    EmptyRenderQueue();
    g_CurrentView = nullptr; // without a view: an earlier race frame leaves one of the race's views set
    CarRecord car;
    car.BodyObject = 7;
    for (int i = 0; i < 4; ++i)
        car.WheelObjects[i] = 10 + i;
    car.WheelObjects[2] = -1; // a missing wheel is skipped
    car.ShadeLevel = 0.5f;
    car.DrawnFlag = -1;
    car.TypeData.RfBreitV = 2.0f;
    car.TypeData.RfBreitH = 3.0f;
    const float mounts[6] = {7.0f, 2.9f, 14.0f, 7.2f, 3.1f, -13.0f};
    std::memcpy(car.WheelMounts, mounts, sizeof mounts);
    car.WheelTravel[1] = 0.5f;
    // Facing +x: side axis (0, 0, -1), up (0, 1, 0), forward (1, 0, 0).
    const float facingX[9] = {0, 0, 1, 0, 1, 0, -1, 0, 0};
    std::memcpy(car.Orientation, facingX, sizeof facingX);
    car.Position[0] = 100.0f;
    car.Position[1] = 5.0f;
    car.Position[2] = -50.0f;

    DrawCar(car);
    EXPECT_EQ(car.DrawnFlag, 0);
    ASSERT_EQ(QueuedDrawCount, 4);
    struct Expected {
        int32_t object;
        float x, y, z;
    };
    // Wheel centre in car space: (-+(mount x - width / 2 + 1), mount y + travel, mount z).
    const Expected expected[] = {{7, 100.0f, 5.0f, -50.0f},
                                 {10, 100.0f + 14.0f, 5.0f + 2.9f, -50.0f + 7.0f},
                                 {11, 100.0f + 14.0f, 5.0f + 2.9f + 0.5f, -50.0f - 7.0f},
                                 {13, 100.0f - 13.0f, 5.0f + 3.1f, -50.0f - 6.7f}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const QueuedDraw& q = RenderQueue[i];
        EXPECT_EQ(q.object, expected[i].object);
        EXPECT_NEAR(q.position[0], expected[i].x, 1e-4f);
        EXPECT_NEAR(q.position[1], expected[i].y, 1e-4f);
        EXPECT_NEAR(q.position[2], expected[i].z, 1e-4f);
        EXPECT_EQ(q.scale, 1.0f);
        EXPECT_EQ(q.shade, 0.5f);
    }
    EXPECT_EQ(std::memcmp(RenderQueue[0].orientation, facingX, sizeof facingX), 0);
    // Lettering and plates leave the queue as it is; so does a shadow without a device.
    CreateCarLabelTexture(car);
    CreatePlateTexture(car);
    EXPECT_EQ(QueuedDrawCount, 4);
    EmptyRenderQueue();
}

// A view at the origin looking along +z; with zero planes nothing is outside the frustum.
class CarDrawView : public ::testing::Test {
protected:
    void SetUp() override {
        EmptyRenderQueue();
        view.FocalFactor = 1.25f;
        const float frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::memcpy(view.Camera.Frame, frame, sizeof frame);
        g_CurrentView = &view;
        ViewRangeQuality = 0;
        Paused = 0;
        std::memcpy(car.Orientation, frame, sizeof frame);
        car.BodyObject = 1;
        for (int i = 0; i < 4; ++i)
            car.WheelObjects[i] = 10 + i;
        car.BodyRadius = 20.0f;
        const float mounts[6] = {7.0f, 3.0f, 12.0f, 7.0f, 3.0f, -12.0f};
        std::memcpy(car.WheelMounts, mounts, sizeof mounts);
    }
    void TearDown() override {
        g_CurrentView = previousView;
        ViewRangeQuality = 0;
        Paused = 0;
        EmptyRenderQueue();
        for (int32_t slot : pooled) {
            delete ObjectPool[slot];
            ObjectPool[slot] = nullptr;
        }
    }
    // The queued objects, in queue order.
    static std::vector<int32_t> Queued() {
        std::vector<int32_t> objects;
        for (int32_t i = 0; i < QueuedDrawCount; ++i)
            objects.push_back(RenderQueue[i].object);
        return objects;
    }
    // A body object with materials of known colours in the pool.
    MoxObject* PoolBody(int32_t slot, int32_t materials) {
        auto* object = new MoxObject;
        object->materialCount = materials;
        object->materials.resize(size_t(materials));
        for (MoxMaterial& m : object->materials)
            m.diffuse = 0x123456;
        ObjectPool[slot] = object;
        pooled.push_back(slot);
        return object;
    }

    RenderView* previousView = g_CurrentView;
    RenderView view;
    CarRecord car;
    std::vector<int32_t> pooled;
};

TEST_F(CarDrawView, DistanceRangeAndZoomPickTheLevels) {
    struct Case {
        int32_t range;
        float distance, zoom;
        bool lowObjects;
        int16_t flag;
        std::vector<int32_t> objects;
    };
    const std::vector<int32_t> full = {1, 10, 11, 12, 13}, lowWheels = {1, 20, 21, 22, 23};
    const Case cases[] = {
        {0, 3000, 1.25f, false, 0, full}, // no low-detail objects: always full
        {1, 3000, 1.25f, false, 0, full},
        {2, 3000, 1.25f, false, -1, {}},               // beyond 2500
        {9, 3000, 1.25f, false, -1, {}},               // a range beyond the table counts as 2
        {0, 800, 1.25f, true, 0, {2, 20, 21, 22, 23}}, // 640: low body, low wheels
        {0, 700, 1.25f, true, 0, lowWheels},           // 560: full body, low wheels
        {0, 430, 1.25f, true, 0, full},                // 344: full wheels
        {0, 700, 0.0f, true, 0, {2, 20, 21, 22, 23}},  // a zoom of 0 counts as 1
        {2, 300, 1.0f, true, 0, lowWheels},            // 300 is not beyond 300; wheels beyond 200
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.distance);
        EmptyRenderQueue();
        ViewRangeQuality = c.range;
        view.FocalFactor = c.zoom;
        car.Position[2] = c.distance;
        car.BodyLowObject = c.lowObjects ? 2 : -1;
        for (int i = 0; i < 4; ++i)
            car.WheelLowObjects[i] = c.lowObjects ? 20 + i : -1;
        car.DrawnFlag = 5;
        DrawCar(car);
        EXPECT_EQ(car.DrawnFlag, c.flag);
        EXPECT_EQ(Queued(), c.objects);
    }
}

TEST_F(CarDrawView, SidePlanesCullByTheBodyRadius) {
    // The left plane's normal points to +x: a car at x = -30 lies 30 outside it.
    view.Planes[1][0] = 1.0f;
    car.Position[0] = -30.0f;
    car.Position[2] = 100.0f;
    DrawCar(car);
    EXPECT_EQ(car.DrawnFlag, -1);
    EXPECT_EQ(QueuedDrawCount, 0);
    car.BodyRadius = 31.0f;
    DrawCar(car);
    EXPECT_EQ(car.DrawnFlag, 0);
    EXPECT_EQ(QueuedDrawCount, 5);
}

TEST_F(CarDrawView, PlacedCarBlinksUnlessThePauseMenuIsOpenOrItIsHeldOnTheGrid) {
    struct Case {
        float grace;
        uint8_t paused;
        uint32_t flags;
        int32_t count;
    };
    car.DriverObject = 30;
    car.HeadObject = 31;
    const Case cases[] = {{3.99f, 0, 0, 7},          {3.6f, 0, 0, 0}, {3.6f, 1, 0, 7},
                          {0.1f, 0, 0, 0},           {0.0f, 0, 0, 7}, {3.6f, 0, kCarGridHold, 7},
                          {0.1f, 0, kCarGridHold, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grace);
        SCOPED_TRACE(c.flags);
        EmptyRenderQueue();
        car.ContactGrace = c.grace;
        car.Flags = c.flags;
        Paused = c.paused;
        car.DrawnFlag = -1;
        DrawCar(car);
        EXPECT_EQ(car.DrawnFlag, 0); // hidden, yet drawn: its shadow stays
        EXPECT_EQ(QueuedDrawCount, c.count);
    }
}

TEST_F(CarDrawView, BrakeLightsRedOnTheFullBodyOnly) {
    struct Case {
        float level;
        float distance;
        uint32_t colour; // of material 1; materials 0, 2 and 3 keep theirs
    };
    const Case cases[] = {{0.5f, 10.0f, 0x7F0000},  {1.0f, 10.0f, 0xFF0000},
                          {3.0f, 10.0f, 0xFF0000}, // out of range from a replay: clamped
                          {-1.0f, 10.0f, 0x000000}, {std::nanf(""), 10.0f, 0x000000},
                          {0.5f, 1000.0f, 0x123456}}; // low-detail body: untouched
    const int16_t numbers[3] = {2, 0, 9};             // 0 is none, 9 is past the 4 materials
    std::memcpy(car.TypeData.ModelShortSet, numbers, sizeof numbers);
    car.BodyLowObject = 2;
    MoxObject* body = PoolBody(1, 4);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        for (MoxMaterial& m : body->materials)
            m.diffuse = 0x123456;
        car.BrakeLight = c.level;
        car.Position[2] = c.distance;
        DrawCar(car);
        EXPECT_EQ(body->materials[1].diffuse, c.colour);
        for (int m : {0, 2, 3})
            EXPECT_EQ(body->materials[size_t(m)].diffuse, 0x123456u);
    }
}

TEST_F(CarDrawView, WheelsTiltAndKeyNextToTheBodyDriverAndHeadAbove) {
    car.SpringMin = 4.0f;
    car.SpringMax = 10.0f; // 0.6 units of spring range
    const float travel[4] = {0.2f, -0.6f, 1.4f, 0.0f};
    std::memcpy(car.WheelTravel, travel, sizeof travel);
    car.WheelMounts[3] = 0.0f; // rear mount x 0: no tilt
    car.DriverObject = 30;
    car.HeadObject = 31;
    car.SteerAngle = 0.6f; // lean 2.0, held at 1.5
    const float seat[3] = {-3.0f, 6.0f, 1.0f};
    std::memcpy(car.SeatPointCar, seat, sizeof seat);
    // Seen from behind on the left: rear left is nearest, then rear right, front left, front right.
    car.Position[0] = 40.0f;
    car.Position[2] = 60.0f;
    DrawCar(car);
    ASSERT_EQ(QueuedDrawCount, 7);
    const float tilts[4] = {std::atan(0.8f / 14.0f), 0.0f, 0.0f, 0.0f};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(car.WheelTilt[i], tilts[i], 1e-6f) << i;
    const int32_t body = RenderQueue[0].distanceKey;
    EXPECT_EQ(body, 72); // truncated distance sqrt(40^2 + 60^2)
    // Queue entries 1..4 are wheels 0..3, keyed by depth: the nearest takes body - 4.
    const int32_t expected[6] = {body - 2, body - 1, body - 4, body - 3, body + 1, body + 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(RenderQueue[i + 1].distanceKey, expected[i]) << i;
    // Front left wheel: x = -(7 - 0 / 2 + 1), y = 3 + 0.2, turned by its tilt about the forward axis.
    EXPECT_NEAR(RenderQueue[1].position[0], 40.0f - 8.0f, 1e-4f);
    EXPECT_NEAR(RenderQueue[1].position[1], 3.2f, 1e-4f);
    float tilt[9];
    MatrixFromAngles(tilt, 0.0f, 0.0f, tilts[0]);
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(RenderQueue[1].orientation[k], tilt[k], 1e-6f) << k;
    // Driver at the car with its lean in the eighth argument; head at the seat point.
    EXPECT_EQ(RenderQueue[5].object, 30);
    EXPECT_EQ(std::bit_cast<float>(RenderQueue[5].eighth), 1.5f);
    EXPECT_EQ(RenderQueue[6].object, 31);
    EXPECT_NEAR(RenderQueue[6].position[0], 37.0f, 1e-4f);
    EXPECT_NEAR(RenderQueue[6].position[1], 6.0f, 1e-4f);
    EXPECT_NEAR(RenderQueue[6].position[2], 61.0f, 1e-4f);
}

TEST_F(CarDrawView, HeadTurnsWithTheDriversLean) {
    car.HeadObject = 31;
    const float lean[3] = {0.5f, -1.0f, 0.25f};
    std::memcpy(car.DriverLean, lean, sizeof lean);
    DrawCar(car);
    ASSERT_EQ(QueuedDrawCount, 6);
    float own[9];
    MatrixFromAngles(own, 0.2f, -0.6f, 0.125f); // the car's orientation is the identity
    for (int k = 0; k < 9; ++k)
        EXPECT_NEAR(RenderQueue[5].orientation[k], own[k], 1e-6f) << k;
}

TEST_F(CarDrawView, FullQueueLeavesOtherEntriesAlone) {
    for (int32_t i = 0; i < kRenderQueueSize - 2; ++i)
        RenderQueue[i].distanceKey = 1000 + i;
    QueuedDrawCount = kRenderQueueSize - 2;
    car.DriverObject = 30;
    car.Position[2] = 50.0f;
    DrawCar(car);
    ASSERT_EQ(QueuedDrawCount, kRenderQueueSize);
    EXPECT_EQ(RenderQueue[kRenderQueueSize - 2].object, 1);
    EXPECT_EQ(RenderQueue[kRenderQueueSize - 2].distanceKey, 50);
    EXPECT_EQ(RenderQueue[kRenderQueueSize - 1].object, 10);
    EXPECT_EQ(RenderQueue[kRenderQueueSize - 1].distanceKey, 46);
    for (int32_t i = 0; i < kRenderQueueSize - 2; ++i)
        ASSERT_EQ(RenderQueue[i].distanceKey, 1000 + i) << i;
}

} // namespace
