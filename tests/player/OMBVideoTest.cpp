#include "engine/UserMessage.h"
#include "engine/shell/EngineConfig.h"
#include "platform/Com.h"
#include "platform/HeadlessWindowBackend.h"
#include "platform/Time.h"
#include "platform/media/MediaAudio.h"
#include "platform/media/MediaBackend.h"
#include "player/OMBVideo.h"
#include "race/audio/Music.h"
#include "race/audio/SoundOutput.h"
#include "race/state/Options.h"
#include "tests/race/DataSetCells.h"
#include "tests/platform/media/MediaTestSupport.h"
#include "tests/support/TempDir.h"

#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

struct Seen {
    UINT message;
    WPARAM wParam;
};
std::vector<Seen> g_seen;

LRESULT CALLBACK GameProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    g_seen.push_back(Seen{message, wParam});
    return DefWindowProc(window, message, wParam, lParam);
}

bool SawMessage(UINT message, WPARAM wParam) {
    for (const Seen& s : g_seen)
        if (s.message == message && s.wParam == wParam) return true;
    return false;
}

class OMBVideoThreadTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_seen.clear();
        InstallHeadlessWindowBackend();
        MediaSelectBackend(MediaBackendKind::Headless);
        SetMediaAudioDevice(nullptr);
        UseManualClock(0);
        WNDCLASS wc{};
        wc.lpfnWndProc = GameProc;
        wc.lpszClassName = "Game";
        ASSERT_NE(RegisterClass(&wc), 0);
        window =
            CreateWindowEx(0, "Game", "Game", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(window, nullptr);
        g_Video.SetWindow(window);
        // Half a second: five frames at 10 per second, over before the first timer tick.
        MakeTestVideo(dir.file("clip.wmv"), {64, 48, 5, 10, 0});
        g_seen.clear();
    }
    void TearDown() override {
        g_Video.Stop();
        g_Video.SetWindow(nullptr);
        if (IsWindow(window)) DestroyWindow(window);
        UnregisterClass("Game", nullptr);
        UseRealClock();
        MediaSelectBackend(MediaBackendKind::Default);
    }
    // Runs the frame loop in 10 ms steps (calling step before each pump) until the video ends or the limit
    // has passed; the clock when it ended, or -1.
    int64_t RunUntilEnd(DWORD limitMs, const std::function<void(int64_t)>& step = {}) {
        const DWORD start = timeGetTime();
        while (timeGetTime() - start < limitMs) {
            AdvanceManualClock(10);
            if (step) step(timeGetTime());
            DispatchWaitingMessages();
            if (!g_Video.IsPlaying()) return timeGetTime();
        }
        return -1;
    }
    // After an ending: the game's procedure is back, no timer ticks come, COM is released.
    void ExpectIdle() {
        EXPECT_EQ(g_Video.IsPlaying(), 0u);
        EXPECT_EQ(g_Video.GetGraphBuilder(), nullptr);
        EXPECT_EQ(SetWindowLongPtrA(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&GameProc)),
                  reinterpret_cast<LONG_PTR>(&GameProc));
        EXPECT_EQ(CoInitializeDepth(), 0);
        g_seen.clear();
        AdvanceManualClock(5000);
        DispatchWaitingMessages();
        EXPECT_FALSE(SawMessage(WM_TIMER, COMBVideo::kTimerId));
    }

    TempDir dir{true};
    HWND window = nullptr;
};

TEST_F(OMBVideoThreadTest, RefusesWithoutWindowWhilePlayingAndForMissingFiles) {
    EXPECT_EQ(g_Video.Stop(), 1u); // idle: nothing to do
    EXPECT_EQ(g_Video.Play("missing.wmv"), 0u);
    EXPECT_EQ(g_Video.Play(nullptr), 0u);
    EXPECT_EQ(g_Video.Play("clip.wmv\\missing"), 0u);
    ExpectIdle();
    g_Video.SetWindow(nullptr);
    EXPECT_EQ(g_Video.Play("clip.wmv"), 0u);
    g_Video.SetWindow(window);
    // Config.ini's switch turns videos off.
    g_Config.PlayVideos = 0;
    EXPECT_EQ(g_Video.Play("clip.wmv"), 0u);
    ExpectIdle();
    g_Config.PlayVideos = 1;
    UseManualClock(0);
    // A trailing backslash is dropped for the existence test.
    ASSERT_EQ(g_Video.Play("clip.wmv\\"), 1u);
    EXPECT_EQ(g_Video.IsPlaying(), 1u);
    EXPECT_EQ(CoInitializeDepth(), 1);
    EXPECT_EQ(g_Video.Play("clip.wmv"), 0u);
    EXPECT_EQ(RunUntilEnd(5000), 1000);
    ExpectIdle();
}

