// Stream windows of the race's own replay: what each buffer holds while the play head runs forward, jumps
// and runs back, and which reads that costs.
#include "race/replay/ReplayPlayback.h"

#include "engine/scenery/Scenario.h"
#include "race/state/RaceState.h"
#include "tests/support/ReplayFixture.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kFrames = 18000;
constexpr uint32_t kMoving = 4; // pylon slots that never come to rest

// A PYLO stream whose first slots move all the time, so that it is long enough for its window to travel.
std::string MovingPylo() {
    std::vector<uint32_t> index(kReplayMaxFrames, kPyloUnwritten);
    std::string data;
    uint8_t record[kPyloMaxRecordSize];
    uint32_t lastKey = 0;
    for (uint32_t f = 0; f < kFrames; ++f) {
        ReplayPylonSample sample;
        for (uint32_t s = 0; s < kMoving; ++s) {
            PylonSlotSample& slot = sample.Slots[s];
            slot.State = 1;
            slot.Reference = int16_t(s);
            slot.Position[0] = float(f) + float(s);
            slot.Shadow = 0.25f;
        }
        const uint32_t offset = kPyloDataStart + uint32_t(data.size());
        index[f] = offset;
        const bool key = lastKey == 0 || offset - lastKey >= kPyloKeyInterval;
        if (key) lastKey = offset;
        data.append(reinterpret_cast<const char*>(record),
                    EncodePylonRecord(uint16_t(f), sample, key, record));
    }
    std::string pylo(kPyloDataStart, '\0');
    EncodePyloHeader({kFrames, kPyloDataStart + uint32_t(data.size())}, reinterpret_cast<uint8_t*>(&pylo[0]));
    EncodePyloIndex(index.data(), reinterpret_cast<uint8_t*>(&pylo[kReplayStreamHeaderSize]));
    return pylo + data;
}

const ReplayFixture& LongReplay() {
    static const ReplayFixture fx = [] {
        ReplayFixtureOptions o;
        o.Cars = 8;
        o.Frames = kFrames;
        o.Skids = 12000; // one every 0.1 s
        o.Clouds = 12000;
        ReplayFixture f = MakeReplayFixture(o);
        f.Pylo = MovingPylo();
        return f;
    }();
    return fx;
}

// Opens the long replay in window mode against a loaded race that matches it.
void OpenLongReplayInWindows() {
    WriteReplayFixture("ReplayRec/last", LongReplay());
    CarCount = 8;
    RaceSetup.Variant = 0;
    RaceSetup.RaceMode = 0;
    std::strcpy(RaceSetup.TrackName, "oval");
    ScenarioVariant = 2;
    ASSERT_TRUE(OpenReplay("ReplayRec\\last.rpy", 1));
    ASSERT_FALSE(ReplayPlayback.WholeFile);
}

// The loaded race the window-mode tests pretend to.
void ForgetLoadedRace() {
    CloseReplayStreams();
    CarCount = 0;
    RaceSetup = RaceSetupRecord{};
    ScenarioVariant = 0;
}

struct Fetch {
    ReplayStreamId Stream;
    ReplayFetchKind Kind;
    uint64_t Bytes, Offset;
};

// Plays the head through a list of positions as the replay frame would, checking every window after each.
class WindowPlayer {
public:
    WindowPlayer() {
        SetReplayFetchObserver(
            [](ReplayStreamId s, ReplayFetchKind k, uint64_t bytes, uint64_t offset, void* user) {
                static_cast<WindowPlayer*>(user)->fetches_.push_back({s, k, bytes, offset});
            },
            this);
        const ReplayFixture& fx = LongReplay();
        files_[kReplayMain] = &fx.Main;
        files_[kReplaySkid] = &fx.Skid;
        files_[kReplayClouds] = &fx.Clouds;
        files_[kReplayPylo] = &fx.Pylo;
        whole_ = std::vector<uint8_t>(fx.Pylo.begin() + kReplayPyloBufferStart, fx.Pylo.end());
        for (int s = 0; s < kReplayStreams; ++s)
            seen_[s] = {ReplayStreams[s].WindowStart, ReplayStreams[s].WindowLength};
    }
    ~WindowPlayer() { SetReplayFetchObserver(nullptr, nullptr); }

