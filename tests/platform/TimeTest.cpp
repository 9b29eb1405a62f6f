/*
 * Checks the clock layer. The manual clock moves only through AdvanceManualClock or Sleep, and it
 * wraps like a 32-bit millisecond counter. The test also covers the real clock, the nesting count
 * kept by timeBeginPeriod and timeEndPeriod, and a local time that can be fixed.
 */
#include "platform/Time.h"

#include <gtest/gtest.h>

namespace {

// Scope guard: it switches to the manual clock on construction and back to the real clock when it
// leaves scope, including when a failed ASSERT returns early from the test.
struct ManualClock {
    explicit ManualClock(DWORD start) { UseManualClock(start); }
    ~ManualClock() { UseRealClock(); }
};

TEST(Time, ManualClockWrapsAndDifferencesStayRight) {
    // 0xFFFFFF00 is 256 ms before the wrap. Advancing by 0x180 (384) lands on 0x80 (128), and the
    // unsigned difference still comes to 384.
    ManualClock clock(0xFFFFFF00u);
    DWORD before = timeGetTime();
    AdvanceManualClock(0x180);
    DWORD after = timeGetTime();
    EXPECT_EQ(after, 0x80u);
    EXPECT_EQ(after - before, 0x180u); // unsigned difference across the wrap
    EXPECT_EQ(GetTickCount(), after);
}

TEST(Time, SleepAdvancesManualClockAndZeroOnlyYields) {
    ManualClock clock(1000);
    // A zero sleep must leave the manual clock where it was.
    Sleep(0);
    EXPECT_EQ(timeGetTime(), 1000u);
    Sleep(250);
    EXPECT_EQ(timeGetTime(), 1250u);
}

TEST(Time, RealClockMovesForward) {
    UseRealClock();
    DWORD a = timeGetTime();
    Sleep(20);
    DWORD elapsed = timeGetTime() - a;
    // The lower bound allows 1 ms for rounding between the two reads. The upper bound only rules
    // out a clock that is far off.
    EXPECT_GE(elapsed, 19u);
    EXPECT_LT(elapsed, 5000u);
}

TEST(Time, TimerPeriodCallsBalance) {
    // The depth is read first, so the test holds whatever periods are already open.
    int32_t depth = TimerPeriodDepth();
    EXPECT_EQ(timeBeginPeriod(1), TIMERR_NOERROR);
    EXPECT_EQ(TimerPeriodDepth(), depth + 1);
    EXPECT_EQ(timeEndPeriod(1), TIMERR_NOERROR);
    EXPECT_EQ(TimerPeriodDepth(), depth);
}

TEST(Time, LocalTimeIsPlausibleAndCanBeFixed) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    EXPECT_GE(now.wYear, 2020);
    EXPECT_TRUE(now.wMonth >= 1 && now.wMonth <= 12);
    EXPECT_TRUE(now.wDay >= 1 && now.wDay <= 31);
    EXPECT_LE(now.wDayOfWeek, 6);
    EXPECT_LE(now.wHour, 23);
    EXPECT_LE(now.wMilliseconds, 999);

    // SYSTEMTIME fields are year, month, day of week, day, hour, minute, second and milliseconds,
    // so 2 is the weekday and 15 is the day.
    SYSTEMTIME fixed{2003, 7, 2, 15, 13, 45, 30, 500};
    SetManualLocalTime(&fixed);
    SYSTEMTIME got{};
    GetLocalTime(&got);
    // The fixed time is cleared right after it is read, before any expectation runs.
    SetManualLocalTime(nullptr);
    EXPECT_EQ(got.wYear, 2003);
    EXPECT_EQ(got.wMonth, 7);
    EXPECT_EQ(got.wDay, 15);
    EXPECT_EQ(got.wSecond, 30);
}

} // namespace