TEST_F(OMBVideoThreadTest, EveryEndingRestoresTheWindowAndKillsTheTimer) {
    struct Case {
        const char* name;
        std::function<void(int64_t)> step; // called before each pump with the clock
        int64_t end;
        std::vector<Seen> reached; // messages the game's procedure must have seen
        int32_t queuedEvents = 0;  // graph events queued before EC_COMPLETE
    };
    auto key = [&](int64_t at, int vk) {
        return [=, this](int64_t now) {
            if (now == at) PostMessage(window, WM_KEYDOWN, WPARAM(vk), 1);
        };
    };
    const Case cases[] = {
        {"end of file, Escape passed on", key(100, VK_ESCAPE), 1000, {{WM_KEYDOWN, WPARAM(VK_ESCAPE)}}},
        {"two graph events first", {}, 3000, {{WM_TIMER, COMBVideo::kTimerId}}, 2},
        {"Enter", key(200, VK_RETURN), 200, {{WM_KEYDOWN, WPARAM(VK_RETURN)}}},
        {"Space", key(1500, VK_SPACE), 1500, {{WM_KEYDOWN, WPARAM(VK_SPACE)}}, 5},
        {"WM_DESTROY",
         [&](int64_t now) {
             if (now == 300) SendMessage(window, WM_DESTROY, 0, 0);
         },
         300,
         {}},
        {"Stop",
         [&](int64_t now) {
             if (now == 50) g_Video.Stop();
         },
         50,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_seen.clear();
        UseManualClock(0);
        ASSERT_EQ(g_Video.Play("clip.wmv"), 1u);
        for (int32_t i = 0; i < c.queuedEvents; ++i)
            ASSERT_TRUE(FilterGraphQueueEvent(g_Video.GetGraphBuilder(), 0x50 + i, 0, 0));
        IGraphBuilder* graph = g_Video.GetGraphBuilder();
        graph->AddRef();
        EXPECT_EQ(RunUntilEnd(10000, c.step), c.end);
        EXPECT_GT(FilterGraphPresentedFrames(graph), 0);
        graph->Release();
        for (const Seen& s : c.reached)
            EXPECT_TRUE(SawMessage(s.message, s.wParam)) << s.message;
        EXPECT_FALSE(SawMessage(WM_DESTROY, 0)); // kept from the game while a video plays
        ExpectIdle();
    }
}

TEST_F(OMBVideoThreadTest, DestroyingTheWindowEndsPlayback) {
    ASSERT_EQ(g_Video.Play("clip.wmv"), 1u);
    AdvanceManualClock(100);
    DispatchWaitingMessages();
    EXPECT_TRUE(DestroyWindow(window));
    EXPECT_EQ(g_Video.IsPlaying(), 0u);
    EXPECT_EQ(CoInitializeDepth(), 0);
    EXPECT_FALSE(KillTimer(window, COMBVideo::kTimerId));
}

TEST_F(OMBVideoThreadTest, AFailedRenderLeavesNothingBehind) {
    dir.write("text.wmv", "no video in here\n");
    ForgetReportedFiles();
    testing::internal::CaptureStderr();
    EXPECT_EQ(g_Video.Play("text.wmv"), 0u);
    EXPECT_EQ(g_Video.Play("missing.wmv"), 0u); // may be missing by design: the log alone names it
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "dravosprint: text.wmv: is damaged: the menus go on without this video\n");
    EXPECT_TRUE(g_seen.empty());
    ExpectIdle();
    // The player is usable again afterwards.
    ASSERT_EQ(g_Video.Play("clip.wmv"), 1u);
    EXPECT_EQ(g_Video.Stop(), 1u);
    ExpectIdle();
}

// The video's sound plays at the music's volume (the music cell (64,1,14) as the music thread applies it),
// and silent while the sound options are muted: the menus' videos have no volume of their own.
TEST_F(OMBVideoThreadTest, TheSoundFollowsTheMusicVolume) {
    const struct {
        int32_t music;
        bool muted;
        int32_t volume;
    } cases[] = {{100, false, VolumeToDecibels(0.66f)},
                 {50, false, VolumeToDecibels(0.33f)},
                 {0, false, VolumeToDecibels(0.0f)},
                 {100, true, VolumeToDecibels(0.0f)}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.music);
        SetCell(64, 1, 14, c.music);
        SoundOptionsMuted = c.muted;
        ASSERT_EQ(g_Video.Play("clip.wmv"), 1u);
        IBasicAudio* audio = nullptr;
        ASSERT_EQ(
            g_Video.GetGraphBuilder()->QueryInterface(IID_IBasicAudio, reinterpret_cast<void**>(&audio)),
            S_OK);
        LONG volume = 1;
        EXPECT_EQ(audio->get_Volume(&volume), S_OK);
        audio->Release();
        EXPECT_EQ(volume, c.volume);
        EXPECT_LT(volume, 0);
        EXPECT_EQ(g_Video.Stop(), 1u);
        ExpectIdle();
    }
    SoundOptionsMuted = false;
    SetCell(64, 1, 14, 0);
}

} // namespace
