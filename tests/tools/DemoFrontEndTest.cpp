// Group "frontend" of "demo build": the menu's generator, the project it makes and the menu driven by the
// engine's events.
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "tests/support/TempDir.h"
#include "demo/generators/DemoFrontEndText.h"
#include "tests/support/TextLines.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The game's menu and data set with the fonts and sounds they name, in the test's folder.
struct FrontEndGame {
    TempDir dir{true};
    FrontEndGame() { EXPECT_EQ(RunTool("demo build . --only media,dataset,frontend > /dev/null"), 0); }
};

} // namespace

TEST(DemoFrontEndText, ExpandsTemplatesAndCollectsTheHierarchy) {
    const std::vector<DemoEmbeddedSource> fragments = {
        {"a.qvt",
         "Project P\n{\n  Dialog 1::D_A { }\n@button 10 E_A_Go 5 6 \"GO ON\" 2::S_Go 4,2,2=3::S_Back\n"
         "@hierarchy\n1::D_A\n:10::E_A_Go\n"},
        {"b.qvt",
         "@row 20 E_B_Laps 40 \"LAPS\" 200:2:6 4::S_L 5::S_R\n@result 30 2 110\n"
         "@row 40 E_B_Gain 70 \"GAIN\" 1:1:1 4::S_L 5::S_R at=60,150,50 4,132,1=6::S_Esc\n\n@hierarchy\n"
         "// rows\n2::D_B\n:21::E_B_Laps_Label\n:20::E_B_Laps\n"}};
    std::string text, error;
    ASSERT_TRUE(ExpandFrontEndText(fragments, &text, &error)) << error;
    for (const char* part :
         {"Project P\n{\n  Dialog 1::D_A { }\n  Text 10::E_A_Go { Position(5,6,0); Groesse(240,28,0); "
          "String(\"GO ON\"); Font(1::F_Big);\n    Farbe(255,255,255); Tabstop(true);\n"
          "    Event 11::E_A_Go_In { Launch( 10::S_FocusIn ); EventID(1,20,0); }\n"
          "    Event 12::E_A_Go_Out { Launch( 11::S_FocusOut ); EventID(1,21,0); }\n"
          "    Event 13::E_A_Go_Ok { Launch( 2::S_Go ); EventID(4,1,2); }\n"
          "    Event 14::E_A_Go_X1 { Launch( 3::S_Back ); EventID(4,2,2); }\n  }\n",
          "  Text 21::E_B_Laps_Label { Position(40,40,0);", "String(\"LAPS\")",
          "  Text 20::E_B_Laps { Position(250,40,0); Groesse(200,24,0); UID(200:2:6);",
          "    Event 24::E_B_Laps_Left { Launch( 4::S_L ); EventID(4,11,1); }\n"
          "    Event 25::E_B_Laps_Right { Launch( 5::S_R ); EventID(4,12,1); }\n",
          "  Text 41::E_B_Gain_Label { Position(60,70,0);",
          "  Text 40::E_B_Gain { Position(150,70,0); Groesse(50,24,0); UID(1:1:1);",
          "    Event 45::E_B_Gain_Right { Launch( 5::S_R ); EventID(4,12,1); }\n"
          "    Event 46::E_B_Gain_X1 { Launch( 6::S_Esc ); EventID(4,132,1); }\n  }\n",
          "  Text 30::E_Results_Place2 { Position(40,110,0);", "UID(206:1:2)", "  Text 33::E_Results_Best2 {",
          "UID(206:4:2)",
          "\n  Hierarchie\n  {\n    1::D_A\n    :10::E_A_Go\n    2::D_B\n    :21::E_B_Laps_Label\n"
          "    :20::E_B_Laps\n  }\n}\n"})
        EXPECT_TRUE(test_support::Contains(text, part)) << part << "\n---\n" << text;
}

TEST(DemoFrontEndText, RefusesBadFragments) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {"x\n@frame 1 2\n", "f.qvt:2: unknown template @frame"},
        {"@button 1 E_X 5 6 GO 2::S\n", "f.qvt:1: expected @button <id> <name>"},
        {"@button 1 E_X 5 6 \"GO\" 2::S 4,2=3::S\n", "f.qvt:1: an extra event is"},
        {"@row 1 E_X 5 \"A\" 1:1:1 2::S\n", "f.qvt:1: expected @row"},
        {"@row 1 E_X 5 \"A\" 1:1:1 2::S 3::S at=1,2\n", "f.qvt:1: expected @row"},
        {"@row 1 E_X 5 \"A\" 1:1:1 2::S 3::S at=1,2,3 4=3::S\n", "f.qvt:1: an extra event is"},
        {"@result 1 2\n", "f.qvt:1: expected @result"},
        {"@button 1 E_X 5 6 \"GO 2::S\n", "f.qvt:1: a text without its closing double quote"},
        {"@hierarchy\n1::D\n@hierarchy\n", "f.qvt:3: a second @hierarchy"},
        {"@hierarchy\n@result 1 2 3\n", "f.qvt:2: a template in the hierarchy"},
    };
    for (const auto& c : cases) {
        std::string text, error;
        EXPECT_FALSE(ExpandFrontEndText({{"f.qvt", c.text}}, &text, &error)) << c.text;
        EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << " gave " << error;
    }
    std::string text, error;
    EXPECT_FALSE(ExpandFrontEndText({}, &text, &error));
}