    // The fetches since the last call, by stream: the set of kinds seen.
    std::set<ReplayFetchKind> Kinds(ReplayStreamId s) const {
        std::set<ReplayFetchKind> kinds;
        for (const Fetch& f : fetches_)
            if (f.Stream == s) kinds.insert(f.Kind);
        return kinds;
    }
    size_t FetchCount() const { return fetches_.size(); }
    void ClearFetches() { fetches_.clear(); }

    void Step(float head) {
        ReplayPlaybackState& p = ReplayPlayback;
        p.PlayHead = std::min(head, p.Duration);
        const uint32_t n = uint32_t(p.PlayHead * 15.0f);
        MoveReplayWindows(n);
        UpdateReplaySkids(p.PlayHead);
        UpdateReplayParticles(p.PlayHead);
        Check(n);
    }

    // Steps from one head to another at speed x frame time per step (1/20 s frames: a slow machine's).
    void Run(float from, float to, float speed) {
        const float step = speed / 20.0f;
        float head = from;
        for (;;) {
            Step(head);
            if (head == to || ::testing::Test::HasFatalFailure()) break;
            head = step > 0 ? std::min(head + step, to) : std::max(head + step, to);
        }
    }

private:
    void Check(uint32_t n) {
        ++steps_;
        const ReplayPlaybackState& p = ReplayPlayback;
        const uint64_t thresholds[kReplayStreams] = {0x8000, 0x4800, 0x4000, 0x4000};
        for (int s = 0; s < kReplayStreams; ++s) {
            const ReplayStream& w = ReplayStreams[s];
            const std::string& file = *files_[s];
            ASSERT_EQ(w.WindowStart % 2048, 0u) << s;
            ASSERT_LE(w.WindowLength, w.Capacity) << s;
            ASSERT_LE(w.WindowStart + w.WindowLength, file.size()) << s;
            const Seen now{w.WindowStart, w.WindowLength};
            if (now.Start != seen_[s].Start || now.Length != seen_[s].Length) {
                const uint64_t moved =
                    now.Start > seen_[s].Start ? now.Start - seen_[s].Start : seen_[s].Start - now.Start;
                // A window moves by its threshold at least, or back to the stream's start.
                const uint64_t floor = s == kReplayPylo ? kReplayPyloBufferStart : 0;
                ASSERT_TRUE(moved >= thresholds[s] || now.Start == floor) << s << " " << moved;
                ASSERT_EQ(std::memcmp(w.Buffer.get(), file.data() + w.WindowStart, w.WindowLength), 0) << s;
                seen_[s] = now;
            }
        }
        // MAIN frames n and n + 1, and the records at the cursors.
        auto holds = [](int s, uint64_t offset, uint64_t size) {
            const ReplayStream& w = ReplayStreams[s];
            return offset >= w.WindowStart && offset + size <= w.WindowStart + w.WindowLength;
        };
        const uint64_t frame = p.HeaderSize + uint64_t(p.FrameSize) * n;
        ASSERT_TRUE(holds(kReplayMain, frame, p.FrameSize * (n + 1 < p.FrameCount ? 2 : 1))) << n;
        ASSERT_TRUE(holds(kReplaySkid, 16 + 36ull * ReplayStreams[kReplaySkid].Cursor, 36)) << n;
        ASSERT_TRUE(holds(kReplayClouds, 16 + 32ull * ReplayStreams[kReplayClouds].Cursor, 32)) << n;
        ASSERT_TRUE(holds(kReplayPylo, p.PyloIndex[n], 4)) << n;
        // The pylon walk from the window gives what it gives over the whole file.
        if (steps_ % 16 == 0) {
            const ReplayStream& w = ReplayStreams[kReplayPylo];
            PylonFrameState fromWindow, fromWhole;
            WalkPylonFrame({w.Buffer.get(), w.WindowStart, w.WindowLength}, p.PyloIndex, n, -1, -1,
                           &fromWindow);
            WalkPylonFrame({whole_.data(), kReplayPyloBufferStart, whole_.size()}, p.PyloIndex, n, -1, -1,
                           &fromWhole);
            for (int slot = 0; slot < kReplaySlots; ++slot) {
                ASSERT_EQ(fromWindow.Known[slot], fromWhole.Known[slot]) << n << " " << slot;
                ASSERT_EQ(fromWindow.Sample.Slots[slot].Position[0],
                          fromWhole.Sample.Slots[slot].Position[0]);
            }
            ASSERT_TRUE(fromWindow.Known[kReplaySlots - 1]) << n; // the walk reached a key record
        }
    }

