/*
 * Drives VideoPlayback over generated WMV files to check the multimedia stream. Each frame must
 * decode at the file's size and carry its own number in the test pattern, and frames must follow
 * the platform's manual clock. Update must report MS_E_NOTRUNNING while stopped and MS_E_NOTINIT
 * once the stream is released. Unplayable files must fail at open with distinct errors, and names
 * must open the way the file calls resolve them.
 */
#include "platform/FileSystem.h"
#include "platform/Time.h"
#include "platform/media/MediaAudio.h"
#include "platform/media/TestPattern.h"
#include "tests/platform/media/MediaTestSupport.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

TEST(MultiMediaStream, DecodesEveryFrameAtItsSizeWithItsNumber) {
    TempDir dir;
    struct Case {
        int32_t width, height, frames;
    };
    for (const Case c : {Case{320, 240, 50}, Case{640, 480, 12}, Case{322, 242, 12}}) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        const std::string path = dir.file("v" + std::to_string(c.width) + ".wmv");
        MakeTestVideo(path, {c.width, c.height, c.frames, 25, 0});
        VideoPlayback play;
        // AMMSF_RUN starts the stream at open, and AMMSF_NOCLOCK drops the clock, so the loop
        // reads frames back to back without waiting.
        ASSERT_EQ(play.Open(path, AMMSF_NOCLOCK | AMMSF_RUN), S_OK);
        EXPECT_EQ(play.width, DWORD(c.width));
        EXPECT_EQ(play.height, DWORD(c.height));
        int32_t decoded = 0;
        while (play.sample->Update(0, nullptr, nullptr, 0) == S_OK) {
            const std::vector<uint32_t> pixels = play.Pixels();
            // The pitch passed equals the width because Pixels returns tightly packed rows.
            EXPECT_EQ(ReadTestFrameNumber(pixels.data(), c.width, c.height, c.width), uint32_t(decoded));
            ++decoded;
        }
        // Every frame in the file must arrive once, with none dropped or repeated, before the end
        // is reported.
        EXPECT_EQ(decoded, c.frames);
        // The end stays the end, without touching the decoder again.
        EXPECT_EQ(play.sample->Update(0, nullptr, nullptr, 0), MS_S_ENDOFSTREAM);
        EXPECT_EQ(play.sample->Update(0, nullptr, nullptr, 0), MS_S_ENDOFSTREAM);
    }
}

TEST(MultiMediaStream, EachFrameComesAtItsTimeOnThePlatformClock) {
    TempDir dir;
    const std::string path = dir.file("paced.wmv");
    MakeTestVideo(path);
    // With no audio device, the clock alone sets the frame times.
    SetMediaAudioDevice(nullptr);
    // The manual clock starts at 5000 ms. At 25 frames per second each frame lasts 40 ms, so frame
    // k must be returned exactly when the clock reads 5000 + 40k. Frame 49, for example, arrives
    // at 6960.
    UseManualClock(5000);
    {
        VideoPlayback play;
        ASSERT_EQ(play.Open(path), S_OK);
        // Opened without AMMSF_RUN, so the stream must be started explicitly before Update returns
        // frames.
        ASSERT_EQ(play.stream->SetState(STREAMSTATE_RUN), S_OK);
        for (DWORD k = 0; k < 50; ++k) {
            ASSERT_EQ(play.sample->Update(0, nullptr, nullptr, 0), S_OK);
            EXPECT_EQ(timeGetTime() - 5000, k * 40) << "frame " << k;
        }
        EXPECT_EQ(play.sample->Update(0, nullptr, nullptr, 0), MS_S_ENDOFSTREAM);
        // A slow caller slows the video: no frame is skipped.
        VideoPlayback again;
        ASSERT_EQ(again.Open(path, AMMSF_RUN), S_OK);
        // The clock jumps a second ahead before the first frame. Frames 0, 1 and 2 must still come
        // in order rather than skipping to the frame due at that time.
        AdvanceManualClock(1000);
        for (uint32_t k = 0; k < 3; ++k) {
            ASSERT_EQ(again.sample->Update(0, nullptr, nullptr, 0), S_OK);
            EXPECT_EQ(ReadTestFrameNumber(again.Pixels().data(), 320, 240, 320), k);
        }
    }
    UseRealClock();
}

