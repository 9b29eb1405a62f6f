// dravo-tool demo journal: the game run from a journal on a built game folder whose menu is a small fixture
// project: the journal's line forms, its failures and bad lines, a race driven to the finish, pictures.
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "tests/support/BmpPixels.h"
#include "tests/support/TempDir.h"
#include "tests/support/ReadWholeFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>

namespace fs = std::filesystem;

namespace {

// A main menu (RACE, a LAPS row stepping (3,1,4) on left and right releases, QUIT), the loading and race
// dialogs with their focus sinks, and the results with CONTINUE. The race is the test race on DemoLand.
constexpr const char* kJournalProject = R"(Project 1::Fixture
{
  DatensetPfad("fixture.nds"); stdTable(10:1:1); StartDialog(100::D_Main);
  EnableLogging(false); EnableDebugKeys(false); EnableMouse(false);
  Event 90::E_Engine { Launch( 20::S_OnEngine ); EventID(1,32,0); }
  Font 2::F_Sans { Pfad("Fonts\\big.tga"); }
  Script 10::S_FocusIn { caller.Farbe(255,210,0); }
  Script 11::S_FocusOut { caller.Farbe(255,255,255); }
  Script 12::S_MainInit { SetzeFokus(101::E_Main_Race, 1); }
  Script 13::S_StartRace { NDDataSet.Gleich(64:1:6, 2); ExecEngine("LoadEngine"); ChangeDialog(200::D_Loading); }
  Script 14::S_LapsUp { NDDataSet.Gleich(3:1:4, 2); }
  Script 15::S_LapsDown { NDDataSet.Gleich(3:1:4, 1); }
  Script 16::S_Quit { Exit; }
  Script 20::S_OnEngine {
    ScriptWennGleich(21::S_Ready, 3:2:1, "LoadReadyRace");
    ScriptWennGleich(22::S_Over, 3:2:1, "QuitRace");
    ScriptWennGleich(23::S_Failed, 3:2:1, "LoadFailedRace"); }
  Script 21::S_Ready { ChangeDialog(300::D_Race); }
  Script 22::S_Over { ExecEngine("RaceResults"); ChangeDialog(400::D_Results); }
  Script 23::S_Failed { ChangeDialog(100::D_Main); }
  Script 24::S_LoadingInit { SetzeFokus(201::E_Loading_Sink, 1); }
  Script 25::S_RaceInit { SetzeFokus(301::E_Race_Sink, 1); }
  Script 26::S_ResultsInit { SetzeFokus(401::E_Results_Continue, 1); }
  Script 27::S_Continue { ExecEngine("UnLoadEngine"); ChangeDialog(100::D_Main); }

  Dialog 100::D_Main { Position(104,0,0); Groesse(640,480,0); Farbe(16,24,48);
    Event 110::E_Main_Init { Launch( 12::S_MainInit ); EventID(1,17,0); } }
  Text 101::E_Main_Race { Position(344,152,0); Groesse(160,28,0); String("RACE"); Font(2::F_Sans);
    Farbe(255,255,255); Tabstop(true);
    Event 111::E_Main_Race_In { Launch( 10::S_FocusIn ); EventID(1,20,0); }
    Event 112::E_Main_Race_Out { Launch( 11::S_FocusOut ); EventID(1,21,0); }
    Event 113::E_Main_Race_Ok { Launch( 13::S_StartRace ); EventID(4,1,2); } }
  Text 102::E_Main_Laps { Position(344,200,0); Groesse(160,28,0); String("LAPS"); Font(2::F_Sans);
    Farbe(255,255,255); Tabstop(true);
    Event 114::E_Main_Laps_In { Launch( 10::S_FocusIn ); EventID(1,20,0); }
    Event 115::E_Main_Laps_Out { Launch( 11::S_FocusOut ); EventID(1,21,0); }
    Event 116::E_Main_Laps_Left { Launch( 15::S_LapsDown ); EventID(4,11,1); }
    Event 117::E_Main_Laps_Right { Launch( 14::S_LapsUp ); EventID(4,12,1); } }
  Text 103::E_Main_Quit { Position(344,250,0); Groesse(160,28,0); String("QUIT"); Font(2::F_Sans);
    Farbe(255,255,255); Tabstop(true);
    Event 118::E_Main_Quit_In { Launch( 10::S_FocusIn ); EventID(1,20,0); }
    Event 119::E_Main_Quit_Out { Launch( 11::S_FocusOut ); EventID(1,21,0); }
    Event 120::E_Main_Quit_Ok { Launch( 16::S_Quit ); EventID(4,1,2); } }
  Dialog 200::D_Loading { Position(104,0,0); Groesse(640,480,0); Farbe(0,0,0);
    Event 210::E_Loading_Init { Launch( 24::S_LoadingInit ); EventID(1,17,0); } }
  Text 201::E_Loading_Sink { Position(0,0,0); Groesse(1,1,0); String(""); Tabstop(true); }
  Dialog 300::D_Race { Position(104,0,0); Groesse(640,480,0); Farbe(0,0,0); Filled(false);
    Event 310::E_Race_Init { Launch( 25::S_RaceInit ); EventID(1,17,0); } }
  Text 301::E_Race_Sink { Position(0,0,0); Groesse(1,1,0); String(""); Tabstop(true); }
  Dialog 400::D_Results { Position(104,0,0); Groesse(640,480,0); Farbe(0,0,0); Filled(false);
    Event 410::E_Results_Init { Launch( 26::S_ResultsInit ); EventID(1,17,0); } }
  Text 401::E_Results_Continue { Position(344,360,0); Groesse(160,28,0); String("CONTINUE");
    Font(2::F_Sans); Farbe(255,255,255); Tabstop(true);
    Event 411::E_Results_Continue_Ok { Launch( 27::S_Continue ); EventID(4,1,2); } }

  Hierarchie
  {
    100::D_Main
    :101::E_Main_Race
    :102::E_Main_Laps
    :103::E_Main_Quit
    200::D_Loading
    :201::E_Loading_Sink
    300::D_Race
    :301::E_Race_Sink
    400::D_Results
    :401::E_Results_Continue
  }
  RessourceHierarchie { 2::F_Sans }
}
)";

