/*
 * Runs the qvx tool's print, dump and draw commands, and once script run, on project texts and
 * checks their output and exit status. print parses a project and writes it back in a fixed layout
 * with its own spacing and clause order, and writes the resolution keyword as Resolution. dump
 * lists the ids the project uses and the files its resources name. A text the parser refuses gives
 * status 1 and a one-line reason on standard error, and usage errors give 2. In neither case is
 * anything written to standard output.
 */
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A project that uses every keyword of every class it can hold.
const char kFixture[] =
    "// written by hand\r\n"
    "Project 1::Menu\r\n"
    "{\r\n"
    "  Script 2::Go { x; }\r\n"
    "  Event 3::OnEngine { Launch( 2::Go ); EventID(1,32,0); }\r\n"
    "  Dialog 10::Main { Port(2); UseFocus(true); Focus(11::Ok); FocusActive(true); Modal(true);\r\n"
    "    Farbe(10,20,30); Filled(false); Groesse(300,200,5); Position(5,6,7); }\r\n"
    "  Box 11::Ok { Position(1,2,0); PositionX(10,0,0); PositionY(0,20,0); MoveDelta(1,1,0); "
    "MoveDeltaX(1,0,0);\r\n"
    "    MoveDeltaY(0,1,0); Farbe(1,2,3); Alpha(100); Sichtbar(false); Verlauf(true); "
    "VerlaufsRichtung(90);\r\n"
    "    ZweiteFarbe(4,5,6); Schatten(true); SchattenOffset(2,3,0); SchattenAlpha(64); "
    "SchattenFarbe(7,8,9);\r\n"
    "    Tabstop(true); Filled(true); Groesse(50,20,0); }\r\n"
    "  Line 12::Rule { EndPosition(100,5,9); AnimiereDelta(1, Alpha, 20); Alpha(3); }\r\n"
    "  Image 13::Logo { UID(1:2:3); Bitmap(20::Pic); BitmapSkalieren(false); ExecEngine(\"InitViewer\"); "
    "}\r\n"
    "  Text 14::Title { String(\"Gr\xFC\xDF"
    "e \\\"A\\\"\"); Font(21::Sans); HAlign(1); VAlign(2); WordWrap(true);\r\n"
    "    Skalieren(false); BuchstabenSkalierung(90,80,70); DistanzSkalierung(110,120,130); }\r\n"
    "  Slider 15::Volume { UID(2:1:0); UIDMin(2:1:1); UIDMax(2:1:2); MinValue(-5); MaxValue(50); "
    "StepValue(5);\r\n"
    "    ButtonID(11::Ok); MinArrowID(12::Rule); MaxArrowID(13::Logo); Vertical(true); Balken(true);\r\n"
    "    SliderActive(false); }\r\n"
    "  Folder 16::Scripts { Script 17::Blink { y; } }\r\n"
    "  Bitmap 20::Pic { Pfad(\"Bitmaps\\\\pic.tga\"); L\xF6"
    "cher(true); Lochfarbe(255,0,255); Load(); Unload(); }\r\n"
    "  Font 21::Sans { Pfad(\"Fonts\\\\sans.tga\"); BuchstabenSkalierung(50,50,50); }\r\n"
    "  Sound 22::Click { Pfad(\"click.wav\"); Play(); Stop(); }\r\n"
    "  Video 23::Intro { Pfad(\"intro.avi\"); }\r\n"
    "  Hierarchie\r\n"
    "  {\r\n"
    "    10::Main\r\n"
    "    :11::Ok\r\n"
    "    :12::Rule\r\n"
    "    ::13::Logo\r\n"
    "    14::Title\r\n"
    "    15::Volume\r\n"
    "    16::Scripts\r\n"
    "  }\r\n"
    "  RessourceHierarchie { 20::Pic 21::Sans 22::Click\r\n 23::Intro }\r\n"
    "  RessourcenPfad(\"Res\"); DatensetPfad(\"data.nds\"); StartDialog(10::Main); MausObjekt(11::Ok);\r\n"
    "  stdTable(1:2:3); Fullscreen(true); EnableLogging(false); EnableDebugKeys(false); "
    "EnableMouse(true);\r\n"
    "  Aufl\xF6sung(1024,768,0); PCResolution(800,600,0); MultiDisplayFlag(false); WideScreenFlag(true);\r\n"
    "  DisplaySize4x3(1,2,3); DisplayOffset4x3(4,5,6); DisplaySize16x9(7,8,9); DisplayOffset16x9(1,1,1);\r\n"
    "  MapEvent((4,13,2),(1,1,2));\r\n"
    "  MapEvent((3,1,2),(1,1,2));\r\n"
    "}\r\n"
    "Project 99::Ignored { StartDialog(14::Title); }\r\n";

