#include "platform/Time.h"
#include "platform/dsound/DSoundBackend.h"
#include "platform/media/MediaAudio.h"
#include "tests/platform/media/MediaTestSupport.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>

// The default audio renderer plays a video's sound through the registered DirectSound object.
TEST(MediaSound, AVideosToneReachesTheRegisteredDevice) {
    TempDir dir;
    const std::string path = dir.file("tone.wmv");
    MakeTestVideo(path, {160, 120, 25, 25, 1000});
    DSoundSelectBackend(DSoundBackendKind::Headless);
    DSoundHeadlessSettings settings;
    settings.manualRender = true;
    settings.renderRate = 44100;
    DSoundHeadlessConfigure(settings);
    UseManualClock(1000);
    IDirectSound8* ds = nullptr;
    ASSERT_EQ(DirectSoundCreate8(nullptr, &ds, nullptr), DS_OK);
    SetMediaAudioDevice(ds);
    std::vector<int16_t> out;
    {
        VideoPlayback play;
        ASSERT_EQ(play.Open(path, AMMSF_RUN), S_OK);
        std::vector<int16_t> chunk(1764 * 2);
        while (play.sample->Update(0, nullptr, nullptr, 0) == S_OK) {
            ASSERT_TRUE(DSoundHeadlessRender(ds, chunk.data(), 1764)); // 40 ms, one frame's worth
            out.insert(out.end(), chunk.begin(), chunk.end());
        }
    }
    SetMediaAudioDevice(nullptr);
    ds->Release();
    // The left channel: loud, and its zero crossings give the tone's pitch.
    int32_t peak = 0, crossings = 0, first = -1, lastCrossing = -1;
    for (size_t i = 2; i < out.size(); i += 2) {
        peak = std::max(peak, std::abs(int32_t(out[i])));
        if ((out[i - 2] < 0) != (out[i] < 0) && std::abs(int32_t(out[i])) < 8000) {
            if (first < 0) first = int32_t(i / 2);
            lastCrossing = int32_t(i / 2);
            ++crossings;
        }
    }
    EXPECT_GT(peak, 12000);
    ASSERT_GT(crossings, 100);
    const double hz = (crossings - 1) / 2.0 / ((lastCrossing - first) / 44100.0);
    EXPECT_NEAR(hz, 1000.0, 20.0);
    UseRealClock();
    DSoundHeadlessConfigure({});
    DSoundSelectBackend(DSoundBackendKind::Default);
}

TEST(MediaSound, WithoutADeviceTheSoundIsDroppedAndTheClockPacesTheVideo) {
    TempDir dir;
    const std::string path = dir.file("tone.wmv");
    MakeTestVideo(path, {160, 120, 10, 25, 1000});
    SetMediaAudioDevice(nullptr);
    UseManualClock(2000);
    {
        VideoPlayback play;
        ASSERT_EQ(play.Open(path, AMMSF_RUN), S_OK);
        for (DWORD k = 0; k < 10; ++k) {
            ASSERT_EQ(play.sample->Update(0, nullptr, nullptr, 0), S_OK);
            EXPECT_EQ(timeGetTime() - 2000, k * 40);
        }
        EXPECT_EQ(play.sample->Update(0, nullptr, nullptr, 0), MS_S_ENDOFSTREAM);
    }
    UseRealClock();
}
