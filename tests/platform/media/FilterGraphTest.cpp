/*
 * Exercises the filter graph behind full-window video. Graph makes a builder and queries the
 * control, window and event interfaces from it; each test renders a file, drives Run, Pause or
 * Stop, and drains events. The thread tests select the headless media backend with no audio
 * device, and one also uses a manual clock, so frames appear only through clock steps and message
 * dispatch. Both put the default backend back at the end.
 */
#include "platform/Com.h"
#include "platform/Time.h"
#include "platform/WinUser.h"
#include "platform/media/MediaAudio.h"
#include "platform/media/MediaBackend.h"
#include "platform/media/TestPattern.h"
#include "tests/platform/media/MediaTestSupport.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

namespace {

// The graph with the interfaces the full-window video uses.
struct Graph {
    IGraphBuilder* builder = nullptr;
    IMediaControl* control = nullptr;
    IVideoWindow* window = nullptr;
    IMediaEventEx* events = nullptr;

    // Each Graph initialises COM and undoes it in the destructor, after releasing every interface
    // it obtained.
    Graph() {
        CoInitialize(nullptr);
        EXPECT_EQ(CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC, IID_IGraphBuilder,
                                   reinterpret_cast<void**>(&builder)),
                  S_OK);
        builder->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control));
        builder->QueryInterface(IID_IVideoWindow, reinterpret_cast<void**>(&window));
        builder->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&events));
    }
    ~Graph() {
        for (IUnknown* i : std::initializer_list<IUnknown*>{builder, control, window, events})
            if (i) i->Release();
        CoUninitialize();
    }
    // Takes one event without waiting (timeout 0) and frees its parameters. With nothing queued
    // these tests expect E_ABORT.
    HRESULT Event(LONG* code) {
        LONG_PTR p1 = 0, p2 = 0;
        const HRESULT hr = events->GetEvent(code, &p1, &p2, 0);
        if (SUCCEEDED(hr)) events->FreeEventParams(*code, p1, p2);
        return hr;
    }
};

} // namespace

TEST(FilterGraph, RenderFileRefusesFilesWithoutPicture) {
    TempDir dir;
    // A text file with a video extension and a sound-only file, alongside a name that does not
    // exist.
    dir.write("text.WMV", "plain text, no video\n");
    MakeMusic(dir.file("song.ogg"), MusicFormat::Ogg, {0.5, 44100, 2, 440});
    for (const char* name : {"missing.wmv", "text.WMV", "song.ogg"}) {
        SCOPED_TRACE(name);
        Graph g;
        EXPECT_TRUE(FAILED(g.builder->RenderFile(Wide(dir.file(name)).c_str(), nullptr)));
        // Nothing was rendered, so the graph cannot run.
        EXPECT_EQ(g.control->Run(), VFW_E_WRONG_STATE);
    }
}

// The graph's IBasicAudio holds the default renderer's volume before and after the file is rendered, and
// refuses values outside -10000..0 (hundredths of a decibel).
TEST(FilterGraph, BasicAudioKeepsTheVolume) {
    TempDir dir;
    const std::string path = dir.file("tone.wmv");
    MakeTestVideo(path, {160, 120, 5, 25, 1000});
    Graph g;
    IBasicAudio* audio = nullptr;
    ASSERT_EQ(g.builder->QueryInterface(IID_IBasicAudio, reinterpret_cast<void**>(&audio)), S_OK);
    // Starts at 1, so the read must overwrite it with the default 0.
    LONG volume = 1;
    EXPECT_EQ(audio->get_Volume(&volume), S_OK);
    EXPECT_EQ(volume, 0);
    // The volume is set before the file is rendered and must survive RenderFile.
    EXPECT_EQ(audio->put_Volume(-2500), S_OK);
    EXPECT_EQ(g.builder->RenderFile(Wide(path).c_str(), nullptr), S_OK);
    for (LONG wrong : {1, -10001})
        EXPECT_EQ(audio->put_Volume(wrong), E_INVALIDARG);
    EXPECT_EQ(audio->get_Volume(&volume), S_OK);
    EXPECT_EQ(volume, -2500);
    EXPECT_EQ(audio->put_Volume(-10000), S_OK);
    EXPECT_EQ(audio->get_Volume(&volume), S_OK);
    EXPECT_EQ(volume, -10000);
    audio->Release();
}