// The menu as the game reads it: printed again it stays the same; one hierarchy holds every dialog and
// element; every name is given once; every engine command is one the engine or the car viewer knows.
TEST(DemoFrontEnd, ProjectIsConsistent) {
    FrontEndGame game;
    std::string first, second;
    ASSERT_EQ(RunTool("qvx print FrontEnd/runtime.qvx", &first), 0);
    game.dir.write("FrontEnd/again.qvx", first);
    ASSERT_EQ(RunTool("qvx print FrontEnd/again.qvx", &second), 0);
    EXPECT_EQ(first, second);
    for (const char* part :
         {"Project Dravosprint\n", "  StartDialog( 100::D_Main );\n", "  DatensetPfad( \"demo.nds\" );\n",
          "  stdTable( 100:1:0 );\n", "MapEvent((2,12,1),(4,12,1));", "MapEvent((3,21,0),(1,21,0));"})
        EXPECT_TRUE(test_support::Contains(first, part)) << part;

    const std::string text = game.dir.read("FrontEnd/runtime.qvx");
    const size_t hierarchyAt = text.find("\n  Hierarchie\n");
    ASSERT_NE(hierarchyAt, std::string::npos);
    const std::string body = text.substr(0, hierarchyAt), hierarchy = text.substr(hierarchyAt);
    std::map<std::string, int> names, ids;
    std::set<std::string> dialogs, elements;
    const std::regex object(
        R"((Dialog|Box|Line|Image|Text|Slider|Bitmap|Font|Sound|Script|Event) ([0-9]+)::([A-Za-z0-9_]+))");
    for (std::sregex_iterator it(body.begin(), body.end(), object), end; it != end; ++it) {
        ++names[(*it)[3]];
        ++ids[(*it)[2]];
        const std::string kind = (*it)[1], full = std::string((*it)[2]) + "::" + std::string((*it)[3]);
        if (kind == "Dialog") dialogs.insert(full);
        if (kind == "Box" || kind == "Image" || kind == "Text" || kind == "Slider" || kind == "Line")
            elements.insert(full);
    }
    const std::regex label(R"(\n\s*(L_[A-Za-z0-9_]+):)");
    for (std::sregex_iterator it(body.begin(), body.end(), label), end; it != end; ++it)
        ++names[(*it)[1]];
    for (const auto& [name, count] : names)
        EXPECT_EQ(count, 1) << name;
    for (const auto& [id, count] : ids)
        EXPECT_EQ(count, 1) << id;
    for (const char* dialog :
         {"100::D_Main", "200::D_Setup", "400::D_Loading", "450::D_LoadFailed", "500::D_Race", "600::D_Pause",
          "700::D_Results", "800::D_Replay", "9100::D_Replays", "9400::D_ReplayLoading",
          "9500::D_SavedReplay", "9600::D_ReplayFailed", "9700::D_ReplayDelete"})
        EXPECT_EQ(dialogs.count(dialog), 1u) << dialog;
    for (const std::string& dialog : dialogs)
        EXPECT_TRUE(test_support::Contains(hierarchy, "\n    " + dialog + "\n")) << dialog;
    for (const std::string& element : elements)
        EXPECT_TRUE(test_support::Contains(hierarchy, "\n    :" + element + "\n")) << element;

    const std::set<std::string> engine = {
        "VersionNo",     "EnableSplitFakePC", "DisableSplitFakePC", "PCName",          "Format",
        "SavePortInfos", "DefaultPortInfos",  "ConfigPort",         "GetPortInfos",    "Rumble",
        "ZufallsWetter", "LoadEngine",        "RaceResults",        "LoadReplay",      "UnLoadEngine",
        "SoundVolume",   "CheckPlayList",     "CacheMusic",         "CacheMusicReady", "StartPlayList",
        "StopMusic",     "PlayTrack",         "PlayVideo",          "ReplayAfterRace", "SaveReplay",
        "ListReplays",   "SelectReplay",      "DeleteReplay"};
    const std::set<std::string> viewer = {"InitViewer", "ExitViewer", "LoadCar"};
    const std::regex command(R"re((.)ExecEngine\("([^"]*)"\))re");
    int commands = 0;
    for (std::sregex_iterator it(body.begin(), body.end(), command), end; it != end; ++it, ++commands) {
        const std::string what = (*it)[2];
        EXPECT_EQ((std::string((*it)[1]) == "." ? viewer : engine).count(what), 1u) << what;
    }
    EXPECT_GT(commands, 10);
}

// Each dialog with labels draws glyph quads over the main menu's.
TEST(DemoFrontEnd, DialogsDrawTheirLabels) {
    FrontEndGame game;
    std::filesystem::current_path("FrontEnd");
    const auto glyphs = [](const std::string& open) {
        std::string out;
        EXPECT_EQ(RunTool("qvx draw runtime.qvx --dataset demo.nds" + open + " 2>/dev/null", &out), 0);
        int count = 0;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);)
            count += line.rfind("draw TRIANGLESTRIP 2 fvf 0x142 tex 15x26", 0) == 0 ||
                     line.rfind("draw TRIANGLESTRIP 2 fvf 0x142 tex 9x15", 0) == 0;
        return count;
    };
    const int main = glyphs("");
    EXPECT_GE(main, 30); // DRAVOSPRINT and the five entries
    // The pause menu's rows are alike: EFFECTS VOLUME and its value in the big letters of the others, so
    // that the pause adds no small glyph to those of the main menu beneath it.
    const auto small = [](const std::string& open) {
        std::string out;
        EXPECT_EQ(RunTool("qvx draw runtime.qvx --dataset demo.nds" + open + " 2>/dev/null", &out), 0);
        size_t count = 0;
        for (size_t at = out.find(" tex 9x15#"); at != std::string::npos; at = out.find(" tex 9x15#", at + 1))
            ++count;
        return count;
    };
    EXPECT_EQ(small(" --open 600::D_Pause"), small(""));
    for (const char* dialog : {"200::D_Setup", "400::D_Loading", "450::D_LoadFailed", "600::D_Pause",
                               "700::D_Results", "800::D_Replay"})
        EXPECT_GT(glyphs(std::string(" --open ") + dialog), main) << dialog;
}

// The pointer over OPTIONS: where the window first reports it (a window opening under the pointer) it takes
// nothing; moved, it takes the focus once, and the keys move it on from there. One entry is highlighted,
// the one Enter acts on.
TEST(DemoFrontEnd, ThePointerAtRestLeavesTheKeysTheFocus) {
    FrontEndGame game;
    const struct {
        const char* input;
        const char* focus;
    } cases[] = {
        {"2 mouse move 320 240\n", "101::E_Main_Race"},
        {"2 mouse move 320 240\n3 mouse move 322 241\n5 key down VK_DOWN\n6 key up VK_DOWN\n"
         "8 key down VK_DOWN\n9 key up VK_DOWN\n",
         "130::E_Main_Music"},
    };
    for (const auto& c : cases) {
        game.dir.write("input.txt", c.input);
        std::string out;
        ASSERT_EQ(
            RunTool("fe run FrontEnd/runtime.qvx --frames 12 --input input.txt --state 2>/dev/null", &out),
            0);
        EXPECT_TRUE(
            test_support::Contains(out, std::string("\nfocus 0 ") + c.focus + "\nfocus 1 " + c.focus + "\n"))
            << c.input << out;
        // The entries in the highlight colour, from the project written back.
        std::vector<std::string> names;
        for (size_t at = out.find("\n  Text "); at != std::string::npos; at = out.find("\n  Text ", at + 1)) {
            const std::string text = out.substr(at + 8, out.find("\n  }\n", at) - at - 8);
            if (test_support::Contains(text, "::E_Main_") &&
                test_support::Contains(text, "Farbe( 255, 210, 0 )"))
                names.push_back(text.substr(0, text.find('\n')));
        }
        EXPECT_EQ(names, std::vector<std::string>{c.focus}) << c.input;
    }
}

