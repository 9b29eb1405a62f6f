/*
 * Loads projects into the global player through PlayerWorld and checks what a load accepts, what
 * it refuses and what it leaves running. The command line picks the project file, and
 * FrontEnd/runtime.qvx is used when it is null or empty. A project that cannot be read or parsed
 * makes Load return false. So does a data set that is absent or damaged. Each refusal writes one
 * reason, prefixed the same way, to standard error and to the object log. Successful loads are
 * checked for the token types, the logging dump, resources and scripts run at start, and the
 * clean-up done by Unload.
 */
#include "QUIMCommon/NVQ/CF_Bitmap.h"
#include "QUIMCommon/NVQ/CF_Processor.h"
#include "QUIMCommon/NVQ/CF_Project.h"
#include "QUIMCommon/NVQ/ObjectLog.h"
#include "QUIMCommon/NVQ/TokenTable.h"
#include "platform/FileSystem.h"
#include "tests/player/PlayerWorld.h"
#include "tools/formats/NddsText.h"
#include "tools/formats/SoundFileWriter.h"
#include "tools/formats/TgaFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

namespace {

// Wraps a body in a Project block with CRLF line ends, the form every project text in these tests
// is written in.
std::string Project(const std::string& name, const std::string& body) {
    return "Project " + name + "\r\n{\r\n" + body + "\r\n}\r\n";
}

// The default project lies under FrontEnd and the given one in a folder whose name holds a space,
// so only a quoted path reaches it.
TEST(QUIMPlayerLoad, CommandLines) {
    PlayerWorld w;
    ASSERT_TRUE(w.ready);
    w.dir.write("FrontEnd/runtime.qvx", Project("1::Default", "EnableLogging(false);"));
    w.dir.write("my dir/p.qvx", Project("2::Given", "EnableLogging(false);"));
    struct Case {
        const char* commandLine;
        bool loads;
        const char* name;
    } cases[] = {
        {nullptr, true, "1::Default"},
        {"", true, "1::Default"},
        {"\"my dir\\p.qvx\"  \t ", true, "2::Given"},
        {"   ", false, ""},
        {"missing.qvx", false, ""},
    };
    // Blanks after a quoted path are skipped. A line of blanks alone names no file and fails
    // instead of falling back to the default, even though runtime.qvx exists.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.commandLine ? c.commandLine : "(null)");
        EXPECT_EQ(w.Load(c.commandLine), c.loads);
        if (c.loads) {
            EXPECT_EQ(g_Player.GetProject().GetName(), c.name);
        }
    }
    // An empty file is no project.
    w.dir.write("empty.qvx", "");
    EXPECT_FALSE(w.Load("empty.qvx"));
    // Nor is a text of more distinct tokens than 16-bit ids can name (two new names a script): the load
    // fails with that reason instead of reading a cut or empty project.
    std::string big;
    // 33000 scripts each bring two new names, S and T with the index, so the text holds at least
    // 66000 distinct words, above the 65536 that a 16-bit id can tell apart.
    for (int i = 0; i < 33000; ++i)
        big += "Script " + std::to_string(2 * i + 2) + "::S" + std::to_string(i) + " { Launch( " +
               std::to_string(2 * i + 3) + "::T" + std::to_string(i) + " ); }\r\n";
    w.dir.write("big.qvx", Project("3::Big", big));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(w.Load("big.qvx"));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("16-bit token ids"), std::string::npos) << err;
}

