// dravo-tool car drive on generated grounds, with a car type written into a data-set file.
#include "tests/race/CarTypeFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <cmath>
#include <sstream>

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The value after a word in a line.
float ValueAfter(const std::string& line, const std::string& word) {
    const size_t at = line.find(" " + word + " ");
    return at == std::string::npos ? NAN : std::stof(line.substr(at + word.size() + 2));
}

class CarPhysicsDriveCommand : public ::testing::Test {
protected:
    void SetUp() override {
        g_Player.GetDataSet().ClearAndLoad("");
        car_fixture::WriteCarType();
        ASSERT_TRUE(g_Player.GetDataSet().SaveFile(dir_.file("set.ndds")));
        ASSERT_EQ(RunTool("scenario make Plane --cells 8 --slope 0"), 0);
    }
    TempDir dir_{true};
};

TEST_F(CarPhysicsDriveCommand, DrivesAndPrintsEveryCar) {
    dir_.write("drive.txt", "# two cars\n"
                            "car 1 at 0 -2000 heading 0 raw\n"
                            "car 1 at 200 -2000 heading 0 word 1 hold\n"
                            "option autogear 1\n"
                            "at 0 car 0 throttle 1\n"
                            "at 0 car 1 throttle 1 brake 0\n");
    std::string out;
    ASSERT_EQ(RunTool("car drive set.ndds Plane 1 drive.txt --frames 120 --every 60", &out), 0);
    const std::vector<std::string> lines = Lines(out);
    ASSERT_EQ(lines.size(), 2u * 2u * 6u);
    EXPECT_EQ(lines[0].rfind("frame 60 time 1.0000 car 0 pos ", 0), 0u) << lines[0];
    EXPECT_EQ(lines[1].rfind("frame 60 car 0 drive gear ", 0), 0u) << lines[1];
    EXPECT_EQ(lines[2].rfind("frame 60 car 0 wheel 0 touch 1 travel ", 0), 0u) << lines[2];
    EXPECT_NE(lines[2].find(" colour 0x"), std::string::npos);
    const float speed1 = ValueAfter(lines[0], "speed"), speed2 = ValueAfter(lines[12], "speed");
    EXPECT_GT(speed1, 1.0f);
    EXPECT_GT(speed2, speed1);
    // The held car stays in neutral on its brake.
    EXPECT_EQ(lines[19].rfind("frame 120 car 1 drive gear 0 ", 0), 0u) << lines[19];
    EXPECT_LT(ValueAfter(lines[18], "speed"), 0.1f);
}

TEST_F(CarPhysicsDriveCommand, ZeroFrameAndFailures) {
    dir_.write("one.txt", "car 1 at 0 0 heading 1.5 speed 10 computer\n");
    std::string out;
    ASSERT_EQ(RunTool("car drive set.ndds Plane 1 one.txt --frame 0 --frames 1", &out), 0);
    ASSERT_EQ(Lines(out).size(), 6u);
    EXPECT_NEAR(ValueAfter(Lines(out)[0], "speed"), 10.0f, 0.01f);
    dir_.write("bad.txt", "car 1 at 0 0 heading 0\nat 0 car 3 throttle 1\n");
    EXPECT_EQ(RunTool("car drive set.ndds Plane 1 bad.txt 2>&1", &out), 2);
    EXPECT_NE(out.find("line 2"), std::string::npos) << out;
    EXPECT_EQ(RunTool("car drive set.ndds Plane 1 one.txt --mode 5 2>/dev/null"), 2);
    EXPECT_EQ(RunTool("car drive missing.ndds Plane 1 one.txt 2>/dev/null"), 1);
    EXPECT_EQ(RunTool("car drive set.ndds Nowhere 1 one.txt 2>/dev/null"), 1);
    dir_.write("far.txt", "car 1 at 90000 0 heading 0\n");
    EXPECT_EQ(RunTool("car drive set.ndds Plane 1 far.txt 2>/dev/null"), 1);
}

} // namespace
