/*
 * Checks how the front end's option tables in the player's data set reach the engine and come
 * back. ReadOptionsFromFrontEnd copies table 64 into option globals, RaceSetup and the sound
 * volumes. WriteOptionsToFrontEnd writes camera, mirror and performance back so that a re-read
 * gives the same values, and MuteSoundOptions and ApplySoundVolumes silence and restore the sound.
 * CheckPlayList marks play-list rows of table 84 whose ids database table 85 lacks or hides. Each
 * test writes cells, calls one function on g_Player's data set and reads globals or cells back.
 */
#include "race/GameOptions.h"
#include "engine/scenery/Weather.h"
#include "race/audio/Music.h"
#include "race/state/RaceState.h"
#include "race/audio/SoundOutput.h"
#include "tests/race/DataSetCells.h"

#include <gtest/gtest.h>

TEST(GameOptions, ReadsTable64IntoTheEngine) {
    // Per port, column 3 is the rumble option (only port 2 gets 2), column 4 a value and column 6
    // a camera mode. Using ten times the port number makes each port's value recognisable after
    // the read.
    for (int32_t p = 1; p <= 4; ++p) {
        SetCell(64, 3, p, p == 2 ? 2 : 1);
        SetCell(64, 4, p, 10 * p);
        SetCell(64, 6, p, p);
    }
    SetCell(64, 1, 10, 4);
    SetCell(64, 1, 5, 2);
    SetCell(64, 1, 2, 2);
    SetCell(64, 1, 16, 1);
    SetCell(64, 1, 17, 2);
    SetCell(64, 1, 6, 3);
    SetCell(64, 1, 7, 2);
    SetCell(64, 1, 8, 1);
    SetCell(64, 1, 9, 2);
    SetCell(64, 1, 3, 1);
    SetCell(64, 1, 11, 2);
    SetCell(64, 1, 12, 2);
    SetCell(64, 1, 20, 2);
    SetCell(64, 1, 21, 1);
    SetCell(64, 1, 4, 75);
    SetCell(64, 2, 1, 40);
    SetCell(64, 1, 13, 80);
    SetCell(64, 1, 14, 50);
    SetCell(64, 1, 15, 20);
    ReadOptionsFromFrontEnd(g_Player.GetDataSet());
    // Only port 2 held a 2 in column 3, so only index 1 reads as switched on.
    const uint8_t rumble[4] = {0, 1, 0, 0};
    for (int32_t p = 0; p < 4; ++p) {
        EXPECT_EQ(RumbleOption[p], rumble[p]);
        EXPECT_EQ(PortOptionValue[p], 10 * (p + 1));
        // Camera modes are stored one higher in the cells, so cell value p + 1 reads back as mode
        // p.
        EXPECT_EQ(CameraMode[p + 1], p);
    }
    // Mode 0 comes from cell (64,1,10), where 4 reads as 3.
    EXPECT_EQ(CameraMode[0], 3);
    EXPECT_EQ(MirrorOption, 1);
    EXPECT_EQ(MphOption, 1);
    EXPECT_EQ(SideBySideOption, 0);
    EXPECT_EQ(IdealLineDisplay, 1);
    EXPECT_EQ(DrivingAidLevel, 2);
    EXPECT_EQ(AbsOption, 1);
    EXPECT_EQ(TcOption, 0);
    EXPECT_EQ(TurnSignsOption, 1);
    EXPECT_EQ(PerfAdaptOption, 1); // any value but 2
    EXPECT_EQ(AutoGearOption, 0);  // 2 switches it off
    EXPECT_EQ(RadarDisplay, 1);
    EXPECT_EQ(DamageOption, 1);
    EXPECT_EQ(DetailLevel, 2);
    EXPECT_EQ(ViewRangeQuality, 2);
    EXPECT_EQ(RaceSetup.OpponentPerformance, 75);
    EXPECT_EQ(RaceSetup.Realism, 40);
    // The volume cells are percentages: 80, 50 and 20 become 0.8, 0.5 and 0.2. The music level
    // given to VolumeToDecibels is the middle volume times 0.66.
    EXPECT_FLOAT_EQ(SoundVolumes[0], 0.8f);
    EXPECT_FLOAT_EQ(SoundVolumes[1], 0.5f);
    EXPECT_FLOAT_EQ(SoundVolumes[2], 0.2f);
    EXPECT_FLOAT_EQ(EffectVolumeFactor, 0.8f);
    EXPECT_EQ(MusicVolumeDb, VolumeToDecibels(0.5f * 0.66f));
    EXPECT_EQ(MusicVolumeChanged, 1);

    // Detail level 3 - value within 0..2; the driving aid never below 0; extremes do not overflow.
    struct Case {
        int32_t cell, detail;
    };
    // Each value goes into the detail cell, the driving-aid cell and port 1's camera cell at once.
    // Worked: 2 gives 3 - 2 = 1, 5 gives -2 held at 0, and -9 gives 12 held at 2. INT32_MIN and
    // INT32_MAX must land on 2 and 0.
    for (const Case c : {Case{0, 2}, Case{1, 2}, Case{2, 1}, Case{3, 0}, Case{5, 0}, Case{-9, 2},
                         Case{INT32_MIN, 2}, Case{INT32_MAX, 0}}) {
        SetCell(64, 1, 21, c.cell);
        SetCell(64, 1, 6, c.cell);
        SetCell(64, 6, 1, c.cell);
        ReadOptionsFromFrontEnd(g_Player.GetDataSet());
        EXPECT_EQ(DetailLevel, c.detail) << c.cell;
        EXPECT_GE(DrivingAidLevel, 0) << c.cell;
    }
}

