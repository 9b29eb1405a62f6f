// dravo-tool car drive with the tool-made box car's hull: a wall and a head-on crash printed as event lines,
// the contact report lines, and the script's damage option and the clock flag.
#include "tests/support/CarTypesText.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <regex>
#include <sstream>

namespace {

std::vector<std::string> Matching(const std::string& text, const std::string& pattern) {
    const std::regex re(pattern);
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (std::regex_match(line, re)) lines.push_back(line);
    return lines;
}

class CarContactDriveCommand : public ::testing::Test {
protected:
    void SetUp() override {
        dir_.write("cars.txt", car_types_text::Text());
        ASSERT_EQ(RunTool("ndds build cars.txt set.ndds"), 0);
        ASSERT_EQ(RunTool("car make Demo --box -7 7 2 9 -20 21"), 0);
        ASSERT_EQ(RunTool("scenario make Walled --cells 8 --slope 0 --wall 100"), 0);
    }
    std::string Drive(const std::string& script, const std::string& options, int status = 0) {
        dir_.write("script.txt", script);
        std::string out;
        EXPECT_EQ(RunTool("car drive set.ndds Walled 1 script.txt --load " + options + " 2>/dev/null", &out),
                  status)
            << options;
        return out;
    }
    TempDir dir_{true};
};

const char* const kFloat = "-?[0-9]+\\.[0-9]{4}";

TEST_F(CarContactDriveCommand, WallAndHeadOnCrashArePrinted) {
    // Car 0 runs into the wall at 10 m/s; cars 1 and 2 meet head-on once the placing grace has run out.
    const std::string script = "car 1 at 0 0 heading 1.5707963 speed 10 raw\n"
                               "car 1 at -300 -400 heading 0 raw\n"
                               "car 1 at -300 -300 heading 3.14159265 raw\n"
                               "option damage 1\n"
                               "at 4.1 car 1 throttle 1\n"
                               "at 4.1 car 2 throttle 1\n";
    const std::string out = Drive(script, "--frame 0.05 --frames 120 --every 40 --clock 5");
    const std::string f(kFloat);
    const auto wall = Matching(out, "frame [0-9]+ scenery car 0 impulse " + f + " sound (heavy|light|none)");
    ASSERT_FALSE(wall.empty()) << out;
    EXPECT_TRUE(Matching(out, "frame [0-9]+ scenery car [12] .*").empty());
    const auto crash = Matching(out, "frame [0-9]+ cars 2 1 impulse " + f + " sound bum[5-8]");
    ASSERT_FALSE(crash.empty()) << out;
    // The report: per car its contact state, then the marks and particles.
    const auto contact =
        Matching(out, "frame 120 car [0-2] contact grace " + f + " crashtimer " + f + " crashimpulse " + f +
                          " sincecontact " + f + " flags 0x[0-9A-F]{8} rumble " + f);
    EXPECT_EQ(contact.size(), 3u) << out;
    EXPECT_EQ(Matching(out, "frame 120 marks committed [0-9]+ ring [0-9]+ open [0-9]+ particles [0-9]+ "
                            "emitted [0-9]+")
                  .size(),
              1u);
    EXPECT_EQ(Matching(out, "frame 40 marks .*").size(), 1u);
    // The crash clocked by the same first draw plays the same sample.
    EXPECT_EQ(Drive(script, "--frame 0.05 --frames 120 --every 40 --clock 5"), out);
}

TEST_F(CarContactDriveCommand, BadDamageOptionOrClockIsRefused) {
    const std::string car = "car 1 at 0 0 heading 0\n";
    Drive(car + "option damage 2\n", "", 2);
    Drive(car + "option damage\n", "", 2);
    Drive(car, "--clock x", 2);
    Drive(car, "--clock -1", 2);
    Drive(car + "option damage 0\n", "--clock 4294967295 --frames 1");
}

} // namespace
