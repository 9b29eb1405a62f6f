#pragma once
// A loaded race without a loading thread: two hand-built cars (car 0 the player's on the selected port,
// car 1 a computer car) on an empty scenario, the headless device at 640 x 480, scripted input devices
// and the manual clock; every posted race event is collected.
#include "engine/Direct3DDevice.h"
#include "engine/shell/EngineConfig.h"
#include "engine/shell/ShellGlobals.h"
#include "platform/Time.h"
#include "platform/d3d8/D3D8Backend.h"
#include "platform/d3d8/headless/HeadlessConfig.h"
#include "platform/d3d8/headless/HeadlessDevice.h"
#include "race/state/Options.h"
#include "race/frame/RaceEvents.h"
#include "race/frame/RaceFrame.h"
#include "race/frame/RaceLifeCycle.h"
#include "race/frame/RaceViews.h"
#include "race/replay/ReplayRecord.h"
#include "race/input/Rumble.h"
#include "tests/race/CarPhysicsTestCar.h"
#include "tests/race/InputTestSupport.h"
#include "tests/race/RaceControlTestTrack.h"

#include <string>
#include <vector>

class RaceFrameFixture : public InputTestBase {
protected:
    void SetUp() override {
        InputTestBase::SetUp();
        ResetHeadlessConfiguration();
        SetD3D8Backend(nullptr);
        g_Config = EngineConfig{};
        g_Config.Windowed = 1;
        g_Config.Xres = 640;
        g_Config.Yres = 480;
        g_MainWindow = nullptr; // a window an earlier test destroyed would refuse the device
        UseManualClock(1000);
        ASSERT_TRUE(InitDirect3D());
        NoLine();
        ResetRace(2, 0);
        for (int32_t i = 0; i < 2; ++i) {
            test_support::MakeTestCar(Cars[i]);
            Cars[i].Index = i;
            test_support::PlaceTestCar(Cars[i], float(i) * 40.0f, 0.0f, 100.0f);
        }
        RaceSetup.CarPort[0] = 0;
        for (int32_t i = 1; i < kMaxCars; ++i)
            RaceSetup.CarPort[i] = -1;
        for (int32_t& mode : CameraMode)
            mode = 1;
        for (PlayerControlState& controls : g_PlayerControls)
            controls = PlayerControlState{};
        MirrorOption = 0;
        DrivingAidLevel = 0;
        SetupViews(RaceSetup);
        EngineState = 0;
        LoadDone = 1;
        LoadFailed = 0;
        Paused = 0;
        QuitSent = 0;
        CameraCycling = FreeCamera = 0;
        PauseIdle = 0.0f;
        FramesSinceLoad = 2;
        LastTick = timeGetTime();
        LastInterval = 16;
        PortCheckDelay = 0.0f;
        // The event and option cells the front end's tables hold.
        for (const uint32_t row : {2u, 4u, 6u, 8u})
            SetCell(3, 1, int32_t(row), 0);
        SetCellText(3, 2, 1, "");
        SetCell(64, 1, 1, 1);
        g_PlayerControls[0].connected = 1;
        SetRaceEventObserver([](const char* name,
                                void* user) { static_cast<RaceFrameFixture*>(user)->events.push_back(name); },
                             this);
    }
    void TearDown() override {
        SetRaceEventObserver(nullptr, nullptr);
        if (LoaderThread.joinable()) LoaderThread.join();
        LoadDone = 0;
        LoadFailed = 0;
        Paused = 0;
        QuitSent = 0;
        Loading.store(0);
        CameraCycling = FreeCamera = 0;
        g_KeyPressed = 0;
        g_LastKeyCode = 0;
        for (uint32_t& end : RumbleEnd)
            end = 0;
        CloseReplayRecording(); // a restart opens one in this test's folder
        CarCount = 0;
        NoLine();
        ShutdownDirect3D();
        UseRealClock();
        g_Config = EngineConfig{};
        InputTestBase::TearDown();
    }

    // One front-end frame ms milliseconds after the last.
    void Frame(uint32_t ms = 16) {
        AdvanceManualClock(ms);
        RunEngineFrame();
    }
    // A load handed over by the next frame: a finished loading thread and LoadDone.
    static void FinishedLoad() {
        LoaderThread = std::thread([] {});
        LoadDone = 1;
    }
    // The port's action bits released since the last poll.
    static void ReleaseActions(int32_t word, uint32_t bits) {
        g_PlayerControls[word].pressed = 0;
        g_PlayerControls[word].changed = bits;
    }

    std::vector<std::string> events;
};