struct Outcome {
    int status = -1;
    std::string out, err;
};

class DemoJournal : public ::testing::Test {
protected:
    // The built game once for the suite, with the fixture menu and its data set (the test race's tables
    // and the demo car's).
    static void SetUpTestSuite() {
        suite_ = std::make_unique<TempDir>(true);
        ASSERT_EQ(RunTool("demo build game > /dev/null"), 0);
        const fs::path data = fs::path(DRAVO_SOURCE_DIR) / "demo" / "data";
        ASSERT_EQ(RunTool("demo tables game/FrontEnd/fixture.nds '" + (data / "cars.tbl").string() + "' '" +
                          (data / "racetest.tbl").string() + "'"),
                  0);
        std::ofstream(suite_->file("game/FrontEnd/runtime.qvx"), std::ios::binary | std::ios::trunc)
            << kJournalProject;
        game_ = suite_->path() / "game";
    }
    static void TearDownTestSuite() { suite_.reset(); }

    // The journal run on a fresh copy of the game folder in the test's own folder.
    Outcome Journal(const std::string& journal, const std::string& options = "") {
        fs::copy(game_, dir.path() / "game", fs::copy_options::recursive);
        dir.write("run.jnl", journal);
        Outcome r;
        r.status = RunTool("demo journal game run.jnl " + options + " 2> err.txt", &r.out);
        r.err = dir.read("err.txt");
        return r;
    }

    TempDir dir{true};
    static std::unique_ptr<TempDir> suite_;
    static fs::path game_;
};

std::unique_ptr<TempDir> DemoJournal::suite_;
fs::path DemoJournal::game_;

} // namespace

