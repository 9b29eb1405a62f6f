// The play list and its shuffle, without the music thread.
#include "race/audio/Music.h"
#include "tests/race/DataSetCells.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>

namespace {

class MusicPlayList : public ::testing::Test {
protected:
    // The lists are built in the player's data set, which starts empty (a ProcessStateGuard around every
    // test puts it back, and the environment).
    void SetUp() override {
        setenv("DRAVO_LOG", "1", 1);
        ForcedMusicTitle = 0;
    }
    void TearDown() override {
        ForcedMusicTitle = 0;
        PlayListChanged = 1;
    }

    // A play list of n titles "t<i>" and a music database of rows "db<r>".
    static void MakeLists(int32_t n, int32_t databaseRows = 3) {
        NVQ::CF_NDDataSet& ds = g_Player.GetDataSet();
        ds.FindTable(84).GetColumn(1).Resize(0);
        MakeCell(84, 1, 0);
        MakeCell(84, 6, 0);
        for (int32_t i = 1; i <= n; ++i) {
            SetCell(84, 1, i, i);
            SetCellText(84, 6, i, "t" + std::to_string(i - 1));
        }
        for (int32_t r = 1; r <= databaseRows; ++r)
            SetCellText(85, 6, r, "db" + std::to_string(r));
        PlayListChanged = 1;
    }
};

} // namespace

TEST_F(MusicPlayList, EmptyListAndSingleTitle) {
    MakeLists(0);
    MusicTitle t = NextMusicTitle();
    EXPECT_EQ(t.path, "XXX");
    EXPECT_FALSE(t.listed);
    MakeLists(1);
    for (int i = 0; i < 5; ++i) {
        t = NextMusicTitle();
        EXPECT_EQ(t.index, 0);
        EXPECT_EQ(t.path, "t0");
    }
}

TEST_F(MusicPlayList, ShuffleKeepsTitlesApartAndPlaysEveryOne) {
    for (const int32_t size : {2, 3, 4, 7, 20}) {
        SCOPED_TRACE(size);
        MakeLists(size);
        std::map<int32_t, int32_t> lastPlay;
        for (int32_t pick = 0; pick < 4 * size; ++pick) {
            const MusicTitle t = NextMusicTitle();
            ASSERT_GE(t.index, 0);
            ASSERT_LT(t.index, size);
            EXPECT_EQ(t.path, "t" + std::to_string(t.index));
            if (auto it = lastPlay.find(t.index); it != lastPlay.end()) {
                EXPECT_GE(pick - it->second - 1, size / 2) << "title " << t.index << " at pick " << pick;
            }
            if (size == 2 && pick > 0) {
                EXPECT_EQ(pick - lastPlay[1 - t.index], 1);
            }
            lastPlay[t.index] = pick;
        }
        EXPECT_EQ(int32_t(lastPlay.size()), size);
    }
}

TEST_F(MusicPlayList, RebuildWithTheSameSizeKeepsTheSchedule) {
    MakeLists(5);
    NextMusicTitle();
    NextMusicTitle();
    const auto before = PlayListSchedule;
    testing::internal::CaptureStderr();
    InitPlayList(g_Player.GetDataSet());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(log, "Initializing PlayList...\n  -> No change ?\n");
    ASSERT_EQ(PlayListSchedule.size(), before.size());
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(PlayListSchedule[i].wait, before[i].wait);
        EXPECT_EQ(PlayListSchedule[i].index, before[i].index);
    }
}

TEST_F(MusicPlayList, ForcedRowComesFirstAndLeavesTheShuffleAlone) {
    MakeLists(4);
    NextMusicTitle();
    const auto before = PlayListSchedule;
    ForcedMusicTitle = 2;
    testing::internal::CaptureStderr();
    const MusicTitle t = NextMusicTitle();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Force playing: db2 (Index: 2)\n");
    EXPECT_EQ(t.path, "db2");
    EXPECT_EQ(t.forced, 2);
    EXPECT_EQ(ForcedMusicTitle, 0);
    for (size_t i = 0; i < before.size(); ++i) {
        EXPECT_EQ(PlayListSchedule[i].wait, before[i].wait);
        EXPECT_EQ(PlayListSchedule[i].index, before[i].index);
    }
}

TEST_F(MusicPlayList, ForcedRowOutsideTheDatabaseCountsAsNone) {
    MakeLists(4, 3);
    for (const int32_t row : {-1, 4, 1000}) {
        SCOPED_TRACE(row);
        ForcedMusicTitle = row;
        const MusicTitle t = NextMusicTitle();
        EXPECT_EQ(t.forced, 0);
        EXPECT_GE(t.index, 0);
        EXPECT_EQ(t.path, "t" + std::to_string(t.index));
        EXPECT_EQ(ForcedMusicTitle, 0);
    }
}

// A title whose row the play list no longer holds (the table shrank under the schedule, or the data set was
// unloaded at shutdown) is not a file of the list: "XXX", not listed, so the thread counts it without
// naming an empty cell's text as a missing song.
TEST_F(MusicPlayList, TitleOutsideTheShrunkListIsNotListed) {
    MakeLists(4);
    NextMusicTitle();
    g_Player.GetDataSet().FindTable(84).SetRowCount(2); // one title left
    for (int pick = 0; pick < 8; ++pick) {
        const MusicTitle t = NextMusicTitle();
        EXPECT_EQ(t.listed, t.index == 0) << t.index;
        EXPECT_EQ(t.path, t.index == 0 ? "t0" : "XXX") << t.index;
    }
    g_Player.GetDataSet().Reset();
    const MusicTitle t = NextMusicTitle();
    EXPECT_FALSE(t.listed);
    EXPECT_EQ(t.path, "XXX");
}
