// The options, controller and music menus of demo/frontend and the text, music and controller tables of
// demo/data, run in a small project made around them: a header with the shared fonts, sounds and scripts,
// a main menu whose one button opens the menu under test, and a data set of the menus' tables with the
// option table and the choice names they show.
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "platform/CodePage1252.h"
#include "tests/support/TempDir.h"
#include "tests/support/ReadWholeFile.h"
#include "tools/formats/SoundFileWriter.h"
#include "tools/formats/TgaFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kSources = fs::path(DRAVO_SOURCE_DIR) / "demo";

// One table of sparse rows: {table, column, row, value as written}.
struct Cell {
    int table, column, row;
    std::string value;
};

// The option table as the game ships it, the choice names, and the engine's mailbox rows the menus use.
const std::vector<Cell> kFixtureCells = {
    {3, 1, 0, "0"},          {3, 1, 10, "0"},          {3, 1, 14, "0"},        {3, 1, 15, "0"},
    {64, 1, 0, "0"},         {64, 1, 1, "1"},          {64, 1, 2, "1"},        {64, 1, 4, "90"},
    {64, 1, 5, "1"},         {64, 1, 6, "1"},          {64, 1, 7, "2"},        {64, 1, 8, "2"},
    {64, 1, 11, "1"},        {64, 1, 12, "2"},         {64, 1, 13, "80"},      {64, 1, 14, "60"},
    {64, 1, 15, "80"},       {64, 1, 20, "2"},         {64, 1, 21, "2"},       {64, 2, 0, "0"},
    {64, 2, 1, "50"},        {202, 2, 0, "\"\""},      {202, 2, 1, "\"OFF\""}, {202, 2, 2, "\"ON\""},
    {202, 3, 0, "\"\""},     {202, 3, 1, "\"KM/H\""},  {202, 3, 2, "\"MPH\""}, {202, 4, 0, "\"\""},
    {202, 4, 1, "\"AUTO\""}, {202, 4, 2, "\"MANUAL\""}};
// The selected port's rumble option and the cells the options menu reaches it through.
const std::vector<Cell> kRumbleCells = {{64, 3, 0, "0"},
                                        {64, 3, 1, "2"},
                                        {240, 1, 0, "0"},
                                        {240, 1, 2, "0"},
                                        {240, 2, 0, "\"\""},
                                        {240, 2, 2, "\"[64:3:[64:1:1]]\""},
                                        {240, 2, 3, "\"[202:2:[64:3:[64:1:1]]]\""}};

// What the player's own file keeps beside the options (table 241, as shipped), and the main menu's footer
// with the text and code behind it.
const std::vector<Cell> kKeptCells = {{241, 1, 0, "0"},    {241, 1, 4, "0"},    {241, 2, 0, "\"\""},
                                      {241, 2, 2, "\"\""}, {241, 3, 0, "\"\""}, {241, 3, 6, "\"\""},
                                      {241, 4, 0, "0"},    {241, 4, 1, "2"},    {200, 4, 0, "\"\""},
                                      {200, 4, 1, "\"\""}, {200, 4, 6, "\"\""}, {200, 4, 7, "0"},
                                      {200, 4, 8, "\"\""}, {200, 4, 9, "\"\""}};

// The mailbox's text of why the bindings were not written, which the footer's controls line shows.
const std::vector<Cell> kBindingsNotSavedCells = {{3, 2, 0, "\"\""}, {3, 2, 5, "\"\""}};

std::string SparseTables(const std::vector<Cell>& cells) {
    std::map<int, std::map<int, std::vector<const Cell*>>> tables;
    for (const Cell& c : cells)
        tables[c.table][c.column].push_back(&c);
    std::string text = "NDDataSet Fixture\n{\n  StandardUID( 100, 1, 0 );\n  Autoupdate( false );\n";
    for (const auto& [table, columns] : tables) {
        text += "  NDTabelle T" + std::to_string(table) + "\n  {\n    ID( " + std::to_string(table) +
                " );\n    IsConstant( false );\n";
        for (const auto& [column, rows] : columns) {
            text += "      Spalte C" + std::to_string(column) + "\n      {\n        ID( " +
                    std::to_string(column) + " );\n        Data\n        {\n";
            for (size_t i = 0; i < rows.size(); ++i)
                text += "          " + std::to_string(rows[i]->row) + ", " + rows[i]->value +
                        (i + 1 < rows.size() ? ",\n" : "\n");
            text += "        }\n      }\n";
        }
        text += "  }\n";
    }
    return text + "}\n";
}

// A small project around the options, controls and music menus and the scripts that keep the player's
// settings: the shared resources and scripts (the controls' BACK as it goes when the players' menu did not
// open them), and a main menu whose button opens `dialog`; its opening runs `mainInit` too.
std::string MenuProjectText(const std::string& dialog, const std::string& mainInit) {
    std::string body, hierarchy;
    std::vector<fs::path> fragments;
    for (const char* name : {"controls.qvt", "music.qvt", "options.qvt", "150_kept.qvt"})
        fragments.push_back(kSources / "frontend" / name);
    for (const fs::path& path : fragments) {
        const std::string text = test_support::ReadWholeFile(path);
        const size_t split = text.find("\n@hierarchy\n");
        body += text.substr(0, split == std::string::npos ? text.size() : split + 1);
        if (split != std::string::npos) hierarchy += text.substr(split + 12);
    }
    return "Project Dravosprint\n{\n"
           "  DatensetPfad(\"demo.nds\"); stdTable(100:1:0); StartDialog(100::D_Main);\n"
           "  EnableLogging(false); EnableDebugKeys(false); EnableMouse(true);\n"
           "  MapEvent((2,1,2),(4,1,2)); MapEvent((2,11,1),(4,11,1)); MapEvent((2,12,1),(4,12,1));\n"
           "  Font 1::F_Big { Pfad(\"Fonts\\\\big.tga\"); }\n"
           "  Font 2::F_Small { Pfad(\"Fonts\\\\small.tga\"); }\n"
           "  Sound 3::R_Click { Pfad(\"Sounds\\\\click.wav\"); }\n"
           "  Sound 4::R_Ok { Pfad(\"Sounds\\\\ok.wav\"); }\n"
           "  Sound 5::R_Back { Pfad(\"Sounds\\\\back.wav\"); }\n"
           "  Bitmap 6::B_Logo { Pfad(\"Bitmaps\\\\logo.tga\"); }\n"
           "  Script 10::S_FocusIn { caller.Farbe(255,210,0); 3::R_Click.Play(); }\n"
           "  Script 11::S_FocusOut { caller.Farbe(255,255,255); }\n"
           "  Script 12::S_ToMain { 5::R_Back.Play(); ChangeDialog(100::D_Main); }\n"
           "  Script 20003::S_Modes_ControlsBack { 5::R_Back.Play(); ChangeDialog(100::D_Main); }\n"
           "  Script 13::S_MainInit { SetzeFokus(101::E_Main_Go, 1); " +
           mainInit +
           " }\n"
           "  Script 14::S_Go { ChangeDialog(" +
           dialog +
           "); }\n"
           "  Dialog 100::D_Main { Position(104,0,0); Groesse(640,480,0);\n"
           "    Event 102::E_Main_Init { Launch( 13::S_MainInit ); EventID(1,17,0); } }\n"
           "  Text 101::E_Main_Go { Position(184,64,0); Groesse(200,20,0); String(\"GO\"); "
           "Font(2::F_Small);\n"
           "    Tabstop(true); Event 103::E_Main_Ok { Launch( 14::S_Go ); EventID(4,1,2); } }\n" +
           body + "  Hierarchie\n  {\n    100::D_Main\n    :101::E_Main_Go\n" + hierarchy +
           "  }\n  RessourceHierarchie { 1::F_Big 2::F_Small 3::R_Click 4::R_Ok 5::R_Back 6::B_Logo }\n}\n";
}

