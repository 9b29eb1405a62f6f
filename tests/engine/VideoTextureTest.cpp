/*
 * Checks playing a video onto a texture through RunVideoTexture, which plays one named file under
 * the given options. It reports whether the video played, the frames shown, the presents, the
 * texture size and screen rectangle, the sound level and the resource counts before and after.
 * Each test first writes its own media into a temporary directory. That way sizes, early stops,
 * failed setups, error reports and volume are checked without shipped files.
 */
#include "engine/UserMessage.h"
#include "engine/VideoTexture.h"
#include "platform/media/MediaEncoder.h"
#include "race/audio/SoundOutput.h"
#include "race/state/Options.h"
#include "tests/race/DataSetCells.h"
#include "tests/support/TempDir.h"
#include "tools/harness/VideoTextureRun.h"

#include <gtest/gtest.h>
#include <numeric>

namespace {

void MakeVideo(const TempDir& dir, const std::string& name, const TestVideoSpec& spec) {
    std::string error;
    ASSERT_TRUE(WriteTestVideo(dir.file(name), spec, &error)) << error;
}

std::vector<uint32_t> CountingUp(uint32_t n) {
    std::vector<uint32_t> out(n);
    std::iota(out.begin(), out.end(), 0u);
    return out;
}

} // namespace

TEST(VideoTexture, PlaysTheWmvOfTheNameShowingEveryFrame) {
    TempDir dir(true);
    MakeVideo(dir, "Intro.WMV", {320, 240, 12, 25, 0});
    VideoTextureOptions o;
    // Only Intro.WMV exists, so this .avi name is resolved to the .wmv of the same base name,
    // upper-case extension included.
    o.name = "Intro.avi";
    const VideoTextureResult r = RunVideoTexture(o);
    EXPECT_TRUE(r.played);
    EXPECT_EQ(r.figures.frames, 12);
    EXPECT_EQ(r.frameNumbers, CountingUp(12));
    EXPECT_EQ(r.presents, 13u); // the cleared screen, then one per frame
    // Equal counts show that playback released everything it made.
    EXPECT_EQ(r.resourcesAfter, r.resourcesBefore);
}

TEST(VideoTexture, TextureSizesAndScreenRectangles) {
    TempDir dir(true);
    MakeVideo(dir, "v.wmv", {320, 240, 3, 25, 0});
    struct Case {
        uint8_t nonPow2, dynamic, wide, crop;
        uint32_t texW, texH;
        float u1, s, x0, x1, v0, v1;
    };
    // For the 320 x 240 video, without non-power-of-two textures the texture rounds up to 512 x
    // 256, so the picture covers u up to 320 / 512 = 0.625 and v up to 240 / 256 = 0.9375. Wide
    // with cropping keeps v 0.125..0.875, scaled by 0.9375 on the larger texture. Wide without
    // cropping narrows the picture to x 100..700 of 800. The dynamic flag changes none of these
    // figures.
    const Case cases[] = {
        {0, 1, 0, 0, 512, 256, 0.625f, 0.9375f, 0, 800, 0, 0.9375f},
        {1, 0, 0, 1, 320, 240, 1, 1, 0, 800, 0, 1},
        {1, 1, 1, 1, 320, 240, 1, 1, 0, 800, 0.125f, 0.875f},
        {1, 1, 1, 0, 320, 240, 1, 1, 100, 700, 0, 1},
        {0, 0, 1, 1, 512, 256, 0.625f, 0.9375f, 0, 800, 0.1171875f, 0.8203125f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.nonPow2) << int(c.dynamic) << int(c.wide) << int(c.crop));
        VideoTextureOptions o;
        o.name = "v.wmv";
        o.nonPow2 = c.nonPow2;
        o.dynamic = c.dynamic;
        o.wide = c.wide;
        o.cropWide = c.crop;
        const VideoTextureResult r = RunVideoTexture(o);
        ASSERT_TRUE(r.played);
        const VideoPlaybackFigures& f = r.figures;
        EXPECT_EQ(f.textureWidth, c.texW);
        EXPECT_EQ(f.textureHeight, c.texH);
        EXPECT_FLOAT_EQ(f.u1, c.u1);
        EXPECT_FLOAT_EQ(f.s, c.s);
        EXPECT_FLOAT_EQ(f.x0, c.x0);
        EXPECT_FLOAT_EQ(f.x1, c.x1);
        EXPECT_FLOAT_EQ(f.v0, c.v0);
        EXPECT_FLOAT_EQ(f.v1, c.v1);
        // The quad drawn: a fan over the corners (x0, 0), (x1, 0), (x1, H), (x0, H).
        EXPECT_EQ(r.quadX, (std::vector<float>{c.x0, c.x1, c.x1, c.x0}));
        EXPECT_EQ(r.quadV, (std::vector<float>{c.v0, c.v0, c.v1, c.v1}));
        EXPECT_EQ(r.frameNumbers, CountingUp(3));
    }
}

TEST(VideoTexture, AReleasedKeyStopsAfterTheCurrentFrame) {
    TempDir dir(true);
    MakeVideo(dir, "v.wmv", {160, 120, 20, 25, 0});
    for (int32_t frame : {1, 4}) {
        VideoTextureOptions o;
        o.name = "v.wmv";
        o.releaseFrame = frame;
        const VideoTextureResult r = RunVideoTexture(o);
        EXPECT_FALSE(r.played) << frame;
        // Playback ends with exactly the frames up to the release and counts as not played.
        EXPECT_EQ(r.figures.frames, frame);
        EXPECT_EQ(r.resourcesAfter, r.resourcesBefore);
    }
}