// Frames of 400 ms, each tap's press and release in one frame: RACE, MODE stepped right (to TRAINING, WAY
// POINTS or MISSIONS), Escape to the main menu, RACE again, then one row a Down: PLAYERS after seven, START
// after eight.
TEST(DemoFrontEnd, OneTapMovesOneRowInSlowFrames) {
    FrontEndGame game;
    const struct {
        int rights;
        int downs;
        const char* focus;
    } cases[] = {
        {0, 7, "20060::E_Setup_Players"}, {0, 8, "270::E_Setup_Start"},     {1, 8, "270::E_Setup_Start"},
        {4, 8, "270::E_Setup_Start"},     {6, 7, "20060::E_Setup_Players"}, {6, 8, "270::E_Setup_Start"},
    };
    for (const auto& c : cases) {
        int frame = 8;
        std::string input;
        const auto tap = [&](const char* key) {
            input += std::to_string(frame) + " key down " + key + "\n" + std::to_string(frame) + " key up " +
                     key + "\n";
            frame += 2;
        };
        tap("VK_RETURN");
        for (int i = 0; i < c.rights; ++i)
            tap("VK_RIGHT");
        tap("VK_ESCAPE");
        tap("VK_RETURN");
        for (int i = 0; i < c.downs; ++i)
            tap("VK_DOWN");
        game.dir.write("input.txt", input);
        std::string out;
        ASSERT_EQ(RunTool("fe run FrontEnd/runtime.qvx --frames " + std::to_string(frame + 2) +
                              " --ms 400 --input input.txt 2>/dev/null",
                          &out),
                  0);
        EXPECT_TRUE(test_support::Contains(out, std::string("\nfocus 1 ") + c.focus + "\n"))
            << c.rights << " Rights, " << c.downs << " Downs\n"
            << out.substr(0, 400);
    }
}

// Enter held on CONTROLS past the keyboard's own repeat delay, in 50 ms frames: the controls open, and
// neither the keyboard's repeats of Enter nor its release act there (no binding starts for STEER LEFT);
// let go and pressed again, Enter asks for STEER LEFT's key. A key held on as the screen changes counts
// the same wherever it went down.
TEST(DemoFrontEnd, AKeyHeldIntoAScreenActsThereOnceLetGo) {
    FrontEndGame game;
    std::string held = "8 key down VK_DOWN\n8 key up VK_DOWN\n10 key down VK_DOWN\n10 key up VK_DOWN\n"
                       "12 key down VK_RETURN\n";
    for (int frame = 26; frame < 40; ++frame)
        held += std::to_string(frame) + " key repeat VK_RETURN\n";
    held += "40 key up VK_RETURN\n";
    const struct {
        std::string input;
        int bindings; // times "ConfigPort" ran
    } cases[] = {
        {held, 0},
        {held + "44 key down VK_RETURN\n44 key up VK_RETURN\n", 1},
        // A fresh key-down counts as a new press even when the key-up before it was never seen.
        {held.substr(0, held.find("40 key up")) + "44 key down VK_RETURN\n44 key up VK_RETURN\n", 1},
    };
    for (const auto& c : cases) {
        game.dir.write("input.txt", c.input);
        std::string out;
        ASSERT_EQ(
            RunTool("fe run FrontEnd/runtime.qvx --frames 50 --ms 50 --input input.txt --state 2>/dev/null",
                    &out),
            0);
        out = out.substr(0, out.find("\n--\n"));
        EXPECT_TRUE(test_support::Contains(out, "\ndialogs 6000::D_Controls\n")) << c.input << out;
        EXPECT_TRUE(test_support::Contains(out, "\nfocus 1 6001::E_Controls_Action1\n")) << c.input << out;
        int bindings = 0;
        for (size_t at = out.find("ConfigPort"); at != std::string::npos; at = out.find("ConfigPort", at + 1))
            ++bindings;
        EXPECT_EQ(bindings, c.bindings) << c.input << out;
    }
}

