#include "engine/Random.h"

#include "platform/Time.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

// The generator is seeded once per process; each test starts it afresh.
namespace {

// The n-th value (1-based) after the start value 7, with no values skipped.
int32_t NthValue(int n) {
    uint32_t state = 7;
    for (int i = 0; i < n; ++i)
        state *= 52137u;
    return int32_t((state >> 8) & 0x7FFF);
}

} // namespace

TEST(Random, FirstDrawWithClockOneSkipsNothing) {
    ResetRandomForTests();
    UseManualClock(64 * 1000 + 1);
    EXPECT_EQ(GetRandom(), 1425);
    EXPECT_EQ(GetRandom(), int32_t(((7u * 52137u * 52137u) >> 8) & 0x7FFF));
    EXPECT_EQ(GetRandom(), NthValue(3));
    UseRealClock();
}

TEST(Random, ClockMultipleOf64SkipsNothing) {
    ResetRandomForTests();
    UseManualClock(128);
    EXPECT_EQ(GetRandom(), 1425);
    UseRealClock();
}

TEST(Random, ClockSeedsOnlyTheFirstDraw) {
    ResetRandomForTests();
    // 63 & 63 - 1 = 62 values are skipped.
    UseManualClock(63);
    EXPECT_EQ(GetRandom(), NthValue(63));
    AdvanceManualClock(5);
    EXPECT_EQ(GetRandom(), NthValue(64));
    for (int n = 65; n < 2000; ++n) {
        int32_t v = GetRandom();
        ASSERT_EQ(v, NthValue(n));
        ASSERT_GE(v, 0);
        ASSERT_LE(v, 32767);
    }
    UseRealClock();
}

TEST(RandomThreadTest, ThreadsShareOneSequenceWithoutLosingSteps) {
    ResetRandomForTests();
    UseManualClock(1);
    constexpr int kThreads = 4, kDraws = 20000;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < kDraws; ++i)
                GetRandom();
        });
    for (std::thread& t : threads)
        t.join();
    // Every draw advanced the one state exactly once.
    EXPECT_EQ(GetRandom(), NthValue(kThreads * kDraws + 1));
    UseRealClock();
}

// Under a manual clock with an owner thread (a journal's frame loop), another thread's draws come from a
// sequence of its own, seeded from the clock as the first draw is: the owner's sequence stays the same
// however the other thread's draws fall between the owner's.
TEST(RandomThreadTest, UnderAnOwnedManualClockOtherThreadsDrawTheirOwnSequence) {
    ResetRandomForTests();
    UseManualClock(3); // 2 values skipped
    SetManualClockOwner(true);
    EXPECT_EQ(GetRandom(), NthValue(3));
    std::vector<int32_t> other;
    std::thread([&] {
        for (int i = 0; i < 3; ++i)
            other.push_back(GetRandom());
    }).join();
    EXPECT_EQ(GetRandom(), NthValue(4));
    EXPECT_EQ(other, (std::vector<int32_t>{NthValue(3), NthValue(4), NthValue(5)}));
    // Without an owner every thread shares the one sequence again.
    SetManualClockOwner(false);
    std::thread([] { GetRandom(); }).join();
    EXPECT_EQ(GetRandom(), NthValue(6));
    UseRealClock();
}
