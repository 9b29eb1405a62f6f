// The camera key: the port word's camera mode moves on once per press, wraps after the hood view and
// takes effect in the view of the same race frame.
#include "race/frame/CameraChoice.h"

#include "tests/race/RaceFrameFixture.h"

#include <cstdint>
#include <limits>

namespace {

TEST(CameraKey, MovesTheWordOnOncePerPressAndWraps) {
    struct Case {
        const char* name;
        int32_t word, before;
        uint32_t pressed, changed;
        int32_t after;
    };
    constexpr int32_t kLargest = std::numeric_limits<int32_t>::max();
    const Case cases[] = {
        {"bumper to near chase", 0, 0, kActionBitCamera, kActionBitCamera, 1},
        {"cockpit to hood on port word 2", 2, 3, kActionBitCamera, kActionBitCamera, 4},
        {"hood wraps to bumper", 4, 4, kActionBitCamera, kActionBitCamera, 0},
        {"the largest stored mode wraps", 1, kLargest, kActionBitCamera, kActionBitCamera, 0},
        {"held from an earlier frame", 0, 1, kActionBitCamera, 0, 1},
        {"released", 0, 1, 0, kActionBitCamera, 1},
        {"another button", 0, 1, kActionBitGearUp, kActionBitGearUp, 1},
        {"a computer car", -1, 1, kActionBitCamera, kActionBitCamera, 1},
    };
    CarRecord car{};
    car.Index = 3;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaceSetup.CarPort[3] = c.word;
        for (int32_t& mode : CameraMode)
            mode = c.before;
        for (PlayerControlState& in : g_PlayerControls)
            in = PlayerControlState{};
        const int32_t word = c.word >= 0 ? c.word : 0;
        g_PlayerControls[word].pressed = c.pressed;
        g_PlayerControls[word].changed = c.changed;
        HandleCameraKey(car);
        EXPECT_EQ(CameraMode[word], c.after);
    }
    RaceSetup = RaceSetupRecord{};
    for (PlayerControlState& in : g_PlayerControls)
        in = PlayerControlState{};
}

// Whether a view shows a car: one answer for the race frame and `render hud`. The camera sits in the bumper
// and the cockpit, and on the hood, which draws the car of a cockpit model only while it looks ahead.
TEST(ViewShowsCar, DrawsTheCameraCarOnlyFromOutside) {
    struct Case {
        const char* name;
        int32_t index;
        uint8_t mirror;
        int32_t port, mode, cockpit;
        uint8_t lookBack;
        uint32_t flags;
        bool shown;
    };
    const Case cases[] = {
        {"another car", 1, 0, 0, 0, 5, 0, 0, true},
        {"another car in the mirror", 1, 1, 0, 1, 5, 0, 0, true},
        {"the own car in the mirror", 0, 1, 0, 1, 5, 0, 0, false},
        {"near chase", 0, 0, 0, 1, 5, 0, 0, true},
        {"far chase looking back", 0, 0, 0, 2, 5, 1, 0, true},
        {"bumper", 0, 0, 0, 0, 5, 0, 0, false},
        {"cockpit", 0, 0, 0, 3, 5, 0, 0, false},
        {"hood", 0, 0, 0, 4, 5, 0, 0, true},
        {"hood looking back", 0, 0, 0, 4, 5, 1, 0, false},
        {"hood of a car without cockpit", 0, 0, 0, 4, -1, 0, 0, false},
        {"finished, bumper", 0, 0, 0, 0, 5, 0, kCarFinished, true},
        {"finished, hood looking back", 0, 0, 0, 4, 5, 1, kCarFinished, true},
        {"a computer car's near chase", 0, 0, -1, 0, 5, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RaceSetup.CarPort[c.index] = c.port;
        CameraMode[0] = c.mode;
        CarRecord car{};
        car.Index = c.index;
        car.CockpitObject = c.cockpit;
        car.LookBack = c.lookBack;
        car.Flags = c.flags;
        RenderView view{};
        view.Mirror = c.mirror;
        view.CameraCar = 0;
        EXPECT_EQ(ViewShowsCar(view, c.index, car), c.shown);
    }
    RaceSetup = RaceSetupRecord{};
    for (int32_t& mode : CameraMode)
        mode = 0;
}

class CameraKeyInRace : public RaceFrameFixture {};

TEST_F(CameraKeyInRace, APressShowsTheNextViewInTheSameFrame) {
    Frame();
    ASSERT_EQ(PreviousCameraMode, int32_t(CameraModeKind::NearChase));
    g_PlayerControls[0].pressed = g_PlayerControls[0].changed = kActionBitCamera;
    Frame();
    EXPECT_EQ(CameraMode[0], int32_t(CameraModeKind::FarChase));
    EXPECT_EQ(PreviousCameraMode, int32_t(CameraModeKind::FarChase));
    // Held over the next frames: no further step.
    g_PlayerControls[0].changed = 0;
    Frame();
    Frame();
    EXPECT_EQ(CameraMode[0], int32_t(CameraModeKind::FarChase));
}

} // namespace