// The game folder with the media and music groups, the data set and the project opening `dialog`.
struct MenuFolder {
    TempDir dir{true};
    explicit MenuFolder(const std::string& dialog, const std::string& mainInit = "") {
        EXPECT_EQ(RunTool("demo build game --only media,music > /dev/null"), 0);
        fs::current_path("game");
        std::vector<Cell> cells = kFixtureCells;
        cells.insert(cells.end(), kRumbleCells.begin(), kRumbleCells.end());
        cells.insert(cells.end(), kKeptCells.begin(), kKeptCells.end());
        cells.insert(cells.end(), kBindingsNotSavedCells.begin(), kBindingsNotSavedCells.end());
        std::ofstream("fixture.tbl") << SparseTables(cells);
        EXPECT_EQ(RunTool("demo tables FrontEnd/demo.nds fixture.tbl '" +
                          (kSources / "data/texts.tbl").string() + "' '" +
                          (kSources / "data/music_controls.tbl").string() + "'"),
                  0);
        std::ofstream("FrontEnd/test.qvx") << MenuProjectText(dialog, mainInit);
    }
};

// Key presses and releases from frame 8 on (the ports exist from the fifth frame); each key takes two
// frames, and so does an empty entry, which presses nothing. Returns the frame after the last release.
uint32_t Keys(const std::vector<std::string>& keys, std::string* input, uint32_t frame = 8) {
    for (const std::string& key : keys) {
        if (key.empty()) {
            frame += 2;
            continue;
        }
        *input += std::to_string(frame) + " key down " + key + "\n";
        *input += std::to_string(frame + 1) + " key up " + key + "\n";
        frame += 2;
    }
    return frame;
}

std::vector<std::string> Repeat(const std::string& key, int n) {
    return std::vector<std::string>(size_t(n), key);
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Runs the project with the keys; returns fe run's report, the cells in *cells.
std::string RunMenu(const std::vector<std::string>& keys, NVQ::CF_NDDataSet* cells,
                    const std::string& extra = "") {
    std::string input;
    const uint32_t end = Keys(keys, &input);
    std::ofstream("input.txt") << input;
    std::string out;
    EXPECT_EQ(RunTool("fe run FrontEnd/test.qvx --frames " + std::to_string(end + 2) +
                          " --input input.txt --cells cells.txt " + extra,
                      &out),
              0);
    EXPECT_EQ(RunTool("ndds build cells.txt cells.nds"), 0);
    EXPECT_TRUE(cells->ClearAndLoad("cells.nds"));
    return out;
}

long MenuCellLong(NVQ::CF_NDDataSet& ds, int table, int column, int row) {
    return ds.GetCellAt(table, column, row).GetLong();
}

std::string MenuCellText(NVQ::CF_NDDataSet& ds, int table, int column, int row) {
    return ds.GetCellText(CellAddress(table, column, row));
}

// The engine commands of fe run's report, each followed by a blank.
std::string EngineCommands(const std::string& out) {
    std::string engine;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("engine ", 0) == 0) engine += line.substr(line.find(' ', 7) + 1) + " ";
    return engine;
}

// The files of the play list (table 84, column 6), in its order.
std::vector<std::string> PlayListFiles(NVQ::CF_NDDataSet& ds) {
    std::vector<std::string> files;
    const int32_t last = ds.GetTable(CellAddress(84, 0, 0)).GetColumn(1).GetLastRowIndex();
    for (int32_t row = 1; row <= last; ++row)
        files.push_back(MenuCellText(ds, 84, 6, row));
    return files;
}

// A short tone (16-bit mono at 22050 Hz) as a song of the folder "MyMusic".
void WriteSong(const std::string& path) {
    fs::create_directories(fs::path(path).parent_path());
    ASSERT_TRUE(WriteSoundFile(path, WavBytes(SineSamples(2205, 440.0, 8000))));
}

size_t CountOf(const std::string& text, const std::string& part) {
    size_t n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

} // namespace