TEST(MultiMediaStream, UpdateFailsWhenStoppedOrReleased) {
    TempDir dir;
    const std::string path = dir.file("stop.wmv");
    MakeTestVideo(path, {64, 48, 5, 25, 0});
    VideoPlayback play;
    ASSERT_EQ(play.Open(path, AMMSF_NOCLOCK), S_OK);
    // A stream that was opened but never set running refuses Update.
    EXPECT_EQ(play.sample->Update(0, nullptr, nullptr, 0), MS_E_NOTRUNNING); // never started
    ASSERT_EQ(play.stream->SetState(STREAMSTATE_RUN), S_OK);
    EXPECT_EQ(play.sample->Update(0, nullptr, nullptr, 0), S_OK);
    ASSERT_EQ(play.stream->SetState(STREAMSTATE_STOP), S_OK);
    EXPECT_EQ(play.sample->Update(0, nullptr, nullptr, 0), MS_E_NOTRUNNING);
    // A stopped stream can be run again, and Update resumes.
    ASSERT_EQ(play.stream->SetState(STREAMSTATE_RUN), S_OK);
    EXPECT_EQ(play.sample->Update(0, nullptr, nullptr, 0), S_OK);
    // The sample outlives its multimedia stream, whose decoder is gone.
    play.video->Release();
    // The members are nulled after release so the VideoPlayback destructor does not release them a
    // second time.
    play.video = nullptr;
    play.stream->Release();
    play.stream = nullptr;
    EXPECT_EQ(play.sample->Update(0, nullptr, nullptr, 0), MS_E_NOTINIT);
}

TEST(MultiMediaStream, RefusesWhatItCannotPlay) {
    TempDir dir;
    dir.write("text.WMV", "This is no video at all, just some words in a file.\n");
    MakeMusic(dir.file("song.mp3"), MusicFormat::Mp3);
    MakeTestVideo(dir.file("full.wmv"), {320, 240, 50, 25, 0});
    // A video cut short: it opens, plays what is there and ends without a crash.
    const std::string full = dir.read("full.wmv");
    // Keeps the first two fifths of a 50-frame file, so some but not all frames decode. The loop
    // below then accepts either end of stream or a failure.
    dir.write("cut.wmv", full.substr(0, full.size() * 2 / 5));
    struct Case {
        const char* name;
        HRESULT open;
    };
    // A missing file, a text file with an upper-case video extension, and an audio-only MP3 each
    // fail with their own code. The truncated video opens successfully.
    for (const Case c : {Case{"missing.wmv", VFW_E_NOT_FOUND}, Case{"text.WMV", VFW_E_UNKNOWN_FILE_TYPE},
                         Case{"song.mp3", VFW_E_UNSUPPORTED_STREAM}, Case{"cut.wmv", S_OK}}) {
        SCOPED_TRACE(c.name);
        VideoPlayback play;
        EXPECT_EQ(play.Open(dir.file(c.name), AMMSF_NOCLOCK | AMMSF_RUN), c.open);
        if (FAILED(c.open)) continue;
        int32_t frames = 0;
        HRESULT hr;
        while ((hr = play.sample->Update(0, nullptr, nullptr, 0)) == S_OK)
            ++frames;
        EXPECT_TRUE(hr == MS_S_ENDOFSTREAM || FAILED(hr));
        EXPECT_GT(frames, 0);
        EXPECT_LT(frames, 50);
    }
}

TEST(MultiMediaStream, OpensTheNameAsTheFileCallsResolveIt) {
    TempDir dir(true);
    std::filesystem::create_directories(dir.file("media"));
    MakeTestVideo(dir.file("media/intro.WMV"), {64, 48, 3, 25, 0});
    // Made on disk under its UTF-8 name; the game sees it as Windows-1252.
    MakeTestVideo(dir.file("Cut\xC3\xA9ne \xE2\x80\x93 f\xC3\xBCnf.wmv"), {64, 48, 3, 25, 0});
    // The name exactly as the directory search lists it.
    WIN32_FIND_DATAA found{};
    // The search pattern is relative, and the found name is the one the file calls report for the
    // UTF-8 name made on disk.
    HANDLE search = FindFirstFileA("Cut*.wmv", &found);
    ASSERT_NE(search, INVALID_HANDLE_VALUE);
    FindClose(search);
    // "Media\\Intro.wmv" differs from the file on disk ("media/intro.WMV") in letter case and path
    // separator. Opening it succeeds only if names are matched as the file calls match them.
    for (const std::string& name : {std::string("Media\\Intro.wmv"), std::string(found.cFileName)}) {
        SCOPED_TRACE(name);
        VideoPlayback play;
        ASSERT_EQ(play.Open(name, AMMSF_NOCLOCK | AMMSF_RUN), S_OK);
        EXPECT_EQ(play.sample->Update(0, nullptr, nullptr, 0), S_OK);
    }
}
