/*
 * Tests the tool's "demo build" and "demo tables" commands by running the tool as a child process
 * and checking what they write. One full build is checked file by file: textures, fonts, models,
 * sounds and the config files as the engine reads them. A packed build of stdstuff is read back
 * through the engine's file layer and the device set-up, and must match a loose build. The
 * manifest must be the same across repeated builds, folders, time zones and locales, and must
 * match the checked-in copy. Argument errors exit with 2, write failures with 1, and the sparse
 * table sources expand, round-trip and report their faults with file and line.
 */
#include "engine/Direct3DDevice.h"
#include "engine/GameFile.h"
#include "engine/shell/EngineConfig.h"
#include "engine/scenery/Weather.h"
#include "engine/shell/ShellGlobals.h"
#include "platform/AdapterInfo.h"
#include "platform/d3d8/headless/HeadlessConfig.h"
#include "tests/support/TempDir.h"
#include "tools/formats/StdStuffArt.h"
#include "tools/formats/StdStuffWriter.h"
#include "tools/formats/TgaFile.h"
#include "tests/support/ReadWholeFile.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// The lines of a that b does not hold, each behind prefix: a manifest mismatch names its files.
std::string LinesOnlyInOne(const std::string& a, const std::string& b, const char* prefix) {
    // b's lines go into a set so each line of a is looked up rather than scanned for. A line found
    // in b any number of times counts as shared, and the output keeps a's order.
    std::istringstream in(b);
    std::set<std::string> others;
    for (std::string line; std::getline(in, line);)
        others.insert(line);
    std::string out;
    std::istringstream lines(a);
    for (std::string line; std::getline(lines, line);)
        if (!others.count(line)) out += prefix + line + "\n";
    return out;
}

// Every file under a folder by its path with "/".
std::map<std::string, std::string> Files(const fs::path& root) {
    // Keys are relative paths in generic form, so the same file has the same key in both trees.
    // The map sorts them, so two trees compare with ==; folders themselves are not listed.
    std::map<std::string, std::string> files;
    for (const auto& e : fs::recursive_directory_iterator(root))
        if (e.is_regular_file())
            files[fs::relative(e.path(), root).generic_string()] = test_support::ReadWholeFile(e.path());
    return files;
}

// Fields parsed from the output of "ptx info". Fields the output does not supply stay zero or
// empty.
struct PtxInfo {
    unsigned width = 0, height = 0, levels = 0, average = 0;
    std::string format;
};

PtxInfo ReadPtxInfo(const std::string& gamePath) {
    std::string out;
    // The path goes in single quotes so the shell passes its backslashes through. EXPECT rather
    // than ASSERT because this helper returns a value.
    EXPECT_EQ(RunTool("ptx info '" + gamePath + "'", &out), 0) << gamePath;
    PtxInfo info;
    char format[32] = {};
    // sscanf stops at the first field that fails to match and leaves the rest untouched. %31s plus
    // the terminator fits the 32-byte buffer; average is hex with red in bits 16-23, green in 8-15
    // and blue in 0-7.
    std::sscanf(out.c_str(), "%ux%u levels %u format %31s average 0x%X", &info.width, &info.height,
                &info.levels, format, &info.average);
    info.format = format;
    return info;
}