// Printing is a fixed point: print reads its own output back to the same text, CRLF line ends
// having already become LF.
TEST(QvxCommand, PrintOfItsOwnOutputIsTheSame) {
    TempDir dir(true);
    dir.write("FrontEnd/runtime.qvx", kFixture);
    std::string first, second;
    ASSERT_EQ(RunTool("qvx print FrontEnd/runtime.qvx", &first), 0);
    dir.write("again.qvx", first);
    ASSERT_EQ(RunTool("qvx print again.qvx", &second), 0);
    EXPECT_EQ(second, first);
    // Each fragment pins one rule of the layout. Values are printed as "( value )". Latin-1 bytes
    // and escaped quotes stay in strings, and hierarchy depth markers are kept. MapEvent (3,1,2)
    // comes before (4,13,2) and the dialog's Filled before Port, both the reverse of the input.
    // Scripts are written with "()".
    for (const char* written :
         {"Project 1::Menu\n", "    Port( 2 );\n    UseFocus( true );\n", "    Tabstop( true );\n",
          "    String( \"Gr\xFC\xDF"
          "e \\\"A\\\"\" );\n",
          "    Balken( true );\n    SliderActive( false );\n",
          "    L\xF6"
          "cher( true );\n    Lochfarbe( 255, 0, 255 );\n",
          "    ::13::Logo\n", "  Resolution( 1024, 768, 0 );\n",
          "  MapEvent((3,1,2),(1,1,2));\n  MapEvent((4,13,2),(1,1,2));\n}\n", "  StartDialog( 10::Main );\n",
          "  Script 2::Go()\n", "    Filled( false );\n    Port( 2 );\n"})
        EXPECT_NE(first.find(written), std::string::npos) << written;
    // Only the first project of the text is printed; the second, 99::Ignored, is dropped.
    EXPECT_EQ(first.find("99::Ignored"), std::string::npos);
    // An animation clause without a scheduler ends its element's body.
    EXPECT_EQ(first.find("Alpha( 3 )"), std::string::npos);
}

TEST(QvxCommand, DefaultProjectText) {
    TempDir dir(true);
    // The project has no id and an empty body, so print fills in every setting with its default:
    // for example 848x480 resolution, stdTable -1:-1:-1 and an empty MausObjekt.
    dir.write("p.qvx", "Project Projekt { }");
    std::string out;
    ASSERT_EQ(RunTool("qvx print p.qvx", &out), 0);
    EXPECT_EQ(out,
              "Project Projekt\n{\n"
              "  // ------------------------------------------\n"
              "  // Dialoge/Elemente\n"
              "  // ------------------------------------------\n"
              "  // -----------------------------------------\n"
              "  // Ressourcen\n"
              "  // -----------------------------------------\n"
              "  // Die Dialog/Element-Hierarchie\n  Hierarchie\n  {\n  }\n\n"
              "  // Die Ressourcen-Hierarchie\n  RessourceHierarchie\n  {\n  }\n\n"
              "  stdTable( -1:-1:-1 );\n  MausObjekt(  );\n"
              "  Fullscreen( false );\n  EnableLogging( true );\n  EnableDebugKeys( true );\n"
              "  EnableMouse( false );\n  Resolution( 848, 480, 0 );\n  PCResolution( 640, 480, 0 );\n"
              "  MultiDisplayFlag( true );\n  WideScreenFlag( false );\n  DisplaySize4x3( 640, 480, 0 );\n"
              "  DisplayOffset4x3( 104, 0, 0 );\n  DisplaySize16x9( 848, 480, 0 );\n"
              "  DisplayOffset16x9( 0, 0, 0 );\n}\n\n");
}

