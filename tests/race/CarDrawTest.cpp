// The car's draw requests: the body at the car's pose, each wheel at its place on the axle.
#include "engine/scenery/SceneryObjectPass.h"
#include "race/RaceServices.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

TEST(CarDraw, QueuesBodyAndWheelsAtTheirPlaces) {
    EmptyRenderQueue();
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

} // namespace
