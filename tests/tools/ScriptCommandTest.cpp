/*
 * Drives the tool's script run command on small project texts and checks the report it prints, the
 * log file and the dump of table cells. Where a data set is used, the text description is first
 * built into a binary file with the ndds command, and the script run reads that file. The report
 * ends with a "--" line followed by the same text that qvx print gives for the project. That is
 * why the expected output is built from a second run.
 */
#include "tests/support/TempDir.h"
#include "tests/support/ReadWholeFile.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

// A data set with one table of one column of three cells. Cell 1 holds 42 and cell 2 the text
// a\tb, the values the runs below compare against or change.
const char kDataSet[] =
    "NDDataSet \n{\n  StandardUID( 3, 1, 1 );\n  Autoupdate( false );\n  NDTabelle T\n  {\n"
    "    ID( 3 );\n    IsConstant( false );\n    Groesse( 1 );\n    Spalte C\n    {\n"
    "    ID( 1 );\n    Userdefined( 0 );\n    Source_MDB( \"\" );\n    Source_Table( \"\" );\n"
    "    Source_Column( \"\" );\n    Source_IndexColumn( \"\" );\n    Groesse( 3 );\n    Data\n"
    "    {\n      0, \"C\",\n      1, 42,\n      2, \"a\\tb\"\n    }\n    }\n\n  }\n\n}\n\n";

// A project with a Tick script and a dialog whose init event launches a Start script. Start edits
// a text field and sets the focus, and the hierarchy places the text and box under the dialog.
const char kScriptProject[] =
    "Project 1::P\r\n{\r\n"
    "  Script 2::Tick { global Identifier n; n = 3::Tab; Log(\"tick\"); ExecEngine(\"tick\");\r\n"
    "    SpringeWennGleich(done, 3:1:1, 42); ExecEngine(\"no\"); done: Wait(0); ExecEngine(\"2\\t\\\\\"); "
    "Exit; }\r\n"
    "  Dialog 10::Main { Event 11::OnInit { Launch( 12::Start ); EventID(1,17,0); }\r\n"
    "    Script 12::Start { ExecEngine(\"init\"); Edit_Init(13::Name); Edit_Insert(\"x\"); "
    "SetzeFokus(14::Ok, 1); } }\r\n"
    "  Text 13::Name { UID(3:1:2); }\r\n  Box 14::Ok { Tabstop(true); }\r\n"
    "  Hierarchie\r\n  {\r\n    10::Main\r\n    :13::Name\r\n    :14::Ok\r\n  }\r\n"
    "  StartDialog(10::Main); stdTable(3:1:1);\r\n}\r\n";

TEST(ScriptCommand, RunsFramesAndReportsTheState) {
    TempDir dir(true);
    dir.write("set.txt", kDataSet);
    dir.write("p.qvx", kScriptProject);
    ASSERT_EQ(RunTool("ndds build set.txt set.ndds"), 0);
    std::string out, printed;
    ASSERT_EQ(
        RunTool("script run p.qvx --dataset set.ndds --frames 3 --ms 20 --call 2::Tick --cells cells.txt "
                "--log log.txt",
                &out),
        0);
    ASSERT_EQ(RunTool("qvx print p.qvx", &printed), 0);
    // Three frames were asked for, but the report shows 2 and exit 1. The engine lines show "tick"
    // and not "no", so the jump over that call was taken with the data set loaded.
    EXPECT_EQ(out, "frames 2\n"
                   "exit 1\n"
                   "dialogs 10::Main\n"
                   "focus 0 14::Ok\nfocus 1 14::Ok\nfocus 2 14::Ok\nfocus 3 14::Ok\nfocus 4 14::Ok\n"
                   "global n 3::Tab\n"
                   "engine 0 init\n"
                   "engine 0 tick\n"
                   "engine 2 2\\t\\\\\n"
                   "--\n" +
                       printed);
    // The Log call reaches the log file as one log_style line.
    EXPECT_EQ(test_support::ReadWholeFile(dir.file("log.txt")), "--luadh:log_style(1,[[tick\n]])\n");
    const std::string cells = test_support::ReadWholeFile(dir.file("cells.txt"));
    EXPECT_NE(cells.find("      2, \"a\\tbx|\"\n"), std::string::npos) << cells; // the edit in its cell

    // Without a data set the edit finds no cell; the default is one frame.
    ASSERT_EQ(RunTool("script run p.qvx", &out), 0);
    // Compares only the report before the "--" separator. Without --call only the init script's
    // engine line appears.
    EXPECT_EQ(out.substr(0, out.find("--\n")),
              "frames 1\nexit 0\ndialogs 10::Main\nfocus 0 14::Ok\nfocus 1 14::Ok\n"
              "focus 2 14::Ok\nfocus 3 14::Ok\nfocus 4 14::Ok\nengine 0 init\n");
}