TEST(DemoCommand, BuildWritesEveryGroupInItsFormats) {
    // Relative paths below resolve in this folder; the test changes into game and goes back to
    // dir.path() at its end.
    TempDir dir(true);
    std::string out;
    // The report has a "group <name> files" line per group and a total line.
    ASSERT_EQ(RunTool("demo build game", &out), 0);
    for (const char* group : {"config", "stdstuff", "clouds", "media", "dirs", "frontend"})
        EXPECT_NE(out.find(std::string("group ") + group + " files "), std::string::npos) << group;
    EXPECT_NE(out.find("\ntotal files "), std::string::npos);
    EXPECT_TRUE(fs::is_directory("game/ReplayRec"));
    EXPECT_TRUE(fs::is_directory("game/Replays"));
    // From here, the game-style paths and ReadConfigIni resolve against the built tree.
    fs::current_path("game");

    // Textures: size, levels and format; the clouds' means on their targets.
    struct Expected {
        std::string path;
        unsigned width, height, levels;
        const char* format;
    };
    std::vector<Expected> textures = {{"stdstuff\\Font1.PTX", 512, 32, 1, "A8R8G8B8"},
                                      {"stdstuff\\Font1_big.PTX", 256, 256, 1, "A8R8G8B8"},
                                      {"stdstuff\\MultiDummy.PTX", 256, 256, 1, "X1R5G5B5"},
                                      {"stdstuff\\wasserbump.PTX", 128, 128, 8, "A8R8G8B8"},
                                      {"stdstuff\\tachos\\tachokmh0.PTX", 128, 64, 1, "A8R8G8B8"},
                                      {"stdstuff\\tachos\\tachomph0.PTX", 128, 64, 1, "A8R8G8B8"}};
    // The numbered dials past index 0 are 128 x 128, unlike the two 128 x 64 dials at index 0; kmh
    // runs to 8 and mph to 6.
    for (int n = 1; n <= 8; ++n)
        textures.push_back(
            {"stdstuff\\tachos\\tachokmh" + std::to_string(n) + ".PTX", 128, 128, 1, "A8R8G8B8"});
    for (int n = 1; n <= 6; ++n)
        textures.push_back(
            {"stdstuff\\tachos\\tachomph" + std::to_string(n) + ".PTX", 128, 128, 1, "A8R8G8B8"});
    for (const Expected& e : textures) {
        const PtxInfo info = ReadPtxInfo(e.path);
        EXPECT_EQ(info.width, e.width) << e.path;
        EXPECT_EQ(info.height, e.height) << e.path;
        EXPECT_EQ(info.levels, e.levels) << e.path;
        EXPECT_EQ(info.format, e.format) << e.path;
    }
    // Cloud names have two digits, e.g. n = 7 opens "Clouds\Clouds07.PTX"; only the width is
    // checked, not the height.
    for (int n = 1; n <= 31; ++n) {
        char path[32];
        std::snprintf(path, sizeof path, "Clouds\\Clouds%02d.PTX", n);
        const PtxInfo info = ReadPtxInfo(path);
        EXPECT_EQ(info.width, 128u);
        EXPECT_EQ(info.levels, 8u) << path;
        EXPECT_EQ(info.format, "X1R5G5B5") << path;
        const int target[4][3] = {{150, 175, 205}, {50, 53, 62}, {18, 22, 38}, {135, 170, 215}};
        // Picks the target row: 7-9 gives 1, 13-24 gives 2, 25-31 gives 3, and 1-6 and 10-12 give
        // 0.
        const int look = (n >= 7 && n <= 9) ? 1 : (n >= 13 && n <= 24) ? 2 : n >= 25 ? 3 : 0;
        // c = 0, 1, 2 shifts by 16, 8, 0 for red, green and blue. For cloud 30 (row 3), blue must
        // lie within 8 of 215.
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(int((info.average >> (16 - 8 * c)) & 0xFF), target[look][c], 8)
                << path << " channel " << c;
        // What only a day's weather may pick is a day sky: light, and blue rather than red (no dusk). The
        // pictures a night may pick too are dark (DemoScenario.EveryCloudPictureSuitsTheWeathersThatPickIt).
        if ((CloudAllowed(n, 0) || CloudAllowed(n, 1)) && !CloudAllowed(n, 2)) {
            // >> binds tighter than &, so this is (average >> 16) & 0xFF.
            const int red = int(info.average >> 16 & 0xFF), blue = int(info.average & 0xFF);
            EXPECT_GT(blue, red) << path;
            EXPECT_GT(blue, 100) << path;
        }
    }

    // The big font: 62 glyphs on its three rows; ink where the cockpit, the display and the countdown sample.
    ASSERT_EQ(RunTool("font measure", &out), 0);
    std::istringstream lines(out);
    int glyphs = 0;
    // Each output line describes one glyph, so counting lines counts glyphs.
    for (std::string line; std::getline(lines, line); ++glyphs) {
        char c;
        int x, y, w, h;
        ASSERT_EQ(std::sscanf(line.c_str(), "%c %d %d %d %d", &c, &x, &y, &w, &h), 5) << line;
        EXPECT_TRUE(y == 92 || y == 106 || y == 120) << line;
        EXPECT_GT(w, 0) << line;
    }
    EXPECT_EQ(glyphs, 62);
    RgbaImage atlas;
    ASSERT_TRUE(ReadTgaFile("stdstuff/font1_big_.tga", &atlas, nullptr));
    // True if any pixel in the half-open rectangle has alpha (the top byte) of at least 16.
    const auto inked = [&](int left, int top, int right, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                if ((atlas.at(x, y) >> 24) >= 16) return true;
        return false;
    };
    // Ten digit cells per row: countdown cells are 24 wide in rows 2-26, cockpit cells 23 wide in
    // rows 35-66. For d = 9 they span x 216-239 and 207-229.
    for (int d = 0; d < 10; ++d) {
        EXPECT_TRUE(inked(24 * d, 2, 24 * d + 24, 27)) << "countdown " << d;
        EXPECT_TRUE(inked(23 * d, 35, 23 * d + 23, 67)) << "cockpit " << d;
    }
    EXPECT_EQ(atlas.at(70, 143) >> 24, 0xFFu);  // header bar
    EXPECT_EQ(atlas.at(143, 167) >> 24, 0xFFu); // damage marker
    EXPECT_TRUE(inked(128, 182, 256, 198));     // damage bar background
    const uint32_t low = atlas.at(140, 206), high = atlas.at(233, 206);
    EXPECT_GT((low >> 8) & 0xFF, (low >> 16) & 0xFF);   // green without damage
    EXPECT_GT((high >> 16) & 0xFF, (high >> 8) & 0xFF); // red at full damage

    // Lettering and plate fonts measure into their 37 and 59 glyphs; plates are 256 x 64.
    RgbaImage image;
    int bits = 0;
    // bits receives the file's bit depth.
    ASSERT_TRUE(ReadTgaFile("stdstuff/bezfont.tga", &image, &bits));
    EXPECT_EQ(bits, 32);
    EXPECT_EQ(image.width, 512);
    // The bottom-left pixel must be fully transparent.
    EXPECT_EQ(image.at(0, image.height - 1) >> 24, 0u);
    EXPECT_EQ(MeasureGlyphColumns(image, 40, true).size(), 37u);
    const std::string plateFont = test_support::ReadWholeFile("stdstuff/platefont1.tga");
    // An 18-byte TGA header plus 32768 bytes of pixels; byte 2 is the TGA image type.
    ASSERT_EQ(plateFont.size(), 18u + 32768u);
    EXPECT_EQ(plateFont[2], 3); // grey
    for (int style = 1; style <= 12; ++style) {
        char path[40];
        std::snprintf(path, sizeof path, "stdstuff/plate%02d.tga", style);
        ASSERT_TRUE(ReadTgaFile(path, &image, &bits)) << path;
        // Width, height and bits are packed into one number so a mismatch fails once with all
        // three shown; 256 * 1000 + 64 + 32 = 256096.
        EXPECT_EQ(image.width * 1000 + image.height + bits, 256 * 1000 + 64 + 32) << path;
    }

    // Models load with no slot of -1.
    for (const char* model : {"stdstuff\\Pfeil1.mox", "stdstuff\\idealobp.mox"}) {
        ASSERT_EQ(RunTool(std::string("mox info --folder stdstuff '") + model + "'", &out), 0) << model;
        // rfind(x, 0) == 0 is a starts-with test.
        EXPECT_EQ(out.rfind("slot ", 0), 0u) << out;
        EXPECT_EQ(out.find("slot -1"), std::string::npos) << out;
    }

    // Front-end fonts: 224 glyphs (Windows-1252), wide W, narrow I, the blank 3/2 of "i" and wide enough to
    // part words (a quarter of the cell's height), every glyph's ink after an empty first column (the
    // letters' gap).
    for (const char* font : {"FrontEnd/Fonts/big.tga", "FrontEnd/Fonts/small.tga"}) {
        ASSERT_EQ(RunTool(std::string("font info ") + font, &out), 0) << font;
        unsigned count = 0, cellWidth = 0, cellHeight = 0;
        // The first line gives the glyph count and cell size. Cells are stacked one per glyph, so
        // the image is one cell wide and 224 cells high.
        ASSERT_EQ(std::sscanf(out.c_str(), "glyphs %u cell %ux%u", &count, &cellWidth, &cellHeight), 3);
        EXPECT_EQ(count, 224u);
        ASSERT_TRUE(ReadTgaFile(font, &image, nullptr));
        EXPECT_EQ(cellWidth, unsigned(image.width));
        EXPECT_EQ(cellHeight * 224, unsigned(image.height));
        std::map<int, unsigned> widths;
        std::istringstream letters(out);
        std::string line;
        // Skips the header line; after it, lines that do not parse as "code width w" are ignored.
        std::getline(letters, line);
        while (std::getline(letters, line)) {
            unsigned code = 0, width = 0;
            if (std::sscanf(line.c_str(), "%u width %u", &code, &width) == 2) widths[int(code)] = width;
        }
        // operator[] yields 0 for a code the output never listed, so a missing glyph fails these
        // checks.
        EXPECT_GT(widths['W'], widths['I']) << font;
        EXPECT_GT(widths['I'], 0u) << font;
        // Integer division: an "i" 4 wide needs a space of 6, one 5 wide a space of 7.
        EXPECT_EQ(widths[' '], widths['i'] * 3 / 2) << font;
        // With a cell 24 high, the space must be at least 6 wide.
        EXPECT_GE(widths[' '] * 4, cellHeight) << font;
        int inkedFirstColumn = 0;
        // Counts rows whose first column has any alpha; every row must have none.
        for (int32_t row = 0; row < image.height; ++row)
            inkedFirstColumn += (image.at(0, row) >> 24) != 0;
        EXPECT_EQ(inkedFirstColumn, 0) << font;
    }

    // Front-end sounds and logo.
    for (const char* sound : {"click", "ok", "back"}) {
        ASSERT_EQ(RunTool(std::string("wav info FrontEnd/Sounds/") + sound + ".wav", &out), 0) << sound;
        EXPECT_NE(out.find("channels 1 rate 22050"), std::string::npos) << out;
        EXPECT_NE(out.find("bits 16"), std::string::npos) << out;
    }
    ASSERT_EQ(RunTool("tex info FrontEnd/Bitmaps/logo.tga", &out), 0);
    EXPECT_EQ(out.rfind("image 256x64", 0), 0u) << out;

    // Config.ini: the OpenGL adapter opens an 800 x 600 window, another adapter keeps the defaults.
    SetDefaultAdapterIdentifier(kOpenGlAdapterVendor, kOpenGlAdapterDevice);
    g_Config = EngineConfig{};
    ReadConfigIni();
    EXPECT_EQ(g_Config.Windowed, 1);
    EXPECT_EQ(g_Config.Xres, 800);
    EXPECT_EQ(g_Config.Yres, 600);
    EXPECT_EQ(g_Config.PlayVideos, 1); // the intro and the loading video play
    // Any other identifier must keep the default of a full-screen display.
    SetDefaultAdapterIdentifier(0x10de, 0x0fc6);
    g_Config = EngineConfig{};
    ReadConfigIni();
    EXPECT_EQ(g_Config.Windowed, 0);
    // Restores the identifier so later tests see the default adapter.
    ResetDefaultAdapterIdentifier();
    // The files use CRLF line endings.
    EXPECT_NE(test_support::ReadWholeFile("Config.ini").find("DeviceID=0x44520001\r\n"), std::string::npos);
    EXPECT_NE(
        test_support::ReadWholeFile("SampleVolumes.ini").find("[Volumes]\r\nKollAutoLandschaft=100\r\n"),
        std::string::npos);
    fs::current_path(dir.path());
}

