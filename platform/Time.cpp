/*
 * Millisecond clock, sleeping, a timer period counter and local time, each switchable to test
 * values. While g_manualClock is on, timeGetTime reads g_manualNow and Sleep advances it instead
 * of waiting. Once a thread is marked owner through SetManualClockOwner, other threads' Sleep
 * waits for that owner to move the clock on. Local time can be pinned separately under its own
 * mutex.
 */
#include "platform/Time.h"

#include <atomic>
#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>

namespace {

std::atomic<bool> g_manualClock{false};
std::atomic<uint32_t> g_manualNow{0};
// Signed, so a timeEndPeriod without a matching begin shows as a negative depth.
std::atomic<int32_t> g_periodDepth{0};
// With an owner, only the owner's Sleep advances the manual clock.
std::atomic<bool> g_manualClockOwned{false};
// Per thread, so each thread knows whether it is the owner; g_manualClockOwned tells the others
// that one exists.
thread_local bool t_manualClockOwner = false;

std::mutex g_localTimeMutex;
bool g_manualLocalTimeSet = false;
SYSTEMTIME g_manualLocalTime{};

DWORD RealMilliseconds() {
    // Milliseconds of the monotonic clock; only the low 32 bits are kept, as the counter wraps.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now().time_since_epoch());
    return static_cast<DWORD>(static_cast<uint64_t>(ms.count()));
}

} // namespace

DWORD timeGetTime() {
    // The acquire load pairs with the release store in UseManualClock, so a reader that sees the
    // flag on also sees the start value.
    return g_manualClock.load(std::memory_order_acquire) ? g_manualNow.load() : RealMilliseconds();
}

DWORD GetTickCount() {
    return timeGetTime();
}

void Sleep(DWORD milliseconds) {
    if (g_manualClock.load(std::memory_order_acquire)) {
        // Without an owner any thread's Sleep advances the clock; the yield still lets other
        // threads run.
        if (!g_manualClockOwned.load(std::memory_order_acquire) || t_manualClockOwner) {
            g_manualNow.fetch_add(milliseconds);
            std::this_thread::yield();
            return;
        }
        // Another thread waits until the owner has moved the clock on by the time asked, or until as much
        // real time has passed (so that a thread being stopped while the owner waits for it still wakes).
        const uint32_t deadline = g_manualNow.load() + milliseconds;
        const auto realEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        // The signed difference survives wrap: now 0xFFFFFFF8 against deadline 0x10 gives -24, so
        // the wait continues.
        while (static_cast<int32_t>(g_manualNow.load() - deadline) < 0 &&
               std::chrono::steady_clock::now() < realEnd)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        return;
    }
    // On the real clock, Sleep(0) only yields.
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// The period argument is ignored; only the depth is counted.
UINT timeBeginPeriod(UINT) {
    g_periodDepth.fetch_add(1);
    return TIMERR_NOERROR;
}

UINT timeEndPeriod(UINT) {
    g_periodDepth.fetch_sub(1);
    return TIMERR_NOERROR;
}

int32_t TimerPeriodDepth() {
    return g_periodDepth.load();
}

void GetLocalTime(SYSTEMTIME* time) {
    if (!time) return;
    {
        std::lock_guard<std::mutex> lock(g_localTimeMutex);
        if (g_manualLocalTimeSet) {
            *time = g_manualLocalTime;
            return;
        }
    }
    auto now = std::chrono::system_clock::now();
    std::time_t secs = std::chrono::system_clock::to_time_t(now);
    // The milliseconds come from the same instant as the seconds; a negative remainder (before the
    // epoch) is clamped to 0.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
    std::tm tm{};
    localtime_r(&secs, &tm);
    time->wYear = static_cast<WORD>(tm.tm_year + 1900);
    time->wMonth = static_cast<WORD>(tm.tm_mon + 1);
    time->wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    time->wDay = static_cast<WORD>(tm.tm_mday);
    time->wHour = static_cast<WORD>(tm.tm_hour);
    time->wMinute = static_cast<WORD>(tm.tm_min);
    // A leap second (60) is shown as 59, keeping wSecond within 0..59.
    time->wSecond = static_cast<WORD>(tm.tm_sec < 60 ? tm.tm_sec : 59);
    time->wMilliseconds = static_cast<WORD>(ms < 0 ? 0 : ms);
}

void UseManualClock(DWORD startMs) {
    // The start value is stored before the flag so no reader sees the flag on with the old value.
    g_manualNow.store(startMs);
    g_manualClock.store(true, std::memory_order_release);
}

void AdvanceManualClock(DWORD ms) {
    // Moves the clock whoever calls, owner or not.
    g_manualNow.fetch_add(ms);
}

void UseRealClock() {
    g_manualClock.store(false, std::memory_order_release);
    g_manualClockOwned.store(false, std::memory_order_release);
    // Clears the owner mark of the calling thread only.
    t_manualClockOwner = false;
}

void SetManualClockOwner(bool owner) {
    t_manualClockOwner = owner;
    // The global flag follows the last caller, whichever thread it is.
    g_manualClockOwned.store(owner, std::memory_order_release);
}

bool ManualClockOwnedElsewhere() {
    return g_manualClock.load(std::memory_order_acquire) &&
           g_manualClockOwned.load(std::memory_order_acquire) && !t_manualClockOwner;
}

bool IsManualClock() {
    return g_manualClock.load(std::memory_order_acquire);
}

void SetManualLocalTime(const SYSTEMTIME* time) {
    std::lock_guard<std::mutex> lock(g_localTimeMutex);
    // A null pointer unpins the time; otherwise the value is copied.
    g_manualLocalTimeSet = time != nullptr;
    if (time) g_manualLocalTime = *time;
}
