#include "app/WinMain.h"

#include "engine/shell/EngineConfig.h"
#include "engine/shell/ShellGlobals.h"
#include "platform/AdapterInfo.h"
#include "platform/Com.h"
#include "platform/HeadlessWindowBackend.h"
#include "platform/SingleInstance.h"
#include "platform/Time.h"
#include "tests/support/TempDir.h"
#include "tests/support/TimeLimited.h"

#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// What a test leaves in the shell's globals goes with it: the configuration it set or a run of WinMain
// read, and the handle of the window the run destroyed (a later device would be refused on it).
struct ShellGlobalsRestored {
    ~ShellGlobalsRestored() {
        g_MainWindow = nullptr;
        g_Config = EngineConfig{};
    }
};

TEST(WinMain, WindowRectangleCases) {
    const ShellGlobalsRestored restored;
    HeadlessWindowBackend* backend = InstallHeadlessWindowBackend();
    backend->SetFrameMetrics(WindowFrameMetrics{1, 3, 4, 19, 2, 19}); // frame 5 each side, 24 on top
    struct Case {
        const char* what;
        int32_t screenW, screenH;
        uint8_t windowed, center;
        int32_t winX, winY, xres, yres;
        int32_t x, y, w, h;
    } cases[] = {
        {"windowed, centred", 1920, 1080, 1, 1, 1024, 768, 1024, 768, 443, 132, 1034, 797},
        {"centred on a smaller screen", 800, 600, 1, 1, 1025, 768, 1025, 768, -117, -108, 1035, 797},
        {"windowed at the corner", 1920, 1080, 1, 0, 1024, 576, 1024, 576, 0, 0, 1034, 605},
        {"full screen ignores centring", 1920, 1080, 0, 1, 640, 480, 800, 600, 0, 0, 810, 629},
    };
    for (const Case& c : cases) {
        backend->SetScreenSize(c.screenW, c.screenH);
        g_Config.Windowed = c.windowed;
        g_Config.DoCenterWindow = c.center;
        g_Config.WinXres = c.winX;
        g_Config.WinYres = c.winY;
        g_Config.Xres = c.xres;
        g_Config.Yres = c.yres;
        int32_t x, y, w, h;
        MainWindowPlacement(&x, &y, &w, &h);
        EXPECT_EQ(x, c.x) << c.what;
        EXPECT_EQ(y, c.y) << c.what;
        EXPECT_EQ(w, c.w) << c.what;
        EXPECT_EQ(h, c.h) << c.what;
    }
}

TEST(WinMain, CommandLineIsTheArgumentsJoinedByBlanks) {
    char prog[] = "dravosprint", a[] = "FrontEnd\\my project.qvx", b[] = "-x";
    char* args[] = {prog, a, b};
    EXPECT_EQ(JoinCommandLine(3, args), "FrontEnd\\my project.qvx -x");
    EXPECT_EQ(JoinCommandLine(1, args), "");
}

// Brings the cursor's show count back to 0 (shown), whatever an earlier run left.
void ResetCursorCount() {
    while (ShowCursor(FALSE) >= 0) {
    }
    while (ShowCursor(TRUE) < 0) {
    }
}

