#pragma once
// Millisecond time, sleeping and the local calendar time. The millisecond counters are unsigned 32-bit and
// wrap after about 49.7 days: take differences in unsigned arithmetic (now - then).
#include "platform/WinTypes.h"

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;     // 1..12
    WORD wDayOfWeek; // 0 = Sunday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

constexpr UINT TIMERR_NOERROR = 0;

DWORD timeGetTime();
DWORD GetTickCount();
// Sleep(0) gives the rest of the time slice to other threads.
void Sleep(DWORD milliseconds);
// The timer resolution needs no setting here; the pair is kept balanced for callers that check it.
UINT timeBeginPeriod(UINT period);
UINT timeEndPeriod(UINT period);
void GetLocalTime(SYSTEMTIME* time);

// Test clock. While the manual clock is on, timeGetTime and GetTickCount return its value and Sleep
// advances it by the requested time instead of waiting, so timed code runs deterministically.
void UseManualClock(DWORD startMs);
void AdvanceManualClock(DWORD ms);
void UseRealClock();
bool IsManualClock();
// Makes the calling thread the manual clock's owner (false gives it up). With an owner, only the owner's
// Sleep advances the clock; another thread's Sleep waits until the owner has advanced it by the time asked,
// or at most that long in real time. A program that steps its frames on the clock keeps background threads
// from running the clock ahead.
void SetManualClockOwner(bool owner);
// True while the manual clock runs with an owner and the calling thread is not it: what such a thread does
// cannot be placed between the owner's frames.
bool ManualClockOwnedElsewhere();
// A fixed local time for GetLocalTime; null returns to the real calendar.
void SetManualLocalTime(const SYSTEMTIME* time);
// Number of timeBeginPeriod calls not yet matched by timeEndPeriod.
int32_t TimerPeriodDepth();
