// The saved replays' engine commands: "SaveReplay" keeps the loaded race's recording in the first free
// place once, "ListReplays" lists the places for the menu, "SelectReplay" chooses what "LoadReplay" plays
// and "DeleteReplay" empties a place; a copy that fails leaves nothing behind.
#include "race/replay/SavedReplays.h"

#include "platform/FileSystem.h"
#include "race/state/CarRecord.h"
#include "race/commands/EngineCommands.h"
#include "race/RaceServices.h"
#include "race/replay/ReplayRecord.h"
#include "race/replay/ReplayRecordState.h"
#include "tests/race/DataSetCells.h"
#include "tests/support/ReplayFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>

namespace fs = std::filesystem;

namespace {

class SavedReplaysTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A race that has run: loaded, recorded, its recording in "last".
        EngineState = 0;
        Loading = 0;
        LoadDone = 1;
        ReplayRaceRecorded = true;
        ++ReplayRecordingNumber;
        ReplayFixtureOptions o;
        o.Name = "Ring";
        o.Cars = 3;
        WriteReplayFixture(dir.file("ReplayRec/last"), MakeReplayFixture(o));
        SetCell(3, 1, 17, 99);
        for (int32_t r = 1; r <= 7; ++r) {
            SetCell(98, 1, r, 5);
            for (uint32_t c = 2; c <= 4; ++c)
                SetCellText(98, c, r, "old");
        }
        // The track list names track 0 of "ring".
        SetCellText(13, 1, 1, "RING");
        SetCellText(13, 2, 1, "ring");
        SetCell(13, 3, 1, 0);
    }
    void TearDown() override {
        LoadDone = 0;
        ReplayRaceRecorded = false;
        SavedReplayCounter = 1;
    }

    bool Has(int32_t slot, const char* extension) const {
        return fs::exists(dir.path() / "Replays" / ("Replay" + std::to_string(slot) + "." + extension));
    }
    int32_t Save() {
        ExecEngine("SaveReplay");
        return CellLong(3, 1, 17);
    }

    TempDir dir{true};
};

} // namespace

TEST_F(SavedReplaysTest, SaveKeepsEachRecordingOnceInTheFirstFreePlace) {
    EXPECT_EQ(Save(), 1);
    for (const char* extension : {"rpy", "rps", "rpc", "rpp"})
        EXPECT_TRUE(Has(1, extension)) << extension;
    EXPECT_EQ(dir.read("Replays/Replay1.rpy"), dir.read("ReplayRec/last.rpy"));
    // Pressed again for the same race: the same place, nothing copied twice.
    EXPECT_EQ(Save(), 1);
    EXPECT_FALSE(Has(2, "rpy"));
    // Each new recording takes the next free place, a place freed in between first; then all are taken.
    for (int32_t slot = 2; slot <= 7; ++slot) {
        ++ReplayRecordingNumber;
        EXPECT_EQ(Save(), slot);
    }
    ExecEngine("DeleteReplay"); // place (3,1,17) = 7
    EXPECT_FALSE(Has(7, "rpy"));
    SetCell(3, 1, 17, 3);
    ExecEngine("DeleteReplay");
    for (const char* extension : {"rpy", "rps", "rpc", "rpp"})
        EXPECT_FALSE(Has(3, extension)) << extension;
    ++ReplayRecordingNumber;
    EXPECT_EQ(Save(), 3);
    ++ReplayRecordingNumber;
    EXPECT_EQ(Save(), 7);
    ++ReplayRecordingNumber;
    EXPECT_EQ(Save(), 0);
}

TEST_F(SavedReplaysTest, SaveNeedsTheLoadedRacesOwnRecording) {
    struct Case {
        int32_t state;
        uint8_t loading, loadDone;
        bool recorded;
    };
    for (const Case c :
         {Case{1, 0, 1, true}, Case{0, 1, 0, true}, Case{0, 0, 0, true}, Case{0, 0, 1, false}}) {
        EngineState = c.state;
        Loading = c.loading;
        LoadDone = c.loadDone;
        ReplayRaceRecorded = c.recorded;
        EXPECT_EQ(Save(), -1) << c.state << int(c.loading) << int(c.loadDone) << c.recorded;
    }
    EngineState = 0;
    Loading = 0;
    EXPECT_FALSE(fs::exists(dir.path() / "Replays"));
}

