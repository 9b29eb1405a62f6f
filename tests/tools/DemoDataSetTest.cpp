// Group "dataset" of "demo build" and the menu's race scripts on it: the data set's cells, the race set-up
// that START writes for each mode and the results table built after a race.
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "QUIMCommon/NVQ/CellAddress.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// The game's menu and data set with the fonts and sounds they name, in the test's folder.
struct DataSetGame {
    TempDir dir{true};
    DataSetGame() {
        EXPECT_EQ(RunTool("demo build . --only media,dataset,frontend > /dev/null"), 0);
        EXPECT_TRUE(data.ClearAndLoad("FrontEnd/demo.nds"));
    }
    // Runs one script of the menu on a copy of the data set with the changes made to `data`, and loads the
    // cells it left. Returns the run's report; *log gets what the run logged.
    std::string Call(const std::string& script, NVQ::CF_NDDataSet* after, std::string* log) {
        EXPECT_TRUE(data.SaveFile("input.nds"));
        std::string out;
        setenv("DRAVO_LOG", "1", 1);
        EXPECT_EQ(RunTool("script run FrontEnd/runtime.qvx --dataset input.nds --frames 1 --call " + script +
                              " --cells cells.txt 2> log.txt",
                          &out),
                  0);
        unsetenv("DRAVO_LOG");
        *log = dir.read("log.txt");
        EXPECT_EQ(RunTool("ndds build cells.txt cells.nds"), 0);
        EXPECT_TRUE(after->ClearAndLoad("cells.nds"));
        return out;
    }
    NVQ::CF_NDDataSet data;
};

std::string DataSetCellText(NVQ::CF_NDDataSet& ds, uint32_t t, uint32_t c, int32_t r) {
    return ds.GetCellAt(t, c, r).GetText();
}

} // namespace

TEST(DemoDataSet, BuildsAndItsTextGivesTheSameBytes) {
    DataSetGame game;
    ASSERT_EQ(RunTool("ndds dump FrontEnd/demo.nds > dump.txt"), 0);
    ASSERT_EQ(RunTool("ndds build dump.txt again.nds"), 0);
    EXPECT_EQ(game.dir.read("again.nds"), game.dir.read("FrontEnd/demo.nds"));
}