TEST(VideoTexture, OffOrFailedSetUpsPlayNothing) {
    TempDir dir(true);
    MakeVideo(dir, "v.wmv", {64, 48, 3, 25, 0});
    std::string error;
    // This is an audio-only file; asking for song.mpg resolves to it by base name and fails for
    // want of a video stream.
    ASSERT_TRUE(WriteMusicFile(dir.file("song.WMV"), MusicFormat::Wma, {}, &error)) << error;
    struct Case {
        const char* what;
        std::string name;
        uint8_t playVideos;
        bool noTextureFormat;
        uint32_t presents;
    };
    // With videos off nothing is presented at all; every other failure still presents the cleared
    // screen once before giving up.
    const Case cases[] = {
        {"videos off", "v.wmv", 0, false, 0},
        {"missing file", "none.avi", 1, false, 1},
        {"no video stream", "song.mpg", 1, false, 1},
        {"no texture", "v.wmv", 1, true, 1},
        {"path too long", std::string(300, 'a') + ".avi", 1, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VideoTextureOptions o;
        o.name = c.name;
        o.playVideos = c.playVideos;
        o.noTextureFormat = c.noTextureFormat;
        const VideoTextureResult r = RunVideoTexture(o);
        EXPECT_FALSE(r.played);
        EXPECT_EQ(r.figures.frames, 0);
        EXPECT_EQ(r.figures.textureWidth, 0u);
        EXPECT_TRUE(r.frameNumbers.empty());
        EXPECT_EQ(r.presents, c.presents);
        EXPECT_EQ(r.resourcesAfter, r.resourcesBefore);
    }
}

// A video the game goes on without (the intro) is named: a damaged one once on standard error, a missing one
// only in the log.
TEST(VideoTexture, ADamagedVideoIsNamedOnce) {
    TempDir dir(true);
    dir.write("Intro.WMV", "\x1b[2J not a video\n");
    ForgetReportedFiles();
    testing::internal::CaptureStderr();
    for (const char* name : {"Intro.avi", "Intro.avi", "Missing.avi"}) {
        VideoTextureOptions o;
        o.name = name;
        EXPECT_FALSE(RunVideoTexture(o).played) << name;
    }
    // Two tries at the damaged intro give a single line, and the missing file adds none.
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "dravosprint: Intro.WMV: is damaged: the game goes on without this video\n");
}

TEST(VideoTexture, TheMenusGetTheWindowMessagesBackOnEveryWayOut) {
    TempDir dir(true);
    MakeVideo(dir, "v.wmv", {64, 48, 3, 25, 0});
    struct Case {
        const char* what;
        const char* name;
        int32_t releaseFrame;
        bool quit;
        int32_t frames;
    };
    // Every way out, including a closed window and a missing file, must leave the menus unblocked
    // with no resources left over.
    const Case cases[] = {
        {"played to the end", "v.wmv", 0, false, 3},
        {"stopped by a key", "v.wmv", 2, false, 2},
        {"window closed before the first frame", "v.wmv", 0, true, 0},
        {"no file", "none.wmv", 0, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VideoTextureOptions o;
        o.name = c.name;
        o.releaseFrame = c.releaseFrame;
        o.quitRequested = c.quit;
        const VideoTextureResult r = RunVideoTexture(o);
        EXPECT_EQ(r.figures.frames, c.frames);
        EXPECT_FALSE(r.menusBlockedAfter);
        EXPECT_EQ(r.resourcesAfter, r.resourcesBefore);
    }
}

// The sound plays on the engine's device at the music's volume (the music cell (64,1,14) as the music
// applies it): silent with the music at 0 or the sound options muted.
TEST(VideoTexture, TheSoundPlaysOnTheEnginesDeviceAtTheMusicVolume) {
    TempDir dir(true);
    MakeVideo(dir, "tone.wmv", {160, 120, 25, 25, 1000});
    const struct {
        int32_t music;
        bool muted;
        int32_t least, most; // the loudest sample played
    } cases[] = {{100, false, 6000, 32767}, {30, false, 2500, 6000}, {0, false, 0, 10}, {100, true, 0, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.music);
        SetCell(64, 1, 14, c.music);
        SoundOptionsMuted = c.muted;
        VideoTextureOptions o;
        o.name = "tone.wmv";
        const VideoTextureResult r = RunVideoTexture(o);
        EXPECT_TRUE(r.played);
        EXPECT_GE(r.soundPeak, c.least);
        EXPECT_LE(r.soundPeak, c.most);
        // The expected volume is the music cell over 100, times 0.66; for example, 30 gives 0.198
        // before conversion to decibels, and muted gives 0.
        EXPECT_EQ(r.figures.soundVolume, VolumeToDecibels(c.muted ? 0.0f : float(c.music) * 0.01f * 0.66f));
    }
    // Puts the mute flag and the music cell back to false and 0 so later tests do not inherit
    // them.
    SoundOptionsMuted = false;
    SetCell(64, 1, 14, 0);
}