TEST(DemoCommand, PackedStdStuffReadsLikeTheLooseFiles) {
    TempDir dir(true);
    // The same group is built twice, loose and packed, so the packed files can be checked against
    // the loose ones.
    ASSERT_EQ(RunTool("demo build loose --only stdstuff"), 0);
    ASSERT_EQ(RunTool("demo build packed --only stdstuff --pack"), 0);
    const auto loose = Files("loose"), packed = Files("packed");
    EXPECT_EQ(packed.size(), 3u); // the two archives and the manifest
    EXPECT_TRUE(packed.count("stdstuff/stdstuff.VDR"));
    EXPECT_TRUE(packed.count("stdstuff/tachos/tachos.VDR"));
    fs::current_path("packed");
    // Every file through the engine's file layer (what "cat" prints), one of them through "cat" itself.
    for (const auto& [path, bytes] : loose) {
        // The manifest is not game data and is not in the archives.
        if (path == "MANIFEST.txt") continue;
        std::string game = path;
        // Game paths use backslashes.
        std::replace(game.begin(), game.end(), '/', '\\');
        GameFile* file = OpenGameFile(game.c_str());
        ASSERT_NE(file, nullptr) << path;
        EXPECT_EQ(file->inMemory, 1) << path;
        // One byte more than expected: a file longer than its loose copy would fill that byte and
        // fail the comparison. The read's count then trims the buffer.
        std::string read(bytes.size() + 1, '\0');
        read.resize(StreamRead(read.data(), static_cast<uint32_t>(read.size()), file));
        StreamClose(file);
        // EXPECT_TRUE on == keeps binary contents out of the failure message.
        EXPECT_TRUE(read == bytes) << path;
    }
    std::string out;
    ASSERT_EQ(RunTool("cat 'stdstuff\\tachos\\tachomph3.PTX'", &out), 0);
    EXPECT_TRUE(out == loose.at("stdstuff/tachos/tachomph3.PTX"));
    // The device set-up finds every standard texture in the archive.
    ResetHeadlessConfiguration();
    g_Config = EngineConfig{};
    g_Config.Xres = 640;
    g_Config.Yres = 480;
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = "DemoPackTestWindow";
    // RegisterClass returns 0 on failure.
    ASSERT_NE(RegisterClass(&wc), 0);
    g_MainWindow = CreateWindowEx(0, "DemoPackTestWindow", "Game", WS_POPUP, 0, 0, 640, 480, nullptr, nullptr,
                                  GetModuleHandle(nullptr), nullptr);
    ASSERT_TRUE(InitDirect3D());
    for (IDirect3DTexture8* texture : {g_TexFont1, g_TexFont1Big, g_TexArrows, g_TexNeedles, g_TexRangeFog,
                                       g_TexWhite, g_TexSkid, g_TexParticle, g_TexCarShadow})
        EXPECT_NE(texture, nullptr);
    // The sky reads the panorama as "StdStuff\envmap.tga": the archive answers that spelling too.
    GameFile* panorama = OpenGameFile("StdStuff\\envmap.tga");
    ASSERT_NE(panorama, nullptr);
    EXPECT_EQ(panorama->inMemory, 1);
    StreamClose(panorama);
    // Teardown runs in reverse order, and the global handle is cleared so no later test sees a
    // destroyed window.
    ShutdownDirect3D();
    DestroyWindow(g_MainWindow);
    UnregisterClass("DemoPackTestWindow", nullptr);
    g_MainWindow = nullptr;
    fs::current_path(dir.path());
    // A build without --pack takes the archives away again.
    ASSERT_EQ(RunTool("demo build packed --only stdstuff"), 0);
    // The tree must equal the loose build exactly, so the archives are gone and the loose files
    // are back.
    EXPECT_EQ(Files("packed"), loose);
}

