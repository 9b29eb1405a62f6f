// The per-frame driver: hand-over and tear-down of a load, the frame time, rumble pulses, the race's
// events and buttons, the pause menu and the device state left for the front end.
#include "race/frame/RaceFrame.h"

#include "engine/ObjectRender.h"
#include "race/audio/Mixer.h"
#include "race/rules/RaceControl.h"
#include "tests/race/RaceFrameFixture.h"
#include "race/RaceServices.h"

#include <algorithm>
#include <cstring>

namespace {

using Events = std::vector<std::string>;

class RaceFrameTest : public RaceFrameFixture {};

TEST_F(RaceFrameTest, FrameTimeIsTheMeanOfTwoIntervalsCapped) {
    struct Case {
        const char* name;
        bool afterLoad;
        uint32_t lastInterval;
        std::vector<uint32_t> intervals;
        std::vector<float> frameTimes;
    };
    const Case cases[] = {
        {"first frames after a load of 5 s", true, 20, {5000, 16, 16}, {0.03f, 0.023f, 0.016f}},
        {"16 and 17 ms", false, 16, {16, 17}, {0.016f, 0.0165f}},
        {"a 1000 ms hitch", false, 16, {1000, 16}, {0.2f, 0.2f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        LastTick = timeGetTime();
        LastInterval = c.lastInterval;
        if (c.afterLoad) FinishedLoad();
        for (size_t f = 0; f < c.intervals.size(); ++f) {
            Frame(c.intervals[f]);
            EXPECT_NEAR(FrameTime, c.frameTimes[f], 1e-6f) << f;
        }
        EXPECT_EQ(events, c.afterLoad ? Events{"LoadReadyRace"} : Events{});
        EXPECT_FALSE(LoaderThread.joinable());
    }
    // One sub-step per 1/30 s plus one: a capped frame runs 7.
    EXPECT_EQ(PhysicsSubSteps(0.2f), 7);
    EXPECT_EQ(PhysicsSubSteps(0.0165f), 1);
    EXPECT_EQ(PhysicsSubSteps(0.034f), 2);
}

TEST_F(RaceFrameTest, LoadsAreHandedOverOrTornDownOnce) {
    // A finished load: handed over in the next frame, the lost-port test waiting 0.2 s.
    FinishedLoad();
    Frame();
    EXPECT_EQ(FramesSinceLoad, 1);
    EXPECT_NEAR(PortCheckDelay, kPortCheckDelay - FrameTime, 1e-6f);
    Frame();
    EXPECT_EQ(events, Events{"LoadReadyRace"});

    // A failed load: torn down, the front end told, "LoadEngine" allowed again, nothing more posted.
    events.clear();
    LoadDone = 0;
    LoadEngineAllowed = 0;
    LoaderThread = std::thread([] {});
    LoadFailed = 1;
    const float clock = SceneClock;
    Frame();
    EXPECT_EQ(events, Events{"LoadFailedRace"});
    EXPECT_FALSE(LoaderThread.joinable());
    EXPECT_EQ(LoadEngineAllowed, 1);
    EXPECT_EQ(LoadFailed, 0);
    EXPECT_FLOAT_EQ(PortCheckDelay, kPortCheckDelay);
    Frame();
    Frame();
    EXPECT_EQ(events, Events{"LoadFailedRace"});
    EXPECT_EQ(SceneClock, clock);
}

TEST_F(RaceFrameTest, OnlyARaceLoaderHoldsTheFrame) {
    // A menu car viewer loading beside a running race: the race goes on.
    Loading.store(1);
    float clock = SceneClock;
    Frame();
    EXPECT_GT(SceneClock, clock);
    // A race loader still running: nothing happens until it is done.
    LoadDone = 0;
    LoaderThread = std::thread([] {});
    clock = SceneClock;
    Frame();
    EXPECT_EQ(SceneClock, clock);
    EXPECT_TRUE(LoaderThread.joinable());
    EXPECT_TRUE(events.empty());
    Loading.store(0);
}

TEST_F(RaceFrameTest, RumblePulsesFadeAndStopWithoutARace) {
    Start("device gamepad name=\"Pad\" rumble=1\n");
    LoadDone = 0;
    RumbleEnd[0] = timeGetTime() + 316;
    Devices().ClearRecords();
    Frame(); // 300 ms left
    Frame(300);
    Frame();
    std::vector<std::pair<float, float>> rumble;
    for (const HeadlessInput::Record& r : Devices().Records())
        if (r.kind == HeadlessInput::Record::Kind::Rumble) rumble.emplace_back(r.low, r.high);
    const std::vector<std::pair<float, float>> expected = {{0.6f, 0.6f}, {0.0f, 0.0f}};
    ASSERT_EQ(rumble.size(), expected.size());
    for (size_t i = 0; i < rumble.size(); ++i) {
        EXPECT_NEAR(rumble[i].first, expected[i].first, 1e-6f);
        EXPECT_NEAR(rumble[i].second, expected[i].second, 1e-6f);
    }
    EXPECT_EQ(RumbleEnd[0], 0u);
}

TEST_F(RaceFrameTest, ARaceOverSendsQuitRaceOnce) {
    GameMode = 2; // training: the menus show the completed laps
    Cars[0].Lap = 4;
    RaceState = 2;
    StateTimer = 100.0f;
    for (int32_t f = 0; f < 4; ++f)
        Frame();
    EXPECT_EQ(events, Events{"QuitRace"});
    EXPECT_EQ(Paused, 1);
    EXPECT_EQ(CellLong(3, 1, 4), 3);
    // Resumed with the race still over: no second "QuitRace".
    SetCell(3, 1, 2, 1);
    Frame();
    SetCell(3, 1, 2, 0);
    Frame();
    EXPECT_EQ(events, Events{"QuitRace"});
}

TEST_F(RaceFrameTest, ThePauseMenuResumesRestartsOrStays) {
    struct Case {
        int32_t answer;
        uint8_t paused;
    };
    for (const Case c : {Case{0, 1}, Case{1, 0}, Case{2, 0}}) {
        SCOPED_TRACE(c.answer);
        events.clear();
        SetCell(64, 1, 1, 1);
        ReleaseActions(0, kActionBitMenu);
        Frame();
        EXPECT_EQ(events, Events{"EngineMenu"});
        EXPECT_EQ(CellLong(3, 1, 8), 0);
        EXPECT_EQ(Paused, 1);
        ReleaseActions(0, 0);

        QuitSent = 1;
        UnpausedClock = 7.0f;
        Cars[0].Lap = 2;
        SetCell(3, 1, 2, c.answer);
        Frame(40);
        EXPECT_EQ(Paused, c.paused);
        // A restart prepares the race again: the clock from now, the grid, no "QuitRace" sent yet.
        const bool restarted = c.answer == 2;
        EXPECT_EQ(QuitSent, restarted ? 0 : 1);
        EXPECT_EQ(Cars[0].Lap, restarted ? 0 : 2);
        if (restarted) {
            EXPECT_LT(UnpausedClock, 0.1f);
        }
        SetCell(3, 1, 2, 0);
        Paused = 0;
    }
}

TEST_F(RaceFrameTest, AnIdlePauseMenuCyclesTheCameraBetweenCars) {
    test_support::MakeTestCar(Cars[2]);
    Cars[2].Index = 2;
    CarCount = RaceSetup.NumCars = 3;
    Paused = 1;
    int32_t camera = g_RenderViews[0].CameraCar;
    float sinceChange = 0.0f, cyclingFrom = -1.0f, time = 0.0f;
    int32_t changes = 0;
    for (int32_t f = 0; f < 1200; ++f) {
        Frame(50);
        time += FrameTime;
        sinceChange += FrameTime;
        if (CameraCycling && cyclingFrom < 0.0f) cyclingFrom = time;
        if (g_RenderViews[0].CameraCar != camera) {
            // The first move at once, then every 5 to 14 s.
            if (changes > 0) {
                EXPECT_GE(sinceChange, 5.0f - 1e-3f);
                EXPECT_LE(sinceChange, 14.0f + 0.06f);
            }
            camera = g_RenderViews[0].CameraCar;
            sinceChange = 0.0f;
            ++changes;
        }
    }
    EXPECT_NEAR(cyclingFrom, 5.05f, 0.06f);
    EXPECT_GE(changes, 5);
    // Resuming ends the cycling and gives the view back to the player's car.
    SetCell(3, 1, 2, 1);
    Frame();
    EXPECT_EQ(CameraCycling, 0);
    EXPECT_EQ(g_RenderViews[0].CameraCar, PlayerCar);
}

TEST_F(RaceFrameTest, ALostPadIsReportedOnlyAfterTheDelay) {
    Start("device gamepad name=\"Pad\"\n");
    SetCell(3, 1, 6, 0);
    FinishedLoad();
    float sinceLoad = 0.0f, reportedAt = -1.0f;
    for (int32_t f = 0; f < 20 && reportedAt < 0.0f; ++f) {
        if (sinceLoad >= 0.1f) Devices().SetAttached(0, false);
        Poll(1, FrameTime);
        Frame();
        sinceLoad += FrameTime;
        if (std::find(events.begin(), events.end(), "LostDefaultPort") != events.end())
            reportedAt = sinceLoad;
    }
    EXPECT_GE(reportedAt, kPortCheckDelay);
    EXPECT_EQ(events, (Events{"LoadReadyRace", "LostDefaultPort"}));
    EXPECT_EQ(CellLong(3, 1, 6), g_DefaultPort + 1);
    EXPECT_EQ(Paused, 1);
}

TEST_F(RaceFrameTest, F5MovesTheRaceToTheNextPad) {
    Start("device gamepad name=\"Pad A\" rumble=1\ndevice gamepad name=\"Pad B\" rumble=1\n");
    SelectPort(0);
    InputPortDevice[0]->steeringForce = 0.5f;
    InputPortDevice[0]->rumbleLevel = 0.5f;
    g_KeyPressed = 1;
    g_LastKeyCode = 0x74;
    Frame();
    EXPECT_EQ(g_DefaultPort, 1);
    EXPECT_EQ(CellLong(64, 1, 1), 2);
    EXPECT_EQ(InputPortDevice[0]->steeringForce, 0.0f);
    EXPECT_EQ(InputPortDevice[0]->rumbleLevel, 0.0f);
    EXPECT_STREQ(Cars[CameraCar].HudMessage, "PAD B");
    // From the last pad back to the first.
    Frame();
    EXPECT_EQ(g_DefaultPort, 0);
    // Split races keep their ports.
    RaceSetup.SplitScreen = 1;
    ViewCount = 2;
    Frame();
    EXPECT_EQ(g_DefaultPort, 0);
}

TEST_F(RaceFrameTest, ReleasedButtonsToggleTheMirrorAndTheFreeCamera) {
    ReleaseActions(0, kActionBitMirror);
    Frame();
    EXPECT_EQ(MirrorOption, 1);
    ReleaseActions(0, kActionBitMirror);
    Frame();
    EXPECT_EQ(MirrorOption, 0);

    // The free camera looks at the camera car; the end button leaves it.
    ReleaseActions(0, kActionBitFreeCamera);
    Frame();
    EXPECT_EQ(FreeCamera, 1);
    EXPECT_FLOAT_EQ(FreeCameraTarget[2], Cars[0].Position[2]);
    ReleaseActions(0, kActionBitEndFreeCamera);
    Frame();
    EXPECT_EQ(FreeCamera, 0);

    // "Place here": the camera car drops in 30 units above the free camera.
    ReleaseActions(0, kActionBitFreeCamera);
    Frame();
    ASSERT_EQ(FreeCamera, 1);
    const float eye[3] = {500.0f, 80.0f, -300.0f};
    std::memcpy(g_RenderViews[0].Camera.Position, eye, sizeof eye);
    ReleaseActions(0, kActionBitPlaceHere);
    Frame();
    EXPECT_EQ(FreeCamera, 0);
    EXPECT_FLOAT_EQ(Cars[0].Position[0], 500.0f);
    EXPECT_FLOAT_EQ(Cars[0].Position[1], 110.0f);
    EXPECT_FLOAT_EQ(Cars[0].Position[2], -300.0f);
}

// Under the free camera the player's car shows in the cameras that look at it from outside; in the bumper
// and cockpit cameras it stays hidden. A computer camera car is always seen.
TEST_F(RaceFrameTest, TheFreeCameraHidesTheCarOfABumperOrCockpitCamera) {
    Frame(); // the chase camera behind the car; the free camera starts there
    ReleaseActions(0, kActionBitFreeCamera);
    Frame();
    ASSERT_EQ(FreeCamera, 1);
    g_PlayerControls[0].changed = 0;
    const struct {
        int32_t mode;
        bool drawn;
    } cases[] = {{0, false}, {1, true}, {2, true}, {3, false}};
    for (const auto& c : cases) {
        CameraMode[0] = c.mode;
        Cars[0].DrawnFlag = 5;
        Frame();
        ASSERT_EQ(FreeCamera, 1);
        EXPECT_EQ(Cars[0].DrawnFlag != -1, c.drawn) << "mode " << c.mode;
    }
    RaceSetup.CarPort[0] = -1;
    CameraMode[0] = 0;
    Cars[0].DrawnFlag = 5;
    Frame();
    EXPECT_NE(Cars[0].DrawnFlag, -1);
}

TEST_F(RaceFrameTest, TheFrontEndGetsItsDeviceStateBack) {
    D3DMATRIX world{};
    world._11 = world._22 = world._33 = world._44 = 2.0f;
    g_Device->SetTransform(D3DTS_WORLD, &world);
    g_Device->SetRenderState(D3DRS_ZENABLE, TRUE);
    FrameTriangleCount = 12345;
    Frame();
    EXPECT_EQ(FrameTriangleCount, 0); // nothing of the race has triangles
    const D3D8StateSnapshot state = AsHeadlessDevice(g_Device)->State();
    EXPECT_EQ(std::memcmp(&state.transforms[D3DTS_WORLD], &world, sizeof world), 0);
    EXPECT_EQ(state.viewport.Width, g_RenderViews[0].Viewport.Width);
    EXPECT_EQ(state.viewport.Height, g_RenderViews[0].Viewport.Height);
    const std::pair<D3DRENDERSTATETYPE, DWORD> states[] = {
        {D3DRS_AMBIENT, 0xFFFFFF},
        {D3DRS_CULLMODE, D3DCULL_NONE},
        {D3DRS_LIGHTING, FALSE},
        {D3DRS_ZENABLE, FALSE},
        {D3DRS_FOGENABLE, FALSE},
        {D3DRS_MULTISAMPLEANTIALIAS, FALSE},
        {D3DRS_SPECULARENABLE, FALSE},
        {D3DRS_ZWRITEENABLE, FALSE},
        {D3DRS_ALPHABLENDENABLE, FALSE},
        {D3DRS_ALPHATESTENABLE, FALSE},
        {D3DRS_SRCBLEND, D3DBLEND_SRCALPHA},
        {D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA},
    };
    for (const auto& [s, value] : states)
        EXPECT_EQ(state.RenderState(s), value) << s;
    EXPECT_EQ(state.StageState(1, D3DTSS_COLOROP), DWORD(D3DTOP_DISABLE));
    EXPECT_EQ(state.StageState(0, D3DTSS_MINFILTER), DWORD(D3DTEXF_LINEAR));
    EXPECT_EQ(state.StageState(0, D3DTSS_MAGFILTER), DWORD(D3DTEXF_LINEAR));
    EXPECT_EQ(state.StageState(0, D3DTSS_MIPFILTER), DWORD(D3DTEXF_NONE));
    EXPECT_EQ(state.pixelShader, 0u);
    EXPECT_EQ(g_CurrentView, &g_RenderViews[0]);
}

TEST_F(RaceFrameTest, ThreeViewsLeaveTheFreeQuarterGrey) {
    test_support::MakeTestCar(Cars[2]);
    Cars[2].Index = 2;
    CarCount = RaceSetup.NumCars = 3;
    RaceSetup.SplitScreen = 1;
    for (int32_t i = 0; i < 3; ++i)
        RaceSetup.CarPort[i] = i + 1;
    SetupViews(RaceSetup);
    ASSERT_EQ(ViewCount, 3);
    Frame();
    const std::vector<D3D8ClearRecord> clears = AsHeadlessDevice(g_Device)->FrameClears();
    ASSERT_FALSE(clears.empty());
    const D3D8ClearRecord& grey = clears.back();
    EXPECT_EQ(grey.color & 0xFFFFFFu, 0x303030u);
    EXPECT_EQ(grey.viewport.X, g_RenderViews[4].Viewport.X);
    EXPECT_EQ(grey.viewport.Y, g_RenderViews[4].Viewport.Y);
    // The sound listens from the first player's camera.
    EXPECT_EQ(std::memcmp(g_RenderViews[0].Camera.Position, g_RenderViews[1].Camera.Position,
                          sizeof g_RenderViews[0].Camera.Position),
              0);
}

} // namespace
