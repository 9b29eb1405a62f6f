/*
 * Checks a lock that counts nested Lock calls of its owning thread, ignores an Unlock while not
 * held, and lets Released hand every level to another thread for a wait.
 */
#include "QUIMCommon/NVQ/DataSetLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(DataSetLock, CountsLevelsOfTheOwningThread) {
    DataSetLock lock;
    EXPECT_FALSE(lock.HeldByThisThread());
    lock.Lock();
    lock.Lock();
    EXPECT_TRUE(lock.HeldByThisThread());
    lock.Unlock();
    EXPECT_TRUE(lock.HeldByThisThread());
    lock.Unlock();
    EXPECT_FALSE(lock.HeldByThisThread());
    lock.Unlock(); // not held: ignored
    EXPECT_EQ(lock.ReleaseAll(), 0u);
}

TEST(DataSetLockThreadTest, ReleasedGivesUpEveryLevelForAWait) {
    DataSetLock lock;
    DataSetLock::Guard outer(lock);
    DataSetLock::Guard inner(lock);
    std::atomic<bool> got{false};
    std::thread other([&] {
        DataSetLock::Guard guard(lock);
        got.store(true);
    });
    {
        DataSetLock::Released wait(lock);
        EXPECT_FALSE(lock.HeldByThisThread());
        other.join();
    }
    EXPECT_TRUE(got.load());
    EXPECT_TRUE(lock.HeldByThisThread());
    // ReleaseAll returns and drops the two Guard levels; Reacquire(2) takes them back so both
    // Guards still unlock a held lock.
    EXPECT_EQ(lock.ReleaseAll(), 2u);
    lock.Reacquire(2);
}