// The in-race labels and scoring messages use only what the big font draws; the menus' labels are among
// the menu strings; the music and controller tables have the rows the engine and the menus use.
TEST(DemoMenus, TextMusicAndControllerTables) {
    TempDir dir(true);
    ASSERT_EQ(RunTool("demo tables t.nds '" + (kSources / "data/texts.tbl").string() + "' '" +
                      (kSources / "data/music_controls.tbl").string() + "'"),
              0);
    NVQ::CF_NDDataSet ds;
    ASSERT_TRUE(ds.ClearAndLoad("t.nds"));
    EXPECT_EQ(ds.GetTable(CellAddress(100, 0, 0)).GetColumn(1).GetLastRowIndex(), 967);
    std::vector<int> display{967};
    for (int row = 542; row <= 568; ++row)
        display.push_back(row);
    for (int row : display) {
        const std::string text = MenuCellText(ds, 100, 1, row);
        EXPECT_FALSE(text.empty()) << row;
        for (char c : text)
            EXPECT_TRUE(c == ' ' || (c >= '!' && c <= '^')) << row << " \"" << text << "\"";
    }
    const std::map<int, std::string> rows = {
        {542, "LAP"},     {552, "SPEED"},      {553, "OUCH"},      {562, " OVERTAKEN"},    {568, "FOUL!"},
        {967, "RECORD!"}, {102, "STEER LEFT"}, {114, "LOOK BACK"}, {120, "ALREADY IN USE"}};
    for (const auto& [row, text] : rows)
        EXPECT_EQ(MenuCellText(ds, 100, 1, row), text) << row;
    // Every label the three menus write is one of the menu strings.
    std::map<std::string, int> strings;
    for (int row = 1; row <= 199; ++row)
        strings[MenuCellText(ds, 100, 1, row)] = row;
    for (const char* file : {"options.qvt", "controls.qvt", "music.qvt"}) {
        const std::string text = test_support::ReadWholeFile(kSources / "frontend" / file);
        for (size_t at = text.find("String(\""); at != std::string::npos;
             at = text.find("String(\"", at + 1)) {
            const std::string label = text.substr(at + 8, text.find('"', at + 8) - at - 8);
            EXPECT_TRUE(strings.count(label)) << file << ": " << label;
        }
    }
    // The controller menu's action rows name the actions in the order of the input actions.
    const std::string controls = test_support::ReadWholeFile(kSources / "frontend/controls.qvt");
    for (int action = 0; action < 13; ++action) {
        const std::string element = "::E_Controls_Action" + std::to_string(action + 1) + " {";
        const size_t at = controls.find(element);
        ASSERT_NE(at, std::string::npos) << element;
        const size_t label = controls.find("String(\"", at) + 8;
        EXPECT_EQ(controls.substr(label, controls.find('"', label) - label),
                  MenuCellText(ds, 100, 1, 102 + action));
    }
    // The play list holds the two demo songs, fixed; the database only its header; table 101 rows 0..17.
    for (int row : {1, 2}) {
        EXPECT_EQ(MenuCellLong(ds, 84, 1, row), row == 1 ? 1 : 65537);
        EXPECT_EQ(MenuCellLong(ds, 84, 2, row), 1);
        EXPECT_EQ(MenuCellLong(ds, 84, 5, row), 0);
    }
    EXPECT_EQ(MenuCellText(ds, 84, 6, 2), "MyMusic\\Demo\\DEMO2.WAV");
    for (int column = 1; column <= 6; ++column)
        EXPECT_EQ(ds.GetTable(CellAddress(85, 0, 0)).GetColumn(column).GetLastRowIndex(), 0) << column;
    for (int column : {1, 2})
        EXPECT_EQ(ds.GetTable(CellAddress(101, 0, 0)).GetColumn(column).GetLastRowIndex(), 17) << column;
}

// Options: toggles swap off and on (or the two choices) on left, right and confirm; value rows step and
// stop at their ends; the volumes are applied at each step, the rumble at its switch; BACK returns to the
// main menu.
TEST(DemoMenus, OptionsToggleAndClamp) {
    MenuFolder folder("5000::D_Options");
    const std::vector<std::string> keys =
        std::vector<std::string>{"VK_RETURN"} + Repeat("VK_RIGHT", 3) + // effects 80 -> 100
        std::vector<std::string>{"VK_DOWN"} + Repeat("VK_LEFT", 7) +    // music 60 -> 0
        std::vector<std::string>{"VK_DOWN", "VK_RIGHT",  "VK_DOWN", "VK_RIGHT", "VK_DOWN", "VK_RIGHT",
                                 "VK_DOWN", "VK_RETURN", "VK_DOWN", "VK_LEFT",  "VK_DOWN", "VK_RIGHT",
                                 "VK_DOWN", "VK_RIGHT",  "VK_DOWN", "VK_RIGHT", "VK_DOWN"} +
        Repeat("VK_RIGHT", 6) + std::vector<std::string>{"VK_DOWN"} +
        Repeat("VK_LEFT", 7) +                                                   // 50 -> 100, 90 -> 40
        std::vector<std::string>{"VK_DOWN", "VK_RIGHT", "VK_DOWN", "VK_RETURN"}; // rumble off, BACK
    NVQ::CF_NDDataSet cells;
    const std::string out = RunMenu(keys, &cells);
    EXPECT_NE(out.find("dialogs 100::D_Main\n"), std::string::npos) << out;
    EXPECT_EQ(CountOf(out, " SoundVolume\n"), 10u) << out;
    // The selected port's rumble, switched off; "Rumble" follows the switch.
    EXPECT_EQ(MenuCellLong(cells, 64, 3, 1), 1);
    EXPECT_EQ(MenuCellText(cells, 240, 2, 3), "OFF");
    EXPECT_EQ(CountOf(out, " Rumble\n"), 1u) << out;
    struct Case {
        const char* row;
        int column, cell;
        long value;
        const char* shown; // the text the row shows, from table 100 column 2 (none for the numbers)
        int shownRow;
    };
    for (const Case& c : {Case{"effects", 1, 13, 100, nullptr, 0}, Case{"music", 1, 14, 0, nullptr, 0},
                          Case{"speed unit", 1, 2, 2, "MPH", 1}, Case{"gears", 1, 11, 2, "MANUAL", 2},
                          Case{"abs", 1, 7, 1, "OFF", 3}, Case{"tc", 1, 8, 1, "OFF", 4},
                          Case{"radar", 1, 12, 1, "OFF", 5}, Case{"mirror", 1, 5, 2, "ON", 6},
                          Case{"damage", 1, 20, 1, "OFF", 7}, Case{"driving aid", 1, 6, 2, "ON", 8},
                          Case{"realism", 2, 1, 100, nullptr, 0}, Case{"level", 1, 4, 40, nullptr, 0}}) {
        EXPECT_EQ(MenuCellLong(cells, 64, c.column, c.cell), c.value) << c.row;
        if (c.shown) {
            EXPECT_EQ(MenuCellText(cells, 100, 2, c.shownRow), c.shown) << c.row;
        }
    }
}

