// A file a command cannot use is named with the reason (exit 1); a wrong argument gives the usage (exit 2);
// a command that succeeds prints nothing on standard error, whatever the desktop session offers.
#include "tests/support/TempDir.h"
#include "tests/support/TimeLimited.h"
#include "tools/formats/RgbaImage.h"
#include "tools/formats/TgaFile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tool_file_fault_test {
namespace {

namespace fs = std::filesystem;

struct FaultCase {
    const char* args;
    int status;
    const char* message; // a fragment of standard error
};

void ExpectFault(const TempDir& dir, const FaultCase& c) {
    std::string out;
    EXPECT_EQ(RunTool(std::string(c.args) + " 2>err.txt", &out), c.status) << c.args;
    EXPECT_EQ(out, "") << c.args;
    const std::string err = dir.read("err.txt");
    EXPECT_NE(err.find(c.message), std::string::npos) << c.args << ": " << err;
}

// The commands that read a file they are given: missing, a folder, or of the wrong kind.
TEST(ToolFileFault, AFileThatCannotBeUsedIsNamedWithTheReason) {
    TempDir dir(true);
    fs::create_directories(dir.path() / "folder");
    dir.write("junk.bin", "junk");
    dir.write("junk.ptx", "junk");
    dir.write("junk.cob", "junk");
    ASSERT_TRUE(WriteTgaFile("a.tga", RgbaImage(4, 4), 24));
    const FaultCase cases[] = {
        {"tokens missing.qvx", 1, "tokens: cannot read missing.qvx: there is no such file\n"},
        {"tokens folder", 1, "tokens: cannot read folder: it is a folder, not a file\n"},
        {"cat missing.bin", 1, "cat: cannot open missing.bin: there is no such file\n"},
        {"cat folder", 1, "cat: cannot open folder: it is a folder, not a file\n"},
        {"ptx info missing.ptx", 1, "ptx: no texture: missing.PTX: there is no such file\n"},
        {"ptx info junk.ptx", 1, "ptx: no texture: junk.PTX: it is not a texture the game can load\n"},
        {"ptx make missing.tga out.ptx", 1, "ptx: cannot read missing.tga: there is no such file\n"},
        {"ptx make folder out.ptx", 1, "ptx: cannot read folder: it is a folder, not a file\n"},
        {"ptx make junk.bin out.ptx", 1, "ptx: not an uncompressed 24- or 32-bit TGA: junk.bin\n"},
        {"tex info missing.tga", 1, "tex: no texture: missing.tga: there is no such file\n"},
        {"tex info junk.bin", 1,
         "tex: no texture: junk.bin: it is not an image the texture cache can load\n"},
        {"font info folder", 1, "font: no font: folder: it is a folder, not a file\n"},
        {"wav info missing.wav", 1, "wav info: missing.wav was not loaded: there is no such file\n"},
        {"ndds dump folder", 1, "ndds dump: cannot load folder: it is a folder, not a file\n"},
        {"ndds dump junk.bin", 1, "ndds dump: cannot load junk.bin: it is not a data set"},
        {"ndds build folder out.nds", 1, "folder:0: cannot read the file: it is a folder, not a file\n"},
        {"mox make missing.txt out.mox", 1, "mox make: cannot read missing.txt: there is no such file\n"},
        {"mox info missing.mox", 1, "mox info: cannot load missing.mox: there is no such file\n"},
        {"cob info missing.cob", 1, "cob info: no hull in missing.cob: there is no such file\n"},
        {"cob info junk.cob", 1,
         "cob info: no hull in junk.cob: it is not a collision hull the game can load\n"},
        {"vdr list folder", 1, "vdr list: cannot open folder: it is a folder, not a file\n"},
        {"vdr pack missing", 1, "vdr pack: not a folder: missing: there is no such folder\n"},
        {"font measure", 1, "font: no stdstuff\\font1_big_.tga: there is no such file\n"},
        {"qvx print folder", 1, "qvx: cannot read folder: it is a folder, not a file\n"},
        {"script run missing.qvx", 1, "script: cannot read missing.qvx: there is no such file\n"},
        {"replay info missing.rpy", 1,
         "replay: missing.rpy: cannot read the MAIN file: there is no such file\n"},
        {"demo tables out.nds missing.tbl", 1,
         "missing.tbl:0: cannot read the file: there is no such file\n"},
        {"demo journal folder missing.jnl", 1,
         "missing.jnl:0: cannot read the file: there is no such file\n"},
        {"demo journal folder folder", 1, "folder:0: cannot read the file: it is a folder, not a file\n"},
        {"render hud missing.txt", 1, "render hud: cannot read missing.txt: there is no such file\n"},
        {"race setup missing.nds", 1, "race setup: cannot load missing.nds: there is no such file\n"},
        {"car info folder 1", 1, "car info: cannot load folder: it is a folder, not a file\n"},
        {"race run missing.nds missing.txt", 1, "race run: cannot read missing.txt: there is no such file\n"},
        {"input list --script folder", 1, "folder:0: cannot read the script: it is a folder, not a file\n"},
        {"fe run p.qvx --input missing.txt", 1, "fe run: cannot read missing.txt: there is no such file\n"},
        // A --dump tile the image does not have is a wrong argument: said with the usage.
        {"tex info a.tga --dump 5,5", 2,
         "dravo-tool tex info: --dump 5,5: the image has 1x1 tiles\nusage: dravo-tool tex info <image>"},
    };
    for (const FaultCase& c : cases)
        ExpectFault(dir, c);
}

// The game reads a file from its folder's archive before the disk: a packed texture that does not load is
// of the wrong kind, not missing, although no loose file is left.
TEST(ToolFileFault, APackedFileIsNotCalledMissing) {
    TempDir dir(true);
    dir.write("Tex/B.PTX", "junk");
    ASSERT_EQ(RunTool("vdr pack Tex"), 0);
    fs::remove(dir.path() / "Tex" / "B.PTX");
    ExpectFault(dir, {"ptx info 'Tex\\B.PTX'", 1, "it is not a texture the game can load\n"});
    ExpectFault(dir, {"ptx info 'Tex\\C.PTX'", 1, "there is no such file\n"});
}

TEST(ToolFileFault, AFileThatMayNotBeReadSaysSo) {
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads every file";
    TempDir dir(true);
    dir.write("locked.qvx", "x");
    ASSERT_EQ(::chmod(dir.file("locked.qvx").c_str(), 0), 0);
    ExpectFault(dir, {"tokens locked.qvx", 1, "tokens: cannot read locked.qvx: access to it is denied\n"});
    ExpectFault(dir,
                {"ptx make locked.qvx out.ptx", 1, "ptx: cannot read locked.qvx: access to it is denied\n"});
}

// The game's loaders name a file they go on without ("is damaged: the menus play without this sound"), also
// a folder or a file that may not be read; a tool gives its own, true reason, and that alone.
TEST(ToolFileFault, AToolThatGivesItsOwnReasonPrintsOnlyThat) {
    TempDir dir(true);
    fs::create_directories(dir.path() / "folder.wav");
    fs::create_directories(dir.path() / "folder.wmv");
    dir.write("junk.wav", "junk");
    dir.write("junk.wmv", "junk");
    dir.write("locked.wav", "junk");
    dir.write("locked.wmv", "junk");
    ASSERT_EQ(::chmod(dir.file("locked.wav").c_str(), 0), 0);
    ASSERT_EQ(::chmod(dir.file("locked.wmv").c_str(), 0), 0);
    const struct {
        const char* args;
        const char* out;
        const char* err;
    } cases[] = {
        {"wav info folder.wav", "", "wav info: folder.wav was not loaded: it is a folder, not a file\n"},
        {"wav info junk.wav", "",
         "wav info: junk.wav was not loaded: it is not a WAV file the menus can play\n"},
        {"wav info locked.wav", "", "wav info: locked.wav was not loaded: access to it is denied\n"},
        {"video play folder.wmv", "play 0\n", "video play: folder.wmv: it is a folder, not a file\n"},
        {"video play junk.wmv", "play 0\n",
         "video play: junk.wmv: it is not a video or sound file the game can play\n"},
        {"video play locked.wmv", "play 0\n", "video play: locked.wmv: access to it is denied\n"},
        {"video texture junk", "quad x 0.0000 0.0000 v 0.0000 0.0000\nframes 0\nresult 0\n",
         "video texture: junk.WMV: it is not a video or sound file the game can play\n"},
    };
    const bool superuser = ::geteuid() == 0; // the superuser reads every file
    for (const auto& c : cases) {
        if (superuser && std::string(c.args).find("locked") != std::string::npos) continue;
        std::string out;
        EXPECT_EQ(RunTool(std::string(c.args) + " 2>err.txt", &out), 1) << c.args;
        EXPECT_EQ(out, c.out) << c.args;
        EXPECT_EQ(dir.read("err.txt"), c.err) << c.args;
    }
}

// The ending goes after the file's name: a dot in a folder's name is not the file's.
TEST(ToolFileFault, TheEndingGoesAfterTheFilesName) {
    TempDir dir(true);
    fs::create_directories(dir.path() / "x.d");
    for (const char* args : {"cob info x.d/hull", "cob info 'x.d\\hull'"}) {
        std::string out;
        EXPECT_EQ(RunTool(std::string(args) + " 2>err.txt", &out), 1) << args;
        EXPECT_NE(dir.read("err.txt").find("hull.cob: there is no such file\n"), std::string::npos) << args;
    }
    ASSERT_EQ(RunTool("cob make x.d/hull.cob 0 1 0 1 0 1"), 0);
    std::string out;
    EXPECT_EQ(RunTool("cob info x.d/hull", &out), 0);
    EXPECT_EQ(out.rfind("vertices 8 ", 0), 0u) << out;
}

// The inspectors run on the headless device: with a session that offers no desktop (no display, no runtime
// folder) they start no video system that would complain about it.
TEST(ToolFileFault, InspectorsThatSucceedPrintNoErrorWithoutADesktopSession) {
    TempDir dir(true);
    ASSERT_EQ(RunTool("stdstuff make stdstuff"), 0);
    const std::string desktopless = "env -u XDG_RUNTIME_DIR -u WAYLAND_DISPLAY -u DISPLAY -u SDL_VIDEODRIVER "
                                    "DRAVO_HEADLESS=0 " +
                                    std::string(DRAVO_TOOL_PATH) + " ";
    for (const char* args : {"ptx info stdstuff/Font1.PTX", "tex info stdstuff/font1_big_.tga",
                             "font info stdstuff/font1_big_.tga", "mox info stdstuff/Pfeil1.mox"}) {
        const int status = std::system(TimeLimited(desktopless + args + " >out.txt 2>err.txt").c_str());
        ASSERT_TRUE(WIFEXITED(status)) << args;
        EXPECT_EQ(WEXITSTATUS(status), 0) << args;
        EXPECT_NE(dir.read("out.txt"), "") << args;
        EXPECT_EQ(dir.read("err.txt"), "") << args;
    }
}

} // namespace
} // namespace tool_file_fault_test
