/*
 * Checks how ReadConfigIni turns Config.ini in the current folder into the global g_Config, and
 * how it and ReadSampleVolumes turn SampleVolumes.ini into the global g_SampleVolumes. The
 * [Resolution] values apply only when the file's DeviceID equals the default adapter's identifier,
 * which the tests set through the adapter hooks. Otherwise the result is the full-screen 800 x 600
 * fallback, and ConfigFallbackNotice gives the reason. Both results are globals, so AdapterGuard
 * and SampleVolumesRestored put the adapter setting and the volumes back when a test ends. Volume
 * complaints go to stderr, and the tests call ForgetReportedFiles before each captured read.
 */
#include "engine/shell/EngineConfig.h"
#include "engine/UserMessage.h"

#include "platform/AdapterInfo.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

// Makes the default adapter report vendor 0x10de and device 0x0fc6 while the guard lives, the pair
// that kMatch's DeviceID spells as one hex number. The destructor resets the override even when an
// ASSERT ends the test early.
struct AdapterGuard {
    AdapterGuard() { SetDefaultAdapterIdentifier(0x10de, 0x0fc6); }
    ~AdapterGuard() { ResetDefaultAdapterIdentifier(); }
};

// A [Resolution] header whose DeviceID matches AdapterGuard's adapter, so the keys a case appends
// after it are honoured.
const std::string kMatch = "[Resolution]\nDeviceID=0x10de0fc6\n";

// The sample volumes a test read go with it.
struct SampleVolumesRestored {
    // A copy of every entry of g_SampleVolumes taken at construction, which the destructor writes
    // back over whatever the test left.
    float saved[SV_Count];
    SampleVolumesRestored() { std::copy(g_SampleVolumes, g_SampleVolumes + SV_Count, saved); }
    ~SampleVolumesRestored() { std::copy(saved, saved + SV_Count, g_SampleVolumes); }
};

struct Expected {
    int32_t Xres, Yres, WinXres, WinYres;
    uint8_t Windowed, Wide;
};

// Uses EXPECT rather than ASSERT, so every wrong field of a case is reported, each tagged with the
// case's text.
void ExpectResolution(const Expected& e, const std::string& what) {
    EXPECT_EQ(g_Config.Xres, e.Xres) << what;
    EXPECT_EQ(g_Config.Yres, e.Yres) << what;
    EXPECT_EQ(g_Config.WinXres, e.WinXres) << what;
    EXPECT_EQ(g_Config.WinYres, e.WinYres) << what;
    EXPECT_EQ(g_Config.Windowed, e.Windowed) << what;
    EXPECT_EQ(g_Config.Wide, e.Wide) << what;
}

// In windowed mode the expected height is the width times 3/4, or times 9/16 with WideWindow=1,
// rounded down. So 1024 gives 768 or 576, 1280 gives 960 (the file's Yres=1024 is not used) and
// 1001 gives 9009/16 = 563.
TEST(EngineConfig, ResolutionCases) {
    AdapterGuard adapter;
    // Keys that must be ignored whenever the DeviceID does not match: the fallback cases expect
    // none of them to show, for example full screen despite FullScreen=0.
    const std::string wanted = "Xres=1024\nYres=768\nFullScreen=0\nWinXres=1024\nWideWindow=1\nAntiAlias=2\n";
    struct Case {
        const char* what;
        std::string ini;
        Expected expected;
    } cases[] = {
        {"no DeviceID: fallback", "[Resolution]\n" + wanted, {800, 600, 800, 600, 0, 0}},
        {"another adapter: fallback",
         "[Resolution]\nDeviceID=0x10020a1b\n" + wanted,
         {800, 600, 800, 600, 0, 0}},
        {"DeviceID compares case-sensitively",
         "[Resolution]\nDeviceID=0x10DE0FC6\n" + wanted,
         {800, 600, 800, 600, 0, 0}},
        {"windowed 4:3", kMatch + "FullScreen=0\nWinXres=1024\n", {1024, 768, 1024, 768, 1, 0}},
        {"windowed 16:9",
         kMatch + "FullScreen=0\nWinXres=1024\nWideWindow=1\nWideScreen=0\n",
         {1024, 576, 1024, 576, 1, 1}},
        {"no WinXres: the Xres of the file",
         kMatch + "Xres=1280\nYres=1024\nFullScreen=0\n",
         {1280, 960, 1280, 960, 1, 0}},
        {"full screen keeps Xres and Yres; WideScreen counts",
         kMatch + "Xres=1280\nYres=720\nWideScreen=1\nWideWindow=0\n",
         {1280, 720, 1280, 720, 0, 1}},
        {"full screen ignores WideWindow",
         kMatch + "Xres=1024\nYres=768\nWideWindow=1\n",
         {1024, 768, 1024, 768, 0, 0}},
        {"odd width rounds toward zero",
         kMatch + "FullScreen=0\nWinXres=1001\nWideWindow=1\n",
         {1001, 563, 1001, 563, 1, 1}},
    };
    for (const Case& c : cases) {
        // A fresh TempDir for each case keeps one case's Config.ini from being read by the next.
        TempDir dir(true);
        dir.write("Config.ini", c.ini);
        ReadConfigIni();
        ExpectResolution(c.expected, c.what);
    }
}

