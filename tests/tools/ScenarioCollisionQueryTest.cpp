// dravo-tool scenario query sphere, hit and paths.
#include "tests/support/TempDir.h"
#include "tools/formats/SoundFileWriter.h"
#include "tests/support/TextLines.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The query commands run in order and print one line per hit, or a block per sphere. The sphere
// around (100,0,100) with radius 30 reports 8 tested, 1 triangle and 1 object. Only then does the
// downward ray from y 10 to y -10 report a hit at (100,0,100). The reversed ray reports none. A
// sphere far away reports nothing, and the same ray again reports 0.
TEST(ScenarioCollisionQuery, SphereThenHitAgainstItsCandidates) {
    TempDir dir(true);
    ASSERT_EQ(RunTool("scenario make Alpen"), 0);
    std::string out;
    ASSERT_EQ(RunTool("scenario query Alpen 1 hit 100 10 100 100 -10 100 sphere 100 0 100 30 "
                      "hit 100 10 100 100 -10 100 hit 100 -10 100 100 10 100 sphere 9000 0 0 5 "
                      "hit 100 10 100 100 -10 100",
                      &out),
              0);
    const std::vector<std::string> expected = {
        "hit 0",
        "sphere triangles 1 objects 1 tested 8",
        "tri 10 0",
        "obj 0x01000014",
        "hit 1310721 at 100.0000 0.0000 100.0000 normal 0.0000 1.0000 0.0000 weights 0.1953 0.1953",
        "hit 0",
        "sphere triangles 0 objects 0 tested 0",
        "hit 0"};
    EXPECT_EQ(test_support::SplitLines(out), expected);
    // Each of these gives 2: a sphere with three numbers, a hit with five, a nan radius, a paths
    // query one number short, a negative count, or a count that is not a number.
    for (const char* bad :
         {"scenario query Alpen 1 sphere 1 2 3", "scenario query Alpen 1 hit 1 2 3 4 5",
          "scenario query Alpen 1 sphere 1 2 3 nan", "scenario query Alpen 1 paths 2 0.1 0 0",
          "scenario query Alpen 1 paths -1 0.1 0 0 0", "scenario query Alpen 1 paths x 0 0 0 0"})
        EXPECT_EQ(RunTool(bad), 2) << bad;
}

TEST(ScenarioCollisionQuery, PathsMoveAndSoundNearTheCamera) {
    TempDir dir(true);
    ASSERT_EQ(RunTool("scenario make Alpen"), 0);
    // Writes a sine tone into Sounds so the tool has a sound to report in the voice field of the
    // paths lines.
    dir.write("Sounds/motor.wav", WavBytes(SineSamples(2000, 440.0, 8000)));
    std::string out;
    // The first paths query prints two lines, the second one, so there are three lines in all. The
    // voice field reads 1 with the camera at (-300,5,-300) and 0 with the camera at
    // (100000,0,100000).
    ASSERT_EQ(RunTool("scenario query Alpen 1 paths 2 0.1 -300 5 -300 paths 1 0 100000 0 100000", &out), 0);
    const std::vector<std::string> lines = test_support::SplitLines(out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0].rfind("path 0 0 t 0.0119 pos -294.0510 5.0000 -305.8353 voice 1", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("path 1 0 t 0.0239 ", 0), 0u) << lines[1];
    EXPECT_NE(lines[1].find(" voice 1"), std::string::npos);
    // A later query starts from where the objects stand, far from this camera.
    EXPECT_EQ(lines[2].rfind("path 0 0 t 0.0239 ", 0), 0u) << lines[2];
    EXPECT_NE(lines[2].find(" voice 0"), std::string::npos);
}

} // namespace