    struct Seen {
        uint64_t Start, Length;
    };
    std::vector<Fetch> fetches_;
    const std::string* files_[kReplayStreams] = {};
    std::vector<uint8_t> whole_;
    Seen seen_[kReplayStreams] = {};
    uint64_t steps_ = 0;
};

TEST(ReplayStreamWindow, WindowsFollowTheHeadForwardAcrossAJumpAndBackToZero) {
    TempDir dir{true};
    OpenLongReplayInWindows();
    const float duration = ReplayPlayback.Duration;
    WindowPlayer player;
    using K = ReplayFetchKind;
    using Kinds = std::set<ReplayFetchKind>;

    // Forward at speed 5 to the end: every window only reads what lies ahead of it.
    player.Run(4.0f, duration, 5.0f);
    for (int s = 0; s < kReplayStreams; ++s)
        EXPECT_EQ(player.Kinds(ReplayStreamId(s)), Kinds{K::Forward}) << s;

    // A jump back far beyond the windows: MAIN and PYLO read their windows anew; the record cursors step
    // back through their windows, which follow them.
    player.ClearFetches();
    for (int i = 0; i < 8; ++i)
        player.Step(600.0f);
    EXPECT_EQ(player.Kinds(kReplayMain), Kinds{K::Complete});
    EXPECT_EQ(player.Kinds(kReplayPylo), Kinds{K::Complete});
    EXPECT_EQ(player.Kinds(kReplaySkid), Kinds{K::Backward});
    EXPECT_EQ(player.Kinds(kReplayClouds), Kinds{K::Backward});
    EXPECT_NEAR(ReplayStreams[kReplaySkid].Cursor, 6000, 1); // the record starting at 600 s
    EXPECT_NEAR(ReplayStreams[kReplayClouds].Cursor, 6000, 1);

    // A short jump back moves no window.
    player.ClearFetches();
    player.Step(598.0f);
    player.Step(598.0f);
    EXPECT_EQ(player.FetchCount(), 0u);

    // Back at speed -5 to 0 and staying there: only the fronts are read.
    player.Run(598.0f, 0.0f, -5.0f);
    for (int i = 0; i < 4; ++i)
        player.Step(0.0f);
    for (int s = 0; s < kReplayStreams; ++s)
        EXPECT_EQ(player.Kinds(ReplayStreamId(s)), Kinds{K::Backward}) << s;
    EXPECT_EQ(ReplayStreams[kReplayMain].WindowStart, 0u);
    EXPECT_EQ(ReplayStreams[kReplaySkid].WindowStart, 0u);
    EXPECT_EQ(ReplayStreams[kReplayClouds].WindowStart, 0u);
    EXPECT_EQ(ReplayStreams[kReplayPylo].WindowStart, kReplayPyloBufferStart);
    EXPECT_EQ(ReplayStreams[kReplaySkid].Cursor, 0u);
    EXPECT_EQ(ReplayStreams[kReplayClouds].Cursor, 0u);
    ForgetLoadedRace();
}

TEST(ReplayStreamWindow, ReadsAreWholeAlignedStepsAndStopAtTheFileEnd) {
    TempDir dir{true};
    OpenLongReplayInWindows();
    WindowPlayer player;
    std::vector<Fetch> fetches;
    SetReplayFetchObserver(
        [](ReplayStreamId s, ReplayFetchKind k, uint64_t bytes, uint64_t offset, void* user) {
            static_cast<std::vector<Fetch>*>(user)->push_back({s, k, bytes, offset});
        },
        &fetches);
    player.Run(4.0f, 200.0f, 5.0f);
    ASSERT_FALSE(fetches.empty());
    for (const Fetch& f : fetches) {
        EXPECT_EQ(f.Offset % 2048, 0u);
        EXPECT_EQ(f.Kind, ReplayFetchKind::Forward);
    }
    // MAIN moves in threshold steps: each read is the 0x8000 bytes the window moved by.
    for (const Fetch& f : fetches)
        if (f.Stream == kReplayMain) {
            EXPECT_EQ(f.Bytes, 0x8000u);
        }

    // At the end the last read stops at the file's last byte.
    fetches.clear();
    player.Run(200.0f, ReplayPlayback.Duration, 50.0f);
    const ReplayStream& main = ReplayStreams[kReplayMain];
    EXPECT_EQ(main.WindowStart + main.WindowLength, LongReplay().Main.size());
    ForgetLoadedRace();
}

} // namespace
