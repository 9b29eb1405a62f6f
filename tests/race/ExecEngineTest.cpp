/*
 * Drives the engine command dispatcher ExecEngine by name and checks what each command leaves in
 * data-set cells and engine globals. Names match in any letter case, every text reaches the
 * registered observer, and load, unload and replay commands shut one another out through
 * LoadEngineAllowed. Each test writes input cells with SetCell or SetCellText, runs one command,
 * then reads cells or globals back. NothingLoaded unloads before and after a test, so load state
 * does not carry from one test to the next.
 */
#include "platform/SystemInfo.h"
#include "platform/Time.h"
#include "race/commands/EngineCommands.h"
#include "race/commands/PlayerNames.h"
#include "race/GameOptions.h"
#include "race/audio/Music.h"
#include "race/frame/RaceLifeCycle.h"
#include "race/replay/ReplayPlayback.h"
#include "race/input/Input.h"
#include "race/RaceServices.h"
#include "race/input/Rumble.h"
#include "tests/race/DataSetCells.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Observer callback: user is the std::vector<std::string> handed to SetEngineCommandObserver, and
// each command text is copied into it so the whole sequence can be compared afterwards.
void Record(const char* command, void* user) {
    static_cast<std::vector<std::string>*>(user)->push_back(command);
}

// Nothing loaded when the test starts and nothing left loaded when it ends: a loaded race or replay refuses
// the next load. (The race set-up and the replay numbers start as at the program's start: every test runs
// inside a ProcessStateGuard, tests/support/ProcessState.h.)
struct NothingLoaded {
    NothingLoaded() { ExecEngine("UnLoadEngine"); }
    // Unloading in the destructor too means a test that stops early on a failed assertion still
    // frees the load for the next test.
    ~NothingLoaded() { ExecEngine("UnLoadEngine"); }
};

} // namespace

TEST(ExecEngine, NamesInAnyCaseAndTheObserverSeesEveryText) {
    std::vector<std::string> seen;
    SetEngineCommandObserver(Record, &seen);
    // The fourth name differs only by a trailing space, and the check below wants its cell left at
    // 0. Matching therefore ignores case but not an extra blank.
    for (const char* name : {"VersionNo", "versionno", "VERSIONNO", "VersionNo "}) {
        // Resetting the data set for every name keeps a value written by the previous name from
        // passing the next check.
        g_Player.GetDataSet().Reset();
        SetCell(3, 5, 1, 0);
        ExecEngine(name);
        EXPECT_EQ(CellLong(3, 5, 1), std::string(name).back() == ' ' ? 0 : 1) << name;
    }
    SetCell(3, 1, 1, 0);
    ExecEngine("cachemusicready");
    EXPECT_EQ(CellLong(3, 1, 1), 1);
    // Unknown, empty and null names change nothing that is checked, but all three still reach the
    // observer. The null one is recorded as an empty string, which gives the two "" entries
    // expected below.
    ExecEngine("Unknown");
    ExecEngine("");
    ExecEngine(nullptr);
    // Once the observer is removed, the following VersionNo must not be recorded, so the list ends
    // with the two empty texts.
    SetEngineCommandObserver(nullptr, nullptr);
    ExecEngine("VersionNo");
    const std::vector<std::string> expected = {"VersionNo",       "versionno", "VERSIONNO", "VersionNo ",
                                               "cachemusicready", "Unknown",   "",          ""};
    EXPECT_EQ(seen, expected);
}

