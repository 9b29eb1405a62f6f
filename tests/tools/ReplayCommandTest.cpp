/*
 * Tests for the replay command of the tool: each test builds a replay with MakeReplayFixture,
 * writes its main file and side files under a TempDir with WriteReplayFixture, runs the tool
 * through RunTool and checks the exit status and the captured text or the copied files. The info
 * tests compare the printed summary and the lines that LinesStarting picks out, and the damage
 * cases patch header words in the fixture's byte strings before writing them. Refusals exit with 1
 * and argument errors with 2.
 */
#include "race/replay/ReplayFormat.h"
#include "tests/support/ReplayFixture.h"
#include "tests/support/TempDir.h"
#include "tests/support/LittleEndian.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

namespace {

// The lines of text that start with the prefix.
std::string LinesStarting(const std::string& text, const std::string& prefix) {
    // Each line is kept whole, newline included, so matches concatenate into text that can be
    // compared directly. For example, "a 1\nb 2\na 3" with prefix "a " gives "a 1\na 3". An empty
    // prefix keeps every line.
    std::string found;
    size_t at = 0;
    while (at < text.size()) {
        const size_t end = text.find('\n', at);
        // Taking end - at + 1 characters keeps the newline. When no newline follows, the rest of
        // the text is taken.
        const std::string line = text.substr(at, end == std::string::npos ? std::string::npos : end - at + 1);
        if (line.compare(0, prefix.size(), prefix) == 0) found += line;
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return found;
}

} // namespace

TEST(ReplayCommand, InfoPrintsTheReplayAndWhatWasAskedFor) {
    TempDir dir(true);
    const ReplayFixture fx = MakeReplayFixture();
    WriteReplayFixture(dir.file("Rec/r"), fx);
    std::string out;
    // Several queries go into one run, and the summary is everything before the first "frame "
    // line. Its file size checks out as header 264 + 30 frames × 116 = 3744, which gives
    // wholeframes 30.
    ASSERT_EQ(
        RunTool("replay info Rec/r.rpy --frame 3 --frame 0 --pylons 10 --skids 0:2 --clouds 11:20", &out), 0);
    // The PYLO end value follows the fixture's own PYLO size, so it is derived here rather than
    // written out.
    const std::string pyloEnd = std::to_string(fx.Pylo.size());
    EXPECT_EQ(out.substr(0, out.find("frame ")),
              "replay frames 30 cars 2 track 0 variant 2 mode 0 weather 1 player 0 name \"oval\"\n"
              "car 0 type \"Type0\" plate \"DR 1\" row 1 setup 0 1 2 3\n"
              "car 1 type \"Type1\" plate \"DR 2\" row 2 setup 1 2 3 4\n"
              "duration 1.8667 headersize 264 framesize 116 filesize 3744 wholeframes 30\n"
              "skid ok records 12\n"
              "clouds ok records 12\n"
              "pylo ok frames 30 end " +
                  pyloEnd + " indexed 30 keys 1\n");
    EXPECT_EQ(
        LinesStarting(out, "frame 3 number"),
        "frame 3 number 3 cam 3.0000 30.0000 0.0000 axes 1.0000 0.0000 0.0000 0.0000 1.0000 0.0000 0.0000 "
        "0.0000 1.0000\n");
    // Car 1 at frame 3: angle 0.36 on a circle of 540; gas 4/4, brake 0, wheel angles 9..12 of 255 turns
    // (12 comes back as 11: the encoding truncates).
    EXPECT_EQ(
        LinesStarting(out, "frame 3 car 1"),
        "frame 3 car 1 pos 505.3843 3.0000 190.2281 axes 0.9359 0.0000 -0.3522 0.0000 1.0000 0.0000 0.3522 "
        "0.0000 0.9359 wheels 0x4 segment 1 steer 0.0500 rpm 3030.0000 susp 0.0000 0.3333 0.6667 1.0000 "
        "angles 0.2218 0.2464 0.2710 0.2710 gas 1.0000 brake 0.0000 body 0.2000 -0.4000 0.0667\n");
    // Only the prefix of frame 0's car 0 line is pinned, and the test just checks that the line
    // exists.
    EXPECT_NE(LinesStarting(out, "frame 0 car 0 pos 500.0000 2.0000 0.0000 "), "");
    EXPECT_EQ(LinesStarting(out, "pylons 10 slot 0 "),
              "pylons 10 slot 0 state 1 ref 0 pos 8.0000 1.0000 50.0000 shadow 0.5000 from 10\n");
    // Slot 63 prints state 0 and all zero values.
    EXPECT_EQ(LinesStarting(out, "pylons 10 slot 63 "),
              "pylons 10 slot 63 state 0 ref 0 pos 0.0000 0.0000 0.0000 shadow 0.0000 from 0\n");
    EXPECT_EQ(
        LinesStarting(out, "skid 1 "),
        "skid 1 done 0.1500 start 0.1000 c0 10.0000 0.5000 0.0000 10 c1 11.0000 0.5000 3.0000 50 c2 12.0000 "
        "0.5000 0.0000 90 c3 13.0000 0.5000 3.0000 130\n");
    // With --skids 0:2, skid 1 is printed but skid 2 is not. The clouds range 11:20 likewise
    // yields only cloud 11.
    EXPECT_EQ(LinesStarting(out, "skid 2"), "");
    EXPECT_EQ(
        LinesStarting(out, "cloud "),
        "cloud 11 start 1.1000 life 2.0000 velocity 0.0000 1.0000 0.0000 angle 0.0000 spin 0.2500 values "
        "1.5000 4.0000 size 5.0000 kind 0xD8D8D8 pos 11.0000 0.0000 0.0000\n");
}

// The patches write little-endian words into the MAIN header: offset 4 holds the frame count, 8
// the car count, 12 the variant, 20 the mode, 24 the weather and 28 the player. The name occupies
// bytes 48 to 111. Cases with status 0 are accepted, and their summary shows the counts cut to
// what the files hold.
TEST(ReplayCommand, InfoRefusesDamagedReplaysAndCutsCounts) {
    TempDir dir(true);
    const struct {
        const char* what;
        std::function<void(ReplayFixture&)> damage;
        int status;
        const char* expected; // the reason on standard error, or a line of the summary
    } cases[] = {
        {"bad magic", [](ReplayFixture& f) { f.Main[1] = 'Q'; }, 1, "bad magic"},
        {"47 bytes", [](ReplayFixture& f) { f.Main.resize(47); }, 1, "short header"},
        {"cars 0", [](ReplayFixture& f) { test_support::PutLe32(f.Main, 8, 0); }, 1,
         "car count outside 1..8"},
        {"cars 9", [](ReplayFixture& f) { test_support::PutLe32(f.Main, 8, 9); }, 1,
         "car count outside 1..8"},
        {"mode 1", [](ReplayFixture& f) { test_support::PutLe32(f.Main, 20, 1); }, 1,
         "race mode not recorded"},
        {"weather 4", [](ReplayFixture& f) { test_support::PutLe32(f.Main, 24, 4); }, 1,
         "weather mode outside 0..3"},
        {"player 3 of 2", [](ReplayFixture& f) { test_support::PutLe32(f.Main, 28, 3); }, 1,
         "player car not below the car count"},
        {"variant 7", [](ReplayFixture& f) { test_support::PutLe32(f.Main, 12, 7); }, 1,
         "variant word above 4"},
        {"name without NUL", [](ReplayFixture& f) { f.Main.replace(48, 64, 64, 'n'); }, 1,
         "track name without NUL"},
        {"frame count past the file", [](ReplayFixture& f) { test_support::PutLe32(f.Main, 4, 31); }, 0,
         "wholeframes 30\n"},
        {"SKID count past the file", [](ReplayFixture& f) { test_support::PutLe32(f.Skid, 4, 13); }, 0,
         "skid ok records 12\n"},
        {"PYLO frames unlike MAIN", [](ReplayFixture& f) { test_support::PutLe32(f.Pylo, 4, 29); }, 0,
         "pylo ignored frames 29"},
        {"index of 71999 bytes", [](ReplayFixture& f) { f.Pylo.resize(16 + 71999); }, 0,
         "pylo ignored frames 30"},
        {"no side files", [](ReplayFixture& f) { f.Pylo.clear(); }, 0, "pylo absent frames 0 end 0"},
    };
    // Each case starts from a fresh fixture so that only one patch applies at a time.
    for (const auto& c : cases) {
        ReplayFixture fx = MakeReplayFixture();
        c.damage(fx);
        // The directory is cleared first so that no file written by an earlier case is still
        // there.
        std::filesystem::remove_all(dir.path() / "d");
        WriteReplayFixture(dir.file("d/r"), fx);
        std::string out;
        // For refusals, stderr goes to the captured pipe and stdout is discarded; the order of the
        // redirections matters. For accepted files, stderr is dropped instead.
        const std::string streams = c.status == 0 ? "2>/dev/null" : "2>&1 >/dev/null";
        EXPECT_EQ(RunTool("replay info d/r.rpy " + streams, &out), c.status) << c.what;
        EXPECT_NE(out.find(c.expected), std::string::npos) << c.what << ": " << out;
    }
}

// Frame 30 and pylons 30 fall outside frames 0..29. Slots 0 and 8 are refused, while slots 3 to 5
// are used in the save test.
TEST(ReplayCommand, WrongArgumentsExitWithTwo) {
    TempDir dir(true);
    WriteReplayFixture(dir.file("r"), MakeReplayFixture());
    for (const char* args :
         {"", "info", "info r.rpy --frame", "info r.rpy --frame x", "info r.rpy --frame 30",
          "info r.rpy --pylons 30", "info r.rpy --skids 3", "info r.rpy --bogus 1", "save 0", "save 8",
          "save 1 --from", "save 1 --to r.rpy", "play"})
        EXPECT_EQ(RunTool(std::string("replay ") + args + " 2>/dev/null"), 2) << args;
}

TEST(ReplayCommand, SaveCopiesTheLastReplayWithItsSideFiles) {
    TempDir dir(true);
    ReplayFixture fx = MakeReplayFixture();
    WriteReplayFixture(dir.file("ReplayRec/last"), fx);
    // Without --from, the tool copies ReplayRec/last and each of its side files to the numbered
    // slot.
    ASSERT_EQ(RunTool("replay save 3"), 0);
    EXPECT_EQ(dir.read("Replays/Replay3.rpy"), fx.Main);
    EXPECT_EQ(dir.read("Replays/Replay3.rps"), fx.Skid);
    EXPECT_EQ(dir.read("Replays/Replay3.rpc"), fx.Clouds);
    EXPECT_EQ(dir.read("Replays/Replay3.rpp"), fx.Pylo);

    // From another file without a PYLO stream: Replay3's older one goes.
    ReplayFixtureOptions options;
    options.Cars = 3;
    // Pylons -1 builds the fixture without a PYLO stream.
    options.Pylons = -1;
    const ReplayFixture other = MakeReplayFixture(options);
    WriteReplayFixture(dir.file("Other/x"), other);
    ASSERT_EQ(RunTool("replay save 3 --from Other/x.rpy"), 0);
    EXPECT_EQ(dir.read("Replays/Replay3.rpy"), other.Main);
    // Saving into slot 3 again removes the earlier .rpp rather than leaving it beside the new
    // files.
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Replays" / "Replay3.rpp"));

    // A missing source file makes the save fail with 1.
    EXPECT_EQ(RunTool("replay save 4 --from Other/none.rpy 2>/dev/null"), 1);
    fx.Main[0] = 'Q';
    WriteReplayFixture(dir.file("ReplayRec/last"), fx);
    // A source with bad magic is refused, and nothing is written to the slot.
    EXPECT_EQ(RunTool("replay save 5 2>/dev/null"), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / "Replays" / "Replay5.rpy"));
}