// The race that "LoadEngine" would load with the data set as shipped, and the two car types it names.
TEST(DemoDataSet, DefaultRaceAndCarTypes) {
    DataSetGame game;
    std::string out;
    ASSERT_EQ(RunTool("race setup 'FrontEnd\\demo.nds' 2>/dev/null", &out), 0);
    for (const char* line :
         {"TrackName \"DemoLand\"\n", "\nVariant 0\n", "\nRaceMode 0\n", "\nNumCars 4\n", "\nLapCount 3\n",
          "\nRealism 50\n", "\nPlayerEntry 0\n",
          "Entry 0 Control 1 CarTypeRow 1 ColorIndex 0 VariantFlag 0 DriverIndex 0 PlateStyle 1 "
          "PlateText \"DS 100\" StartPosition 8\n",
          "Entry 1 Control 0 CarTypeRow 2 ColorIndex 1 VariantFlag 0 DriverIndex 1 PlateStyle 2 "
          "PlateText \"DS 101\" StartPosition 1\n",
          "Entry 3 Control 0 CarTypeRow 2 ColorIndex 3 VariantFlag 0 DriverIndex 3 PlateStyle 4 "
          "PlateText \"DS 103\" StartPosition 3\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    for (const auto& [type, name] : {std::pair{"1", "DEMO GT"}, {"2", "DEMO HATCH"}}) {
        ASSERT_EQ(RunTool(std::string("car info FrontEnd/demo.nds ") + type + " 2>/dev/null", &out), 0);
        EXPECT_NE(out.find(std::string("TypeName \"") + name + "\""), std::string::npos) << out;
    }
}

// The engine drops writes to missing cells: every cell that the engine's commands, its events, its results
// and the menu's scripts write is there.
TEST(DemoDataSet, EveryCellWrittenExists) {
    DataSetGame game;
    struct Range {
        uint32_t table, column;
        int32_t first, last;
    };
    const Range written[] = {
        {1, 1, 11, 13},  {1, 3, 6, 7},    {1, 5, 1, 1},    {3, 1, 1, 17},  {3, 2, 1, 4},   {3, 3, 1, 8},
        {3, 5, 1, 1},    {7, 1, 1, 8},    {7, 2, 1, 8},    {7, 3, 1, 8},   {7, 6, 1, 8},   {7, 8, 1, 8},
        {7, 9, 1, 8},    {7, 10, 1, 8},   {7, 11, 1, 8},   {7, 12, 1, 8},  {7, 13, 1, 8},  {7, 14, 1, 8},
        {7, 15, 1, 8},   {7, 16, 1, 8},   {7, 17, 1, 8},   {7, 18, 1, 8},  {7, 23, 1, 8},  {7, 24, 1, 8},
        {7, 25, 1, 8},   {11, 1, 4, 4},   {11, 2, 4, 4},   {13, 16, 1, 2}, {13, 17, 1, 2}, {13, 18, 1, 2},
        {20, 1, 16, 16}, {20, 1, 18, 18}, {20, 3, 25, 25}, {50, 17, 1, 1}, {50, 30, 1, 1}, {64, 1, 1, 21},
        {64, 2, 1, 1},   {64, 3, 1, 4},   {64, 6, 1, 4},   {72, 12, 1, 2}, {200, 1, 1, 12}, {200, 4, 1, 9},
        {206, 1, 1, 8},  {206, 2, 1, 8},  {206, 3, 1, 8},  {206, 4, 1, 8}, {98, 1, 1, 7},  {98, 2, 1, 7},
        {98, 3, 1, 7},   {98, 4, 1, 7},   {240, 1, 1, 2},  {240, 3, 1, 1}};
    for (const Range& range : written)
        for (int32_t r = range.first; r <= range.last; ++r)
            EXPECT_FALSE(game.data.GetCellAt(range.table, range.column, r).IsEmptyValue())
                << range.table << ":" << range.column << ":" << r;
    // The set-up rows show their choices through references, and so does the options' rumble row; the
    // intro is video row 1.
    EXPECT_EQ(game.data.GetCellText(CellAddress(200, 2, 1)), "RING");
    EXPECT_EQ(game.data.GetCellText(CellAddress(240, 2, 3)), "ON");
    EXPECT_EQ(game.data.GetCellText(CellAddress(99, 1, 1)), "FrontEnd\\Videos\\Intro.wmv");
}

// START per mode and track: the mailbox and the player's entry as "LoadEngine" reads them, the places
// reset, the loading dialog; no script logs a cell it could not find.
TEST(DemoDataSet, StartRaceWritesTheSetUpOfEachMode) {
    DataSetGame game;
    struct Case {
        int32_t modeRow, trackRow, opponents, laps;
        const char* mode;
        int32_t index, cars;
    } const cases[] = {{1, 1, 3, 2, "SingleRace", 0, 4}, {2, 1, 3, 2, "Training", 0, 1},
                       {5, 1, 3, 2, "WayPoint", 16, 1},  {4, 1, 3, 2, "SightSeeing", 0, 1},
                       {3, 1, 0, 2, "TestDrive", 0, 1},  {1, 2, 7, 9, "SingleRace", 1, 8}};
    for (const Case& c : cases) {
        game.data.GetCellAt(200, 1, 3).SetLong(c.modeRow);
        game.data.GetCellAt(200, 1, 1).SetLong(c.trackRow);
        game.data.GetCellAt(200, 1, 4).SetLong(c.opponents);
        game.data.GetCellAt(200, 1, 6).SetLong(c.laps);
        game.data.GetCellAt(200, 1, 2).SetLong(2);
        game.data.GetCellAt(200, 1, 5).SetLong(7);
        game.data.GetCellAt(7, 3, 2).SetLong(1);
        NVQ::CF_NDDataSet after;
        std::string log;
        const std::string out = game.Call("25::S_StartRace", &after, &log);
        const std::string what = std::string(c.mode) + " track " + std::to_string(c.trackRow);
        EXPECT_EQ(DataSetCellText(after, 3, 2, 4), c.mode) << what;
        EXPECT_EQ(DataSetCellText(after, 3, 2, 3), "DemoLand") << what;
        EXPECT_EQ(after.GetCellAt(3, 1, 3).GetLong(), c.index) << what;
        EXPECT_EQ(after.GetCellAt(3, 1, 5).GetLong(), c.cars) << what;
        EXPECT_EQ(after.GetCellAt(3, 1, 4).GetLong(), c.laps) << what;
        EXPECT_EQ(after.GetCellAt(7, 2, 1).GetLong(), c.cars) << what; // the player starts last
        EXPECT_EQ(after.GetCellAt(7, 6, 1).GetLong(), 2) << what;
        EXPECT_EQ(after.GetCellAt(7, 18, 1).GetLong(), 7) << what;
        EXPECT_EQ(after.GetCellAt(20, 1, 18).GetLong(), c.trackRow) << what;
        EXPECT_EQ(after.GetCellAt(20, 1, 16).GetLong(), 0) << what;
        for (int32_t r = 1; r <= 8; ++r)
            EXPECT_EQ(after.GetCellAt(7, 3, r).GetLong(), 99) << what << " row " << r;
        EXPECT_NE(out.find("\ndialogs 400::D_Loading\n"), std::string::npos) << what;
        EXPECT_NE(out.find("engine 0 LoadEngine\n"), std::string::npos) << what;
        EXPECT_EQ(log.find("not found"), std::string::npos) << what << "\n" << log;
        EXPECT_EQ(log.find("Fehler"), std::string::npos) << what << "\n" << log;
    }
}

// RANDOM weather asks the engine for a pick and races in it.
TEST(DemoDataSet, StartRaceWithRandomWeather) {
    DataSetGame game;
    game.data.GetCellAt(200, 1, 7).SetLong(5);
    game.data.GetCellAt(20, 3, 25).SetLong(3);
    NVQ::CF_NDDataSet after;
    std::string log;
    const std::string out = game.Call("25::S_StartRace", &after, &log);
    EXPECT_NE(out.find("engine 0 ZufallsWetter\nengine 0 LoadEngine\n"), std::string::npos) << out;
    EXPECT_EQ(after.GetCellAt(3, 1, 9).GetLong(), after.GetCellAt(20, 3, 25).GetLong());
}

// The results: table 7 sorted by place into 206, cars that took no part blank; a new record goes into the
// track's row of table 13 with the best lap of the race and its driver.
TEST(DemoDataSet, BuildResultsSortsBlanksAndKeepsTheRecord) {
    for (const bool record : {true, false}) {
        DataSetGame game;
        const int32_t places[] = {3, 1, 2, 4, 99, 99, 99, 99};
        const int32_t bestLaps[] = {6100, 6050, 0, 6200, 0, 0, 0, 0};
        for (int32_t r = 1; r <= 8; ++r) {
            game.data.GetCellAt(7, 3, r).SetLong(places[r - 1]);
            game.data.GetCellAt(7, 13, r).SetText(("1:0" + std::to_string(r) + ".00").c_str());
            game.data.GetCellAt(7, 15, r).SetText(("0:" + std::to_string(60 + r) + ".00").c_str());
            game.data.GetCellAt(7, 24, r).SetLong(bestLaps[r - 1]);
        }
        game.data.GetCellAt(3, 1, 16).SetLong(record ? 1 : 0);
        game.data.GetCellAt(200, 1, 1).SetLong(1);
        NVQ::CF_NDDataSet after;
        std::string log;
        game.Call("24::S_BuildResults", &after, &log);
        const std::vector<std::vector<std::string>> shown = {{"1", "ROSSA", "1:02.00", "0:62.00"},
                                                             {"2", "BLAU", "1:03.00", "0:63.00"},
                                                             {"3", "YOU", "1:01.00", "0:61.00"},
                                                             {"4", "GIALLO", "1:04.00", "0:64.00"},
                                                             {"", "", "", ""},
                                                             {"", "", "", ""},
                                                             {"", "", "", ""},
                                                             {"", "", "", ""}};
        for (int32_t r = 1; r <= 8; ++r)
            for (uint32_t c = 1; c <= 4; ++c)
                EXPECT_EQ(DataSetCellText(after, 206, c, r), shown[size_t(r - 1)][c - 1]) << r << ":" << c;
        EXPECT_EQ(after.GetCellAt(13, 17, 1).GetLong(), record ? 6050 : 0);
        EXPECT_EQ(DataSetCellText(after, 13, 18, 1), record ? "ROSSA" : "");
        EXPECT_EQ(DataSetCellText(after, 200, 4, 3), record ? "NEW RECORD" : "");
        EXPECT_EQ(after.GetCellAt(13, 17, 2).GetLong(), 0);
        EXPECT_EQ(log.find("not found"), std::string::npos) << log;
    }
}