// Wrong arguments and bad lines: exit 2 with the usage or "file:line: message", and the game never runs.
TEST_F(DemoJournal, WrongArgumentsAndBadLinesExitWithTwo) {
    dir.write("ok.jnl", "close\n");
    dir.write("shot.jnl", "# pictures\nshot menu\n");
    fs::create_directories(dir.path() / "game");
    struct Case {
        const char* args;
        const char* message;
    };
    const Case args[] = {
        {"", "usage: dravo-tool demo journal"},
        {"game", "usage: dravo-tool demo journal"},
        {"game ok.jnl extra", "usage: dravo-tool demo journal"},
        {"game ok.jnl --backend gl", "usage: dravo-tool demo journal"},
        {"game ok.jnl --ms 0", "usage: dravo-tool demo journal"},
        {"game ok.jnl --ms x", "usage: dravo-tool demo journal"},
        {"game ok.jnl --shots", "usage: dravo-tool demo journal"},
        {"game ok.jnl --clock x", "usage: dravo-tool demo journal"},
        {"game ok.jnl --clock -1", "usage: dravo-tool demo journal"},
        {"game ok.jnl --clock 4294967296", "usage: dravo-tool demo journal"},
        {"nowhere ok.jnl", "no game folder nowhere"},
        {"game shot.jnl", "shot.jnl:2: shot needs --backend sdl and --shots <folder>"},
        {"game shot.jnl --backend sdl", "shot.jnl:2: shot needs --backend sdl and --shots <folder>"},
    };
    for (const Case& c : args) {
        std::string out;
        EXPECT_EQ(RunTool(std::string("demo journal ") + c.args + " 2> err.txt", &out), 2) << c.args;
        EXPECT_EQ(out, "") << c.args;
        EXPECT_NE(dir.read("err.txt").find(c.message), std::string::npos)
            << c.args << ": " << dir.read("err.txt");
    }
    const Case lines[] = {
        {"key\n", "j.jnl:1: unknown key"},
        {"key VK_NOPE\n", "j.jnl:1: unknown key"},
        {"key VK_RETURN 0\n", "j.jnl:1: a count 1..10000"},
        {"hold 13 2\n", "j.jnl:1: hold <vk>"},
        {"wait dialog\n", "j.jnl:1: wait <s> | dialog|event <name> [<s>]"},
        {"wait frame D_Main\n", "j.jnl:1: wait <s> | dialog|event <name> [<s>]"},
        {"wait event QuitRace 0\n", "j.jnl:1: a limit in seconds"},
        {"wait dialog D_Main 5 6\n", "j.jnl:1: a limit in seconds"},
        {"expect cell 3:1 \"1\"\n", "j.jnl:1: a cell <t>:<c>:<r>"},
        {"expect cell 3:1:4 1\n", "j.jnl:1: a quoted text"},
        {"expect exec LoadEngine\n", "j.jnl:1: expect focus <element>"},
        {"expect exec \"LoadEngine\n", "j.jnl:1: unclosed quote"},
        {"drive soon\n", "j.jnl:1: drive [<s>]"},
        {"shot ../x\n", "j.jnl:1: shot <name>"},
        {"close now\n", "j.jnl:1: close takes nothing"},
        {"fly\n", "j.jnl:1: unknown step \"fly\""},
        // Comments and blank lines count as lines; the first bad line is reported.
        {"# start\n\nkey VK_DOWN 2\r\nexpect focus\nbogus\n", "j.jnl:4: expect focus <element>"},
    };
    for (const Case& c : lines) {
        dir.write("j.jnl", c.args);
        std::string out;
        EXPECT_EQ(RunTool("demo journal game j.jnl 2> err.txt", &out), 2) << c.args;
        EXPECT_EQ(out, "") << c.args;
        EXPECT_NE(dir.read("err.txt").find(c.message), std::string::npos)
            << c.args << ": " << dir.read("err.txt");
    }
}

// Keys move the focus and step a value row on their release; hold and release take a frame each; expect
// checks the focus (with or without its id), cells and commands; a wait of 0.1 s lasts seven frames of
// 16 ms; close ends the game, which ends with 0.
TEST_F(DemoJournal, MenuStepsPassInOrder) {
    const Outcome r = Journal("# the main menu\n"
                              "wait dialog D_Main\n"
                              "expect focus E_Main_Race\n"
                              "key VK_DOWN\n"
                              "expect focus 102::E_Main_Laps\n"
                              "key VK_RIGHT\n"
                              "expect cell 3:1:4 \"2\"\n"
                              "key VK_LEFT 2\n"
                              "expect cell 3:1:4 \"1\"\n"
                              "hold VK_DOWN\n"
                              "expect focus E_Main_Quit\n"
                              "release VK_DOWN\n"
                              "wait dialog 100::D_Main 1\n"
                              "wait 0.1\n"
                              "close\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "step 1 ok frame 0\nstep 2 ok frame 0\nstep 3 ok frame 4\nstep 4 ok frame 4\n"
                     "step 5 ok frame 8\nstep 6 ok frame 8\nstep 7 ok frame 14\nstep 8 ok frame 14\n"
                     "step 9 ok frame 16\nstep 10 ok frame 16\nstep 11 ok frame 18\nstep 12 ok frame 18\n"
                     "step 13 ok frame 25\nstep 14 ok frame 25\nexit 0 frames 26\n");
}