// The engine's events as the menu answers them.
TEST(DemoFrontEnd, EngineEventsLeadThroughTheRaceDialogs) {
    FrontEndGame game;
    const struct {
        const char* input;
        int frames;
        const char* dialog;
        std::vector<std::string> engine; // engine commands after the main menu's first start
        std::vector<std::pair<std::string, std::string>> cells;
    } cases[] = {
        {"3 engine LoadReadyRace\n", 5, "500::D_Race\nfocus 0 501::E_Race_Sink", {}, {}},
        {"3 engine LoadFailedRace\n", 5, "450::D_LoadFailed\nfocus 0 452::E_LoadFailed_Ok", {}, {}},
        {"3 engine LoadFailedRace\n6 key down VK_RETURN\n7 key up VK_RETURN\n", 10, "100::D_Main", {}, {}},
        {"3 engine EngineMenu\n",
         5,
         "600::D_Pause\nfocus 0 601::E_Pause_Resume",
         {},
         {{"200:4:2", "PAUSED"}}},
        {"3 engine EngineMenu\n6 key down VK_RETURN\n7 key up VK_RETURN\n",
         10,
         "500::D_Race",
         {},
         {{"3:1:2", "1"}}},
        // Escape resumes when it is released (the engine opens the pause on its release), Backspace when
        // it is pressed.
        {"3 engine EngineMenu\n6 key down VK_ESCAPE\n", 10, "600::D_Pause", {}, {{"3:1:2", "0"}}},
        {"3 engine EngineMenu\n6 key down VK_ESCAPE\n8 key up VK_ESCAPE\n",
         12,
         "500::D_Race",
         {},
         {{"3:1:2", "1"}}},
        {"3 engine EngineMenu\n6 key down VK_BACK\n", 10, "500::D_Race", {}, {{"3:1:2", "1"}}},
        // The release that opened the pause reaches the race before the pause opens: the window's key
        // comes in the frame's input poll, the engine's event from the race after it.
        {"3 key down VK_ESCAPE\n4 key up VK_ESCAPE\n5 engine EngineMenu\n",
         10,
         "600::D_Pause",
         {},
         {{"3:1:2", "0"}}},
        {"3 engine EngineMenu\n6 key down VK_DOWN\n7 key up VK_DOWN\n8 key down VK_RETURN\n",
         12,
         "500::D_Race",
         {},
         {{"3:1:2", "2"}}},
        {"3 engine EngineMenu\n6 key down VK_DOWN\n8 key down VK_DOWN\n10 key down VK_DOWN\n"
         "12 key down VK_RETURN\n",
         16,
         "100::D_Main",
         {"UnLoadEngine"},
         {}},
        // EFFECTS VOLUME, below RESTART, steps by 10 on the release of Right.
        {"3 engine EngineMenu\n6 key down VK_DOWN\n7 key up VK_DOWN\n9 key down VK_DOWN\n10 key up VK_DOWN\n"
         "12 key down VK_RIGHT\n13 key up VK_RIGHT\n",
         16,
         "600::D_Pause\nfocus 0 630::E_Pause_Effects",
         {},
         {{"64:1:13", "90"}}},
        {"3 engine LostDefaultPort\n", 5, "600::D_Pause", {}, {{"200:4:2", "CONTROLLER LOST"}}},
        {"3 engine QuitRace\n", 5, "700::D_Results\nfocus 0 701::E_Results_Replay", {"RaceResults"}, {}},
        {"3 engine QuitRace\n6 key down VK_DOWN\n7 key up VK_DOWN\n8 key down VK_RETURN\n",
         12,
         "100::D_Main",
         {"RaceResults", "UnLoadEngine"},
         {}},
        {"3 engine QuitRace\n6 key down VK_RETURN\n7 key up VK_RETURN\n9 engine QuitReplayAfterRace\n",
         12,
         "700::D_Results\nfocus 0 701::E_Results_Replay",
         {"RaceResults", "ReplayAfterRace"},
         {}},
        // A saved replay: ready, ended by Escape's release or by its end (the list again), or not loaded.
        {"3 engine LoadReadyReplay\n", 5, "9500::D_SavedReplay\nfocus 0 9506::E_SavedReplay_Sink", {}, {}},
        {"3 engine LoadReadyReplay\n6 key down VK_ESCAPE\n7 key up VK_ESCAPE\n",
         10,
         "9100::D_Replays\nfocus 0 9220::E_Replays_Back",
         {"UnLoadEngine", "ListReplays"},
         {}},
        {"3 engine QuitReplay\n", 5, "9100::D_Replays", {"UnLoadEngine", "ListReplays"}, {}},
        {"3 engine LoadFailedReplay\n", 5, "9600::D_ReplayFailed\nfocus 0 9610::E_ReplayFailed_Ok", {}, {}},
        {"3 engine SomethingElse\n", 5, "100::D_Main", {}, {}},
    };
    for (const auto& c : cases) {
        game.dir.write("input.txt", c.input);
        std::string out;
        ASSERT_EQ(RunTool("fe run FrontEnd/runtime.qvx --frames " + std::to_string(c.frames) +
                              " --input input.txt --cells cells.txt --state 2>/dev/null",
                          &out),
                  0)
            << c.input;
        out = out.substr(0, out.find("\n--\n"));
        EXPECT_TRUE(test_support::Contains(out, std::string("\ndialogs ") + c.dialog + "\n"))
            << c.input << out;
        // The main menu's first start, once: the main menu opened again does not repeat it. The songs of the
        // folder are listed into the play list before the music starts.
        EXPECT_TRUE(test_support::Contains(out, "engine 0 DisableSplitFakePC\nengine 0 PCName\n"
                                                "engine 0 CheckPlayList\nengine 0 StartPlayList\n"))
            << out;
        std::vector<std::string> engine;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("engine ", 0) == 0 && line.rfind("engine 0 ", 0) != 0)
                engine.push_back(line.substr(line.find(' ', 7) + 1));
        EXPECT_EQ(engine, c.engine) << c.input << out;
        if (c.cells.empty()) continue;
        ASSERT_EQ(RunTool("ndds build cells.txt cells.nds"), 0);
        NVQ::CF_NDDataSet cells;
        ASSERT_TRUE(cells.ClearAndLoad("cells.nds"));
        // The player's car carries the plate name that "PCName" wrote (empty here: the tool makes no names).
        EXPECT_STREQ(cells.GetCellAt(7, 23, 1).GetText(), cells.GetCellAt(1, 3, 7).GetText());
        for (const auto& [address, value] : c.cells) {
            unsigned t = 0, col = 0, row = 0;
            ASSERT_EQ(std::sscanf(address.c_str(), "%u:%u:%u", &t, &col, &row), 3);
            EXPECT_EQ(std::string(cells.GetCellAt(t, col, int32_t(row)).GetText()), value)
                << c.input << " " << address;
        }
    }
}

// The game's menu as it starts with the player's songs in "MyMusic": the songs of the folder are the play
// list the music starts with, and opening MUSIC reads the folder again (the same songs: the music goes on).
TEST(DemoFrontEnd, TheFolderSongsAreThePlayListFromTheStart) {
    TempDir dir(true);
    ASSERT_EQ(RunTool("demo build . --only media,dataset,frontend,music > /dev/null"), 0);
    std::filesystem::create_directories("MyMusic/Album");
    ASSERT_EQ(RunTool("audio make MyMusic/ToneA.mp3 --seconds 1 2>/dev/null"), 0);
    ASSERT_EQ(RunTool("audio make MyMusic/Album/ToneB.ogg --seconds 1 2>/dev/null"), 0);
    dir.write("input.txt", "8 key down VK_DOWN\n9 key up VK_DOWN\n10 key down VK_DOWN\n11 key up VK_DOWN\n"
                           "12 key down VK_DOWN\n13 key up VK_DOWN\n14 key down VK_RETURN\n"
                           "15 key up VK_RETURN\n");
    std::string out;
    setenv("DRAVO_LOG", "1", 1);
    const int status = RunTool("fe run FrontEnd/runtime.qvx --frames 18 --input input.txt --cells cells.txt "
                               "2> log.txt",
                               &out);
    unsetenv("DRAVO_LOG");
    ASSERT_EQ(status, 0);
    EXPECT_TRUE(test_support::Contains(out, "\ndialogs 7000::D_Music\n")) << out;
    EXPECT_TRUE(
        test_support::Contains(out, "engine 0 PCName\nengine 0 CheckPlayList\nengine 0 StartPlayList\n"))
        << out;
    std::vector<std::string> music;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);)
        if (test_support::Contains(line, "PlayList")) music.push_back(line.substr(line.find(' ', 7) + 1));
    EXPECT_EQ(music, (std::vector<std::string>{"CheckPlayList", "StartPlayList", "CheckPlayList"})) << out;
    const std::string log = dir.read("log.txt");
    EXPECT_TRUE(test_support::Contains(log, "  PlayListSize: 4\n")) << log;
    EXPECT_FALSE(test_support::Contains(log, "  PlayListSize: 2\n")) << log;
    ASSERT_EQ(RunTool("ndds build cells.txt cells.nds"), 0);
    NVQ::CF_NDDataSet cells;
    ASSERT_TRUE(cells.ClearAndLoad("cells.nds"));
    std::vector<std::string> files;
    for (int32_t row = 1; row <= 4; ++row)
        files.push_back(cells.GetCellAt(84, 6, row).GetText());
    EXPECT_EQ(files, (std::vector<std::string>{"MyMusic\\DEMO1.WAV", "MyMusic\\ToneA.mp3",
                                               "MyMusic\\Album\\ToneB.ogg", "MyMusic\\Demo\\DEMO2.WAV"}));
    EXPECT_EQ(cells.GetTable(CellAddress(84, 0, 0)).GetColumn(1).GetLastRowIndex(), 4);
}