TEST(EngineConfig, FallbackAndMatchingValuesOfTheOtherFields) {
    AdapterGuard adapter;
    TempDir dir(true);
    const std::string others =
        "ColorMode=23\nAntiAlias=4\nAnisotropicFilter=8\nUseSwapMode=2\nUseBackBuffers=3\n"
        "UseInterval=0\nDoCenterWindow=0\n";
    dir.write("Config.ini", "[Resolution]\n" + others);
    ReadConfigIni();
    // No DeviceID, so every value here is the fallback and not the file's: ColorMode=23 in the
    // file still gives 22, AntiAlias=4 gives 0.
    EXPECT_EQ(g_Config.ColorMode, 22);
    EXPECT_EQ(g_Config.AntiAlias, 0);
    EXPECT_EQ(g_Config.AnisotropicFilter, -1);
    EXPECT_EQ(g_Config.UseSwapMode, 0);
    EXPECT_EQ(g_Config.UseBackBuffers, 1);
    EXPECT_EQ(g_Config.UseInterval, 1);
    EXPECT_EQ(g_Config.DoCenterWindow, 0); // read in every case

    // The same keys after a matching DeviceID are taken as written.
    dir.write("Config.ini", kMatch + others);
    ReadConfigIni();
    EXPECT_EQ(g_Config.ColorMode, 23);
    EXPECT_EQ(g_Config.AntiAlias, 4);
    EXPECT_EQ(g_Config.AnisotropicFilter, 8);
    EXPECT_EQ(g_Config.UseSwapMode, 2);
    EXPECT_EQ(g_Config.UseBackBuffers, 3);
    EXPECT_EQ(g_Config.UseInterval, 0);

    // An explicit -1 is read as -1, the same value the fallback uses.
    dir.write("Config.ini", kMatch + "AnisotropicFilter=-1\n");
    ReadConfigIni();
    EXPECT_EQ(g_Config.AnisotropicFilter, -1);
}

// Whatever DeviceID the file holds, an adapter that cannot report its identifier sends
// ReadConfigIni to the fallback, so the windowed 1024 asked for here is not used.
TEST(EngineConfig, UnavailableAdapterMeansFallbackEvenForTheDefaultDeviceId) {
    TempDir dir(true);
    dir.write("Config.ini", "[Resolution]\nDeviceID=???\nFullScreen=0\nWinXres=1024\n");
    SetDefaultAdapterUnavailable();
    ReadConfigIni();
    // Reset straight after the read, so the unavailable adapter does not carry over into later
    // tests.
    ResetDefaultAdapterIdentifier();
    ExpectResolution({800, 600, 800, 600, 0, 0}, "unavailable");
}

