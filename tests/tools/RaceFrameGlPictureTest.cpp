// The race frame's picture on the OpenGL renderer (race play on a copy of the built game, Mesa without a
// display): draws joined into fewer GL calls and frames compared with the last one shown leave every pixel
// as the renderer draws it with each draw its own call and every frame drawn (DRAVO_GL_EVERY_DRAW=1).
#include "tests/support/ReadWholeFile.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

TEST(RaceFrameGlPicture, JoinedDrawsLeaveTheRaceFrameUnchanged) {
    const fs::path builtGame = fs::path(DRAVO_TOOL_PATH).parent_path().parent_path() / "game";
    if (!fs::exists(builtGame / "FrontEnd" / "demo.nds")) GTEST_SKIP() << "the demo content is not built";
    TempDir dir(true);
    fs::copy(builtGame, dir.path(), fs::copy_options::recursive);
    auto play = [](const std::string& suffix) {
        return RunTool(
            "race play FrontEnd/demo.nds --backend gl --size 400x300 --frames 150 --shot 60:start" + suffix +
            ".bmp --shot 149:race" + suffix + ".bmp > /dev/null");
    };
    const char* outer = std::getenv("DRAVO_GL_EVERY_DRAW");
    const std::string before = outer ? outer : "";
    unsetenv("DRAVO_GL_EVERY_DRAW");
    const int joined = play("");
    setenv("DRAVO_GL_EVERY_DRAW", "1", 1);
    const int plain = play("-plain");
    if (outer)
        setenv("DRAVO_GL_EVERY_DRAW", before.c_str(), 1);
    else
        unsetenv("DRAVO_GL_EVERY_DRAW");
    ASSERT_EQ(joined, 0);
    ASSERT_EQ(plain, 0);
    for (const std::string shot : {"start", "race"}) {
        const std::string joined = test_support::ReadWholeFile(dir.file(shot + ".bmp"));
        ASSERT_GT(joined.size(), 400u * 300u) << shot;
        EXPECT_TRUE(joined == test_support::ReadWholeFile(dir.file(shot + "-plain.bmp"))) << shot;
    }
}

} // namespace