// The clock may start anywhere (--clock): two runs of one journal are frame-exact, and waits measure the
// clock time since their step began even across the clock's wrap.
TEST_F(DemoJournal, TheClockStartMakesRunsComparable) {
    const std::string journal = "wait dialog D_Main\nkey VK_DOWN\nkey VK_RIGHT\nexpect cell 3:1:4 \"2\"\n"
                                "wait event QuitRace 0.25\n";
    const std::string out = "step 1 ok frame 0\nstep 2 ok frame 4\nstep 3 ok frame 8\nstep 4 ok frame 8\n"
                            "step 5 failed event QuitRace not posted after 0.25 s\nexit 0 frames 12\n";
    for (const char* options :
         {"--ms 100 --clock 123456", "--ms 100 --clock 123456", "--ms 100 --clock 4294967100"}) {
        const Outcome r = Journal(journal, options);
        EXPECT_EQ(r.status, 1) << options << r.err;
        EXPECT_EQ(r.out, out) << options;
        fs::remove_all(dir.path() / "game");
    }
}

// A failed step prints its reason and closes the window: the game ends with 0, the run with 1. Waits fail
// on clock time (here 100 ms a frame); steps left when the game ends fail.
TEST_F(DemoJournal, FailedStepsCloseTheGame) {
    struct Case {
        const char* journal;
        const char* options;
        const char* out;
    };
    const Case cases[] = {
        {"expect focus E_Main_Quit\nclose\n", "",
         "step 1 failed focus is on 101::E_Main_Race\nexit 0 frames 1\n"},
        {"expect cell 3:1:4 \"7\"\n", "", "step 1 failed cell 3:1:4 is \"1\"\nexit 0 frames 1\n"},
        {"key VK_DOWN\nexpect exec \"LoadEngine\"\n", "",
         "step 1 ok frame 4\nstep 2 failed no ExecEngine \"LoadEngine\"\nexit 0 frames 5\n"},
        {"wait dialog D_Results 1\n", "--ms 100",
         "step 1 failed dialog D_Results not open after 1 s (last open: 100::D_Main)\nexit 0 frames 11\n"},
        {"wait event QuitRace 0.25\n", "--ms 100",
         "step 1 failed event QuitRace not posted after 0.25 s\n"
         "exit 0 frames 4\n"},
        {"close\nexpect focus E_Main_Race\n", "",
         "step 1 ok frame 0\nstep 2 failed the game ended\nexit 0 frames 1\n"},
        // The menu's quit ends the game in the key's step: the step has done its part.
        {"key VK_DOWN 2\nkey VK_RETURN\n", "", "step 1 ok frame 6\nstep 2 ok frame 8\nexit 0 frames 8\n"},
    };
    for (const Case& c : cases) {
        const Outcome r = Journal(c.journal, c.options);
        const bool passes = std::string(c.out).find("failed") == std::string::npos;
        EXPECT_EQ(r.status, passes ? 0 : 1) << c.journal << r.err;
        EXPECT_EQ(r.out, c.out) << c.journal;
        fs::remove_all(dir.path() / "game");
    }
}