// When the display settings of Config.ini do not apply, the player is told why.
TEST(EngineConfig, FallbackNoticeTellsWhy) {
    // Every fallback notice ends with this text; only a file whose [Resolution] settings apply
    // gives an empty notice.
    const std::string tail = ": the default display settings are used (full screen 800 x 600)";
    struct Case {
        const char* what;
        const char* ini; // null: no file
        bool adapterKnown;
        std::string notice;
    } cases[] = {
        {"matching DeviceID", "[Resolution]\nDeviceID=0x10de0fc6\nFullScreen=0\n", true, ""},
        {"no file", nullptr, true, "no Config.ini in "},
        {"no DeviceID", "[Resolution]\nFullScreen=0\n", true,
         "Config.ini has no DeviceID in [Resolution]; its settings there apply only with "
         "DeviceID=0x10de0fc6" +
             tail},
        {"garbled", "\x01\xfe FullScreen 0 [[\n", true,
         "Config.ini has no DeviceID in [Resolution]; its settings there apply only with "
         "DeviceID=0x10de0fc6" +
             tail},
        {"another adapter", "[Resolution]\nDeviceID=0x10020a1b\n", true,
         "Config.ini's DeviceID 0x10020a1b is not this display adapter (0x10de0fc6); its [Resolution] "
         "settings "
         "apply only with DeviceID=0x10de0fc6" +
             tail},
        {"unknown adapter", "[Resolution]\nDeviceID=0x10de0fc6\n", false,
         "the display adapter is unknown, so Config.ini's [Resolution] settings do not apply" + tail},
    };
    for (const Case& c : cases) {
        TempDir dir(true);
        if (c.ini) dir.write("Config.ini", c.ini);
        // The adapter is set per case rather than by a guard, because the last case needs it
        // unavailable, and it is reset right after the read.
        if (c.adapterKnown)
            SetDefaultAdapterIdentifier(0x10de, 0x0fc6);
        else
            SetDefaultAdapterUnavailable();
        ReadConfigIni();
        ResetDefaultAdapterIdentifier();
        if (c.ini) {
            EXPECT_EQ(ConfigFallbackNotice(), c.notice) << c.what;
        } else {
            // A missing file's notice names the current folder, which differs for each TempDir, so
            // its expected text is built at run time.
            EXPECT_EQ(ConfigFallbackNotice(), c.notice + std::filesystem::current_path().string() +
                                                  " (start the game in its own folder)" + tail)
                << c.what;
        }
    }
}

TEST(EngineConfig, SoundAndVideoFlags) {
    AdapterGuard adapter;
    TempDir dir(true);
    ReadConfigIni(); // no Config.ini at all
    EXPECT_EQ(g_Config.DoCenterWindow, 1);
    EXPECT_EQ(g_Config.Surround, 0);
    EXPECT_EQ(g_Config.QuadroOut, 0);
    EXPECT_EQ(g_Config.SampleRate, 48000);
    EXPECT_EQ(g_Config.SoundEnable, 1);
    EXPECT_EQ(g_Config.MusicEnable, 1);
    EXPECT_EQ(g_Config.PlayVideos, 1);
    ExpectResolution({800, 600, 800, 600, 0, 0}, "no file");

    // MusicEnable=5 is expected to read as 1, and QuadroOut=1 as 0 without Surround=1, so these
    // keys are not simply copied.
    dir.write("Config.ini", "[Sound]\nQuadroOut=1\nSampleRate=22050\nSoundEnable=0\nMusicEnable=5\n"
                            "[Videos]\nPlayVideos=0\n");
    ReadConfigIni();
    EXPECT_EQ(g_Config.QuadroOut, 0); // four speakers only with surround
    EXPECT_EQ(g_Config.SampleRate, 22050);
    EXPECT_EQ(g_Config.SoundEnable, 0);
    EXPECT_EQ(g_Config.MusicEnable, 1);
    EXPECT_EQ(g_Config.PlayVideos, 0);

    dir.write("Config.ini", "[Sound]\nSurround=1\nQuadroOut=1\n");
    ReadConfigIni();
    EXPECT_EQ(g_Config.Surround, 1);
    EXPECT_EQ(g_Config.QuadroOut, 1);
}