// Controls: the port's infos at the opening; an action's confirm shows the prompt for a frame, then binds
// the next key (A) through the engine; the same key for another action is refused with the message; the
// settings step and toggle; SAVE stores the bindings, DEFAULTS brings the defaults back.
TEST(DemoMenus, ControlsBindSaveAndDefaults) {
    MenuFolder folder("6000::D_Controls");
    // Each binding: a poll with nothing held, the key down, the key up, one more poll.
    std::ofstream("keys.txt") << "device keyboard name=\"Keyboard\"\n"
                                 "poll\nkey 0x1E 1\npoll\nkey 0x1E 0\npoll\npoll\n"
                                 "poll\nkey 0x1E 1\npoll\nkey 0x1E 0\npoll\npoll\n";
    NVQ::CF_NDDataSet cells;
    std::string out =
        RunMenu({"VK_RETURN", "VK_RETURN", "", "VK_DOWN", "VK_RETURN", ""}, &cells, "--devices keys.txt");
    // Keys reach the menu in the frame after they are posted: GO (8) opens the menu in 9; the first
    // binding's confirm (10) shows the prompt in 11 and the engine waits in 12 (the keys posted while it
    // waits go to the binding); the second's confirm (16) binds in 18.
    for (const char* line : {"engine 9 GetPortInfos\n", "engine 12 ConfigPort\n", "engine 18 ConfigPort\n"})
        EXPECT_NE(out.find(line), std::string::npos) << line << out;
    EXPECT_EQ(MenuCellText(cells, 101, 1, 1), "Keyboard");
    EXPECT_EQ(MenuCellText(cells, 101, 1, 2), "A");
    EXPECT_NE(MenuCellText(cells, 101, 1, 3), "A");
    EXPECT_EQ(MenuCellLong(cells, 3, 1, 14), 3);
    EXPECT_EQ(MenuCellLong(cells, 3, 1, 15), 1);
    EXPECT_EQ(MenuCellText(cells, 100, 2, 11), "ALREADY IN USE");

    // STEER LEFT on A, the dead zone up to its end, auto reverse off, SAVE.
    out = RunMenu(
        std::vector<std::string>{"VK_RETURN", "VK_RETURN", ""} + Repeat("VK_DOWN", 13) +
            Repeat("VK_RIGHT", 9) +
            std::vector<std::string>{"VK_DOWN", "VK_RIGHT", "VK_DOWN", "VK_DOWN", "VK_DOWN", "VK_RETURN"},
        &cells, "--devices keys.txt");
    EXPECT_NE(out.find(" SavePortInfos\n"), std::string::npos) << out;
    EXPECT_EQ(MenuCellText(cells, 100, 2, 11), "CONTROLS SAVED");
    const std::string mappings = test_support::ReadWholeFile("CtrlMappings.ini");
    for (const char* line : {"Action00_Index=30\r\n", "DeadZone=50\r\n", "AutoRueck=0\r\n"})
        EXPECT_NE(mappings.find(line), std::string::npos) << line << mappings;

    // DEFAULTS (one up from SAVE) puts the keyboard's defaults back into the menu.
    out = RunMenu(std::vector<std::string>{"VK_RETURN"} + Repeat("VK_DOWN", 16) +
                      std::vector<std::string>{"VK_RETURN", "VK_DOWN", "VK_DOWN", "VK_DOWN", "VK_RETURN"},
                  &cells, "--devices keys.txt");
    EXPECT_NE(out.find(" DefaultPortInfos\n"), std::string::npos) << out;
    EXPECT_NE(out.find("dialogs 100::D_Main\n"), std::string::npos) << out;
    EXPECT_NE(MenuCellText(cells, 101, 1, 2), "A");
    EXPECT_NE(MenuCellText(cells, 101, 1, 2), "");
    EXPECT_EQ(MenuCellLong(cells, 101, 2, 15), 10);
    EXPECT_EQ(MenuCellLong(cells, 101, 2, 16), 2);
    EXPECT_EQ(MenuCellText(cells, 100, 2, 9), "ON");

    // SAVE where CtrlMappings.ini cannot be written (a folder has its name) says so on the prompt line.
    fs::remove("CtrlMappings.ini");
    fs::create_directory("CtrlMappings.ini");
    out = RunMenu(std::vector<std::string>{"VK_RETURN"} + Repeat("VK_DOWN", 17) +
                      std::vector<std::string>{"VK_RETURN"},
                  &cells, "--devices keys.txt");
    EXPECT_NE(out.find(" SavePortInfos\n"), std::string::npos) << out;
    EXPECT_EQ(MenuCellLong(cells, 3, 1, 15), 1);
    EXPECT_EQ(MenuCellText(cells, 100, 2, 11), "COULD NOT SAVE THE CONTROLS");
}

// Escape and Backspace leave each menu as its BACK does, from any row; leaving the controls saves the
// bindings, and leaving the options or the music saves the player's own file.
TEST(DemoMenus, EscapeAndBackspaceLeaveEachMenu) {
    MenuFolder folder("100::D_Main");
    for (const char* dialog : {"5000::D_Options", "6000::D_Controls", "7000::D_Music"}) {
        std::ofstream("FrontEnd/test.qvx") << MenuProjectText(dialog, "");
        for (const char* key : {"VK_ESCAPE", "VK_BACK"}) {
            SCOPED_TRACE(std::string(dialog) + " " + key);
            fs::remove("FrontEnd/Player.nds");
            NVQ::CF_NDDataSet cells;
            const std::string out = RunMenu({"VK_RETURN", "VK_DOWN", key}, &cells);
            EXPECT_NE(out.find("dialogs 100::D_Main\n"), std::string::npos) << out;
            const bool controls = std::string(dialog) == "6000::D_Controls";
            EXPECT_EQ(CountOf(out, " SavePortInfos\n"), controls ? 1u : 0u) << out;
            EXPECT_EQ(fs::exists("FrontEnd/Player.nds"), !controls);
        }
    }
}

// A binding left with BACK is saved, not lost; SAVE and BACK say when the bindings cannot be written, and
// BACK then keeps the menu open once, so that the message is seen; leaving again tries the save once more
// and, failing again, goes with the main menu's footer saying so and why; standard error says why each time.
TEST(DemoMenus, ControlsLeftWithBackKeepTheirBindings) {
    MenuFolder folder("6000::D_Controls");
    std::ofstream("keys.txt") << "device keyboard name=\"Keyboard\"\n"
                                 "poll\nkey 0x1E 1\npoll\nkey 0x1E 0\npoll\npoll\n";
    NVQ::CF_NDDataSet cells;
    std::string out = RunMenu({"VK_RETURN", "VK_RETURN", "", "VK_ESCAPE"}, &cells, "--devices keys.txt");
    EXPECT_NE(out.find("dialogs 100::D_Main\n"), std::string::npos) << out;
    EXPECT_NE(test_support::ReadWholeFile("CtrlMappings.ini").find("Action00_Index=30\r\n"),
              std::string::npos);

    // The footer's line gives the file and why, as standard error does.
    const std::string notSaved = "your controls were not saved: CtrlMappings.ini: access denied (a read-only "
                                 "file or folder, or one that is not the user's)";
    fs::remove("CtrlMappings.ini");
    fs::create_directory("CtrlMappings.ini");
    out = RunMenu({"VK_RETURN", "VK_ESCAPE"}, &cells, "--devices keys.txt");
    EXPECT_NE(out.find("dialogs 6000::D_Controls\n"), std::string::npos) << out;
    EXPECT_EQ(MenuCellText(cells, 100, 2, 11), "COULD NOT SAVE THE CONTROLS");
    out = RunMenu({"VK_RETURN", "VK_ESCAPE", "VK_BACK"}, &cells, "--devices keys.txt 2> told.txt");
    EXPECT_NE(out.find("dialogs 100::D_Main\n"), std::string::npos) << out;
    EXPECT_EQ(CountOf(out, " SavePortInfos\n"), 2u) << out;
    EXPECT_EQ(MenuCellText(cells, 200, 4, 1), notSaved);
    EXPECT_EQ(CountOf(test_support::ReadWholeFile("told.txt"), "dravosprint: CtrlMappings.ini: not saved: "),
              2u)
        << test_support::ReadWholeFile("told.txt");
    // After a failed SAVE, BACK tries again too.
    out = RunMenu(std::vector<std::string>{"VK_RETURN"} + Repeat("VK_DOWN", 17) +
                      std::vector<std::string>{"VK_RETURN", "VK_DOWN", "VK_RETURN"},
                  &cells, "--devices keys.txt 2> /dev/null");
    EXPECT_NE(out.find("dialogs 100::D_Main\n"), std::string::npos) << out;
    EXPECT_EQ(CountOf(out, " SavePortInfos\n"), 2u) << out;
    EXPECT_EQ(MenuCellText(cells, 200, 4, 1), notSaved);
}