// A race started from the menu is driven to the finish; the results follow, then the main menu, then quit.
TEST_F(DemoJournal, DriveFinishesTheRace) {
    const Outcome r = Journal("wait dialog D_Main\n"
                              "key VK_DOWN\n"
                              "key VK_UP\n"
                              "key VK_RETURN\n"
                              "expect exec \"LoadEngine\"\n"
                              "wait dialog D_Race\n"
                              "wait event LoadReadyRace\n"
                              "drive 200\n"
                              "wait event QuitRace 30\n"
                              "wait dialog D_Results\n"
                              "expect exec \"RaceResults\"\n"
                              "expect focus E_Results_Continue\n"
                              "key VK_RETURN\n"
                              "expect exec \"UnLoadEngine\"\n"
                              "wait dialog D_Main\n"
                              "key VK_DOWN 2\n"
                              "key VK_RETURN\n");
    EXPECT_EQ(r.status, 0) << r.out << r.err;
    for (int step = 1; step <= 17; ++step)
        EXPECT_NE(r.out.find("step " + std::to_string(step) + " ok frame"), std::string::npos)
            << step << r.out;
    EXPECT_EQ(r.out.find("failed"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nexit 0 frames "), std::string::npos) << r.out;
}

// Under SDL with a display, a shot writes the next frame's picture: the menu's clear colour around RACE,
// which shows the highlight colour.
TEST_F(DemoJournal, ShotWritesThePictureUnderSdl) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    const Outcome r = Journal("wait dialog D_Main\nkey VK_DOWN\nkey VK_UP\nshot menu\nclose\n",
                              "--backend sdl --shots shots");
    ASSERT_EQ(r.status, 0) << r.out << r.err;
    const std::string bmp = dir.read("shots/menu.bmp");
    ASSERT_GT(bmp.size(), 54u);
    EXPECT_EQ(test_support::BmpPixel(bmp, 4, 4), 0x101830u);
    int highlight = 0;
    for (int y = 152; y < 180; ++y)
        for (int x = 240; x < 400; ++x)
            highlight += test_support::BmpPixel(bmp, x, y) == 0xFFD200u;
    EXPECT_GT(highlight, 0);
}

namespace {

const fs::path kBuiltGame = fs::path(DRAVO_TOOL_PATH).parent_path().parent_path() / "game";
const fs::path kRoad = fs::path(DRAVO_SOURCE_DIR) / "demo" / "journal" / "race.jnl";

// The text with a line put after the first line that is `after`.
std::string InsertAfter(const std::string& text, const std::string& after, const std::string& line) {
    const size_t at = text.find(after + "\n");
    EXPECT_NE(at, std::string::npos) << after;
    return at == std::string::npos
               ? text
               : text.substr(0, at + after.size() + 1) + line + "\n" + text.substr(at + after.size() + 1);
}

// Whether a colour is neutral grey of the road's brightness.
bool Asphalt(uint32_t c) {
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return std::abs(r - g) < 24 && std::abs(g - b) < 24 && r > 40 && r < 200;
}

// Blue above the other channels, as the sky and its clouds show.
bool Sky(uint32_t c) {
    const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
    return b >= r && b >= g && b > 80;
}

} // namespace

// The road through the real menus: every step passes on a copy of the built game, and again on content
// built with --pack.
TEST(DemoJournalRoad, RaceRoadPassesOnTheBuiltGame) {
    TempDir dir(true);
    fs::copy(kBuiltGame, dir.path() / "game", fs::copy_options::recursive);
    ASSERT_EQ(RunTool("demo build packed --pack > /dev/null"), 0);
    for (const std::string folder : {"game", "packed"}) {
        std::string out;
        EXPECT_EQ(RunTool("demo journal " + folder + " '" + kRoad.string() + "' 2> err.txt", &out), 0)
            << folder << "\n"
            << out << dir.read("err.txt");
        EXPECT_EQ(out.find("failed"), std::string::npos) << folder << "\n" << out;
        EXPECT_NE(out.find("\nexit 0 frames "), std::string::npos) << folder << "\n" << out;
    }
}

// The saved replays' road (a race saved, listed, played, deleted) and the intro ended by a key, on copies of
// the built game; the replay saved on the way is deleted again.
TEST(DemoJournalRoad, ReplaysAndIntroRoadsPassOnTheBuiltGame) {
    for (const char* journal : {"replays.jnl", "intro.jnl"}) {
        TempDir dir(true);
        fs::copy(kBuiltGame, dir.path() / "game", fs::copy_options::recursive);
        const fs::path road = kRoad.parent_path() / journal;
        std::string out;
        EXPECT_EQ(RunTool("demo journal game '" + road.string() + "' 2> err.txt", &out), 0)
            << journal << "\n"
            << out << dir.read("err.txt");
        EXPECT_EQ(out.find("failed"), std::string::npos) << journal << "\n" << out;
        EXPECT_NE(out.find("\nexit 0 frames "), std::string::npos) << journal << "\n" << out;
        EXPECT_TRUE(fs::is_empty(dir.path() / "game" / "Replays")) << journal;
    }
}

namespace {

// A single race of one lap, 60 s of full throttle, then QUIT RACE in the pause menu, back to the main menu:
// the race's replay is recorded into ReplayRec.
constexpr const char* kShortRaceRoad = "wait dialog D_Main\n"
                                       "key VK_RETURN\n"
                                       "wait dialog D_Setup\n"
                                       "key VK_DOWN 5\n"
                                       "expect focus E_Setup_Laps\n"
                                       "key VK_LEFT 2\n"
                                       "key VK_DOWN 3\n"
                                       "expect focus E_Setup_Start\n"
                                       "key VK_RETURN\n"
                                       "wait dialog D_Race\n"
                                       "wait event LoadReadyRace\n"
                                       "hold VK_UP\n"
                                       "wait 60\n"
                                       "release VK_UP\n"
                                       "hold VK_ESCAPE\n"
                                       "key VK_UP 3\n"
                                       "release VK_ESCAPE\n"
                                       "wait dialog D_Pause 10\n"
                                       "key VK_DOWN 3\n"
                                       "expect focus E_Pause_Quit\n"
                                       "key VK_RETURN\n"
                                       "wait dialog D_Main\n"
                                       "close\n";

} // namespace

// Two runs of one journal from one clock start are frame-exact, however their threads are timed: run side by
// side (each slowing the other), they pass the same steps in the same frames and record the same replay,
// byte for byte. The car viewer's load, the race's load and the music thread's titles take real time that
// differs between the runs.
TEST(DemoJournalRoad, TwoRunsOfOneJournalRecordTheSameReplay) {
    TempDir dir(true);
    // Without the videos the menus come at once, and the music starts with them.
    ASSERT_EQ(RunTool("demo build game --only config,stdstuff,clouds,media,dirs,frontend,dataset,race,sounds,"
                      "music,scenario,car > /dev/null"),
              0);
    fs::copy(dir.path() / "game", dir.path() / "second", fs::copy_options::recursive);
    dir.write("short.jnl", kShortRaceRoad);
    const std::string tool = DRAVO_TOOL_PATH;
    const int status =
        RunTool("demo journal second short.jnl --clock 5000 > out1.txt 2> err1.txt & " + tool +
                " demo journal game short.jnl --clock 5000 > out0.txt 2> err0.txt; first=$?; wait $!; "
                "exit $((first + $?))");
    const std::string out[2] = {dir.read("out0.txt"), dir.read("out1.txt")};
    EXPECT_EQ(status, 0) << out[0] << dir.read("err0.txt") << out[1] << dir.read("err1.txt");
    EXPECT_EQ(out[0].find("failed"), std::string::npos) << out[0];
    EXPECT_NE(out[0].find("\nexit 0 frames "), std::string::npos) << out[0];
    EXPECT_EQ(out[0], out[1]);
    int files = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir.path() / "game" / "ReplayRec")) {
        const fs::path name = entry.path().filename();
        const std::string first = test_support::ReadWholeFile(entry.path());
        const std::string second = test_support::ReadWholeFile(dir.path() / "second" / "ReplayRec" / name);
        EXPECT_FALSE(first.empty()) << name;
        EXPECT_TRUE(first == second) << name << ": " << first.size() << " and " << second.size() << " bytes";
        ++files;
    }
    EXPECT_GE(files, 4);
}