// One whole run: configuration, window, message pump, the game's main routine and the tear-down.
TEST(WinMain, RunsAndTearsDown) {
    const ShellGlobalsRestored restored;
    TempDir dir(true);
    SetInstanceLockFolder(dir.path().string());
    SetDefaultAdapterIdentifier(0x1002, 0x4e48);
    HeadlessWindowBackend* backend = InstallHeadlessWindowBackend();
    ResetCursorCount();
    dir.write("Config.ini",
              "[Resolution]\nDeviceID=0x10024e48\nFullScreen=0\nWinXres=640\nDoCenterWindow=0\n");
    int32_t icons = LiveIconCount();
    char commandLine[] = "FrontEnd\\runtime.qvx";

    // No project in the folder: the game cannot start, and everything is taken down all the same.
    EXPECT_EQ(WinMain(GetModuleHandle(nullptr), nullptr, commandLine, SW_SHOWDEFAULT), 1);

    EXPECT_STREQ(g_CommandLine, "FrontEnd\\runtime.qvx");
    EXPECT_EQ(g_AppInstance, GetModuleHandle(nullptr));
    EXPECT_EQ(g_Config.Xres, 640);
    EXPECT_EQ(g_Config.Yres, 480);
    // The start-up drain painted the client area black once.
    ASSERT_EQ(backend->Fills().size(), 1u);
    EXPECT_EQ(backend->Fills()[0].rect.right, 640);
    EXPECT_EQ(backend->Fills()[0].rect.bottom, 480);
    EXPECT_GE(backend->RaiseCount(), 1);
    EXPECT_TRUE(backend->CursorVisible()); // windowed: the cursor stays
    // Everything made was released again.
    EXPECT_FALSE(IsWindow(g_MainWindow));
    EXPECT_EQ(LiveIconCount(), icons);
    EXPECT_EQ(TimerPeriodDepth(), 0);
    EXPECT_EQ(CoInitializeDepth(), 0);
    ReleaseInstanceLock();
    ResetDefaultAdapterIdentifier();
    g_CommandLine = ""; // it points into this test's frame
}

TEST(WinMain, FullScreenHidesTheCursor) {
    const ShellGlobalsRestored restored;
    TempDir dir(true);
    SetInstanceLockFolder(dir.path().string());
    HeadlessWindowBackend* backend = InstallHeadlessWindowBackend();
    ResetCursorCount();
    char commandLine[] = "";
    EXPECT_EQ(WinMain(GetModuleHandle(nullptr), nullptr, commandLine, SW_SHOWDEFAULT), 1); // no project
    EXPECT_EQ(g_Config.Windowed, 0);
    EXPECT_FALSE(backend->CursorVisible());
    ReleaseInstanceLock();
    g_CommandLine = ""; // it points into this test's frame
    ResetCursorCount();
}