// The options set are kept in the player's own file and come back at the next start; the shipped data set
// stays as shipped. A damaged file is named once on standard error and the defaults stay.
TEST(DemoMenus, OptionsKeptAcrossStarts) {
    MenuFolder folder("5000::D_Options", "24001::S_Kept_Load;");
    const std::string shipped = test_support::ReadWholeFile("FrontEnd/demo.nds");
    NVQ::CF_NDDataSet cells;
    // MIRROR is the eighth row: on, then Escape.
    std::string out = RunMenu(std::vector<std::string>{"VK_RETURN"} + Repeat("VK_DOWN", 7) +
                                  std::vector<std::string>{"VK_RIGHT", "VK_ESCAPE"},
                              &cells);
    EXPECT_EQ(MenuCellLong(cells, 64, 1, 5), 2);
    ASSERT_TRUE(fs::exists("FrontEnd/Player.nds"));
    EXPECT_EQ(test_support::ReadWholeFile("FrontEnd/demo.nds"), shipped);

    RunMenu({}, &cells);
    EXPECT_EQ(MenuCellLong(cells, 64, 1, 5), 2);
    EXPECT_EQ(MenuCellText(cells, 100, 2, 6), "ON");

    fs::resize_file("FrontEnd/Player.nds", fs::file_size("FrontEnd/Player.nds") - 3);
    out = RunMenu({}, &cells, "2> told.txt");
    EXPECT_EQ(MenuCellLong(cells, 64, 1, 5), 1);
    EXPECT_EQ(test_support::ReadWholeFile("told.txt"),
              "dravosprint: FrontEnd\\Player.nds: is damaged: not loaded: the menus keep their defaults\n");
}

// Music: the songs listed from the folder at the opening, then the play-list check; on and off stop and
// start the music; only the rows with a song take the focus; PLAY plays the chosen song.
TEST(DemoMenus, MusicListsChoosesAndPlays) {
    MenuFolder folder("7000::D_Music");
    const std::vector<std::string> keys =
        std::vector<std::string>{"VK_RETURN", "VK_RETURN", "VK_RETURN", "VK_DOWN"} +
        Repeat("VK_RIGHT", 5) + // volume 60 -> 100
        std::vector<std::string>{"VK_DOWN", "VK_DOWN", "VK_RETURN", "VK_DOWN", "VK_RETURN"};
    NVQ::CF_NDDataSet cells;
    const std::string out = RunMenu(keys, &cells);
    EXPECT_EQ(EngineCommands(out),
              "CheckPlayList StopMusic StartPlayList SoundVolume SoundVolume SoundVolume SoundVolume "
              "SoundVolume PlayTrack ")
        << out;
    EXPECT_EQ(MenuCellLong(cells, 100, 3, 1), 2);
    EXPECT_EQ(MenuCellText(cells, 85, 6, 1), "MyMusic\\DEMO1.WAV");
    EXPECT_EQ(MenuCellText(cells, 85, 2, 2), "DEMO2.WAV");
    EXPECT_EQ(MenuCellLong(cells, 64, 1, 14), 100);
    EXPECT_EQ(MenuCellLong(cells, 3, 1, 10), 2);
    EXPECT_EQ(MenuCellText(cells, 100, 2, 13), "DEMO2.WAV");
    EXPECT_EQ(MenuCellText(cells, 100, 2, 12), "ON");
}

// The background music is the folder's songs: the start-up and each opening of MUSIC read "MyMusic" into
// the play list (84) before the music starts; the opening starts the music again only when the list's size
// changed and the music is on; a song taken out of the folder leaves the list. The engine's shuffle sees
// the whole list ("PlayListSize").
TEST(DemoMenus, MusicFolderIsThePlayList) {
    MenuFolder folder("7000::D_Music");
    fs::create_directories("MyMusic/Album");
    ASSERT_EQ(RunTool("audio make MyMusic/ToneA.mp3 --seconds 1 2>/dev/null"), 0);
    ASSERT_EQ(RunTool("audio make MyMusic/Album/ToneB.ogg --seconds 1 2>/dev/null"), 0);
    const std::vector<std::string> four = {"MyMusic\\DEMO1.WAV", "MyMusic\\ToneA.mp3",
                                           "MyMusic\\Album\\ToneB.ogg", "MyMusic\\Demo\\DEMO2.WAV"};
    const struct {
        const char* start; // the main menu's opening: the start-up's music script, or none
        std::vector<std::string> keys;
        const char* engine;
    } cases[] = {
        {"7222::S_Music_Start;", {}, "CheckPlayList StartPlayList "},
        {"7222::S_Music_Start;", {"VK_RETURN"}, "CheckPlayList StartPlayList CheckPlayList "},
        {"", {"VK_RETURN"}, "CheckPlayList StartPlayList "},
        {"NDDataSet.Gleich(100:3:2, 1); 7222::S_Music_Start;", {"VK_RETURN"}, "CheckPlayList CheckPlayList "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " keys " + std::to_string(c.keys.size()));
        std::ofstream("FrontEnd/test.qvx") << MenuProjectText("7000::D_Music", c.start);
        NVQ::CF_NDDataSet cells;
        setenv("DRAVO_LOG", "1", 1);
        const std::string out = RunMenu(c.keys, &cells, "2> log.txt");
        unsetenv("DRAVO_LOG");
        EXPECT_EQ(EngineCommands(out), c.engine) << out;
        EXPECT_EQ(PlayListFiles(cells), four);
        for (int row = 1; row <= 4; ++row) {
            EXPECT_EQ(MenuCellLong(cells, 84, 1, row), MenuCellLong(cells, 85, 4, row)) << row;
            EXPECT_EQ(MenuCellText(cells, 84, 4, row), MenuCellText(cells, 85, 2, row)) << row;
            EXPECT_EQ(MenuCellLong(cells, 84, 2, row), 0) << row;
            EXPECT_EQ(MenuCellLong(cells, 84, 5, row), 0) << row;
        }
        const std::string log = test_support::ReadWholeFile("log.txt");
        EXPECT_EQ(CountOf(log, "PlayListSize: 4\n"), CountOf(c.engine, "StartPlayList")) << log;
        EXPECT_EQ(CountOf(log, "PlayListSize: 2\n"), 0u) << log;
    }
    // A song taken out of the folder leaves the list at the next reading.
    fs::remove("MyMusic/ToneA.mp3");
    std::ofstream("FrontEnd/test.qvx") << MenuProjectText("7000::D_Music", "7222::S_Music_Start;");
    NVQ::CF_NDDataSet cells;
    const std::string out = RunMenu({"VK_RETURN"}, &cells);
    EXPECT_EQ(PlayListFiles(cells), (std::vector<std::string>{four[0], four[2], four[3]}));
}

