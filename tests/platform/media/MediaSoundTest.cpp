#include "platform/Time.h"
#include "platform/dsound/DSoundBackend.h"
#include "platform/media/DShow.h"
#include "platform/media/MediaAudio.h"
#include "tests/platform/media/MediaTestSupport.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <gtest/gtest.h>

// A headless DirectSound device, rendered by hand at 44.1 kHz on a manual clock, registered for the videos'
// sound.
class MediaSoundDevice : public ::testing::Test {
protected:
    void SetUp() override {
        DSoundSelectBackend(DSoundBackendKind::Headless);
        DSoundHeadlessSettings settings;
        settings.manualRender = true;
        settings.renderRate = 44100;
        DSoundHeadlessConfigure(settings);
        UseManualClock(1000);
        ASSERT_EQ(DirectSoundCreate8(nullptr, &ds, nullptr), DS_OK);
        SetMediaAudioDevice(ds);
    }
    void TearDown() override {
        SetMediaAudioDevice(nullptr);
        if (ds) ds->Release();
        UseRealClock();
        DSoundHeadlessConfigure({});
        DSoundSelectBackend(DSoundBackendKind::Default);
    }
    IDirectSound8* ds = nullptr;
};

// The default audio renderer plays a video's sound through the registered DirectSound object.
TEST_F(MediaSoundDevice, AVideosToneReachesTheRegisteredDevice) {
    TempDir dir;
    const std::string path = dir.file("tone.wmv");
    MakeTestVideo(path, {160, 120, 25, 25, 1000});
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
}

// The stream's IBasicAudio sets the default renderer's volume (hundredths of a decibel) of the file it
// opened; values outside -10000..0 are refused and change nothing.
TEST_F(MediaSoundDevice, TheStreamsVolumeScalesTheVideosSound) {
    TempDir dir;
    const std::string path = dir.file("tone.wmv");
    MakeTestVideo(path, {160, 120, 10, 25, 1000});
    // The loudest sample of the sound played at a volume.
    const auto peak = [&](LONG volume) {
        VideoPlayback play;
        EXPECT_EQ(play.Open(path, AMMSF_RUN), S_OK);
        IBasicAudio* audio = nullptr;
        EXPECT_EQ(play.stream->QueryInterface(IID_IBasicAudio, reinterpret_cast<void**>(&audio)), S_OK);
        if (!audio) return -1;
        EXPECT_EQ(audio->put_Volume(volume), S_OK);
        EXPECT_EQ(audio->put_Volume(1), E_INVALIDARG);
        EXPECT_EQ(audio->put_Volume(-10001), E_INVALIDARG);
        LONG now = 1;
        EXPECT_EQ(audio->get_Volume(&now), S_OK);
        EXPECT_EQ(now, volume);
        audio->Release();
        int32_t loudest = 0;
        std::vector<int16_t> chunk(1764 * 2);
        while (play.sample->Update(0, nullptr, nullptr, 0) == S_OK) {
            EXPECT_TRUE(DSoundHeadlessRender(ds, chunk.data(), 1764));
            for (int16_t s : chunk)
                loudest = std::max(loudest, std::abs(int32_t(s)));
        }
        return loudest;
    };
    const int32_t full = peak(0);
    EXPECT_GT(full, 12000);
    EXPECT_NEAR(peak(-2000), full / 10, full / 40); // -20 dB: a tenth of the amplitude
    EXPECT_LT(peak(-10000), 8);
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