TEST(DemoCommand, TwoBuildsGiveTheExpectedManifest) {
    TempDir dir(true);
    fs::create_directories("elsewhere");
    // Build output is discarded; only the manifests matter here.
    ASSERT_EQ(RunTool("demo build one > /dev/null"), 0);
    // Builds into two twice, the second time from another folder with a different time zone and
    // locale. The manifest must depend on none of these, nor on a build already present.
    ASSERT_EQ(
        RunTool(
            "demo build ../two > /dev/null; cd elsewhere && TZ=Asia/Tokyo LC_ALL=C.UTF-8 LANG=de_DE.UTF-8 " +
            std::string(DRAVO_TOOL_PATH) + " demo build ../two"),
        0);
    const std::string one = test_support::ReadWholeFile("one/MANIFEST.txt"),
                      two = test_support::ReadWholeFile("two/MANIFEST.txt");
    EXPECT_FALSE(one.empty());
    EXPECT_EQ(one, two);
    const std::string expected =
        test_support::ReadWholeFile(fs::path(DRAVO_SOURCE_DIR) / "demo" / "manifest.expected");
    // On a mismatch, prints only the lines that differ rather than both whole manifests.
    EXPECT_TRUE(one == expected) << "the generated content changed: update demo/manifest.expected from a "
                                    "build's MANIFEST.txt; lines that differ:\n"
                                 << LinesOnlyInOne(one, expected, "built    ")
                                 << LinesOnlyInOne(expected, one, "expected ");
    // Every file but the manifest is listed, sorted.
    const auto files = Files("one");
    size_t lines = 0;
    std::string previous;
    std::istringstream in(one);
    // Each line starts with a path up to the first space. Strictly increasing paths mean sorted
    // with no duplicates.
    for (std::string line; std::getline(in, line); ++lines) {
        const std::string path = line.substr(0, line.find(' '));
        EXPECT_LT(previous, path);
        EXPECT_TRUE(files.count(path)) << path;
        previous = path;
    }
    // The +1 is the manifest itself, which does not list itself.
    EXPECT_EQ(lines + 1, files.size());
}

