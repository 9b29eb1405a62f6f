/*
 * Tests the replay format checks. CheckReplayMain must accept the fixture's MAIN file and refuse
 * each kind of header damage with a fixed reason string. The MAIN, side-stream (skid, clouds) and
 * PYLO checks must also cut the counts a header claims down to what the bytes actually hold. Each
 * check fills a result struct that the tests read field by field.
 */
#include "race/replay/ReplayFormatCheck.h"

#include "tests/support/ReplayFixture.h"
#include "tests/support/LittleEndian.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

} // namespace

// Each case damages a fresh copy of the good fixture. The check must succeed only for the
// undamaged case, whose reason is null, and Reason must equal the case's text, or null on success.
TEST(ReplayFormatCheck, RefusesDamagedHeadersWithTheirReason) {
    const std::string good = MakeReplayFixture().Main;
    const struct {
        const char* reason;
        std::function<void(std::string&)> damage;
    } cases[] = {
        {nullptr, [](std::string&) {}},
        {"bad magic", [](std::string& s) { s[0] = 'Q'; }},
        {"short header", [](std::string& s) { s.resize(47); }},
        {"short header", [](std::string& s) { s.resize(200); }}, // the car entries are cut off
        {"car count outside 1..8", [](std::string& s) { test_support::PutLe32(s, 8, 0); }},
        {"car count outside 1..8", [](std::string& s) { test_support::PutLe32(s, 8, 9); }},
        {"race mode not recorded", [](std::string& s) { test_support::PutLe32(s, 20, 1); }},
        {"weather mode outside 0..3", [](std::string& s) { test_support::PutLe32(s, 24, 4); }},
        {"player car not below the car count", [](std::string& s) { test_support::PutLe32(s, 28, 2); }},
        {"variant word above 4", [](std::string& s) { test_support::PutLe32(s, 12, 7); }},
        {"track name without NUL", [](std::string& s) { s.replace(48, 64, 64, 'x'); }},
    };
    for (const auto& c : cases) {
        std::string bytes = good;
        c.damage(bytes);
        ReplayMainCheck check;
        // The byte count is passed for both size parameters, so both describe the whole string.
        EXPECT_EQ(CheckReplayMain(test_support::BytesOf(bytes), bytes.size(), bytes.size(), &check),
                  c.reason == nullptr);
        EXPECT_STREQ(check.Reason, c.reason);
    }
}

// The header claims 500 frames over 20 real ones, and the file is cut to end inside the twentieth
// frame.
TEST(ReplayFormatCheck, CountsAreCutToWhatTheFilesHold) {
    ReplayFixtureOptions options;
    options.Frames = 20;
    ReplayFixture fx = MakeReplayFixture(options);
    test_support::PutLe32(fx.Main, 4, 500); // more frames than present, and the last frame cut in half
    // 58 bytes is half of one 116-byte frame, so 20 frames minus half a frame leaves 19 whole
    // frames.
    fx.Main.resize(fx.Main.size() - 58);
    ReplayMainCheck main;
    ASSERT_TRUE(CheckReplayMain(test_support::BytesOf(fx.Main), fx.Main.size(), fx.Main.size(), &main));
    // With two cars the header is 264 bytes and each frame 116 bytes; the frame count claimed in
    // the header is cut to the 19 whole frames present.
    EXPECT_EQ(main.HeaderSize, 264u);
    EXPECT_EQ(main.FrameSize, 116u);
    EXPECT_EQ(main.WholeFrames, 19u);
    EXPECT_EQ(main.Frames, 19u);

    // The skid header claims 1000 records, but the check reports only the 12 records the fixture
    // holds.
    test_support::PutLe32(fx.Skid, 4, 1000);
    const ReplaySideCheck skid = CheckReplaySide(test_support::BytesOf(fx.Skid), fx.Skid.size(),
                                                 fx.Skid.size(), kReplaySkidMagic, kSkidRecordSize);
    EXPECT_EQ(skid.State, ReplaySideState::Ok);
    EXPECT_EQ(skid.Records, 12u);
    // A header claiming zero cloud records gives Ignored, while a null buffer of length 0 gives
    // Absent; the two states stay distinct.
    test_support::PutLe32(fx.Clouds, 4, 0);
    EXPECT_EQ(
        CheckReplaySide(test_support::BytesOf(fx.Clouds), 16, 16, kReplayCloudsMagic, kCloudRecordSize).State,
        ReplaySideState::Ignored);
    EXPECT_EQ(CheckReplaySide(nullptr, 0, 0, kReplayCloudsMagic, kCloudRecordSize).State,
              ReplaySideState::Absent);

    // With the 20 frames the MAIN file holds, the PYLO index covers all 20 frames and one key
    // record is found, and End is the file's size.
    const ReplayPyloCheck pylo = CheckReplayPylo(test_support::BytesOf(fx.Pylo), fx.Pylo.size(), 20);
    EXPECT_EQ(pylo.State, ReplaySideState::Ok);
    EXPECT_EQ(pylo.End, fx.Pylo.size());
    EXPECT_EQ(pylo.Indexed, 20u);
    EXPECT_EQ(pylo.Keys, 1u);
    // The same PYLO bytes checked against 19 frames, or given the shorter length 16 + 71999, are
    // Ignored rather than Ok.
    EXPECT_EQ(CheckReplayPylo(test_support::BytesOf(fx.Pylo), fx.Pylo.size(), 19).State,
              ReplaySideState::Ignored);
    EXPECT_EQ(CheckReplayPylo(test_support::BytesOf(fx.Pylo), 16 + 71999, 20).State,
              ReplaySideState::Ignored);
    // An end offset past the file is cut to it.
    test_support::PutLe32(fx.Pylo, 8, 0x7FFFFFFF);
    EXPECT_EQ(CheckReplayPylo(test_support::BytesOf(fx.Pylo), fx.Pylo.size(), 20).End, fx.Pylo.size());
}