namespace {

// Sets the cell (column, row) of the named table in the text form of a data set ("ndds dump"), where every
// row of the column is written out; the value as the text form writes it (a number, or a quoted text).
bool SetDumpCell(std::string& text, const std::string& table, int column, int row, const std::string& value) {
    size_t at = text.find("NDTabelle " + table + "\n");
    if (at == std::string::npos) return false;
    at = text.find("    ID( " + std::to_string(column) + " );\n", at);
    if (at == std::string::npos) return false;
    at = text.find("\n      " + std::to_string(row) + ", ", at);
    if (at == std::string::npos) return false;
    at += std::to_string(row).size() + 9;
    const size_t end = text.find_first_of(",\n", at);
    text.replace(at, end - at, value);
    return true;
}

} // namespace

// The results mark the total time of a car that had not finished (the engine's column 26 of table 7).
TEST(DemoFrontEnd, ResultsMarkEstimatedTimes) {
    FrontEndGame game;
    std::string text;
    ASSERT_EQ(RunTool("ndds dump FrontEnd/demo.nds", &text), 0);
    for (int row = 1; row <= 8; ++row)
        ASSERT_TRUE(SetDumpCell(text, "Entries", 3, row, std::to_string(row))) << row;
    ASSERT_TRUE(SetDumpCell(text, "Entries", 13, 1, "\"1:40.00\""));
    ASSERT_TRUE(SetDumpCell(text, "Entries", 13, 2, "\"3:24.96\""));
    ASSERT_TRUE(SetDumpCell(text, "Entries", 26, 2, "1"));
    game.dir.write("data.txt", text);
    ASSERT_EQ(RunTool("ndds build data.txt FrontEnd/demo.nds"), 0);
    game.dir.write("input.txt", "3 engine QuitRace\n");
    ASSERT_EQ(
        RunTool("fe run FrontEnd/runtime.qvx --frames 5 --input input.txt --cells cells.txt 2>/dev/null"), 0);
    ASSERT_EQ(RunTool("ndds build cells.txt cells.nds"), 0);
    NVQ::CF_NDDataSet cells;
    ASSERT_TRUE(cells.ClearAndLoad("cells.nds"));
    EXPECT_STREQ(cells.GetCellAt(206, 3, 1).GetText(), "1:40.00");
    EXPECT_STREQ(cells.GetCellAt(206, 3, 2).GetText(), "3:24.96 EST.");
}

// The missions' goal of a top speed reads in the speed unit the options set (64,1,2: 1 km/h, 2 mph), as the
// race's display shows speeds.
TEST(DemoFrontEnd, MissionGoalsFollowTheSpeedUnit) {
    FrontEndGame game;
    std::string text;
    ASSERT_EQ(RunTool("ndds dump FrontEnd/demo.nds", &text), 0);
    // RACE, MODE six steps right to MISSIONS, START (eight rows down), then the second mission.
    std::string input = "3 key down VK_RETURN\n4 key up VK_RETURN\n";
    int frame = 8;
    const auto key = [&](const char* vk, int times) {
        for (int i = 0; i < times; ++i, frame += 3)
            input += std::to_string(frame) + " key down " + vk + "\n" + std::to_string(frame + 1) +
                     " key up " + vk + "\n";
    };
    key("VK_RIGHT", 6);
    key("VK_DOWN", 8);
    key("VK_RETURN", 1);
    frame += 3;
    key("VK_RIGHT", 1);
    game.dir.write("input.txt", input);
    for (const auto& [unit, goal] : {std::pair{"1", "HOLD 90 KM/H TWICE FOR HALF A SECOND"},
                                     std::pair{"2", "HOLD 56 MPH TWICE FOR HALF A SECOND"}}) {
        std::string options = text;
        ASSERT_TRUE(SetDumpCell(options, "Options", 1, 2, unit));
        game.dir.write("data.txt", options);
        ASSERT_EQ(RunTool("ndds build data.txt FrontEnd/demo.nds"), 0);
        std::string out;
        ASSERT_EQ(RunTool("fe run FrontEnd/runtime.qvx --frames " + std::to_string(frame + 4) +
                              " --input input.txt --cells cells.txt --state 2>/dev/null",
                          &out),
                  0);
        EXPECT_TRUE(test_support::Contains(out, "\ndialogs 23100::D_Missions\n")) << out.substr(0, 400);
        ASSERT_EQ(RunTool("ndds build cells.txt cells.nds"), 0);
        NVQ::CF_NDDataSet cells;
        ASSERT_TRUE(cells.ClearAndLoad("cells.nds"));
        EXPECT_EQ(cells.GetCellAt(220, 1, 5).GetLong(), 2) << unit; // TOP SPEED
        EXPECT_STREQ(cells.GetCellAt(227, 3, 1).GetText(), goal) << unit;
    }
}

