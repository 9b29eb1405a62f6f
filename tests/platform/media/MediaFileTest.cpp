// One media file decoded: sound that changes its shape midway, sound beyond what real files hold.
#include "platform/media/MediaFile.h"
#include "tests/platform/media/MediaTestSupport.h"
#include "tests/support/ReadWholeFile.h"
#include "tests/support/TempDir.h"
#include "tools/formats/SoundFileWriter.h"

#include <fstream>
#include <gtest/gtest.h>

// Two MP3 songs, mono at 22050 Hz and then stereo at 44100 Hz, one after the other in a file: the frames
// of the second half are resampled as such, not read as the first half's shape, and every second of
// both halves comes out.
TEST(MediaFileSound, AStreamThatChangesItsChannelsAndRateMidwayDecodesWhole) {
    TempDir dir;
    MusicSpec mono;
    mono.seconds = 0.5;
    mono.rate = 22050;
    mono.channels = 1;
    MusicSpec stereo;
    stereo.seconds = 0.5;
    MakeMusic(dir.file("mono.mp3"), MusicFormat::Mp3, mono);
    MakeMusic(dir.file("stereo.mp3"), MusicFormat::Mp3, stereo);
    {
        std::ofstream joined(dir.file("joined.mp3"), std::ios::binary);
        joined << test_support::ReadWholeFile(dir.file("mono.mp3"))
               << test_support::ReadWholeFile(dir.file("stereo.mp3"));
    }
    for (const int32_t channels : {1, 2}) {
        SCOPED_TRACE(channels);
        HRESULT hr = E_FAIL;
        std::unique_ptr<MediaFile> file = MediaFile::Open(dir.file("joined.mp3"), &hr);
        ASSERT_NE(file, nullptr) << std::hex << hr;
        ASSERT_TRUE(file->SetAudioOutput(44100, channels, 16));
        std::vector<uint8_t> pcm;
        MediaRead r;
        while ((r = file->NextAudio(&pcm, true)) == MediaRead::Ok) {
        }
        EXPECT_EQ(r, MediaRead::End);
        EXPECT_EQ(pcm.size() % size_t(channels * 2), 0u);
        EXPECT_NEAR(double(file->AudioDecodedMs()), 1000.0, 120.0);
    }
}

// A sound whose header claims a rate or a number of channels that no real file has is refused at open
// (converting a 570 MHz wave took the resampler close to a gigabyte); sound at the bounds opens and plays.
TEST(MediaFileSound, SoundBeyondRealFilesIsRefusedAtOpen) {
    TempDir dir;
    struct Case {
        uint32_t rate;
        uint16_t channels, bits;
        bool opens;
    };
    const Case cases[] = {
        {570000000, 1, 8, false},
        {2000000000, 1, 8, false},
        {uint32_t(kMediaMaxSampleRate) + 1, 2, 16, false},
        {uint32_t(kMediaMinSampleRate) - 1, 1, 16, false},
        {8000, uint16_t(kMediaMaxChannels + 1), 8, false},
        {uint32_t(kMediaMaxSampleRate), 2, 16, true},
        {uint32_t(kMediaMinSampleRate), 1, 16, true},
        {22050, 6, 16, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.rate << " Hz, " << c.channels << " channels");
        WavFormat format;
        format.rate = c.rate;
        format.channels = c.channels;
        format.bits = c.bits;
        // A tenth of a second (or 91 bytes of a rate too high to count in) of silence.
        const uint64_t bytes = c.opens ? uint64_t(c.rate) * c.channels * c.bits / 8 / 10 : 91;
        {
            std::ofstream out(dir.file("sound.wav"), std::ios::binary);
            out << WavBytes(format, std::string(size_t(bytes), c.bits == 8 ? '\x80' : '\0'));
        }
        HRESULT hr = E_FAIL;
        std::unique_ptr<MediaFile> file = MediaFile::Open(dir.file("sound.wav"), &hr);
        if (!c.opens) {
            EXPECT_EQ(file, nullptr);
            EXPECT_EQ(hr, VFW_E_INVALID_FILE_FORMAT);
            continue;
        }
        ASSERT_NE(file, nullptr) << std::hex << hr;
        ASSERT_TRUE(file->SetAudioOutput(11025, 1, 8));
        std::vector<uint8_t> pcm;
        MediaRead r;
        while ((r = file->NextAudio(&pcm, true)) == MediaRead::Ok) {
        }
        EXPECT_EQ(r, MediaRead::End);
        EXPECT_NEAR(double(file->AudioDecodedMs()), 100.0, 20.0);
    }
}