// Config.ini's video switch off: the main menu comes without the intro (its result 1, "not played", with no
// key pressed; played to its end it would be 0).
TEST(DemoJournalRoad, VideosOffLeaveOutTheIntro) {
    TempDir dir(true);
    fs::copy(kBuiltGame, dir.path() / "game", fs::copy_options::recursive);
    std::string config = dir.read("game/Config.ini");
    const size_t on = config.find("PlayVideos=1");
    ASSERT_NE(on, std::string::npos);
    dir.write("game/Config.ini", config.replace(on, 12, "PlayVideos=0"));
    dir.write("off.jnl", "wait dialog D_Main 1\nexpect cell 3:1:11 \"1\"\nexpect cell 3:1:12 \"1\"\n"
                         "key VK_DOWN 5\nexpect focus E_Main_Quit\nkey VK_RETURN\n");
    std::string out;
    EXPECT_EQ(RunTool("demo journal game off.jnl 2> err.txt", &out), 0) << out << dir.read("err.txt");
    EXPECT_EQ(out.find("failed"), std::string::npos) << out;
}

namespace {

// Each of the demo's journals passes on a fresh copy of the built game.
void DemoJournalsPass(std::initializer_list<const char*> journals) {
    TempDir dir(true);
    for (const std::string journal : journals) {
        fs::remove_all(dir.path() / "game");
        fs::copy(kBuiltGame, dir.path() / "game", fs::copy_options::recursive);
        const fs::path path = kRoad.parent_path() / journal;
        std::string out;
        EXPECT_EQ(RunTool("demo journal game '" + path.string() + "' 2> err.txt", &out), 0)
            << journal << "\n"
            << out << dir.read("err.txt");
        EXPECT_EQ(out.find("failed"), std::string::npos) << journal << "\n" << out;
    }
}

} // namespace

// The journals of the other race modes (a split-screen race of two players, a championship to its
// champion, a mission to its verdict) pass on a copy of the built game.
TEST(DemoJournalRoad, ModeJournalsPassOnTheBuiltGame) {
    DemoJournalsPass({"split.jnl", "championship.jnl", "mission.jnl"});
}