namespace {

// Taps from frame 8 on, four frames apart (an empty entry waits as long); the frame after the last.
int Taps(const std::vector<std::string>& keys, std::string* input) {
    int frame = 8;
    for (const std::string& key : keys) {
        if (!key.empty())
            *input += std::to_string(frame) + " key down " + key + "\n" + std::to_string(frame + 1) +
                      " key up " + key + "\n";
        frame += 4;
    }
    return frame;
}

std::vector<std::string> Times(const std::string& key, int n) {
    return std::vector<std::string>(size_t(n), key);
}

std::vector<std::string> Then(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Runs the game's menu with the taps (and the devices of keys.txt when given); fe run's report, the data
// set it ended with in *cells.
std::string RunTaps(const std::vector<std::string>& keys, NVQ::CF_NDDataSet* cells,
                    const std::string& extra = "") {
    std::string input;
    const int end = Taps(keys, &input);
    std::ofstream("input.txt") << input;
    std::string out;
    EXPECT_EQ(RunTool("fe run FrontEnd/runtime.qvx --frames " + std::to_string(end + 4) +
                          " --input input.txt --cells cells.txt --state " + extra + " 2>/dev/null",
                      &out),
              0);
    EXPECT_EQ(RunTool("ndds build cells.txt cells.nds"), 0);
    EXPECT_TRUE(cells->ClearAndLoad("cells.nds"));
    return out;
}

std::string CellText(NVQ::CF_NDDataSet& cells, int table, int column, int row) {
    return cells.GetCellText(CellAddress(table, column, row));
}

// The colour the project written back by --state gives the element.
std::string ColourOf(const std::string& out, const std::string& element) {
    const size_t at = out.find("\n  Text " + element + "\n");
    if (at == std::string::npos) return "<none>";
    const size_t end = out.find("\n  }\n", at);
    const size_t colour = out.find("Farbe( ", at);
    if (colour == std::string::npos || colour > end) return "<none>";
    return out.substr(colour + 7, out.find(" );", colour) - colour - 7);
}

} // namespace

// The main menu highlights the entry it was left through, RACE after a race.
TEST(DemoFrontEnd, TheMainMenuHighlightsTheEntryLeft) {
    FrontEndGame game;
    std::ofstream("keys.txt") << "device keyboard name=\"Keyboard\"\n";
    const struct {
        std::vector<std::string> keys;
        const char* focus;
    } cases[] = {
        {{"VK_RETURN", "VK_ESCAPE"}, "101::E_Main_Race"},
        {{"VK_DOWN", "VK_RETURN", "VK_ESCAPE"}, "110::E_Main_Options"},
        {{"VK_DOWN", "VK_DOWN", "VK_RETURN", "VK_ESCAPE"}, "120::E_Main_Controls"},
        {{"VK_DOWN", "VK_DOWN", "VK_DOWN", "VK_RETURN", "VK_ESCAPE"}, "130::E_Main_Music"},
        {{"VK_DOWN", "VK_DOWN", "VK_DOWN", "VK_DOWN", "VK_RETURN", "VK_ESCAPE"}, "145::E_Main_Replays"},
        // OPTIONS, then the set-up of RACE left.
        {{"VK_DOWN", "VK_RETURN", "VK_ESCAPE", "VK_UP", "VK_RETURN", "VK_ESCAPE"}, "101::E_Main_Race"},
    };
    for (const auto& c : cases) {
        NVQ::CF_NDDataSet cells;
        const std::string out = RunTaps(c.keys, &cells, "--devices keys.txt");
        EXPECT_TRUE(
            test_support::Contains(out, std::string("\ndialogs 100::D_Main\nfocus 0 ") + c.focus + "\n"))
            << c.focus << "\n"
            << out.substr(0, 300);
    }
    // OPTIONS, then RACE and a race: its results continued.
    std::string input;
    Taps({"VK_DOWN", "VK_RETURN", "VK_ESCAPE", "VK_UP", "VK_RETURN"}, &input);
    input += "30 engine QuitRace\n33 key down VK_DOWN\n34 key up VK_DOWN\n37 key down VK_RETURN\n38 key up "
             "VK_RETURN\n";
    std::ofstream("input.txt") << input;
    std::string out;
    ASSERT_EQ(RunTool("fe run FrontEnd/runtime.qvx --frames 44 --input input.txt --state 2>/dev/null", &out),
              0);
    EXPECT_TRUE(test_support::Contains(out, "\ndialogs 100::D_Main\nfocus 0 101::E_Main_Race\n"))
        << out.substr(0, 300);
}

// The footer says each file that could not be saved until that file is saved: the player's own file
// (FrontEnd\Player.nds, saved when OPTIONS is left) and the bindings (CtrlMappings.ini, saved when CONTROLS
// is left); a folder of the file's name refuses the save. Each run goes on from the data set the one before
// ended with, as one session.
TEST(DemoFrontEnd, TheFooterSaysEachUnsavedFileUntilThatFileIsSaved) {
    FrontEndGame game;
    std::ofstream("keys.txt") << "device keyboard name=\"Keyboard\"\n";
    // Each from RACE (the session's main menu highlights the entry left last), back to it.
    const std::vector<std::string> options = {"VK_UP", "VK_UP", "VK_UP", "VK_DOWN", "VK_RETURN", "VK_ESCAPE"};
    const std::vector<std::string> controls = {"VK_UP",   "VK_UP",     "VK_UP",     "VK_DOWN",
                                               "VK_DOWN", "VK_RETURN", "VK_ESCAPE", "VK_ESCAPE"};
    const std::string settings = "your settings were not saved: FrontEnd\\Player.nds: ";
    const std::string bindings = "your controls were not saved: CtrlMappings.ini: access denied";
    NVQ::CF_NDDataSet cells;

    // Neither file can be written: a line for each.
    std::filesystem::create_directory("FrontEnd/Player.nds");
    std::filesystem::create_directory("CtrlMappings.ini");
    RunTaps(Then(options, controls), &cells, "--devices keys.txt");
    std::string footer = CellText(cells, 200, 4, 1);
    EXPECT_EQ(footer.rfind(settings, 0), 0u) << footer;
    EXPECT_NE(footer.find("\n" + bindings), std::string::npos) << footer;

    // The bindings saved: their line goes, the settings' stays (after another failed save of them too).
    std::filesystem::remove("CtrlMappings.ini");
    std::filesystem::rename("cells.txt", "session.txt");
    ASSERT_EQ(RunTool("ndds build session.txt FrontEnd/demo.nds"), 0);
    RunTaps(Then(controls, options), &cells, "--devices keys.txt");
    ASSERT_TRUE(std::filesystem::is_regular_file("CtrlMappings.ini"));
    footer = CellText(cells, 200, 4, 1);
    EXPECT_EQ(footer.rfind(settings, 0), 0u) << footer;
    EXPECT_EQ(footer.find(bindings), std::string::npos) << footer;
    EXPECT_EQ(footer.find('\n'), std::string::npos) << footer;

    // The player's own file saved: the footer is empty.
    std::filesystem::remove("FrontEnd/Player.nds");
    std::filesystem::rename("cells.txt", "session.txt");
    ASSERT_EQ(RunTool("ndds build session.txt FrontEnd/demo.nds"), 0);
    RunTaps(options, &cells, "--devices keys.txt");
    EXPECT_TRUE(std::filesystem::is_regular_file("FrontEnd/Player.nds"));
    EXPECT_EQ(CellText(cells, 200, 4, 1), "");
}

// The footer in the 800 x 600 window (the menu's 640 x 480 scaled): its lines sit on the bottom edge, none
// below it, and the longest footer (both files, each with the reason of a denied access) takes four lines.
TEST(DemoFrontEnd, TheFooterFitsTheWindow) {
    FrontEndGame game;
    std::string text;
    ASSERT_EQ(RunTool("ndds dump FrontEnd/demo.nds", &text), 0);
    const std::string shown =
        "\"your settings were not saved: FrontEnd\\\\Player.nds: access denied (a read-only "
        "file or folder, or one that is not the user's)\\nyour controls were not saved: "
        "CtrlMappings.ini: access denied (a read-only file or folder, or one that is not the user's)\"";
    ASSERT_TRUE(SetDumpCell(text, "Selection", 4, 1, shown));
    game.dir.write("data.txt", text);
    ASSERT_EQ(RunTool("ndds build data.txt FrontEnd/demo.nds"), 0);
    std::filesystem::current_path("FrontEnd");
    std::string out;
    ASSERT_EQ(RunTool("qvx draw runtime.qvx --dataset demo.nds --size 800x600 2>/dev/null", &out), 0);
    // The footer's glyphs: the small font's quads in its red, by their top edge; and the lowest edge of the
    // menu's other glyphs (QUIT), which the footer stays below.
    std::set<int> tops;
    float bottom = 0, labels = 0;
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
        if (line.rfind("draw TRIANGLESTRIP 2 fvf 0x142 tex ", 0) != 0) continue;
        const bool small = line.rfind("draw TRIANGLESTRIP 2 fvf 0x142 tex 9x15", 0) == 0;
        std::string vertex;
        std::vector<float> ys;
        bool red = false;
        for (int corner = 0; corner < 4 && std::getline(lines, vertex); ++corner) {
            float x = 0, y = 0;
            unsigned colour = 0;
            if (std::sscanf(vertex.c_str(), " %f %f %*f %x", &x, &y, &colour) == 3) ys.push_back(y);
            red = red || (colour & 0xFFFFFFu) == 0xFF7864u;
        }
        if (ys.empty()) continue;
        if (!red || !small) {
            labels = std::max(labels, *std::max_element(ys.begin(), ys.end()));
            continue;
        }
        tops.insert(int(*std::min_element(ys.begin(), ys.end())));
        bottom = std::max(bottom, *std::max_element(ys.begin(), ys.end()));
    }
    EXPECT_EQ(tops.size(), 4u) << out.substr(0, 2000);
    ASSERT_FALSE(tops.empty());
    EXPECT_GE(float(*tops.begin()), labels);
    EXPECT_LE(bottom, 480.0f);
    EXPECT_GE(bottom, 470.0f);
}