TEST(ScriptCommand, ExitCodes) {
    TempDir dir(true);
    dir.write("p.qvx", "Project 1::P { }");
    // A missing file gives 1, and so do an unreadable file and a file holding a Dialog but no
    // Project. Usage errors give 2.
    EXPECT_EQ(RunTool("script run missing.qvx"), 1);
    // A file that is no project is refused as the game refuses it.
    dir.write("random.qvx", std::string("\x9b\x1b[2J\"\x01\xfe\x07\x13x\n\xff\"\x1b", 15));
    dir.write("d.qvx", "Dialog 2::D { }\n");
    EXPECT_EQ(RunTool("script run random.qvx 2>/dev/null"), 1);
    EXPECT_EQ(RunTool("script run d.qvx 2>/dev/null"), 1);
    for (const char* args :
         {"script", "script run", "script walk p.qvx", "script run p.qvx --frames",
          "script run p.qvx --frames x", "script run p.qvx --ms -1", "script run p.qvx --bogus 1"})
        EXPECT_EQ(RunTool(args), 2) << args;
    // Zero frames is accepted and exits 0.
    EXPECT_EQ(RunTool("script run p.qvx --frames 0"), 0);
}

} // namespace

TEST(ScriptCommand, RunsTableCommands) {
    TempDir dir(true);
    dir.write("set.txt", kDataSet);
    ASSERT_EQ(RunTool("ndds build set.txt set.ndds"), 0);
    dir.write("p.qvx",
              "Project 1::P\r\n{\r\n"
              "  Script 2::Go { NDDataSet.Inkrementiere(3:1:1); "
              "NDDataSet.SaveGame_Init(\"saves\", \"slot\", false, \"\"); NDDataSet.Export_AddTable(3:0:0); "
              "NDDataSet.Export_Start(\"e.dat\"); NDDataSet.Merge(\"gone.dat\"); "
              "NDDataSet.Inkrementiere(3:1:1); }\r\n"
              "  Dialog 10::Main { }\r\n  Hierarchie\r\n  {\r\n    10::Main\r\n  }\r\n"
              "  StartDialog(10::Main); stdTable(3:1:1);\r\n}\r\n");
    std::string out;
    // One run goes through the increments, the save set-up, the export and a merge of a file that
    // does not exist. It still exits 0.
    ASSERT_EQ(RunTool("script run p.qvx --dataset set.ndds --call 2::Go --cells cells.txt", &out), 0);
    EXPECT_NE(out.find("message 0 1,33,0 0\n"), std::string::npos) << out;
    const std::string cells = test_support::ReadWholeFile(dir.file("cells.txt"));
    // After the run, cell 1 holds 43 instead of the 42 it started with.
    EXPECT_NE(cells.find("      1, 43,\n"), std::string::npos) << cells;
    // The export lands under the save folder and slot given to SaveGame_Init.
    EXPECT_FALSE(test_support::ReadWholeFile(dir.file("saves/slot/e.dat")).empty());
}
