// Skid marks and particles of a replay rebuilt from the records at the play head.
#include "race/replay/ReplayPlayback.h"

#include "engine/Particles.h"
#include "engine/scenery/Scenario.h"
#include "race/state/RaceState.h"
#include "tests/support/ReplayFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// One frame of playback as far as the effects go.
void Step(float head) {
    ReplayPlayback.PlayHead = head;
    MoveReplayWindows(uint32_t(head * 15.0f));
    UpdateReplaySkids(head);
    UpdateReplayParticles(head);
}

void PlayFromTo(float from, float to, float speed) {
    const float step = speed / 60.0f;
    for (float head = from;; head = step > 0 ? std::min(head + step, to) : std::max(head + step, to)) {
        Step(head);
        if (head == to) break;
    }
}

std::vector<SkidSegment> Ring() {
    return std::vector<SkidSegment>(g_SkidRing, g_SkidRing + g_SkidCount);
}

bool SameSegments(const std::vector<SkidSegment>& a, const std::vector<SkidSegment>& b) {
    return a.size() == b.size() && std::memcmp(a.data(), b.data(), a.size() * sizeof(SkidSegment)) == 0;
}

TEST(ReplayEffects, SkidsAndParticlesAfterABackwardJumpEqualTheForwardRuns) {
    TempDir dir{true};
    ReplayFixtureOptions o;
    o.Frames = 18000;
    o.Skids = 12000; // one every 0.1 s, so the ring is full at 600 s
    o.Clouds = 12000;
    WriteReplayFixture("ReplayRec/last", MakeReplayFixture(o));
    CarCount = int32_t(o.Cars);
    RaceSetup.Variant = 0;
    RaceSetup.RaceMode = 0;
    std::strcpy(RaceSetup.TrackName, "oval");
    ScenarioVariant = 2;
    ASSERT_TRUE(OpenReplay("ReplayRec\\last.rpy", 1)); // windows

    PlayFromTo(4.0f, 600.0f, 20.0f);
    const std::vector<SkidSegment> forward = Ring();
    const std::vector<ParticleSlot> particles(g_Particles, g_Particles + kParticleSlots);
    const int32_t live = g_LiveParticles;
    EXPECT_EQ(g_SkidCount, kSkidRingSize);
    EXPECT_GT(live, 0);

    PlayFromTo(600.0f, 800.0f, 20.0f);
    EXPECT_FALSE(SameSegments(Ring(), forward));
    // The cursors step back through their windows over a few frames.
    for (int i = 0; i < 6; ++i)
        Step(600.0f);
    EXPECT_TRUE(SameSegments(Ring(), forward));
    EXPECT_EQ(g_LiveParticles, live);
    for (int32_t i = 0; i < kParticleSlots; ++i) {
        const ParticleSlot &a = g_Particles[i], &b = particles[size_t(i)];
        ASSERT_TRUE(a.Active == b.Active && a.Age == b.Age && a.Angle == b.Angle &&
                    a.Start[0] == b.Start[0] && a.Position[1] == b.Position[1])
            << i;
    }

    // Back to 0: the first mark and the first particle have started there.
    PlayFromTo(600.0f, 0.0f, -20.0f);
    Step(0.0f);
    EXPECT_EQ(g_SkidCount, 1);
    EXPECT_EQ(g_LiveParticles, 1);
    CloseReplayStreams();
    CarCount = 0;
    RaceSetup = RaceSetupRecord{};
    ScenarioVariant = 0;
}

TEST(ReplayEffects, MarksStillBeingLaidAreDrawnShortened) {
    TempDir dir{true};
    ReplayFixtureOptions o;
    o.Skids = 12; // mark i: corners x = 10 i + k, laid from 0.1 i to 0.1 i + 0.05
    WriteReplayFixture("Replays/Replay1", MakeReplayFixture(o));
    ASSERT_TRUE(OpenReplay("Replays\\Replay1.rpy", 0));

    struct Case {
        float head;
        int32_t count;
        float corner3x; // of the newest mark; corner 2 moves alike from corner 1
    };
    const Case cases[] = {
        {0.025f, 1, 1.5f},  // f 0.5: halfway
        {0.125f, 2, 11.5f}, // the next one halfway, the first complete
        {0.525f, 6, 51.5f}, // forward: the newest one halfway
        {0.340f, 4, 32.4f}, // backward: f 0.8
    };
    for (const Case& c : cases) {
        UpdateReplaySkids(c.head);
        ASSERT_EQ(g_SkidCount, c.count) << c.head;
        const SkidSegment& newest = g_SkidRing[c.count - 1];
        const float base = 10.0f * float(c.count - 1);
        EXPECT_NEAR(newest.Corners[3].X, c.corner3x, 1e-3f) << c.head;
        EXPECT_NEAR(newest.Corners[3].Z, (c.corner3x - base) * 1.0f, 1e-3f) << c.head; // 0 .. 3 with x
        EXPECT_NEAR(newest.Corners[2].X - (base + 1.0f), (c.corner3x - base) / 3.0f, 1e-3f) << c.head;
        EXPECT_FLOAT_EQ(newest.Corners[0].X, base);
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(newest.Corners[k].Colour, uint32_t(40 * k + 10) << 24);
        // Older marks are complete.
        if (c.count > 1) {
            EXPECT_FLOAT_EQ(g_SkidRing[0].Corners[3].X, 3.0f);
        }
    }

    // A restart puts the cursor back from outside: the ring follows though the cursor then stays.
    ReplayStreams[kReplaySkid].Cursor = 0;
    UpdateReplaySkids(0.075f);
    EXPECT_EQ(g_SkidCount, 1);
    CloseReplayStreams();
}