// Each mode's set-up rows: a row that does not apply says so, its label greyed, and Right leaves its choice
// as it was (OPPONENTS 3, LAPS 3, PLAYERS 1, the track and weather their first); the rows stay in place.
TEST(DemoFrontEnd, SetUpRowsThatDoNotApplySaySo) {
    FrontEndGame game;
    const std::string grey = "90, 96, 120", label = "190, 200, 220";
    const struct {
        int rights;
        const char *track, *opponents, *laps, *weather, *players;
    } cases[] = {
        {0, "RING", "4", "4", "NIGHT", "2"},
        {1, "RING", "NONE IN THIS MODE", "NO LIMIT IN THIS MODE", "NIGHT", "ONE IN THIS MODE"},
        {2, "RING", "NONE IN THIS MODE", "4", "NIGHT", "ONE IN THIS MODE"},
        {3, "RING", "NONE IN THIS MODE", "NO LIMIT IN THIS MODE", "NIGHT", "ONE IN THIS MODE"},
        {4, "RING", "NONE IN THIS MODE", "ONE RUN, NO LAPS", "NIGHT", "ONE IN THIS MODE"},
        {5, "SET BY THE CHAMPIONSHIP", "4", "4", "SET BY THE CHAMPIONSHIP", "ONE IN THIS MODE"},
        {6, "SET BY THE MISSION", "SET BY THE MISSION", "SET BY THE MISSION", "SET BY THE MISSION",
         "ONE IN THIS MODE"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rights);
        // RACE, MODE stepped, then Right on TRACK and OPPONENTS, LAPS, WEATHER, PLAYERS; the track back with
        // Left, where it stepped, so that the ring's names show.
        std::vector<std::string> keys = Then({"VK_RETURN"}, Times("VK_RIGHT", c.rights));
        keys = Then(keys, {"VK_DOWN", "VK_RIGHT", "VK_LEFT", "VK_DOWN", "VK_DOWN", "VK_DOWN", "VK_RIGHT",
                           "VK_DOWN", "VK_RIGHT", "VK_DOWN", "VK_RIGHT", "VK_DOWN", "VK_RIGHT", "VK_DOWN"});
        NVQ::CF_NDDataSet cells;
        const std::string out = RunTaps(keys, &cells);
        EXPECT_TRUE(test_support::Contains(out, "\nfocus 0 270::E_Setup_Start\n")) << out.substr(0, 300);
        EXPECT_EQ(CellText(cells, 200, 2, 8), c.track);
        EXPECT_EQ(CellText(cells, 200, 2, 4), c.opponents);
        EXPECT_EQ(CellText(cells, 200, 2, 6), c.laps);
        EXPECT_EQ(CellText(cells, 200, 2, 7), c.weather);
        EXPECT_EQ(CellText(cells, 220, 2, 8), c.players);
        const bool races = std::string(c.opponents) == "4", lapped = std::string(c.laps) == "4";
        const bool own = std::string(c.track) == "RING", several = std::string(c.players) == "2";
        EXPECT_EQ(cells.GetCellAt(200, 1, 4).GetLong(), races ? 4 : 3);
        EXPECT_EQ(cells.GetCellAt(200, 1, 6).GetLong(), lapped ? 4 : 3);
        EXPECT_EQ(cells.GetCellAt(200, 1, 7).GetLong(), own ? 2 : 1);
        EXPECT_EQ(cells.GetCellAt(220, 1, 1).GetLong(), several ? 2 : 1);
        EXPECT_EQ(ColourOf(out, "241::E_Setup_Opponents_Label"), races ? label : grey);
        EXPECT_EQ(ColourOf(out, "251::E_Setup_Laps_Label"), lapped ? label : grey);
        EXPECT_EQ(ColourOf(out, "211::E_Setup_Track_Label"), own ? label : grey);
        EXPECT_EQ(ColourOf(out, "261::E_Setup_Weather_Label"), own ? label : grey);
        EXPECT_EQ(ColourOf(out, "20061::E_Setup_Players_Label"), several ? label : grey);
    }
}