// MUSIC says what its list cannot: over an empty list (no folder, or one without songs) where the songs go;
// across the bottom that the songs' new numbers could not be saved, with the file and why (a folder holds a
// number file's name), the songs listed all the same. A folder read well says neither.
TEST(DemoMenus, MusicSaysWhereTheSongsGoAndWhenTheirNumbersAreNotSaved) {
    const std::string empty =
        "NO SONGS: PUT YOUR MP3, OGG, WMA OR WAV FILES IN THE FOLDER MyMusic BESIDE THE GAME";
    const std::string notSaved = "the songs' numbers were not saved: MyMusic\\MyMusic_SongUid_DB.ini: ";
    const struct {
        const char* name;
        void (*prepare)();
        long songs;
        bool empty, notSaved;
    } cases[] = {
        {"as built", [] {}, 2, false, false},
        {"no folder", [] { fs::remove_all("MyMusic"); }, 0, true, false},
        {"no songs",
         [] {
             fs::remove_all("MyMusic");
             fs::create_directories("MyMusic/Album");
         },
         0, true, false},
        {"numbers not saved",
         [] {
             fs::remove("MyMusic/MyMusic_SongUid_DB.ini");
             fs::create_directory("MyMusic/MyMusic_SongUid_DB.ini");
         },
         2, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        MenuFolder folder("7000::D_Music");
        c.prepare();
        NVQ::CF_NDDataSet cells;
        RunMenu({"VK_RETURN"}, &cells, "2>/dev/null");
        EXPECT_EQ(MenuCellLong(cells, 100, 3, 1), c.songs);
        EXPECT_EQ(MenuCellText(cells, 242, 4, 4), c.empty ? empty : "");
        // The file and why, as the scan's failure gives them.
        const std::string note = MenuCellText(cells, 242, 4, 5);
        EXPECT_EQ(note.substr(0, notSaved.size()), c.notSaved ? notSaved : "");
        EXPECT_EQ(note.size() > notSaved.size(), c.notSaved) << note;
    }
}

// MUSIC lists a folder of a hundred songs eight rows at a time: Right turns a page, Down from the eighth row
// scrolls on, Up from the first scrolls back; the header and the signs above and below say where the rows
// are. The hundredth song of the folder is chosen on its row and PLAY plays it: the music thread opens it.
TEST(DemoMenus, MusicReachesTheHundredthSongOfAFolder) {
    MenuFolder folder("7000::D_Music");
    for (int song = 1; song <= 100; ++song) {
        char name[40];
        std::snprintf(name, sizeof name, "MyMusic/Many/Song%03d.wav", song);
        WriteSong(name);
    }
    // Rows: DEMO1.WAV, the album Demo's DEMO2.WAV, then the album Many: its hundredth song is row 102.
    NVQ::CF_NDDataSet cells;
    std::string out =
        RunMenu(std::vector<std::string>{"VK_RETURN", "VK_DOWN", "VK_DOWN", "VK_RIGHT", "VK_UP"}, &cells);
    EXPECT_NE(out.find("\nfocus 1 7003::E_Music_Song1\n"), std::string::npos) << out;
    EXPECT_EQ(MenuCellLong(cells, 242, 3, 1), 7);
    EXPECT_EQ(MenuCellText(cells, 242, 1, 1), "Song006.wav");
    EXPECT_EQ(MenuCellText(cells, 242, 4, 1), "8-15 OF 102");
    EXPECT_EQ(MenuCellText(cells, 242, 4, 2), "7 MORE ABOVE");
    EXPECT_EQ(MenuCellText(cells, 242, 4, 3), "87 MORE BELOW");

    // Eleven pages to rows 89..96, the eighth row, six Downs scroll to rows 95..102; the last song is
    // chosen; Down goes to PLAY (no more songs below), which plays it.
    out = RunMenu(std::vector<std::string>{"VK_RETURN", "VK_DOWN", "VK_DOWN"} + Repeat("VK_RIGHT", 11) +
                      Repeat("VK_DOWN", 13) + std::vector<std::string>{"VK_RETURN", "VK_DOWN", "VK_RETURN"},
                  &cells);
    EXPECT_NE(out.find("\nfocus 1 7011::E_Music_Play\n"), std::string::npos) << out;
    EXPECT_EQ(EngineCommands(out), "CheckPlayList StartPlayList PlayTrack ") << out;
    EXPECT_EQ(MenuCellLong(cells, 242, 3, 1), 94);
    EXPECT_EQ(MenuCellLong(cells, 3, 1, 10), 102);
    EXPECT_EQ(MenuCellText(cells, 100, 2, 13), "Song100.wav");
    EXPECT_EQ(MenuCellText(cells, 242, 4, 1), "95-102 OF 102");
    EXPECT_EQ(MenuCellText(cells, 242, 4, 3), "0 MORE BELOW");
    EXPECT_EQ(PlayListFiles(cells).size(), 102u);
    EXPECT_EQ(MenuCellText(cells, 84, 6, 102), "MyMusic\\Many\\Song100.wav");
    ASSERT_TRUE(cells.SaveFile("chosen.nds"));
    ASSERT_EQ(RunTool("music play chosen.nds --seconds 1 --exec 0:PlayTrack 2>/dev/null", &out), 0);
    EXPECT_NE(out.find("open 0 \"MyMusic\\Many\\Song100.wav\" forced 102 source 22050 1\n"),
              std::string::npos)
        << out;
}

// Songs named as players name them: brackets are names, not cell references; '=' and the letters of the code
// page stay as they are; a name the code page cannot write shows a '?' for each such letter; twins that
// differ in case are two songs. MUSIC lists each whole (a long name cut by letters), each has a number of
// its own, the play list holds it, and the song chosen on its row is the one the music thread opens by its
// real name.
TEST(DemoMenus, MusicListsAndPlaysSongsByTheNamesPlayersGive) {
    struct Name {
        const char* file;  // under the game folder
        const char* shown; // its MUSIC row
        const char* album;
        const char* path; // as the game opens it
    };
    const Name names[] = {
        {"MyMusic/Song [Live].WAV", "Song [Live].WAV", "MyMusic", "MyMusic\\Song [Live].WAV"},
        // Brackets that read as references to cells that exist: the standard address's row 2, and a cell of
        // the music database.
        {"MyMusic/Intro [2].wav", "Intro [2].wav", "MyMusic", "MyMusic\\Intro [2].wav"},
        {"MyMusic/Best [85:2:1]/Mix [1].wav", "Mix [1].wav", "Best [85:2:1]",
         "MyMusic\\Best [85:2:1]\\Mix [1].wav"},
        {"MyMusic/AC=DC - Thunder.wav", "AC=DC - Thunder.wav", "MyMusic", "MyMusic\\AC=DC - Thunder.wav"},
        {"MyMusic/Chanson d'été à Zürich.wav", "\x85nson d'\xE9t\xE9 \xE0 Z\xFCrich.wav", "MyMusic",
         "MyMusic\\Chanson d'\xE9t\xE9 \xE0 Z\xFCrich.wav"},
        {"MyMusic/日本の歌.wav", "????.wav", "MyMusic",
         "MyMusic\\\x81"
         "65E5\x81"
         "672C\x81"
         "306E\x81"
         "6B4C.wav"},
        {"MyMusic/01 Intro.wav", "01 Intro.wav", "MyMusic", "MyMusic\\01 Intro.wav"},
        {"MyMusic/01 intro.wav", "01 intro.wav", "MyMusic", "MyMusic\\01 intro.wav"},
    };
    MenuFolder folder("7000::D_Music");
    // Only these songs, so that MUSIC shows them all on its eight rows.
    fs::remove("MyMusic/DEMO1.WAV");
    fs::remove_all("MyMusic/Demo");
    for (const Name& name : names)
        WriteSong(name.file);
    const int32_t songs = int32_t(std::size(names));
    static_assert(std::size(names) <= 8);

    NVQ::CF_NDDataSet cells;
    RunMenu(std::vector<std::string>{"VK_RETURN"}, &cells);
    std::vector<std::string> listed;
    for (int32_t row = 1; row <= songs; ++row)
        listed.push_back(MenuCellText(cells, 242, 1, row));
    const std::vector<std::string> files = PlayListFiles(cells);
    EXPECT_EQ(files.size(), std::size(names));
    std::set<int32_t> ids;
    for (int32_t row = 1; row <= songs; ++row)
        ids.insert(MenuCellLong(cells, 85, 4, row));
    EXPECT_EQ(ids.size(), std::size(names)); // one number each, the twins too
    for (const Name& name : names) {
        SCOPED_TRACE(name.file);
        const auto shown = std::find(listed.begin(), listed.end(), name.shown);
        ASSERT_NE(shown, listed.end()) << ::testing::PrintToString(listed);
        const int32_t row = int32_t(shown - listed.begin()) + 1;
        EXPECT_EQ(MenuCellText(cells, 85, 6, row), name.path);
        const auto listedAt = std::find(files.begin(), files.end(), name.path);
        ASSERT_NE(listedAt, files.end()) << ::testing::PrintToString(files);
        EXPECT_EQ(MenuCellText(cells, 84, 3, int32_t(listedAt - files.begin()) + 1), name.album);

        // Its row chosen, Down to PLAY, which plays it.
        const std::string out =
            RunMenu(std::vector<std::string>{"VK_RETURN", "VK_DOWN", "VK_DOWN"} + Repeat("VK_DOWN", row - 1) +
                        std::vector<std::string>{"VK_RETURN"} + Repeat("VK_DOWN", songs - row + 1) +
                        std::vector<std::string>{"VK_RETURN"},
                    &cells);
        EXPECT_EQ(EngineCommands(out), "CheckPlayList StartPlayList PlayTrack ") << out;
        EXPECT_EQ(MenuCellLong(cells, 3, 1, 10), row);
        EXPECT_EQ(MenuCellText(cells, 100, 2, 13), name.shown);
        ASSERT_TRUE(cells.SaveFile("chosen.nds"));
        std::string played;
        ASSERT_EQ(RunTool("music play chosen.nds --seconds 1 --exec 0:PlayTrack 2>/dev/null", &played), 0);
        EXPECT_NE(played.find("open 0 \"" + std::string(name.path) + "\" forced " + std::to_string(row) +
                              " source 22050 1\n"),
                  std::string::npos)
            << played;
    }
}

// Each menu drawn open: a glyph quad in the small font for every letter of its row labels and in the big
// font for its title, besides the values shown.
TEST(DemoMenus, EachMenuDrawsItsLabels) {
    MenuFolder folder("100::D_Main");
    fs::current_path("FrontEnd");
    for (const auto& [file, dialog] : {std::pair{"options.qvt", "5000::D_Options"},
                                       {"controls.qvt", "6000::D_Controls"},
                                       {"music.qvt", "7000::D_Music"}}) {
        SCOPED_TRACE(dialog);
        const std::string text = test_support::ReadWholeFile(kSources / "frontend" / file);
        size_t small = 0, big = 0;
        for (size_t at = text.find("String(\""); at != std::string::npos;
             at = text.find("String(\"", at + 1)) {
            const size_t end = text.find('"', at + 8);
            const size_t letters =
                end - at - 8 - size_t(std::count(text.begin() + long(at) + 8, text.begin() + long(end), ' '));
            (text.compare(text.find("Font(", end), 11, "Font(1::F_B") == 0 ? big : small) += letters;
        }
        std::string out;
        ASSERT_EQ(RunTool(std::string("qvx draw test.qvx --open ") + dialog + " 2>/dev/null", &out), 0);
        EXPECT_GE(CountOf(out, " tex 9x15#"), small);
        EXPECT_GE(CountOf(out, " tex 15x26#"), big);
        EXPECT_GT(small, 20u);
        EXPECT_GE(big, 5u);
    }
}

namespace {

// The font images the menus' header names, as paths under the game folder.
std::vector<std::string> MenuFontFiles() {
    const std::string header = test_support::ReadWholeFile(kSources / "frontend/000_header.qvt");
    std::vector<std::string> files;
    for (size_t at = header.find("Pfad(\"Fonts\\\\"); at != std::string::npos;
         at = header.find("Pfad(\"Fonts\\\\", at + 1)) {
        const size_t name = at + 13;
        files.push_back("FrontEnd/Fonts/" + header.substr(name, header.find('"', name) - name));
    }
    return files;
}

// "font info": the cell ("15x26") and each glyph's measured width (1 for an empty cell).
struct MenuFontInfo {
    size_t glyphs = 0;
    std::string cell;
    std::map<int, int> widths;
};

MenuFontInfo ReadMenuFontInfo(const std::string& path) {
    std::string out;
    EXPECT_EQ(RunTool("font info " + path, &out), 0) << path;
    MenuFontInfo info;
    std::istringstream lines(out);
    std::string line;
    char cell[32] = {};
    if (std::getline(lines, line) &&
        std::sscanf(line.c_str(), "glyphs %zu cell %31s", &info.glyphs, cell) == 2)
        info.cell = cell;
    while (std::getline(lines, line)) {
        int code = 0, width = 0;
        if (std::sscanf(line.c_str(), "%d width %d", &code, &width) == 2) info.widths[code] = width;
    }
    return info;
}

} // namespace

// The menus' fonts (and the fe demo menu's) hold the 224 glyphs of Windows-1252: ink for every character
// the code page defines but the blanks, and each accented letter drawn apart from its plain letter.
TEST(DemoMenus, FontsDrawEveryCharacterOfTheCodePage) {
    TempDir dir(true);
    ASSERT_EQ(RunTool("demo build game --only media > /dev/null"), 0);
    ASSERT_EQ(RunTool("fe demo game/FrontEnd/fe"), 0);
    std::vector<std::string> fonts = MenuFontFiles();
    ASSERT_EQ(fonts.size(), 2u);
    fonts.push_back("FrontEnd/fe/Fonts/sans.tga");
    fs::current_path("game");
    const struct {
        unsigned char accented, plain;
    } accents[] = {{0xE9, 'e'}, {0xFC, 'u'}, {0xE0, 'a'}, {0x8E, 'Z'}, {0xC7, 'C'}, {0xD6, 'O'},
                   {0xF1, 'n'}, {0xC5, 'A'}, {0xF8, 'o'}, {0xFF, 'y'}, {0xEF, 'i'}, {0x9A, 's'}};
    for (const std::string& path : fonts) {
        SCOPED_TRACE(path);
        const MenuFontInfo info = ReadMenuFontInfo(path);
        EXPECT_EQ(info.glyphs, 224u);
        for (int byte = 0x21; byte <= 0xFF; ++byte) {
            if (byte == 0xA0) continue; // the no-break space: a blank, as wide as the space
            const uint32_t codePoint = CodePointOf1252(static_cast<unsigned char>(byte));
            const bool shown = codePoint != 0x7F && !(codePoint >= 0x80 && codePoint <= 0x9F);
            const auto width = info.widths.find(byte);
            ASSERT_NE(width, info.widths.end()) << byte;
            EXPECT_EQ(width->second > 1, shown) << "byte 0x" << std::hex << byte << " U+" << codePoint;
        }
        RgbaImage image;
        ASSERT_TRUE(ReadTgaFile(path, &image, nullptr));
        const int32_t cell = image.height / 224;
        const auto glyph = [&](unsigned char c) {
            std::vector<uint32_t> alpha;
            for (int32_t y = (c - 32) * cell; y < (c - 31) * cell; ++y)
                for (int32_t x = 0; x < image.width; ++x)
                    alpha.push_back(image.at(x, y) >> 24);
            return alpha;
        };
        for (const auto& a : accents)
            EXPECT_NE(glyph(a.accented), glyph(a.plain)) << "0x" << std::hex << int(a.accented);
    }
}

// A song's name with accented letters and the ellipsis of a cut name, drawn in each of the menus' fonts:
// one glyph quad per character, each with its own glyph (the textures are made in character order).
TEST(DemoMenus, NamesWithAccentsDrawEveryLetter) {
    MenuFolder folder("100::D_Main");
    const std::string name = "Chanson d'\xE9t\xE9 \xE0 Z\xFCrich\x85";
    std::string body, hierarchy;
    const std::vector<std::string> fonts = MenuFontFiles();
    ASSERT_EQ(fonts.size(), 2u);
    std::vector<std::string> cells;
    for (size_t k = 0; k < fonts.size(); ++k) {
        const std::string id = std::to_string(k + 1);
        body += "  Font " + id + "::F_" + id + " { Pfad(\"Fonts\\\\" +
                fs::path(fonts[k]).filename().string() + "\"); }\n";
        body += "  Text 1" + id + "::E_" + id + " { Position(10," + std::to_string(10 + 60 * k) +
                ",0); Groesse(600,40,0); String(\"" + name + "\"); Font(" + id + "::F_" + id + "); }\n";
        hierarchy += "    :1" + id + "::E_" + id + "\n";
        cells.push_back(ReadMenuFontInfo(fonts[k]).cell);
    }
    std::ofstream("FrontEnd/names.qvx")
        << "Project Names\n{\n  StartDialog(100::D_Main);\n"
           "  EnableLogging(false); EnableDebugKeys(false); EnableMouse(true);\n"
           "  Dialog 100::D_Main { Position(104,0,0); Groesse(640,480,0); }\n" +
               body + "  Hierarchie\n  {\n    100::D_Main\n" + hierarchy +
               "  }\n  RessourceHierarchie { 1::F_1 2::F_2 }\n}\n";
    fs::current_path("FrontEnd");
    std::string out;
    ASSERT_EQ(RunTool("qvx draw names.qvx 2>/dev/null", &out), 0);
    for (const std::string& cell : cells) {
        SCOPED_TRACE(cell);
        ASSERT_FALSE(cell.empty());
        std::vector<int> textures;
        const std::string tag = " tex " + cell + "#";
        for (size_t at = out.find(tag); at != std::string::npos; at = out.find(tag, at + 1))
            textures.push_back(std::atoi(out.c_str() + at + tag.size()));
        ASSERT_EQ(textures.size(), name.size()) << out;
        for (size_t i = 0; i < name.size(); ++i)
            EXPECT_EQ(textures[i] - textures[0], int(static_cast<unsigned char>(name[i])) - int('C'))
                << "character " << i << " 0x" << std::hex << int(static_cast<unsigned char>(name[i]));
    }
}
