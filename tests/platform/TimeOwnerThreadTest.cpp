#include "platform/Time.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// With an owner, a background thread's Sleep leaves the manual clock alone and returns once the owner has
// moved the clock on; the owner's own Sleep still advances it.
TEST(TimeOwnerThreadTest, OnlyTheOwnerAdvancesTheManualClock) {
    UseManualClock(1000);
    SetManualClockOwner(true);
    std::atomic<bool> woke{false};
    std::thread sleeper([&] {
        Sleep(60000);
        woke.store(true);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(timeGetTime(), 1000u);
    EXPECT_FALSE(woke.load());
    Sleep(30000); // the owner's sleep advances
    EXPECT_EQ(timeGetTime(), 31000u);
    AdvanceManualClock(30000);
    sleeper.join();
    EXPECT_TRUE(woke.load());
    EXPECT_EQ(timeGetTime(), 61000u);

    // A sleeper whose owner never advances wakes after the same time in real time.
    std::thread stopped([] { Sleep(30); });
    stopped.join();
    EXPECT_EQ(timeGetTime(), 61000u);
    UseRealClock();
}

} // namespace