TEST(EngineConfig, SampleVolumes) {
    const SampleVolumesRestored restored;
    TempDir dir(true);
    ReadConfigIni(); // reads SampleVolumes.ini too: missing, so the defaults
    // The expected factors follow the SV_ index order. A volume in the file is a percent divided
    // by 100, so FahrGeraeusch=50 gives 0.5 and GegnerMotor=150 gives 1.5.
    const float defaults[SV_Count] = {1.0f, 0.35f, 0.33f, 0.75f, 0.28f, 0.35f, 1.0f, 1.0f, 1.0f};
    for (int i = 0; i < SV_Count; ++i)
        EXPECT_FLOAT_EQ(g_SampleVolumes[i], defaults[i]) << i;

    dir.write("SampleVolumes.ini", "[Volumes]\nFahrGeraeusch=50\nkollautoauto=0\nGegnerMotor=150\n"
                                   "SpielerMotor=-100\nReifenQuietschen=-1x\n");
    ForgetReportedFiles();
    // Captures stderr only to keep the report of the two bad entries out of the test output; the
    // report text is checked in the tests below.
    testing::internal::CaptureStderr();
    ReadSampleVolumes();
    testing::internal::GetCapturedStderr();
    EXPECT_FLOAT_EQ(g_SampleVolumes[SV_FahrGeraeusch], 0.5f);
    EXPECT_FLOAT_EQ(g_SampleVolumes[SV_KollAutoAuto], 0.0f);
    EXPECT_FLOAT_EQ(g_SampleVolumes[SV_GegnerMotor], 1.5f);
    // Not named in the file, so it keeps its default.
    EXPECT_FLOAT_EQ(g_SampleVolumes[SV_LastGeraeusch], 0.33f);
    // A negative volume is its sound's default, not a huge unsigned factor.
    EXPECT_FLOAT_EQ(g_SampleVolumes[SV_SpielerMotor], 0.28f);
    // "-1x" reads as its leading -1, which is below 0 %, so this sound's default 0.75 is used.
    EXPECT_FLOAT_EQ(g_SampleVolumes[SV_ReifenQuietschen], 0.75f);
}

// A SampleVolumes.ini that is there but does not read as volumes is named once, its bytes as \xNN; a
// missing one is no fault (the defaults are meant).
TEST(EngineConfig, ADamagedSampleVolumesIsNamedOnce) {
    // Each case writes the volumes, so the saved copy is restored when the test ends.
    const SampleVolumesRestored restored;
    const struct {
        const char* text;
        const char* told;
    } cases[] = {
        {"[Volumes]\nFahrGeraeusch=50\n", ""},
        {"\x1b[2J\x01\xff garbage\r\n", "dravosprint: SampleVolumes.ini: is damaged: it has no [Volumes] "
                                        "entries: the race sounds keep their "
                                        "default volumes\n"},
        {"[Volumes]\nFahrGeraeusch=loud\x1b[2J\nGegnerMotor=-5\nKollAutoAuto=12x\n",
         "dravosprint: SampleVolumes.ini: volumes that are not a whole percent from 0 to 100: "
         "FahrGeraeusch=loud\\x1B[2J (not a whole number: read as 0 %); GegnerMotor=-5 (below 0 %: the "
         "default "
         "35 % instead); KollAutoAuto=12x (not a whole number: read as 12 %)\n"},
    };
    // Bytes of a bad value that cannot be printed are reported escaped, as the \x1B in the
    // expected text shows, so no raw control byte reaches stderr.
    for (const auto& c : cases) {
        TempDir dir(true);
        dir.write("SampleVolumes.ini", c.text);
        ForgetReportedFiles();
        testing::internal::CaptureStderr();
        ReadSampleVolumes();
        // Two reads under one capture: the expected text appears once, so the second read of the
        // same file must stay silent.
        ReadSampleVolumes();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.told);
    }
}