// The missions that end by themselves: the way-point run against the clock driven gate by gate within its
// time (MET) and again after the time has run out (MISSED); PURSUIT driven without the driving aid (the
// mission fixes the realism) through both laps to its verdict.
TEST(DemoJournalRoad, WayPointAndPursuitMissionsReachTheirVerdicts) {
    DemoJournalsPass({"waypoint.jnl", "pursuit.jnl"});
}

// A car body that is cut short would race invisible: the race load fails instead, the menu shows its
// load-failed dialog, whose OK leads back to the main menu, and standard error names the file.
TEST(DemoJournalRoad, ACarBodyCutShortShowsTheLoadFailedDialog) {
    TempDir dir(true);
    fs::copy(kBuiltGame, dir.path() / "game", fs::copy_options::recursive);
    const std::string body = dir.read("game/Autos/DemoCar/DemoCar.mox");
    ASSERT_GT(body.size(), 40u);
    dir.write("game/Autos/DemoCar/DemoCar.mox", body.substr(0, 40));
    dir.write("load.jnl", "wait dialog D_Main\n"
                          "key VK_RETURN\n"
                          "wait dialog D_Setup\n"
                          "key VK_DOWN 8\n"
                          "expect focus E_Setup_Start\n"
                          "key VK_RETURN\n"
                          "expect exec \"LoadEngine\"\n"
                          "wait dialog D_LoadFailed 60\n"
                          "expect focus E_LoadFailed_Ok\n"
                          "key VK_RETURN\n"
                          "wait dialog D_Main\n"
                          "close\n");
    std::string out;
    EXPECT_EQ(RunTool("demo journal game load.jnl 2> err.txt", &out), 0) << out << dir.read("err.txt");
    EXPECT_EQ(out.find("failed"), std::string::npos) << out;
    EXPECT_NE(
        dir.read("err.txt").find("dravosprint: Autos\\DemoCar\\DemoCar.mox: is damaged: the race cannot load "
                                 "without car 0's body\n"),
        std::string::npos)
        << dir.read("err.txt");
}

// The road under an X server with the SDL window and OpenGL, as far as the race's first frame: the menu
// shows its background gradient at the corners and the highlight colour; the race shows sky at the upper
// centre, asphalt low beside the car, and hardly any of the menu's background.
TEST(DemoJournalRoad, RaceRoadUnderXvfbShowsMenuAndRace) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    TempDir dir(true);
    fs::copy(kBuiltGame, dir.path() / "game", fs::copy_options::recursive);
    std::string road = test_support::ReadWholeFile(kRoad);
    road = InsertAfter(road, "expect focus E_Main_Race", "shot menu");
    const size_t race = road.find("wait dialog D_Race\n");
    ASSERT_NE(race, std::string::npos);
    road = road.substr(0, race) + "wait dialog D_Race\nshot race\nclose\n";
    dir.write("road.jnl", road);
    std::string out;
    ASSERT_EQ(RunTool("demo journal game road.jnl --backend sdl --shots shots 2> err.txt", &out), 0)
        << out << dir.read("err.txt");

    using test_support::BmpPixel;
    const std::string menu = dir.read("shots/menu.bmp"), frame = dir.read("shots/race.bmp");
    ASSERT_GT(menu.size(), 54u);
    ASSERT_GT(frame.size(), 54u);
    uint32_t width = 0, height = 0;
    std::memcpy(&width, menu.data() + 18, 4);
    std::memcpy(&height, menu.data() + 22, 4);
    const int w = int(width), h = int(height);
    // A gradient from left to right: the left and right corners differ, and none is black.
    const uint32_t corners[4] = {BmpPixel(menu, 2, 2), BmpPixel(menu, w - 3, 2), BmpPixel(menu, 2, h - 3),
                                 BmpPixel(menu, w - 3, h - 3)};
    EXPECT_NE(corners[0], corners[1]);
    EXPECT_NE(corners[2], corners[3]);
    for (uint32_t c : corners)
        EXPECT_NE(c, 0u);
    int highlight = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            highlight += BmpPixel(menu, x, y) == 0xFFD200u;
    EXPECT_GT(highlight, 0);

    int sky = 0, asphalt = 0, menuColour = 0;
    for (int i = 3; i <= 6; ++i)
        sky += Sky(BmpPixel(frame, w * i / 10, h / 10));
    for (int i : {1, 2, 8, 9})
        asphalt += Asphalt(BmpPixel(frame, w * i / 10, h * 85 / 100));
    for (int j = 1; j < 10; ++j)
        for (int i = 1; i < 10; ++i) {
            const uint32_t c = BmpPixel(frame, w * i / 10, h * j / 10);
            menuColour += std::find(std::begin(corners), std::end(corners), c) != std::end(corners);
        }
    EXPECT_GE(sky, 3);
    EXPECT_GE(asphalt, 3);
    EXPECT_LT(menuColour * 100, 5 * 81);
}

