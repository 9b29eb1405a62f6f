// dravo-tool scenario make, info and query.
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <sstream>
#include <string>

namespace {

// Maps each regular file under the temp folder, by its path relative to that folder, to its bytes.
// The map is sorted by path, so two runs compare equal exactly when they wrote the same files with
// the same contents.
std::map<std::string, std::string> FolderBytes(const TempDir& dir) {
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path()))
        if (entry.is_regular_file())
            files[std::filesystem::relative(entry.path(), dir.path()).string()] =
                dir.read(std::filesystem::relative(entry.path(), dir.path()).string());
    return files;
}

// The rfind with position 0 only tests for a prefix. The first matching line wins, and an empty
// string comes back when no line matches.
std::string LineStarting(const std::string& text, const std::string& start) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (line.rfind(start, 0) == 0) return line;
    return {};
}

TEST(ScenarioCommand, MakeWritesTheSameBytesEveryRun) {
    TempDir a(true);
    ASSERT_EQ(RunTool("scenario make Alpen --variant 2 --cells 3 --track line --tracks 2 --clouds"), 0);
    const auto first = FolderBytes(a);
    EXPECT_EQ(first.count("Scenarios/Alpen/V2/Tracks/Alpen_02.trk"), 1u);
    EXPECT_EQ(first.count("Clouds/Clouds31.ptx"), 1u);
    EXPECT_EQ(first.count("Scenarios/Alpen/V2/Extra/envmap.tga"), 1u);
    // Removes what the first make wrote, so the second make must produce every file again rather
    // than find it in place.
    std::filesystem::remove_all("Scenarios");
    std::filesystem::remove_all("Clouds");
    ASSERT_EQ(RunTool("scenario make Alpen --variant 2 --cells 3 --track line --tracks 2 --clouds"), 0);
    EXPECT_EQ(FolderBytes(a), first);
    // Usage errors give 2: no name, a name that steps out of its folder, zero cells, an unknown
    // track kind, variant 5, or no subcommand at all.
    for (const char* bad : {"scenario make", "scenario make ../x", "scenario make A --cells 0",
                            "scenario make A --track ring", "scenario make A --variant 5", "scenario"})
        EXPECT_EQ(RunTool(bad), 2) << bad;
    // A plain file where the scenario's folder must be created makes the run fail while writing,
    // which gives 1 rather than the usage status 2.
    a.write("Scenarios/Blocked", "a file where a folder must go");
    EXPECT_EQ(RunTool("scenario make Blocked"), 1);
}

TEST(ScenarioCommand, MakeTakesWallsAndPlacedObjectsOnTheGrid) {
    TempDir a(true);
    // A grid of 3 cells runs from -1024 to 2048.
    ASSERT_EQ(
        RunTool("scenario make Alpen --cells 3 --wall 100 --wall -1000 --place Block 50 60 --place Pylon "
                "-20 30 full 0.5 --place Kiste1 2000 -1024 simple"),
        0);
    const auto files = FolderBytes(a);
    EXPECT_EQ(files.count("Scenarios/Alpen/V1/Objects/Block.mox"), 1u);
    EXPECT_EQ(files.count("Scenarios/Alpen/V1/Objects/Pylon.mox"), 1u); // the scenario's own Pylon object
    EXPECT_EQ(files.count("Scenarios/Alpen/V1/Objects/Kiste1.mox"), 1u);
    // Walls at -1024 and 2000 are inside the grid, while 2048 and -1025 are not, so the lower edge
    // is allowed and the upper edge is refused. Places need a name without path steps and two
    // numeric coordinates inside the grid.
    for (const char* bad :
         {"--wall", "--wall x", "--wall 2048", "--wall -1025", "--place Block 0", "--place Block 0 x",
          "--place ../Block 0 0", "--place a/b 0 0", "--place Block 0 5000", "--place Block -2000 0"})
        EXPECT_EQ(RunTool(std::string("scenario make Alpen --cells 3 ") + bad + " 2>/dev/null"), 2) << bad;
}