struct CloudSpec {
    float start, lifetime, angle, spin;
};

std::string CloudStream(const std::vector<CloudSpec>& specs) {
    std::string bytes(kReplayStreamHeaderSize, '\0');
    EncodeReplayStreamHeader(kReplayCloudsMagic, uint32_t(specs.size()),
                             reinterpret_cast<uint8_t*>(&bytes[0]));
    for (size_t i = 0; i < specs.size(); ++i) {
        ParticleSlot p;
        p.Stamp = specs[i].start;
        p.Lifetime = specs[i].lifetime;
        p.BaseAngle = specs[i].angle;
        p.Spin = specs[i].spin;
        p.Direction[1] = 1.0f;
        p.Speed = 5.0f;
        p.BaseSize = 1.0f;
        p.Colour = 0x102030;
        p.Start[0] = float(i);
        uint8_t record[kCloudRecordSize];
        EncodeCloudRecord(p, record);
        bytes.append(reinterpret_cast<const char*>(record), sizeof record);
    }
    return bytes;
}

void OpenWithClouds(const std::vector<CloudSpec>& specs) {
    ReplayFixture fx = MakeReplayFixture();
    fx.Clouds = CloudStream(specs);
    WriteReplayFixture("Replays/Replay1", fx);
    ASSERT_TRUE(OpenReplay("Replays\\Replay1.rpy", 0));
}

TEST(ReplayEffects, ParticlesAtAHeadAreTheLiveRecordsNewestFirst) {
    TempDir dir{true};
    const std::vector<CloudSpec> specs = {
        {0.0f, 2.0f, 7.0f, 0.5f},   // 0
        {0.5f, 1.0f, 0.0f, -0.5f},  // 1
        {0.8f, 0.1f, 0.0f, 0.0f},   // 2: 1/16 s of life, over before 1.0
        {2.0f, 1.0f, 0.0f, 0.0f},   // 3
        {5.0f, 15.9f, 0.0f, 0.0f},  // 4: still alive at 20.5, but behind ...
        {5.1f, 0.0625f, 0.0f, 0.0f} // 5: ... one that ended 15 s before, where the scan stops
        ,
        {20.0f, 2.0f, 0.0f, 0.0f}, // 6
    };
    OpenWithClouds(specs);
    struct Case {
        float head;
        std::vector<int> records; // in pool order
    };
    const Case cases[] = {{1.0f, {1, 0}}, {2.5f, {3}}, {0.2f, {0}}, {20.5f, {6}}, {8.0f, {4}}};
    constexpr float kTwoPi = 6.2831853f;
    for (const Case& c : cases) {
        UpdateReplayParticles(c.head);
        ASSERT_EQ(g_LiveParticles, int32_t(c.records.size())) << c.head;
        for (size_t i = 0; i < c.records.size(); ++i) {
            const ParticleSlot& p = g_Particles[i];
            const CloudSpec& s = specs[size_t(c.records[i])];
            const float age = c.head - s.start;
            EXPECT_EQ(p.Active, 1);
            EXPECT_FLOAT_EQ(p.Start[0], float(c.records[i])) << c.head;
            EXPECT_NEAR(p.Age, age, 1e-5f) << c.head;
            EXPECT_NEAR(p.Position[1], (age * 5.0f + 1.0f) * 0.6931472f, 1e-4f) << c.head;
            EXPECT_GE(p.Angle, 0.0f);
            EXPECT_LE(p.Angle, kTwoPi);
            EXPECT_EQ(p.Colour, 0x102030u);
        }
        EXPECT_EQ(g_Particles[c.records.size()].Active, 0);
    }
    // Angles reduced into 0 .. 2 pi from either side.
    UpdateReplayParticles(1.0f);
    EXPECT_NEAR(g_Particles[0].Angle, kTwoPi - 0.25f, 1e-4f);
    EXPECT_NEAR(g_Particles[1].Angle, 7.5f - kTwoPi, 1e-4f);
    CloseReplayStreams();
}

TEST(ReplayEffects, ThePoolHoldsTheNewestParticlesUpToItsSize) {
    TempDir dir{true};
    std::vector<CloudSpec> specs(3000, {0.0f, 15.0f, 0.0f, 0.0f});
    for (size_t i = 0; i < specs.size(); ++i)
        specs[i].start = 0.001f * float(i);
    OpenWithClouds(specs);
    UpdateReplayParticles(4.0f);
    ASSERT_EQ(g_LiveParticles, kParticleSlots);
    EXPECT_FLOAT_EQ(g_Particles[0].Start[0], 2999.0f);
    EXPECT_FLOAT_EQ(g_Particles[kParticleSlots - 1].Start[0], float(3000 - kParticleSlots));
    // Fewer live ones later clear the rest of the pool.
    UpdateReplayParticles(17.0f);
    EXPECT_LT(g_LiveParticles, kParticleSlots);
    EXPECT_EQ(g_Particles[g_LiveParticles].Active, 0);
    EXPECT_EQ(g_Particles[kParticleSlots - 1].Active, 0);
    CloseReplayStreams();
}

} // namespace
