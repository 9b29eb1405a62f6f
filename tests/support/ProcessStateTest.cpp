// The guard every test runs inside: what a test changes of the process-wide state is as before once the
// guard is gone, variables the test added to the environment included.
#include "tests/support/ProcessState.h"

#include "engine/shell/EngineConfig.h"
#include "engine/shell/ShellGlobals.h"
#include "race/state/Options.h"
#include "race/state/RaceState.h"
#include "tests/race/DataSetCells.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

namespace {

// The baselines are set outside the inner guard; the listener's own guard around this test puts
// these outer changes back as well once the test ends.
TEST(ProcessStateGuard, PutsBackWhatATestChanged) {
    SetCell(1, 1, 11, 5);
    setenv("DRAVO_GUARD_KEPT", "kept", 1);
    // Making sure the variable is absent beforehand lets the later check show that a variable
    // added inside the guard is removed, not merely reset.
    unsetenv("DRAVO_GUARD_ADDED");
    const std::filesystem::path directory = std::filesystem::current_path();
    const EngineConfig config = g_Config;
    const RaceSetupRecord setup = RaceSetup;
    const int32_t counter = SavedReplayCounter, camera = CameraMode[2], engineState = EngineState;
    const uint8_t mph = MphOption, quit = g_QuitRequested;
    TempDir elsewhere;
    {
        // Destroyed at the closing brace, so every expectation below checks what this guard put
        // back.
        ProcessStateGuard guard;
        SetCell(1, 1, 11, 6);
        SetCellText(30, 3, 7, "Kombi");
        setenv("DRAVO_GUARD_KEPT", "changed", 1);
        setenv("DRAVO_GUARD_ADDED", "1", 1);
        std::filesystem::current_path(elsewhere.path());
        g_Config.Xres = config.Xres + 1;
        RaceSetup.NumCars = setup.NumCars + 1;
        SavedReplayCounter = counter + 1;
        CameraMode[2] = camera + 1;
        EngineState = engineState + 1;
        MphOption = uint8_t(mph + 1);
        g_QuitRequested = uint8_t(quit + 1);
    }
    EXPECT_EQ(CellLong(1, 1, 11), 5);
    // Table 30 was written only inside the guard, so after the guard it must be empty again.
    EXPECT_TRUE(g_Player.GetDataSet().FindTable(30).IsEmptyTable());
    EXPECT_STREQ(std::getenv("DRAVO_GUARD_KEPT"), "kept");
    EXPECT_EQ(std::getenv("DRAVO_GUARD_ADDED"), nullptr);
    EXPECT_EQ(std::filesystem::current_path(), directory);
    EXPECT_EQ(g_Config.Xres, config.Xres);
    EXPECT_EQ(RaceSetup.NumCars, setup.NumCars);
    EXPECT_EQ(SavedReplayCounter, counter);
    EXPECT_EQ(CameraMode[2], camera);
    EXPECT_EQ(EngineState, engineState);
    EXPECT_EQ(MphOption, mph);
    EXPECT_EQ(g_QuitRequested, quit);
}

} // namespace
