#include "race/GameMain.h"
#include "race/commands/PlayerNames.h"
#include "player/CFR_3DViewer.h"
#include "player/QUIMPlayer.h"
#include "player/MainWndProc.h"
#include "engine/Direct3DDevice.h"
#include "engine/shell/EngineConfig.h"
#include "engine/shell/ShellGlobals.h"
#include "platform/FileSystem.h"
#include "platform/SystemInfo.h"
#include "platform/d3d8/headless/HeadlessConfig.h"
#include "platform/dsound/DSoundBackend.h"
#include "platform/media/MediaAudio.h"
#include "race/state/RaceState.h"
#include "race/audio/SoundOutput.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

class GameMainTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetHeadlessConfiguration();
        DSoundSelectBackend(DSoundBackendKind::Headless);
        g_Config = EngineConfig{};
        g_Config.Windowed = 1;
        RaceSetup = RaceSetupRecord{};
        WNDCLASS wc{};
        wc.lpfnWndProc = MainWndProc;
        wc.lpszClassName = "GameMainTestWindow";
        ASSERT_NE(RegisterClass(&wc), 0);
        g_MainWindow = CreateWindowEx(0, "GameMainTestWindow", "Game", WS_POPUP, 0, 0, 800, 600, nullptr,
                                      nullptr, GetModuleHandle(nullptr), nullptr);
        SetTestUserName(std::string("Racer One"));
        dir.write("debuglog.txt", "old log\n");
    }
    void TearDown() override {
        DestroyWindow(g_MainWindow);
        g_MainWindow = nullptr;
        UnregisterClass("GameMainTestWindow", nullptr);
        ClearTestIdentity();
        DSoundSelectBackend(DSoundBackendKind::Default);
        ResetHeadlessConfiguration(); // a test may have made the device fail
    }

    // The media layer's device, without keeping the reference the call hands out.
    static IDirectSound8* MediaDevice() {
        IDirectSound8* ds = AcquireMediaAudioDevice();
        if (ds) ds->Release();
        return ds;
    }

    TempDir dir{true};
};

} // namespace

TEST_F(GameMainTest, AFailedDirect3DStartsNothingElse) {
    HeadlessConfiguration().failCreate = true;
    EXPECT_FALSE(StartGame());
    // The names and the log file come first.
    EXPECT_STREQ(PlayerName, "Racer One");
    EXPECT_STREQ(PlateName, "RACER?ONE");
    EXPECT_FALSE(std::filesystem::exists(dir.file("debuglog.txt")));
    EXPECT_EQ(g_Device, nullptr);
    EXPECT_EQ(EngineDirectSound, nullptr);
    EXPECT_EQ(MediaDevice(), nullptr);
    EXPECT_EQ(RaceSetup.Realism, 0);
    EXPECT_EQ(RaceSetup.OpponentPerformance, 0);
    // The whole run returns at once, with the status of a game that could not start.
    EXPECT_EQ(GameMain(), 1);
    EXPECT_EQ(g_Device, nullptr);
}

TEST_F(GameMainTest, StartsTheDevicesInOrderAndShutsAllDown) {
    ASSERT_TRUE(StartGame());
    EXPECT_NE(g_Device, nullptr);
    ASSERT_NE(EngineDirectSound, nullptr);
    EXPECT_EQ(MediaDevice(), EngineDirectSound);
    EXPECT_EQ(RaceSetup.Realism, 50);
    EXPECT_EQ(RaceSetup.OpponentPerformance, 90);
    ShutdownGame();
    EXPECT_EQ(MediaDevice(), nullptr);
    EXPECT_EQ(EngineDirectSound, nullptr);
    EXPECT_EQ(g_Device, nullptr);
    EXPECT_EQ(g_Direct3D, nullptr);
    // The game main runs the same way around the front end, which cannot load here: the player lets go
    // of the device before it is released, and the game ends with 1, the reason told.
    testing::internal::CaptureStderr();
    EXPECT_EQ(GameMain(), 1);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("dravosprint: the front end cannot start: FrontEnd\\runtime.qvx: cannot be read in "),
              std::string::npos)
        << err;
    EXPECT_FALSE(g_Player.GetViewer()->IsInitialised());
    EXPECT_EQ(g_Player.GetViewer()->Device(), nullptr);
    EXPECT_EQ(MediaDevice(), nullptr);
    EXPECT_EQ(EngineDirectSound, nullptr);
    EXPECT_EQ(g_Device, nullptr);
}
