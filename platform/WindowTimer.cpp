// Window timers: each is due one period after it was set (or last taken) on the platform clock, and the
// message calls of the window's thread hand it out as WM_TIMER once nothing posted is waiting.
#include "platform/Time.h"
#include "platform/WindowRegistry.h"

#include <map>
#include <mutex>
#include <utility>

namespace {

struct Timer {
    std::thread::id thread;
    DWORD period;
    DWORD due;
};

std::mutex g_timerMutex; // guards g_timers
std::map<std::pair<uintptr_t, UINT_PTR>, Timer> g_timers;

bool IsDue(const Timer& t, DWORD now) {
    return static_cast<int32_t>(now - t.due) >= 0;
}

} // namespace

namespace WindowRegistry {

bool TakeDueTimer(std::thread::id thread, HWND filter, bool remove, MSG* msg) {
    const DWORD now = timeGetTime();
    std::lock_guard<std::mutex> lock(g_timerMutex);
    for (auto& [key, t] : g_timers) {
        const HWND window = HandleFromId<HWND>(key.first);
        if (t.thread != thread || (filter && filter != window) || !IsDue(t, now)) continue;
        *msg = MSG{window, WM_TIMER, key.second, 0, now, POINT{0, 0}};
        // The ticks missed since it became due are handed out as this one message.
        if (remove) t.due += (((now - t.due) / t.period) + 1) * t.period;
        return true;
    }
    return false;
}

void KillTimersOf(HWND window) {
    std::lock_guard<std::mutex> lock(g_timerMutex);
    std::erase_if(g_timers, [&](const auto& entry) { return entry.first.first == IdFromHandle(window); });
}

} // namespace WindowRegistry

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapseMs, TIMERPROC callback) {
    const std::thread::id thread = WindowRegistry::ThreadOf(window);
    if (!window || callback || thread == std::thread::id()) return 0;
    const DWORD period = elapseMs < USER_TIMER_MINIMUM ? USER_TIMER_MINIMUM : elapseMs;
    std::lock_guard<std::mutex> lock(g_timerMutex);
    g_timers[{IdFromHandle(window), id}] = Timer{thread, period, timeGetTime() + period};
    return id ? id : 1;
}

BOOL KillTimer(HWND window, UINT_PTR id) {
    std::lock_guard<std::mutex> lock(g_timerMutex);
    return g_timers.erase({IdFromHandle(window), id}) ? TRUE : FALSE;
}
