// dravo-tool race play --replay: a race on a straight line records itself, and after "QuitRace" its own
// replay plays through window reads to its end, which gives the race back.
#include "tests/support/RacePlayFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

using namespace test_support;

TEST(RacePlayReplayThreadTest, TheRaceRecordsThenItsReplayPlaysToTheEnd) {
    TempDir dir(true);
    WriteRace("Line", 1, 1, "line.nds");
    WriteLine();
    dir.write("throttle.txt", "device keyboard\nkey 0xC8 1\npoll\n");
    std::string out;
    ASSERT_EQ(RunTool("race play line.nds --script throttle.txt --replay --every 10 --frames 3000", &out), 0);
    const std::vector<std::string> events = Lines(out, " event ");
    ASSERT_EQ(events.size(), 3u) << out.substr(0, 3000);
    EXPECT_NE(events[1].find(" event QuitRace "), std::string::npos) << events[1];
    EXPECT_NE(events[2].find(" event QuitReplayAfterRace "), std::string::npos) << events[2];
    const auto frameOf = [](const std::string& line) { return std::stoi(line.substr(6)); };

    // While the race runs the recorder's frames and clock grow at 15 frames per second of race.
    const std::vector<std::string> records = Lines(out, " record frames ");
    ASSERT_GT(records.size(), 50u);
    int32_t lastFrames = 0;
    float lastClock = 0.0f;
    for (const std::string& line : records) {
        int32_t n = 0, frames = 0, skids = 0, clouds = 0;
        unsigned pylo = 0;
        float clock = 0.0f;
        ASSERT_EQ(std::sscanf(line.c_str(), "frame %d record frames %d clock %f skids %d clouds %d pylo %u",
                              &n, &frames, &clock, &skids, &clouds, &pylo),
                  6)
            << line;
        EXPECT_LT(n, frameOf(events[1])) << line;
        EXPECT_GE(frames, lastFrames) << line;
        EXPECT_NEAR(float(frames), clock * 15.0f, 1.5f) << line;
        EXPECT_GE(pylo, 72016u) << line; // after the header and the frame index
        lastFrames = frames;
        lastClock = clock;
    }

    // Then the replay plays forward at speed 1 from 4 s to its end.
    const std::vector<std::string> replay = Lines(out, " replay head ");
    ASSERT_GT(replay.size(), 50u);
    float lastHead = 0.0f;
    for (size_t i = 0; i < replay.size(); ++i) {
        int32_t n = 0, frame = 0, paused = 0, camera = 0, car = 0, segment = 0, skids = 0, particles = 0,
                pylons = 0;
        float head = 0.0f, speed = 0.0f;
        ASSERT_EQ(
            std::sscanf(replay[i].c_str(),
                        "frame %d replay head %f frame %d speed %f paused %d camera %d car %d segment %d "
                        "skids %d particles %d pylons %d",
                        &n, &head, &frame, &speed, &paused, &camera, &car, &segment, &skids, &particles,
                        &pylons),
            11)
            << replay[i];
        EXPECT_GT(n, frameOf(events[1]));
        EXPECT_LT(n, frameOf(events[2]));
        if (i == 0)
            EXPECT_NEAR(head, 4.0f, 0.5f);
        else
            EXPECT_NEAR(head - lastHead, 0.16f, 1e-3f) << replay[i]; // every 10 frames of 16 ms
        EXPECT_EQ(speed, 1.0f);
        EXPECT_EQ(paused, 0);
        EXPECT_GE(camera, 1);
        EXPECT_LE(camera, 4);
        EXPECT_EQ(car, 0);
        lastHead = head;
    }
    EXPECT_GT(lastHead, lastClock - 1.0f);
    // The race is back, still loaded.
    EXPECT_NE(out.find("end frames 3000 loaded 1 "), std::string::npos);
    const std::vector<std::string> after = Lines(out, " state loaded engine 0 ");
    ASSERT_FALSE(after.empty());
    EXPECT_GT(frameOf(after.back()), frameOf(events[2]));
}