// The split-screen race under an X server, a few frames into its countdown: two views stacked, each a scene
// with sky in its upper quarter and asphalt in its lower quarter (no flat colour, no menu); at the split
// line the upper view's road meets the lower view's sky; each view has its own player's car in front, a
// different colour in each.
TEST(DemoJournalRoad, SplitRaceUnderXvfbShowsTwoViews) {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    setenv("SDL_VIDEODRIVER", "x11", 1);
    TempDir dir(true);
    fs::copy(kBuiltGame, dir.path() / "game", fs::copy_options::recursive);
    const std::string split = test_support::ReadWholeFile(kRoad.parent_path() / "split.jnl");
    const size_t race = split.find("wait dialog D_Race\n");
    ASSERT_NE(race, std::string::npos);
    // Both players on the throttle for a few frames, then the picture.
    dir.write("road.jnl",
              split.substr(0, race) + "wait dialog D_Race\nhold VK_UP\nhold VK_NUMPAD8\nshot split\nclose\n");
    std::string out;
    ASSERT_EQ(RunTool("demo journal game road.jnl --backend sdl --shots shots 2> err.txt", &out), 0)
        << out << dir.read("err.txt");

    using test_support::BmpPixel;
    const std::string frame = dir.read("shots/split.bmp");
    ASSERT_GT(frame.size(), 54u);
    uint32_t width = 0, height = 0;
    std::memcpy(&width, frame.data() + 18, 4);
    std::memcpy(&height, frame.data() + 22, 4);
    const int w = int(width), half = int(height) / 2;
    ASSERT_GE(w, 64);
    ASSERT_GE(half, 64);
    // The percentage of the pixels in rows [y0, y1) and columns [x0, x1) that pass.
    const auto percent = [&](auto pass, int y0, int y1, int x0, int x1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += pass(BmpPixel(frame, x, y)) ? 1 : 0;
        return n * 100 / ((y1 - y0) * (x1 - x0));
    };
    const auto vivid = [](uint32_t c) {
        const int r = int(c >> 16 & 0xFF), g = int(c >> 8 & 0xFF), b = int(c & 0xFF);
        return std::max({r, g, b}) - std::min({r, g, b}) > 80;
    };
    int car[2][3] = {};
    for (int v = 0; v < 2; ++v) {
        const int top = v * half;
        SCOPED_TRACE(v == 0 ? "upper view" : "lower view");
        EXPECT_GE(percent(Sky, top, top + half / 4, 0, w), 50);
        EXPECT_GE(percent(Asphalt, top + half * 3 / 4, top + half * 19 / 20, w / 5, w * 4 / 5), 50);
        // The car in front: vivid paint low in the view's centre; its mean colour.
        const int y0 = top + half / 2, y1 = top + half * 17 / 25, x0 = w * 9 / 20, x1 = w * 11 / 20;
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (const uint32_t c = BmpPixel(frame, x, y); vivid(c)) {
                    for (int i = 0; i < 3; ++i)
                        car[v][i] += int(c >> (16 - 8 * i) & 0xFF);
                    ++n;
                }
        EXPECT_GE(n * 100, 15 * (y1 - y0) * (x1 - x0));
        for (int i = 0; i < 3; ++i)
            car[v][i] /= std::max(n, 1);
    }
    // No divider is drawn: the upper view's road meets the lower view's sky.
    EXPECT_LE(percent(Sky, half - 3, half, 0, w), 10);
    EXPECT_GE(percent(Sky, half, half + 3, 0, w), 50);
    int apart = 0;
    for (int i = 0; i < 3; ++i)
        apart += std::abs(car[0][i] - car[1][i]);
    EXPECT_GT(apart, 150) << "cars in front: " << car[0][0] << "," << car[0][1] << "," << car[0][2] << " and "
                          << car[1][0] << "," << car[1][1] << "," << car[1][2];
}