// The players' menu of two players: with the keyboard alone player 2 has no controller and says so (no
// stepping onto player 1's, no controls of it); a gamepad is player 2's.
TEST(DemoFrontEnd, APlayerWithoutAControllerSaysSo) {
    FrontEndGame game;
    // RACE, PLAYERS 2, START: the players' menu; Right on PLAYER 2, then CONTROLS OF player 2.
    const std::vector<std::string> keys = Then(Then({"VK_RETURN"}, Times("VK_DOWN", 7)),
                                               {"VK_RIGHT", "VK_DOWN", "VK_RETURN", "", "VK_DOWN", "VK_RIGHT",
                                                "VK_DOWN", "VK_DOWN", "VK_RIGHT", "VK_RETURN", ""});
    const struct {
        const char* devices;
        const char *second, *dialog;
        int port;
    } cases[] = {
        {"device keyboard name=\"Keyboard\"\n", "NO CONTROLLER", "21100::D_Players", 0},
        {"device keyboard name=\"Keyboard\"\ndevice gamepad name=\"Pad\"\n", "PORT 1  Keyboard",
         "6000::D_Controls", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.second);
        std::ofstream("keys.txt") << c.devices;
        NVQ::CF_NDDataSet cells;
        const std::string out = RunTaps(keys, &cells, "--devices keys.txt");
        EXPECT_TRUE(test_support::Contains(out, std::string("\ndialogs ") + c.dialog + "\n"))
            << out.substr(0, 300);
        EXPECT_EQ(CellText(cells, 226, 2, 1), "PORT 1  Keyboard");
        EXPECT_EQ(CellText(cells, 226, 2, 2), c.second);
        EXPECT_EQ(cells.GetCellAt(226, 1, 2).GetLong(), c.port);
        EXPECT_EQ(CellText(cells, 220, 2, 5), c.port == 0 ? "PLUG IN A CONTROLLER FOR EVERY PLAYER"
                                                          : "EVERY PLAYER NEEDS A PORT OF THEIR OWN");
    }
}

// REPLAYS comes back on the row chosen: after PLAY (here a replay that does not load, its OK), after
// DELETE's NO, and after YES on the last row (then the row above); from the main menu it starts at the top.
TEST(DemoFrontEnd, ReplaysComeBackOnTheRowChosen) {
    FrontEndGame game;
    const std::vector<std::string> open = Then(Times("VK_DOWN", 4), {"VK_RETURN"});
    const struct {
        std::vector<std::string> keys;
        const char* focus;
        int left;
    } cases[] = {
        {Then(open, {"VK_DOWN", "VK_RETURN", "", "VK_RETURN"}), "9112::E_Replays_Row2", 3},
        {Then(open, {"VK_DOWN", "VK_DOWN", "VK_DELETE", "VK_RETURN"}), "9113::E_Replays_Row3", 3},
        {Then(open, {"VK_DOWN", "VK_DOWN", "VK_DELETE", "VK_UP", "VK_RETURN"}), "9112::E_Replays_Row2", 2},
        {Then(Then(open, {"VK_DOWN", "VK_DOWN", "VK_ESCAPE"}), {"VK_RETURN"}), "9111::E_Replays_Row1", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.focus);
        std::filesystem::remove_all("Replays");
        std::filesystem::create_directory("Replays");
        for (int slot = 1; slot <= 3; ++slot) // listed as DAMAGED
            std::ofstream("Replays/Replay" + std::to_string(slot) + ".rpy") << "no replay";
        NVQ::CF_NDDataSet cells;
        const std::string out = RunTaps(c.keys, &cells);
        EXPECT_TRUE(
            test_support::Contains(out, std::string("\ndialogs 9100::D_Replays\nfocus 0 ") + c.focus + "\n"))
            << out.substr(0, 300);
        EXPECT_EQ(cells.GetCellAt(98, 1, 3).GetLong() != 0, c.left == 3);
    }
}

// The loading screen names the track loaded: a mission's own, whatever the set-up's TRACK.
TEST(DemoFrontEnd, TheLoadingScreenNamesTheTrackLoaded) {
    FrontEndGame game;
    for (int mission : {0, 3}) {
        SCOPED_TRACE(mission);
        // RACE, TRACK to RING STAGE, MODE to MISSIONS, START; the mission (on the ring) chosen, START
        // MISSION.
        std::vector<std::string> keys = {"VK_RETURN", "VK_DOWN", "VK_RIGHT", "VK_UP"};
        keys = Then(Then(keys, Times("VK_RIGHT", 6)), Times("VK_DOWN", 8));
        keys = Then(Then(Then(keys, {"VK_RETURN"}), Times("VK_RIGHT", mission)), {"VK_DOWN", "VK_RETURN"});
        NVQ::CF_NDDataSet cells;
        const std::string out = RunTaps(keys, &cells);
        EXPECT_TRUE(test_support::Contains(out, "\nengine ")) << out.substr(0, 300);
        const std::string race = CellText(cells, 220, 2, 18); // "<track> - LAPS <n> - ..."
        EXPECT_EQ(CellText(cells, 200, 2, 1), race.substr(0, race.find(" - LAPS"))) << race;
        EXPECT_EQ(CellText(cells, 13, 1, int(cells.GetCellAt(200, 1, 1).GetLong())), "RING STAGE");
        EXPECT_EQ(CellText(cells, 3, 2, 4), "Mission");
    }
}