// Runs the game in the folder with the environment given; its standard error into *err. The exit status,
// or -1 when it did not exit (an abort is a signal).
int RunGame(const std::string& workDir, const std::string& lockDir, const std::string& env = "",
            std::string* err = nullptr) {
    const std::string errFile = lockDir + "/stderr.txt";
    std::string cmd = "cd '" + workDir + "' && env " + env + " DRAVO_INSTANCE_DIR='" + lockDir + "' '" +
                      DRAVO_GAME_PATH "' 2> '" + errFile + "'";
    int status = std::system(TimeLimited(cmd).c_str());
    if (err) {
        std::ifstream in(errFile, std::ios::binary);
        *err = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A game that cannot start ends with 1 and says why, and takes its window and OpenGL device down in order
// (no abort at exit). The OpenGL backend runs on SDL's offscreen driver.
TEST(WinMain, AGameThatCannotStartSaysWhyAndEndsWithOne) {
    const std::string gl = "DRAVO_HEADLESS=0 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy";
    const std::string windowed = "[Resolution]\nDeviceID=0x44520001\nFullScreen=0\nWinXres=640\n";
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> files;
        std::string env;
        std::vector<std::string> told;
    };
    const Case cases[] = {
        {"only Config.ini",
         {{"Config.ini", windowed}},
         gl,
         {"dravosprint: the front end cannot start: FrontEnd\\runtime.qvx: cannot be read in "}},
        {"outside the game folder",
         {},
         gl,
         {"dravosprint: no Config.ini in ", "(full screen 800 x 600)\n",
          "dravosprint: the front end cannot start: FrontEnd\\runtime.qvx: cannot be read in "}},
        {"a project cut short",
         {{"Config.ini", windowed}, {"FrontEnd/runtime.qvx", "Project 1::P\n{\n  Dialog 2::D {\n"}},
         gl,
         {"dravosprint: the front end cannot start: FrontEnd\\runtime.qvx:3: the block opened here is not "
          "closed: the text ends at line 3 inside 2 blocks: \"  Dialog 2::D {\"\n"}},
        {"a data set cut short",
         {{"Config.ini", windowed},
          {"FrontEnd/runtime.qvx", "Project 1::P\n{\n  DatensetPfad(\"demo.nds\");\n}\n"},
          {"FrontEnd/demo.nds", "ND"}},
         gl,
         {"dravosprint: the front end cannot start: FrontEnd\\demo.nds: the data set is damaged: its tables "
          "cannot be read\n"}},
        {"no sound device",
         {{"Config.ini", windowed}, {"alsa.conf", ""}},
         "DRAVO_HEADLESS=0 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH=alsa.conf",
         {"dravosprint: sound is off: no sound device ("}},
    };
    for (const Case& c : cases) {
        TempDir work, locks;
        for (const auto& [name, text] : c.files)
            work.write(name, text);
        std::string err;
        EXPECT_EQ(RunGame(work.path().string(), locks.path().string(), c.env, &err), 1) << c.what << "\n"
                                                                                        << err;
        for (const std::string& part : c.told)
            EXPECT_NE(err.find(part), std::string::npos) << c.what << ": " << part << "\n" << err;
        // One line each, and nothing of the libraries' own complaints.
        EXPECT_EQ(err.find("ALSA lib"), std::string::npos) << c.what << "\n" << err;
        EXPECT_EQ(err.find("sound is off"), err.rfind("sound is off")) << c.what << "\n" << err;
    }
}

TEST(WinMain, SecondStartRaisesTheRunningGameAndEndsWithZero) {
    TempDir work, locks;
    SetInstanceLockFolder(locks.path().string());
    SetInstanceGameFolder(work.path().string());
    HeadlessWindowBackend* backend = InstallHeadlessWindowBackend();
    ASSERT_FALSE(FindEarlierInstance()); // this process is the running game
    WNDCLASS wc{};
    wc.lpfnWndProc = DefWindowProc;
    wc.lpszClassName = kMainWindowClass;
    RegisterClass(&wc);
    HWND window = CreateWindowEx(0, kMainWindowClass, kMainWindowTitle, WS_POPUP, 0, 0, 100, 100, nullptr,
                                 nullptr, nullptr, nullptr);
    int32_t raises = backend->RaiseCount();

    std::string err;
    EXPECT_EQ(RunGame(work.path().string(), locks.path().string(), "", &err), 0);
    EXPECT_EQ(err, "dravosprint: the game is running already: its window is brought to the front, and this "
                   "copy ends\n");

    MSG msg;
    PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE); // the running game looks at its requests here
    EXPECT_GT(backend->RaiseCount(), raises);
    EXPECT_EQ(GetForegroundWindow(), window);
    DestroyWindow(window);
    UnregisterClass(kMainWindowClass, nullptr);
    ReleaseInstanceLock();
    SetInstanceLockFolder("");
    SetInstanceGameFolder("");
}

// One copy per game folder: a second start in the folder ends whatever its lock folder (the two would share
// the folder's saves and replays), and a start in another folder runs beside it with the same lock folder
// (as two play tests in their own folders do).
TEST(WinMain, CopiesMeetByTheirGameFolder) {
    TempDir work, otherWork, locks, otherLocks;
    SetInstanceLockFolder(locks.path().string());
    SetInstanceGameFolder(work.path().string());
    InstallHeadlessWindowBackend();
    ASSERT_FALSE(FindEarlierInstance()); // this process is the running game

    std::string err;
    EXPECT_EQ(RunGame(work.path().string(), otherLocks.path().string(), "DRAVO_HEADLESS=1", &err), 0);
    EXPECT_EQ(err, "dravosprint: the game is running already (its window could not be asked to come to the "
                   "front: no copy listens for it in " +
                       otherLocks.path().string() + "); this copy ends\n");
    EXPECT_EQ(RunGame(otherWork.path().string(), locks.path().string(), "DRAVO_HEADLESS=1", &err), 1);
    EXPECT_EQ(err.find("running already"), std::string::npos) << err;
    EXPECT_NE(err.find("dravosprint: no Config.ini in "), std::string::npos) << err; // it started
    ReleaseInstanceLock();
    SetInstanceLockFolder("");
    SetInstanceGameFolder("");
}