TEST(GameOptions, WritesCameraMirrorAndPerformanceBack) {
    // Modes 0..4 are written one higher: 1 into (64,1,10), and 2..5 into column 6 for ports 1..4.
    for (int32_t p = 0; p < 5; ++p)
        CameraMode[p] = p;
    RaceSetup.OpponentPerformance = 66;
    for (const uint8_t mirror : {uint8_t(1), uint8_t(0)}) {
        MirrorOption = mirror;
        // Resetting and zeroing the cells first ensures every value checked below was written by
        // this call.
        g_Player.GetDataSet().Reset();
        for (int32_t p = 1; p <= 10; ++p)
            SetCell(64, 1, p, 0);
        for (int32_t p = 1; p <= 4; ++p)
            SetCell(64, 6, p, 0);
        WriteOptionsToFrontEnd(g_Player.GetDataSet());
        EXPECT_EQ(CellLong(64, 1, 5), mirror ? 2 : 1);
        EXPECT_EQ(CellLong(64, 1, 10), 1);
        for (int32_t p = 1; p <= 4; ++p)
            EXPECT_EQ(CellLong(64, 6, p), p + 1);
        EXPECT_EQ(CellLong(64, 1, 4), 66);
        // What is written reads back the same.
        ReadOptionsFromFrontEnd(g_Player.GetDataSet());
        EXPECT_EQ(MirrorOption, mirror);
        EXPECT_EQ(CameraMode[3], 3);
    }
}

TEST(GameOptions, MuteZeroesTheVolumesAndApplyRestoresThem) {
    SetCell(64, 1, 13, 100);
    SetCell(64, 1, 14, 100);
    SetCell(64, 1, 15, 100);
    ApplySoundVolumes(g_Player.GetDataSet());
    // Kept so the restore can be compared with the level from before muting.
    const int32_t loud = MusicVolumeDb;
    EXPECT_FLOAT_EQ(SoundVolumes[1], 1.0f);
    MuteSoundOptions();
    for (float v : SoundVolumes)
        EXPECT_EQ(v, 0.0f);
    EXPECT_EQ(EffectVolumeFactor, 0.0f);
    EXPECT_EQ(MusicVolumeDb, VolumeToDecibels(0.0f));
    // Cleared by hand so that only the next apply can raise it. It is raised because the level
    // moves back up from the muted one.
    MusicVolumeChanged = 0;
    ApplySoundVolumes(g_Player.GetDataSet());
    EXPECT_EQ(MusicVolumeDb, loud);
    EXPECT_EQ(MusicVolumeChanged, 1);
    // An unchanged volume flags nothing.
    MusicVolumeChanged = 0;
    ApplySoundVolumes(g_Player.GetDataSet());
    EXPECT_EQ(MusicVolumeChanged, 0);
}