// The race's recording still open when the player saves it: when it cannot be closed whole, "last" is not
// this race's, and nothing is saved.
TEST_F(SavedReplaysTest, ARecordingThatCannotBeClosedIsNotSaved) {
    RaceSetup = RaceSetupRecord{};
    CarCount = 1;
    Cars[0] = CarRecord{};
    OpenReplayRecording();
    ASSERT_TRUE(ReplayRaceRecorded);
    SetFileWriteFault(FileWriteFault::kFlush);
    testing::internal::CaptureStderr();
    EXPECT_EQ(Save(), -1);
    testing::internal::GetCapturedStderr();
    SetFileWriteFault(FileWriteFault::kNone);
    CarCount = 0;
    EXPECT_FALSE(fs::exists(dir.path() / "Replays"));
}

TEST_F(SavedReplaysTest, ACopyThatCannotBeMadeLeavesThePlaceEmpty) {
    // A recording the player would refuse is not kept.
    std::string main = dir.read("ReplayRec/last.rpy");
    dir.write("ReplayRec/bad.rpy", "XYPQ" + main.substr(4));
    EXPECT_FALSE(CopyReplayToSlot("ReplayRec\\bad.rpy", 1));
    EXPECT_FALSE(CopyReplayToSlot("ReplayRec\\missing.rpy", 1));
    EXPECT_FALSE(CopyReplayToSlot("ReplayRec\\last.rpy", 8));
    EXPECT_FALSE(fs::exists(dir.path() / "Replays" / "Replay1.rpy"));
    // A side file the recording lacks does not stay from an older replay of the place.
    fs::remove(dir.path() / "ReplayRec" / "last.rpp");
    dir.write("Replays/Replay2.rpp", "old");
    EXPECT_TRUE(CopyReplayToSlot("ReplayRec\\last.rpy", 2));
    EXPECT_TRUE(Has(2, "rpy"));
    EXPECT_FALSE(Has(2, "rpp"));
    // A place that cannot be written (its MAIN name taken by a folder) keeps no side file either.
    fs::create_directories(dir.path() / "Replays" / "Replay4.rpy");
    EXPECT_FALSE(CopyReplayToSlot("ReplayRec\\last.rpy", 4));
    for (const char* extension : {"rps", "rpc", "rpp"})
        EXPECT_FALSE(Has(4, extension)) << extension;
}

TEST_F(SavedReplaysTest, ListShowsTrackCarsAndDateOfEachPlaceInOrder) {
    // A scenario name from the file shows as it is: its brackets name no cell.
    ReplayFixtureOptions other;
    other.Name = "Hills [1]";
    other.Track = 1;
    other.Cars = 1;
    WriteReplayFixture(dir.file("Replays/Replay5"), MakeReplayFixture(other));
    EXPECT_EQ(Save(), 1);
    dir.write("Replays/Replay3.rpy", "damaged");
    ExecEngine("ListReplays");
    const std::regex date(R"(\d\d\.\d\d\.\d{4} \d\d:\d\d)");
    const struct {
        int32_t slot;
        const char *track, *cars;
    } rows[] = {{1, "RING", "Type0 +2"}, {3, "DAMAGED", ""}, {5, "Hills [1] 2", "Type0"}};
    for (int32_t r = 1; r <= 3; ++r) {
        EXPECT_EQ(CellLong(98, 1, r), rows[r - 1].slot) << r;
        EXPECT_EQ(g_Player.GetDataSet().GetCellText(CellAddress(98, 2, r)), rows[r - 1].track) << r;
        EXPECT_EQ(CellText(98, 3, r), rows[r - 1].cars) << r;
        EXPECT_TRUE(std::regex_match(CellText(98, 4, r), date)) << CellText(98, 4, r);
    }
    for (int32_t r = 4; r <= 7; ++r) {
        EXPECT_EQ(CellLong(98, 1, r), 0) << r;
        for (uint32_t c = 2; c <= 4; ++c)
            EXPECT_EQ(CellText(98, c, r), "") << r << ":" << c;
    }
}

TEST_F(SavedReplaysTest, SelectChoosesThePlaceLoadReplayPlays) {
    for (int32_t bad : {0, 8, -1}) {
        SetCell(3, 1, 17, bad);
        ExecEngine("SelectReplay");
        EXPECT_EQ(SavedReplayCounter, 1) << bad;
    }
    // "LoadReplay" plays "Replays\Replay<counter>.rpy" next.
    SetCell(3, 1, 17, 6);
    ExecEngine("SelectReplay");
    EXPECT_EQ(SavedReplayCounter, 6);
}