TEST(ScenarioCommand, InfoPrintsTheLoadedScenario) {
    TempDir dir(true);
    ASSERT_EQ(RunTool("scenario make Alpen --clouds"), 0);
    std::string out;
    ASSERT_EQ(
        RunTool("scenario info Alpen 1 --weather 1 --quality 2 --objects --cells --segments --vertex 0:0",
                &out),
        0);
    EXPECT_EQ(LineStarting(out, "scenario"), "scenario \"Alpen\" variant 1 track 1");
    EXPECT_EQ(LineStarting(out, "grid"), "grid 4 4 cells 16 quadchunks 32 texchunks 6 indices 384");
    EXPECT_EQ(LineStarting(out, "vertices"), "vertices 144 slots 3");
    EXPECT_EQ(LineStarting(out, "textures"), "textures names 6 loaded 5");
    EXPECT_EQ(LineStarting(out, "objects"), "objects names 7 loaded 6 billboards 19 startmarker 6");
    EXPECT_EQ(LineStarting(out, "track"), "track segments 48 closed 1 road 5858.1 line 5741.0 usable 0 -1");
    // Only the text up to "fog 0x" is fixed here. The find on the next line checks the flags that
    // follow the fog colour.
    EXPECT_EQ(LineStarting(out, "weather").substr(0, 31), "weather density 0.000240 fog 0x");
    EXPECT_NE(LineStarting(out, "weather").find("night 1 rain 0 sun 0 clouds "), std::string::npos);
    EXPECT_EQ(LineStarting(out, "shadowmap"), "shadowmap 8 8");
    EXPECT_EQ(LineStarting(out, "object 4"), "object 4 \"zus_tree\" slot 4 kind 0 kick -2");
    EXPECT_EQ(LineStarting(out, "cell 15"), "cell 15 chunks 30 2 objpos 30 2 tob 3 2 lamps 0 0 slot 0");
    EXPECT_EQ(LineStarting(out, "segment 48").substr(0, 21), "segment 48 dist 5858.");
    EXPECT_EQ(LineStarting(out, "vertex"),
              "vertex 0:0 pos -2048.0000 0.0000 -2048.0000 normal 0.0000 0.9922 0.0000 "
              "diffuse 0x009D948B specular 0x00604020");

    // Rain loads no clouds; a missing scenario fails with nothing printed; wrong arguments give 2.
    ASSERT_EQ(RunTool("scenario info Alpen 1 --weather 2", &out), 0);
    EXPECT_NE(LineStarting(out, "weather").find("override 1 night 1 rain 1 sun 0 clouds none"),
              std::string::npos);
    // Cleared so the empty check below holds only if this failing run printed nothing.
    out.clear();
    EXPECT_EQ(RunTool("scenario info Alpen 3", &out), 1);
    EXPECT_EQ(out, "");
    EXPECT_EQ(RunTool("scenario info Alpen 1 --mode 4", &out), 0); // the writer made a ".wtr"
    // Each gives 2: a missing or non-numeric variant, mode 5, vertex 64:0, or an unknown option.
    for (const char* bad : {"scenario info Alpen", "scenario info Alpen x", "scenario info Alpen 1 --mode 5",
                            "scenario info Alpen 1 --vertex 64:0", "scenario info Alpen 1 --bogus"})
        EXPECT_EQ(RunTool(bad), 2) << bad;
}

// Each query prints one line in the order given. Segment queries at z -5000, at z 5000 and with
// extra numbers report segments 0, 39 and 20. The lamp query at (-1436,70,-1536) finds a lamp at
// (-1536,60,-1536), but the one at (-1536,70.5,-1536) finds none.
TEST(ScenarioCommand, QueriesRunInOrder) {
    TempDir dir(true);
    ASSERT_EQ(RunTool("scenario make Gerade --track line"), 0);
    std::string out;
    ASSERT_EQ(RunTool("scenario query Gerade 1 segment 0 0 -5000 segment 0 0 5000 segment 0 0 0 9999 150 "
                      "shadow 0 0 0 shadow -768 0 0 lamp -1436 70 -1536 lamp -1536 70.5 -1536 "
                      "light 0 1 0 1 0xFFFFFF",
                      &out),
              0);
    std::istringstream lines(out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line.substr(0, 34), "segment 0 dist 0.0000 frac 0.0000 ");
    std::getline(lines, line);
    EXPECT_EQ(line.substr(0, 11), "segment 39 ");
    std::getline(lines, line);
    EXPECT_EQ(line.substr(0, 11), "segment 20 ");
    const char* rest[] = {"shadow 1", "shadow 0", "lamp 1 -1536.0000 60.0000 -1536.0000",
                          "lamp 0 0.0000 0.0000 0.0000", "light 0xFFFFFF"};
    for (const char* expected : rest) {
        std::getline(lines, line);
        EXPECT_EQ(line, expected);
    }
    // Eight queries give exactly eight lines, with nothing after them.
    EXPECT_FALSE(std::getline(lines, line));
    // A segment query short of numbers, an unknown query and a light colour without its 0x prefix
    // give 2, while a scenario that does not exist gives 1.
    for (const char* bad : {"scenario query Gerade 1 segment 0 0", "scenario query Gerade 1 spin 1 2 3",
                            "scenario query Gerade 1 light 0 1 0 1 FFFFFF"})
        EXPECT_EQ(RunTool(bad), 2) << bad;
    EXPECT_EQ(RunTool("scenario query Nirgends 1 shadow 0 0 0"), 1);
}

} // namespace