// A project that cannot be used ends the game's start: the reason, with the line of the text where it
// lies, goes to standard error and to the object log.
TEST(QUIMPlayerLoad, UnusableProjectsAreRefusedWithTheirLine) {
    PlayerWorld w;
    ASSERT_TRUE(w.ready);
    const std::string cwd = std::filesystem::current_path().string();
    struct Case {
        const char* what;
        const char* text; // null: no file
        std::string told;
    } cases[] = {
        {"cut short",
         "Project 1::P\r\n{\r\n  Dialog 2::D { Farbe(1,2,3); }\r\n  Dialog 3::E {\r\n    Farbe(1,",
         "p.qvx:4: the block opened here is not closed: the text ends at line 5 inside 2 blocks: "
         "\"  Dialog 3::E {\""},
        {"lines counted through comments", "/* one\ntwo */ // three\n\nProject 1::P\n{\n",
         "p.qvx:5: the block opened here is not closed: the text ends at line 5: \"{\""},
        {"a stray brace", "Project 1::P\n{\n}\n}\n", "p.qvx:4: \"}\" closes no block: \"}\""},
        {"a broken string", "Project 1::P\n{\n  Sound 3::S { Pfad(\"a.wav); }\n}\n",
         "p.qvx:3: a string constant is not closed before the end of its line: \"  Sound 3::S { "
         "Pfad(\"a.wav); }\""},
        // The file's control characters and bytes >= 0x80 reach the terminal as \xNN, not as a title or a
        // colour escape sequence.
        {"a broken string of control bytes",
         "Project 1::P\n{\n  Sound 3::S { Pfad(\"\x1b]0;x\x07\x1b[31m\xff); }\n}\n",
         "p.qvx:3: a string constant is not closed before the end of its line: \"  Sound 3::S { "
         "Pfad(\"\\x1B]0;x\\x07\\x1B[31m\\xFF); }\""},
        {"no project", "Dialog 2::D { }\n", "p.qvx: the text holds no project"},
        {"empty", "", "p.qvx: the file is empty"},
        {"missing", nullptr, "p.qvx: cannot be read in " + cwd + " (start the game in its own folder)"},
    };
    // Each case starts without p.qvx, so the absent case really finds none. The object log is
    // unmuted and captured so its copy of the reason can be checked. Unload clears whatever a
    // failed load set up before the next case.
    for (const Case& c : cases) {
        std::filesystem::remove(w.dir.file("p.qvx"));
        if (c.text) w.dir.write("p.qvx", c.text);
        std::string log;
        NVQ::g_ObjectLog.SetMuted(false);
        NVQ::g_ObjectLog.SetCapture(&log);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(w.Load("p.qvx")) << c.what;
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "dravosprint: the front end cannot start: " + c.told + "\n")
            << c.what;
        NVQ::g_ObjectLog.SetCapture(nullptr);
        EXPECT_NE(log.find("CQUIMPlayer: " + c.told + "\n"), std::string::npos) << c.what << log;
        g_Player.Unload();
    }
    // In a folder that holds the game's FrontEnd folder the file itself is missing: no advice on folders.
    std::filesystem::create_directory(w.dir.file("FrontEnd"));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(w.Load("p.qvx"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "dravosprint: the front end cannot start: p.qvx: cannot be read in " + cwd + "\n");
    g_Player.Unload();
}

// Menus without their data set would show but start nothing: a data set that is missing or cannot be read
// ends the start, its file and the reason told on standard error and in the object log.
TEST(QUIMPlayerLoad, AnUnreadableDataSetEndsTheStart) {
    PlayerWorld w;
    ASSERT_TRUE(w.ready);
    std::filesystem::create_directory(w.dir.file("FrontEnd"));
    const std::string cwd = std::filesystem::current_path().string();
    w.dir.write("menu/p.qvx", Project("1::P", "EnableLogging(false); DatensetPfad(\"data.nds\");"));
    NVQ::CF_NDDataSet set;
    int line = 0;
    std::string message;
    // A data set with table 64 and one column of two rows is built from text and saved beside
    // menu/p.qvx, where its DatensetPfad points.
    ASSERT_TRUE(ReadNddsText("NDDataSet D\n{\n StandardUID( 64, 1, 1 );\n Autoupdate( false );\n"
                             " NDTabelle T\n {\n ID( 64 );\n IsConstant( false );\n Groesse( 1 );\n"
                             " Spalte C\n {\n ID( 1 );\n Userdefined( 0 );\n Source_MDB( \"\" );\n"
                             " Source_Table( \"\" );\n Source_Column( \"\" );\n Source_IndexColumn( \"\" );\n"
                             " Groesse( 2 );\n Data\n {\n  0, 0,\n  1, \"text\"\n }\n }\n }\n}\n",
                             set, &line, &message))
        << line << message;
    ASSERT_TRUE(set.SaveFile(w.dir.file("menu/data.nds")));
    // The saved bytes are kept for the cut-short case. A first load with the intact file must
    // succeed, so each refusal below comes from the data set alone.
    const std::string good = w.dir.read("menu/data.nds");
    ASSERT_TRUE(w.Load("menu\\p.qvx"));
    g_Player.Unload();
    // The data set is named as the project's folder joined to DatensetPfad with a backslash.
    // Unlike the project reasons, these already end in a newline.
    const std::string damaged = "menu\\data.nds: the data set is damaged: its tables cannot be read\n";
    const struct {
        const char* what;
        bool present;
        std::string bytes;
        std::string told;
    } cases[] = {
        {"missing", false, "", "menu\\data.nds: the data set cannot be read in " + cwd + "\n"},
        {"empty", true, "", damaged},
        {"cut short", true, good.substr(0, good.size() - 3), damaged},
    };
    // An empty file and one cut three bytes short give the same damaged reason; only an absent
    // file names the working folder.
    for (const auto& c : cases) {
        std::filesystem::remove(w.dir.file("menu/data.nds"));
        if (c.present) w.dir.write("menu/data.nds", c.bytes);
        std::string log;
        NVQ::g_ObjectLog.SetCapture(&log);
        testing::internal::CaptureStderr();
        EXPECT_FALSE(w.Load("menu\\p.qvx")) << c.what;
        EXPECT_EQ(testing::internal::GetCapturedStderr(),
                  "dravosprint: the front end cannot start: " + c.told)
            << c.what;
        NVQ::g_ObjectLog.SetCapture(nullptr);
        EXPECT_NE(log.find("CQUIMPlayer: " + c.told), std::string::npos) << c.what << log;
        g_Player.Unload();
    }
}