TEST(DemoCommand, ArgumentsGroupsAndFailures) {
    TempDir dir(true);
    // A plain file named "blocked" makes building into it or beneath it fail.
    dir.write("blocked", "a file, not a folder");
    std::string out;
    ASSERT_EQ(RunTool("demo build game --only config", &out), 0);
    // The group's byte count and the total both equal the sizes of the two config files added
    // together.
    EXPECT_EQ(out,
              "group config files 2 bytes " +
                  std::to_string(fs::file_size("game/Config.ini") + fs::file_size("game/SampleVolumes.ini")) +
                  "\ntotal files 2 bytes " +
                  std::to_string(fs::file_size("game/Config.ini") + fs::file_size("game/SampleVolumes.ini")) +
                  "\n");
    const auto files = Files("game");
    // The two config files plus the manifest.
    EXPECT_EQ(files.size(), 3u);
    EXPECT_TRUE(files.count("MANIFEST.txt"));
    struct Case {
        const char* args;
        int status;
    };
    // Usage errors, including an empty name after a trailing comma, exit with 2; a folder that
    // cannot be written exits with 1.
    const Case cases[] = {
        {"demo", 2},
        {"demo build", 2},
        {"demo build game --only nosuch", 2},
        {"demo build game --only config,", 2},
        {"demo build game --variants move", 2},
        {"demo build game extra", 2},
        {"demo build game --bogus", 2},
        {"demo build blocked/game --only config", 1},
        {"demo build blocked --only config", 1},
        {"demo build game --only config,dirs --variants link", 0},
        {"demo tables", 2},
        {"demo tables out.nds", 2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(RunTool(std::string(c.args) + " 2>/dev/null", &out), c.status) << c.args;
}

// A table source whose Data blocks list only some rows: Name has rows 0, 3 and 7, Number has rows
// 0 and 2.
const char* const kSparse = R"(NDDataSet Sparse
{
  StandardUID( 5, 1, 1 );
  Autoupdate( false );
  NDTabelle Names
  {
    ID( 5 );
    IsConstant( false );
      Spalte Name
      {
        ID( 1 );
        Userdefined( 0 );
        Source_MDB( "" );
        Source_Table( "" );
        Source_Column( "" );
        Source_IndexColumn( "" );
        Data
        {
          0, "Name",
          3, "three",  // a comment
          7, "seven"
        }
      }
      Spalte Number
      {
        ID( 2 );
        Userdefined( 0 );
        Source_MDB( "" );
        Source_Table( "" );
        Source_Column( "" );
        Source_IndexColumn( "" );
        Groesse( 4 );
        Data
        {
          0, 10,
          2, 12
        }
      }
  }
}
)";

TEST(DemoCommand, TablesExpandSparseSources) {
    TempDir dir(true);
    dir.write("a.tbl", kSparse);
    ASSERT_EQ(RunTool("demo tables out.nds a.tbl --text full.txt"), 0);
    const std::string full = dir.read("full.txt");
    // Missing rows come out filled, text as "" and numbers as 0, and each column's last row has no
    // trailing comma.
    for (const char* line : {"Groesse( 2 );", "Groesse( 8 );", "0, \"Name\",", "1, \"\",", "2, \"\",",
                             "3, \"three\",", "4, \"\",", "6, \"\",", "7, \"seven\"\n", "1, 0,", "3, 0\n"})
        EXPECT_NE(full.find(line), std::string::npos) << line;
    // The dump of the result builds back into the same bytes.
    std::string dump;
    ASSERT_EQ(RunTool("ndds dump out.nds", &dump), 0);
    dir.write("dump.txt", dump);
    ASSERT_EQ(RunTool("ndds build dump.txt again.nds"), 0);
    // Rebuilding the dump must reproduce out.nds byte for byte.
    EXPECT_EQ(dir.read("again.nds"), dir.read("out.nds"));
    EXPECT_NE(dump.find("7, \"seven\""), std::string::npos);
    // A second source with the same table id, rows out of order, a missing row 0.
    dir.write("b.tbl", kSparse);
    std::string bad = kSparse;
    // Ten characters, exactly `3, "three"`. Row 9 now comes before row 7, so the rows are out of
    // order.
    bad.replace(bad.find("3, \"three\""), 10, "9, \"nine\"");
    dir.write("c.tbl", bad);
    std::string noRow0 = kSparse;
    // Six characters, exactly "0, 10,". Number then starts at row 1, so its row 0 is missing.
    noRow0.replace(noRow0.find("0, 10,"), 6, "1, 10,");
    dir.write("d.tbl", noRow0);
    const std::pair<const char*, const char*> failures[] = {
        {"a.tbl b.tbl", "b.tbl:5: table id 5 already given at a.tbl:5"},
        {"c.tbl", "c.tbl:21: row 7 does not follow row 9"},
        {"d.tbl", "d.tbl:24: row 0 is missing"},
    };
    for (const auto& [sources, message] : failures) {
        EXPECT_EQ(RunTool(std::string("demo tables x.nds ") + sources + " 2> err.txt"), 1) << sources;
        // The error must start with the message; anything after it is not checked.
        EXPECT_EQ(dir.read("err.txt").rfind(message, 0), 0u) << dir.read("err.txt");
    }
}

} // namespace
