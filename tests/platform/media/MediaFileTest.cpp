// One media file decoded: sound that changes its shape midway.
#include "platform/media/MediaFile.h"
#include "tests/platform/media/MediaTestSupport.h"
#include "tests/support/ReadWholeFile.h"
#include "tests/support/TempDir.h"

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