// Compares the player's token table with the tokens tool run on the same file. Each output line of
// the tool holds a type, a tab and a word.
TEST(QUIMPlayerLoad, KeywordTypesAreThoseOfTheTokensCommand) {
    PlayerWorld w;
    ASSERT_TRUE(w.ready);
    const std::string text =
        Project("1::P", "Dialog 2::D { Farbe(1,2,3); } Sound 3::S { Pfad(\"a.wav\"); }\r\n"
                        "Script 4::X { Exit; } StartDialog(2::D); EnableLogging(false);");
    w.dir.write("p.qvx", text);
    ASSERT_TRUE(w.Load("p.qvx"));
    // Maps each token text to its type over every id the table holds after the load.
    std::map<std::string, uint16_t> types;
    for (size_t id = 0; id < NVQ::TokenTable::Size(); ++id)
        types[NVQ::TokenTable::TextOf(NVQ::TokenId(id))] = NVQ::TokenTable::TypeOf(NVQ::TokenId(id));
    std::string out;
    ASSERT_EQ(RunTool("tokens p.qvx", &out), 0);
    std::istringstream lines(out);
    int compared = 0;
    // Only the seven listed keywords are compared. The counter makes the test fail if the tool's
    // output yields fewer of them, which the loop alone would let pass.
    for (std::string line; std::getline(lines, line);) {
        const size_t tab = line.find('\t');
        const std::string word = line.substr(tab + 1);
        if (word == "Dialog" || word == "Farbe" || word == "Sound" || word == "Pfad" || word == "Exit" ||
            word == "StartDialog" || word == "Project") {
            EXPECT_EQ(std::to_string(types[word]), line.substr(0, tab)) << word;
            ++compared;
        }
    }
    EXPECT_EQ(compared, 7);
}