// Each volume is named with its own reason: the bound it passes and what is used instead. Whole percent from
// 0 to 100 say nothing; one above 100 % is used as it is; one below 0 % or beyond the largest unsigned
// number gives the default; one that is not a whole number is read as its leading number.
TEST(EngineConfig, EachVolumeIsNamedWithItsOwnReason) {
    // Restores FahrGeraeusch's volume, which every case overwrites.
    const SampleVolumesRestored restored;
    const struct {
        const char* value;
        float factor;       // FahrGeraeusch's, default 0.35
        const char* reason; // "" for none
    } cases[] = {
        {"0", 0.0f, ""},
        {"100", 1.0f, ""},
        {"35", 0.35f, ""},
        {"", 0.35f, ""},
        {"-0", 0.0f, ""},
        {"1000", 10.0f, "above 100 %: used as it is, though no sound plays louder than its recording"},
        {"101", 1.01f, "above 100 %: used as it is, though no sound plays louder than its recording"},
        {"4294967295", 42949672.95f,
         "above 100 %: used as it is, though no sound plays louder than its recording"},
        {"-20", 0.35f, "below 0 %: the default 35 % instead"},
        {"-2147483648", 0.35f, "below 0 %: the default 35 % instead"},
        {"4294967296", 0.35f, "above the largest volume, 4294967295 %: the default 35 % instead"},
        {"99999999999999999999999", 0.35f,
         "above the largest volume, 4294967295 %: the default 35 % instead"},
        {"12.5", 0.12f, "not a whole number: read as 12 %"},
        {"50%", 0.5f, "not a whole number: read as 50 %"},
        {"loud", 0.0f, "not a whole number: read as 0 %"},
        {"-", 0.0f, "not a whole number: read as 0 %"},
        {"+5", 0.0f, "not a whole number: read as 0 %"},
        {"-20 %", 0.35f, "not a whole number: read as -20 %, below 0 %: the default 35 % instead"},
        {"500x", 5.0f,
         "not a whole number: read as 500 %, above 100 %: used as it is, though no sound plays louder than "
         "its recording"},
    };
    // The factor is the percent divided by 100, so 35 gives 0.35 and 101 gives 1.01. A value that
    // falls back takes FahrGeraeusch's default 0.35, and so does an empty value, without a report.
    // 4294967295, the largest 32-bit unsigned value, is still used; one more falls back.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        TempDir dir(true);
        dir.write("SampleVolumes.ini", std::string("[Volumes]\nFahrGeraeusch=") + c.value + "\n");
        ForgetReportedFiles();
        testing::internal::CaptureStderr();
        ReadSampleVolumes();
        const std::string told = testing::internal::GetCapturedStderr();
        EXPECT_FLOAT_EQ(g_SampleVolumes[SV_FahrGeraeusch], c.factor);
        // A case with a reason expects one report line built from the value as written plus that
        // reason; an empty reason expects silence.
        EXPECT_EQ(told, *c.reason
                            ? "dravosprint: SampleVolumes.ini: volumes that are not a whole percent from "
                              "0 to 100: FahrGeraeusch=" +
                                  std::string(c.value) + " (" + c.reason + ")\n"
                            : "");
    }
}

TEST(EngineConfig, LongWorkingDirectoryStillFindsTheFiles) {
    AdapterGuard adapter;
    TempDir dir(true);
    std::string deep = std::string(120, 'a') + "/" + std::string(120, 'b') + "/" + std::string(40, 'c');
    std::filesystem::create_directories(deep);
    std::filesystem::current_path(deep);
    // Checks the premise: the working path must be longer than 255 bytes, or the test would not
    // exercise a long folder.
    ASSERT_GT(std::filesystem::current_path().string().size(), 255u);
    dir.write(deep + "/Config.ini", kMatch + "FullScreen=0\nWinXres=640\n");
    dir.write(deep + "/SampleVolumes.ini", "[Volumes]\nFahrGeraeusch=50\n");
    // The one call reads both files, which the volume check just after relies on.
    ReadConfigIni();
    EXPECT_EQ(g_Config.WinXres, 640);
    EXPECT_FLOAT_EQ(g_SampleVolumes[SV_FahrGeraeusch], 0.5f);
}

} // namespace