namespace {

// Play-list rows: id, fixed flag; database rows: id, hidden flag.
struct Row {
    int32_t id, flag;
};

// Rebuilds tables 84 and 85 from scratch with rows starting at 1. Each play-list row gets filler
// artist and title text and a mark of 7, which CheckPlayList must overwrite with 0 or 1. Table 85
// gets its row 0 only when there are database rows, so an empty database leaves it unwritten.
void WritePlayList(const std::vector<Row>& playList, const std::vector<Row>& database) {
    g_Player.GetDataSet().Reset();
    SetCell(84, 1, 0, 0);
    for (size_t i = 0; i < playList.size(); ++i) {
        const int32_t r = int32_t(i) + 1;
        SetCell(84, 1, r, playList[i].id);
        SetCell(84, 2, r, playList[i].flag);
        SetCellText(84, 3, r, "Artist");
        SetCellText(84, 4, r, "Title " + std::to_string(r));
        SetCell(84, 5, r, 7);
    }
    if (!database.empty()) SetCell(85, 1, 0, 0);
    for (size_t i = 0; i < database.size(); ++i) {
        const int32_t q = int32_t(i) + 1;
        SetCell(85, 1, q, 0);
        SetCell(85, 4, q, database[i].id);
        SetCell(85, 5, q, database[i].flag);
    }
}

// Reads the mark column for play-list rows 1..rows, in row order.
std::vector<int32_t> Marks(size_t rows) {
    std::vector<int32_t> out;
    for (size_t r = 1; r <= rows; ++r)
        out.push_back(CellLong(84, 5, int32_t(r)));
    return out;
}

} // namespace

TEST(CheckPlayList, MarksTitlesTheDatabaseNoLongerHolds) {
    struct Case {
        const char* what;
        std::vector<Row> playList, database;
        std::vector<int32_t> marks;
    };
    const int32_t high = int32_t(0x80000001u); // above every positive id when compared unsigned
    // Fixed rows (flag 1) are never marked. Any other id is marked when the database lacks it or
    // holds it only hidden. The ids compare as unsigned, so -1 and high sort above every positive
    // id and must still be found.
    const Case cases[] = {
        {"empty database: all but the fixed rows go", {{5, 0}, {6, 1}, {7, 0}}, {}, {1, 0, 1}},
        {"every id present", {{3, 0}, {1, 0}, {2, 0}}, {{2, 0}, {3, 0}, {1, 0}}, {0, 0, 0}},
        {"missing ids go, fixed rows stay", {{4, 0}, {9, 1}, {2, 0}, {8, 0}}, {{2, 0}, {8, 0}}, {1, 0, 0, 0}},
        {"hidden database rows count as missing", {{2, 0}, {3, 0}}, {{2, 1}, {3, 0}}, {1, 0}},
        {"unsigned order", {{high, 0}, {1, 0}, {-1, 0}}, {{1, 0}, {high, 0}, {-1, 0}}, {0, 0, 0}},
        {"unsigned order, one missing", {{high, 0}, {5, 0}}, {{5, 0}, {-1, 0}}, {1, 0}},
        {"every database row hidden", {{1, 0}, {2, 1}}, {{1, 1}}, {1, 0}},
        {"past the last database id", {{1, 0}, {50, 0}}, {{1, 0}, {9, 0}}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WritePlayList(c.playList, c.database);
        CheckPlayList(g_Player.GetDataSet());
        EXPECT_EQ(Marks(c.playList.size()), c.marks);
    }
    // An empty play list changes nothing.
    WritePlayList({}, {{1, 0}});
    SetCell(84, 5, 1, 7);
    // After the resize the play list holds only row 0, so the 7 put into row 1 must survive
    // CheckPlayList untouched.
    g_Player.GetDataSet().GetColumn(84, 1).Resize(1);
    CheckPlayList(g_Player.GetDataSet());
    EXPECT_EQ(CellLong(84, 5, 1), 7);
}