TEST(QUIMPlayerLoad, DumpOnlyWithLogging) {
    PlayerWorld w;
    ASSERT_TRUE(w.ready);
    w.dir.write("off.qvx", Project("1::Off", "EnableLogging(false); Sound 5::S { Pfad(\"s.wav\"); }"));
    w.dir.write("on.qvx", Project("1::On", "EnableLogging(true); Sound 5::S { Pfad(\"s.wav\"); }"));
    ASSERT_TRUE(w.Load("off.qvx"));
    EXPECT_EQ(GetFileAttributesA("dump.txt"), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(NVQ::g_ObjectLog.IsMuted());
    EXPECT_EQ(g_Player.GetProject().GetLoggingSwitch(), 0);
    ASSERT_TRUE(w.Load("on.qvx"));
    EXPECT_FALSE(NVQ::g_ObjectLog.IsMuted());
    EXPECT_EQ(g_Player.GetProject().GetLoggingSwitch(), 1);
    EXPECT_EQ(w.dir.read("dump.txt"), "Projekt 1::On\r\n\r\nUsed IDs:\r\n{\r\n  1\r\n  5\r\n}\r\n\r\n"
                                      "Used ressourcefiles:\r\n{\r\n  \"s.wav\" by 5::S\r\n}\r\n\r\n");
}

// The project text's "Load();" and the start dialog's first script run after the renderer, the video
// window and the sound table are up; the data set lies beside the project given on the command line.
TEST(QUIMPlayerLoad, ResourcesAndDataSetAtStart) {
    PlayerWorld w;
    ASSERT_TRUE(w.ready);
    // The resources are a 4 by 4 32-bit TGA in a subfolder, named in Pfad with an escaped
    // backslash, and a short sine WAV.
    w.dir.write("menu/Bitmaps/logo.tga", BuildTga(RgbaImage(4, 4, 0xFF00FF00u), 32));
    w.dir.write("menu/click.wav", WavBytes(SineSamples(100, 440, 1000)));
    NVQ::CF_NDDataSet set;
    int line = 0;
    std::string message;
    std::string rows;
    // The data set gets fourteen rows in table 64, column 1. Rows 0 to 12 hold 0 and row 13 holds
    // 50, the step behind the expected volume. Only the last row lacks a trailing comma.
    for (int row = 0; row < 14; ++row)
        rows += "  " + std::to_string(row) + ", " + (row == 13 ? "50" : "0") + (row < 13 ? ",\n" : "\n");
    ASSERT_TRUE(ReadNddsText("NDDataSet D\n{\n StandardUID( 64, 1, 1 );\n Autoupdate( false );\n"
                             " NDTabelle T\n {\n ID( 64 );\n IsConstant( false );\n Groesse( 1 );\n"
                             " Spalte C\n {\n ID( 1 );\n Userdefined( 0 );\n Source_MDB( \"\" );\n"
                             " Source_Table( \"\" );\n Source_Column( \"\" );\n Source_IndexColumn( \"\" );\n"
                             " Groesse( 14 );\n Data\n {\n" +
                                 rows + " }\n }\n }\n}\n",
                             set, &line, &message))
        << line << message;
    ASSERT_TRUE(set.SaveFile(w.dir.file("menu/data.nds")));
    // The start dialog 2::D holds an event with EventID(1,17,0) that launches 6::Init, and the
    // expected sound list shows that script's Click.Play ran during the load.
    w.dir.write("menu/p.qvx",
                Project("1::P", "EnableLogging(false); DatensetPfad(\"data.nds\"); StartDialog(2::D);\r\n"
                                "Bitmap 3::Logo { Pfad(\"Bitmaps\\\\logo.tga\"); Load(); }\r\n"
                                "Sound 4::Click { Pfad(\"click.wav\"); }\r\n"
                                "Dialog 2::D { Event 5::I { Launch( 6::Init ); EventID(1,17,0); } }\r\n"
                                "Script 6::Init { 4::Click.Play(); }\r\nHierarchie { 2::D }"));
    ASSERT_TRUE(w.Load("menu\\p.qvx"));
    auto* logo = dynamic_cast<NVQ::CF_Bitmap*>(g_Player.GetProject().FindObject("3::Logo"));
    ASSERT_NE(logo, nullptr);
    EXPECT_NE(logo->GetTexture(), nullptr);
    EXPECT_TRUE(logo->IsLoaded());
    // Played at the data set's volume step 50: 1000 x log2(0.5).
    EXPECT_EQ(w.sounds, (std::vector<std::string>{"menu\\click.wav -1000"}));
    EXPECT_EQ(g_Player.GetDataSet().GetCell(CellAddress(64, 1, 13)).GetLong(), 50);
    EXPECT_EQ(g_Player.GetProject().GetOpenDialogs().front(), "2::D");

    // Unload releases the sound table and empties project and scheduler; a second Unload finds nothing.
    g_Player.Unload();
    // After Unload the sound table hands out id 1 again and the project has no objects. The second
    // Unload must cope with the already emptied player.
    EXPECT_EQ(g_SoundSystem.NextFreeId(), 1u);
    EXPECT_TRUE(g_Player.GetProject().GetObjects().empty());
    g_Player.Unload();
}

// runtime.qvx is present, so the renderer shut down just before is the only reason left for the
// default load to fail.
TEST(QUIMPlayerLoad, FailsWithoutARendererDevice) {
    PlayerWorld w;
    ASSERT_TRUE(w.ready);
    w.dir.write("FrontEnd/runtime.qvx", Project("1::P", "EnableLogging(false);"));
    ShutdownDirect3D();
    EXPECT_FALSE(w.Load(nullptr));
}

} // namespace