// The user's name is shown as it is, brackets too (they name no cell); the plate keeps what it can show.
TEST(ExecEngine, PCNameWritesThePlayerAndPlateNames) {
    // Each case pairs a user name with the plate PCName must write. Letters are upper-cased, and
    // the space and each bracket become '?'.
    const struct { const char *user, *plate; } cases[] = {{"Jo Kart", "JO?KART"}, {"Jo [Kart]", "JO??KART?"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        SetTestUserName(std::string(c.user));
        MakePlayerNames();
        // The identity is cleared after the names are made, so PCName has to take its text from
        // the names MakePlayerNames already built.
        ClearTestIdentity();
        // Blanking both cells first proves PCName itself wrote the values checked below.
        SetCellText(1, 3, 6, "");
        SetCellText(1, 3, 7, "");
        ExecEngine("PCName");
        EXPECT_EQ(CellText(1, 3, 6), c.user);
        // The same cell is read through the helper and straight from the player's data set, so
        // both paths must agree.
        EXPECT_EQ(g_Player.GetDataSet().GetCellText(CellAddress(1, 3, 6)), c.user);
        EXPECT_EQ(CellText(1, 3, 7), c.plate);
    }
}

TEST(ExecEngine, ZufallsWetterWritesAWeatherNumberFrom1To4) {
    int32_t last = -1;
    for (int32_t i = 0; i < 50; ++i) {
        SetCell(20, 3, 25, 0);
        ExecEngine("ZufallsWetter");
        const int32_t w = CellLong(20, 3, 25);
        EXPECT_GE(w, 1);
        EXPECT_LE(w, 4);
        // A value above 1 must differ from the previous draw, while 1 may repeat. last starts at
        // -1, so the first draw is compared against no real weather.
        if (w > 1) {
            EXPECT_NE(w, last);
        }
        last = w;
    }
}

TEST(ExecEngine, SplitFakePCPortsOutsideTheRangeAreUnset) {
    struct Case {
        int32_t a, b, portA, portB;
    };
    // Worked cases: cell values 1..4 become ports 0..3 (1 -> 0, 4 -> 3, 3 -> 2, 2 -> 1). The
    // values 0, 5, -2 and INT32_MIN all give -1, the last one checking the extreme value too.
    for (const Case c :
         {Case{1, 4, 0, 3}, Case{0, 5, -1, -1}, Case{3, -2, 2, -1}, Case{INT32_MIN, 2, -1, 1}}) {
        SetCell(72, 12, 1, c.a);
        SetCell(72, 12, 2, c.b);
        ExecEngine("EnableSplitFakePC");
        EXPECT_EQ(g_FakeSplitScreen, 1);
        EXPECT_EQ(g_FakePorts[0], c.portA) << c.a;
        EXPECT_EQ(g_FakePorts[1], c.portB) << c.b;
        ExecEngine("disablesplitfakepc");
        EXPECT_EQ(g_FakeSplitScreen, 0);
    }
}

TEST(ExecEngine, LoadEngineOnceUntilUnloaded) {
    NothingLoaded unloaded;
    // These three cells are what LoadEngine copies into RaceSetup: the car count, the track name
    // and the opponent performance.
    SetCell(3, 1, 5, 3);
    SetCellText(3, 2, 3, "Alpen");
    SetCell(64, 1, 4, 70);
    ASSERT_EQ(LoadEngineAllowed, 1);
    ExecEngine("LoadEngine");
    EXPECT_EQ(LoadEngineAllowed, 0);
    EXPECT_EQ(RaceSetup.NumCars, 3);
    EXPECT_STREQ(RaceSetup.TrackName, "Alpen");
    EXPECT_EQ(RaceSetup.OpponentPerformanceAtStart, 70);
    // A second one is refused and touches nothing.
    SetCell(3, 1, 5, 5);
    SetCellText(3, 2, 3, "Wald");
    SetCell(64, 1, 4, 20);
    ExecEngine("loadengine");
    EXPECT_EQ(RaceSetup.NumCars, 3);
    EXPECT_STREQ(RaceSetup.TrackName, "Alpen");
    EXPECT_EQ(RaceSetup.OpponentPerformance, 70);
    // Nor can a replay start over the race.
    ExecEngine("LoadReplay");
    EXPECT_EQ(SavedReplayCounter, 1);
    EXPECT_EQ(ReplayMode, 0);
    // Only the unload reopens LoadEngine. The next load then takes the cell values that were
    // written while it was refused.
    ExecEngine("UnLoadEngine");
    EXPECT_EQ(LoadEngineAllowed, 1);
    ExecEngine("LoadEngine");
    EXPECT_EQ(RaceSetup.NumCars, 5);
    EXPECT_STREQ(RaceSetup.TrackName, "Wald");
}

TEST(ExecEngine, UnLoadEngineWithNothingLoadedLeavesLoadEngineAllowed) {
    NothingLoaded unloaded;
    // This unload comes on top of the one NothingLoaded already made. It must leave the guard open
    // and EngineState at 0, and a load afterwards must still close the guard.
    ExecEngine("UnLoadEngine");
    EXPECT_EQ(LoadEngineAllowed, 1);
    EXPECT_EQ(EngineState, 0);
    ExecEngine("LoadEngine");
    EXPECT_EQ(LoadEngineAllowed, 0);
}

TEST(ExecEngine, LoadReplayCountsOneToSevenAndIsRefusedWhileLoaded) {
    NothingLoaded unloaded;
    std::vector<std::string> paths;
    // Nine rounds carry the replay number past 7. The paths run Replay1..Replay7, and rounds eight
    // and nine wrap to Replay1 and Replay2.
    for (int32_t i = 0; i < 9; ++i) {
        ExecEngine("LoadReplay");
        paths.push_back(ReplayFilePath);
        EXPECT_EQ(ReplayMode, 1);
        EXPECT_EQ(EngineState, 1);
        EXPECT_EQ(LoadEngineAllowed, 0);
        // In the first round only, a second LoadReplay and a LoadEngine over the loaded replay are
        // both refused, and NumCars stays 0.
        if (i == 0) {
            // Neither a race nor a second replay over this one.
            ExecEngine("LoadReplay");
            ExecEngine("LoadEngine");
            EXPECT_EQ(SavedReplayCounter, 2);
            EXPECT_EQ(RaceSetup.NumCars, 0);
        }
        ExecEngine("UnLoadEngine");
        EXPECT_EQ(ReplayMode, 0);
        EXPECT_EQ(LoadEngineAllowed, 1);
    }
    const std::vector<std::string> expected = {
        "Replays\\Replay1.rpy", "Replays\\Replay2.rpy", "Replays\\Replay3.rpy",
        "Replays\\Replay4.rpy", "Replays\\Replay5.rpy", "Replays\\Replay6.rpy",
        "Replays\\Replay7.rpy", "Replays\\Replay1.rpy", "Replays\\Replay2.rpy"};
    EXPECT_EQ(paths, expected);
}

TEST(ExecEngine, ReplayAfterRaceOnlyForALoadedRace) {
    struct Case {
        uint8_t loading, loadDone;
        int32_t state;
        bool runs;
    };
    for (const Case c :
         {Case{1, 0, 0, false}, Case{0, 0, 0, false}, Case{0, 1, 1, false}, Case{0, 1, 0, true}}) {
        Loading = c.loading;
        LoadDone = c.loadDone;
        EngineState = c.state;
        Paused = 1;
        QuitSent = 1;
        CameraCycling = 1;
        PauseIdle = 3.0f;
        ReplayMode = 1;
        ExecEngine("ReplayAfterRace");
        EXPECT_EQ(EngineState, c.runs ? 1 : c.state);
        EXPECT_EQ(Paused, c.runs ? 0 : 1);
        EXPECT_EQ(QuitSent, c.runs ? 0 : 1);
        EXPECT_EQ(CameraCycling, c.runs ? 0 : 1);
        EXPECT_EQ(PauseIdle, c.runs ? 0.0f : 3.0f);
        EXPECT_EQ(ReplayMode, c.runs ? 0 : 1);
    }
    // The first case left the shared global Loading at 1, so it is cleared for the tests that
    // follow.
    Loading = 0;
}

TEST(ExecEngine, RumblePulseStartsAndStopsAfter500Ms) {
    // The manual clock holds the time at 10000 ms, so the pulse end is exact: 10000 + 500 = 10500.
    // The port cell holds 2, giving slot RumbleEnd[1], and cell (64,3,2) = 2 switches that port's
    // rumble option on.
    UseManualClock(10000);
    SetCell(64, 1, 1, 2);
    SetCell(64, 3, 2, 2);
    ExecEngine("Rumble");
    EXPECT_EQ(RumbleEnd[1], 10500u);
    // At 499 ms the pulse is still running. The next millisecond reaches 10500, and UpdateRumble
    // clears the slot to 0.
    AdvanceManualClock(499);
    UpdateRumble();
    EXPECT_EQ(RumbleEnd[1], 10500u);
    AdvanceManualClock(1);
    UpdateRumble();
    EXPECT_EQ(RumbleEnd[1], 0u);
    // Option off: the pulse is stopped at once.
    ExecEngine("Rumble");
    EXPECT_NE(RumbleEnd[1], 0u);
    SetCell(64, 3, 2, 1);
    ExecEngine("Rumble");
    EXPECT_EQ(RumbleEnd[1], 0u);
    // Ports outside 1..4 do nothing.
    SetCell(64, 3, 1, 2);
    for (int32_t cell : {0, 5, -1}) {
        SetCell(64, 1, 1, cell);
        ExecEngine("Rumble");
        for (uint32_t end : RumbleEnd)
            EXPECT_EQ(end, 0u) << cell;
    }
    // The real clock is restored so later tests do not run on the frozen time.
    UseRealClock();
}

TEST(ExecEngine, MusicAndVolumeCommands) {
    SetCell(3, 1, 10, 12);
    ExecEngine("PlayTrack");
    EXPECT_EQ(ForcedMusicTitle, 12);
    SetCell(64, 1, 14, 30);
    ExecEngine("SoundVolume");
    EXPECT_FLOAT_EQ(SoundVolumes[1], 0.3f);
    // Muting zeroes every volume, so the 0.3 seen after the unload can only have been read from
    // the cell again.
    MuteSoundOptions();
    ExecEngine("UnLoadEngine"); // ends with the volumes applied again
    EXPECT_FLOAT_EQ(SoundVolumes[1], 0.3f);
    // These are only run, with no checks; the test needs nothing more than for them to return.
    for (const char* command : {"StartPlayList", "StopMusic", "CacheMusic", "Format"})
        ExecEngine(command);
    // "RaceResults" hands the options back to the menus.
    MirrorOption = 1;
    SetCell(64, 1, 5, 0);
    ExecEngine("RaceResults");
    // A MirrorOption of 1 is written back as 2, the same mapping WriteOptionsToFrontEnd uses.
    EXPECT_EQ(CellLong(64, 1, 5), 2);
}

TEST(ExecEngine, CheckPlayListAndAFailedVideoReportThroughCells) {
    // A one-row play list with id 5, not fixed, and no database table. CheckPlayList marks the row
    // by writing 1 into column 5.
    SetCell(84, 1, 1, 5);
    SetCell(84, 2, 1, 0);
    SetCell(84, 5, 1, 0);
    ExecEngine("CheckPlayList");
    EXPECT_EQ(CellLong(84, 5, 1), 1);
    // The file named in (99,1,1) cannot be played without a device, so the report cell (3,1,12)
    // turns from 0 to 1.
    SetCell(3, 1, 11, 1);
    SetCellText(99, 1, 1, "Missing.avi");
    SetCell(3, 1, 12, 0);
    ExecEngine("PlayVideo"); // no device, no video
    EXPECT_EQ(CellLong(3, 1, 12), 1);
}