TEST(FilterGraphThreadTest, PresentsTheDueFramesAndCompletesOnce) {
    TempDir dir;
    const std::string path = dir.file("clip.wmv");
    MakeTestVideo(path, {320, 240, 50, 25, 0});
    MediaSelectBackend(MediaBackendKind::Headless);
    SetMediaAudioDevice(nullptr);
    // A manual clock starting at 1000, so frames are due only when the test advances it.
    UseManualClock(1000);
    {
        Graph g;
        ASSERT_EQ(g.builder->RenderFile(Wide(path).c_str(), nullptr), S_OK);
        ASSERT_EQ(g.window->put_WindowStyle(LONG(WS_CHILD | WS_CLIPSIBLINGS)), S_OK);
        ASSERT_EQ(g.window->SetWindowPosition(0, 0, 640, 480), S_OK);
        ASSERT_EQ(g.control->Pause(), S_OK);
        ASSERT_EQ(g.control->Run(), S_OK);
        // Two events queued by the test, which must come out ahead of any event the graph raises.
        ASSERT_TRUE(FilterGraphQueueEvent(g.builder, 0x51, 1, 2));
        ASSERT_TRUE(FilterGraphQueueEvent(g.builder, 0x52, 3, 4));
        LONG code = 0;
        // Fifty frames, one per 40 ms step: after step k, k + 1 frames have been presented and the
        // last one carries number k.
        for (int32_t k = 0; k < 50; ++k) {
            if (k > 0) AdvanceManualClock(40);
            DispatchWaitingMessages();
            ASSERT_EQ(FilterGraphPresentedFrames(g.builder), k + 1);
            std::vector<uint32_t> frame;
            int32_t w = 0, h = 0;
            ASSERT_TRUE(FilterGraphLastFrame(g.builder, &frame, &w, &h));
            EXPECT_EQ(ReadTestFrameNumber(frame.data(), w, h, w), uint32_t(k));
            // The injected events come first, one per call; nothing else before the end.
            if (k == 0) {
                ASSERT_EQ(g.Event(&code), S_OK);
                EXPECT_EQ(code, 0x51);
                ASSERT_EQ(g.Event(&code), S_OK);
                EXPECT_EQ(code, 0x52);
            }
            if (k < 49) {
                EXPECT_EQ(g.Event(&code), E_ABORT);
            }
        }
        // After the 50th frame, EC_COMPLETE comes exactly once. Another second of clock adds
        // neither a frame nor a second completion.
        ASSERT_EQ(g.Event(&code), S_OK);
        EXPECT_EQ(code, EC_COMPLETE);
        AdvanceManualClock(1000);
        DispatchWaitingMessages();
        EXPECT_EQ(g.Event(&code), E_ABORT);
        EXPECT_EQ(FilterGraphPresentedFrames(g.builder), 50);
        EXPECT_EQ(g.control->Stop(), S_OK);
    }
    UseRealClock();
    MediaSelectBackend(MediaBackendKind::Default);
}

TEST(FilterGraphThreadTest, ReleasingStopsTheWorkerWhileItDecodes) {
    TempDir dir;
    const std::string path = dir.file("long.wmv");
    MakeTestVideo(path, {640, 480, 60, 25, 1000});
    MediaSelectBackend(MediaBackendKind::Headless);
    SetMediaAudioDevice(nullptr);
    // The graph is released at the end of each pass while its worker decodes, once after Stop and
    // once still running.
    for (const bool stopFirst : {true, false}) {
        Graph g;
        ASSERT_EQ(g.builder->RenderFile(Wide(path).c_str(), nullptr), S_OK);
        ASSERT_EQ(g.control->Run(), S_OK);
        DispatchWaitingMessages();
        if (stopFirst) {
            EXPECT_EQ(g.control->Stop(), S_OK);
        }
    }
    MediaSelectBackend(MediaBackendKind::Default);
}