TEST(QvxCommand, DumpListsUsedIdsAndResourceFiles) {
    TempDir dir(true);
    dir.write("p.qvx", kFixture);
    std::string out;
    ASSERT_EQ(RunTool("qvx dump p.qvx", &out), 0);
    // dump writes CRLF line ends under the heading Projekt. The id list holds the project's own 1
    // and 17 from inside the folder, but not 99 from the ignored project. Resource paths have
    // their doubled backslashes decoded, and each names the resource that holds it.
    EXPECT_EQ(
        out, "Projekt 1::Menu\r\n\r\n"
             "Used IDs:\r\n{\r\n  1\r\n  2\r\n  3\r\n  10\r\n  11\r\n  12\r\n  13\r\n  14\r\n  15\r\n  16\r\n"
             "  17\r\n  20\r\n  21\r\n  22\r\n  23\r\n}\r\n\r\n"
             "Used ressourcefiles:\r\n{\r\n"
             "  \"Bitmaps\\pic.tga\" by 20::Pic\r\n  \"Fonts\\sans.tga\" by 21::Sans\r\n"
             "  \"click.wav\" by 22::Click\r\n  \"intro.avi\" by 23::Intro\r\n}\r\n\r\n");
}

TEST(QvxCommand, ExitCodes) {
    TempDir dir(true);
    dir.write("empty.qvx", "");
    dir.write("blank.qvx", "  \t ");
    dir.write("p.qvx", "Project X { }");
    // Files the game refuses: random bytes, a text cut short, a text without a project.
    dir.write("random.qvx", std::string("\x9b\x1b[2J\"\x01\xfe\x07\x13x\n\xff\"\x1b", 15));
    // The text ends inside an open dialog body.
    dir.write("cut.qvx", "Project 1::P\r\n{\r\n  Dialog 2::D {\r\n");
    dir.write("noproject.qvx", "Dialog 2::D { }\n");
    struct Case {
        const char* args;
        int status;
    } cases[] = {
        {"qvx print missing.qvx", 1},
        {"qvx dump missing.qvx", 1},
        {"qvx print empty.qvx", 1},
        {"qvx dump empty.qvx", 1},
        {"qvx print blank.qvx", 1},
        {"qvx dump blank.qvx", 1},
        {"qvx print random.qvx", 1},
        {"qvx dump random.qvx", 1},
        {"qvx draw random.qvx", 1},
        {"qvx print cut.qvx", 1},
        {"qvx dump cut.qvx", 1},
        {"qvx draw cut.qvx", 1},
        {"qvx print noproject.qvx", 1},
        {"qvx draw noproject.qvx", 1},
        {"qvx", 2},
        {"qvx print", 2},
        {"qvx paint p.qvx", 2},
        {"qvx print p.qvx p.qvx", 2},
        {"qvx dump", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        // out starts non-empty, so the check below shows RunTool replaced it and the command
        // printed nothing.
        std::string out = "unchanged";
        EXPECT_EQ(RunTool(std::string(c.args) + " 2>/dev/null", &out), c.status);
        EXPECT_EQ(out, "");
    }
}

// The parser's reason for a refused file, its bytes as \xNN: the terminal never gets the file's escapes.
TEST(QvxCommand, ARefusedFileGivesTheParsersReason) {
    TempDir dir(true);
    // The unclosed string holds the control bytes ESC and BEL and a 0xFF byte. The reason quotes
    // the whole line, counted from 1, with each such byte written as \xNN in upper-case hex.
    dir.write("p.qvx", "Project 1::P\n{\n  Sound 3::S { Pfad(\"\x1b]0;x\x07\x1b[31m\xff); }\n}\n");
    dir.write("d.qvx", "Dialog 2::D { }\n");
    const struct {
        const char* args;
        const char* told;
    } cases[] = {
        {"qvx print p.qvx", "qvx: p.qvx:3: a string constant is not closed before the end of its line: "
                            "\"  Sound 3::S { Pfad(\"\\x1B]0;x\\x07\\x1B[31m\\xFF); }\"\n"},
        {"qvx dump d.qvx", "qvx: d.qvx: the text holds no project\n"},
        {"script run p.qvx", "script: p.qvx:3: a string constant is not closed before the end of its line: "
                             "\"  Sound 3::S { Pfad(\"\\x1B]0;x\\x07\\x1B[31m\\xFF); }\"\n"},
    };
    for (const auto& c : cases) {
        std::string out;
        // Standard error goes to err.txt so that the exact message can be compared.
        EXPECT_EQ(RunTool(std::string(c.args) + " 2> err.txt", &out), 1) << c.args;
        EXPECT_EQ(out, "") << c.args;
        EXPECT_EQ(dir.read("err.txt"), c.told) << c.args;
    }
}

} // namespace
