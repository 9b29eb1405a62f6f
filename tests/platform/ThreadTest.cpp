/*
 * Checks that StartThread runs its body and that JoinThread joins it for each supported priority.
 * It also checks that SetCurrentThreadPriority refuses a value it does not know, and that
 * JoinThread accepts a thread that was never started.
 */
#include "platform/Thread.h"

#include <atomic>
#include <gtest/gtest.h>

namespace {

TEST(StartThreadThreadTest, EveryPriorityRunsTheBodyAndJoins) {
    for (int priority : {THREAD_PRIORITY_NORMAL, THREAD_PRIORITY_ABOVE_NORMAL, THREAD_PRIORITY_HIGHEST}) {
        std::atomic<int> ran{0};
        // The release store pairs with the acquire load below, so the body's write is seen after
        // the join.
        std::thread t = StartThread([&ran] { ran.store(1, std::memory_order_release); }, priority);
        JoinThread(t);
        EXPECT_FALSE(t.joinable());
        EXPECT_EQ(ran.load(std::memory_order_acquire), 1) << "priority " << priority;
    }
}

TEST(StartThreadThreadTest, UnknownPriorityIsRefusedAndJoinOfNothingIsHarmless) {
    EXPECT_FALSE(SetCurrentThreadPriority(7));
    EXPECT_TRUE(SetCurrentThreadPriority(THREAD_PRIORITY_NORMAL));
    // A default-constructed std::thread is not joinable, and JoinThread must accept it without
    // failing.
    std::thread none;
    JoinThread(none);
    EXPECT_FALSE(none.joinable());
}

} // namespace