// A lock folder open to others does not stop the game folder's lock: a copy with one neither starts beside
// a running copy nor lets another start beside it; it only cannot ask for, or be asked for, the window.
TEST(WinMain, ARefusedLockFolderStillKeepsOneCopyPerGameFolder) {
    TempDir work, locks;
    const std::string folder = "/tmp/dravo-open-lock-" + std::to_string(::getpid());
    ASSERT_EQ(::mkdir(folder.c_str(), 0777), 0);
    ::chmod(folder.c_str(), 0777);
    const std::string refused = "the folder " + folder +
                                " is not the user's own private folder (owned by the user, writable by no "
                                "one else)";
    InstallHeadlessWindowBackend();
    std::string err;
    // Alone, it runs (and fails for want of game files) and says what the open folder costs.
    EXPECT_EQ(RunGame(work.path().string(), folder, "DRAVO_HEADLESS=1", &err), 1);
    EXPECT_NE(err.find("dravosprint: a second start in this game folder cannot bring this window to the "
                       "front: " +
                       refused + "\n"),
              std::string::npos)
        << err;
    EXPECT_EQ(err.find("cannot make sure"), std::string::npos) << err;

    // Second beside a running copy: it ends.
    SetInstanceLockFolder(locks.path().string());
    SetInstanceGameFolder(work.path().string());
    ASSERT_FALSE(FindEarlierInstance());
    EXPECT_EQ(RunGame(work.path().string(), folder, "DRAVO_HEADLESS=1", &err), 0);
    EXPECT_EQ(err, "dravosprint: the game is running already (its window could not be asked to come to the "
                   "front: " +
                       refused + "); this copy ends\n");
    ReleaseInstanceLock();

    // First, with a second start beside it: the second ends.
    SetInstanceLockFolder(folder);
    testing::internal::CaptureStderr();
    ASSERT_FALSE(FindEarlierInstance());
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "dravosprint: a second start in this game folder cannot bring this window to the front: " +
                  refused + "\n");
    EXPECT_EQ(RunGame(work.path().string(), locks.path().string(), "DRAVO_HEADLESS=1", &err), 0);
    EXPECT_EQ(err, "dravosprint: the game is running already (its window could not be asked to come to the "
                   "front: no copy listens for it in " +
                       locks.path().string() + "); this copy ends\n");
    ReleaseInstanceLock();
    SetInstanceLockFolder("");
    SetInstanceGameFolder("");
    ::unlink((folder + "/stderr.txt").c_str());
    EXPECT_EQ(::rmdir(folder.c_str()), 0);
}

// A game folder that cannot be locked leaves the copy unguarded: it runs and says so, without calling
// itself first or second.
TEST(WinMain, AGameFolderThatCannotBeLockedIsSaid) {
    TempDir work, locks;
    SetInstanceLockFolder(locks.path().string());
    SetInstanceGameFolder(work.path().string() + "/gone");
    testing::internal::CaptureStderr();
    EXPECT_FALSE(FindEarlierInstance());
    EXPECT_EQ(
        testing::internal::GetCapturedStderr(),
        "dravosprint: cannot make sure that no other copy of the game runs in this game folder: the game "
        "folder " +
            work.path().string() +
            "/gone cannot be opened (No such file or directory); copies running side by side here "
            "could overwrite each other's saves and replays\n");
    ReleaseInstanceLock();
    SetInstanceLockFolder("");
    SetInstanceGameFolder("");
}

} // namespace
