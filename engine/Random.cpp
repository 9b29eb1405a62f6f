#include "engine/Random.h"

#include "platform/Time.h"

#include <atomic>
#include <cstdint>

namespace {

constexpr uint32_t kMultiplier = 52137;

// 0 until the first draw. Every draw is one compare-exchange, so threads never share a step.
std::atomic<uint32_t> s_RandomState{0};
// The calling thread's own sequence while the manual clock is owned by another thread; 0 until its first
// draw.
thread_local uint32_t t_OwnRandomState = 0;

// The state after the next step; a state of 0 is first seeded: 7, advanced (clock & 63) - 1 times.
uint32_t NextRandomState(uint32_t state) {
    if (state == 0) {
        state = 7;
        const int32_t skip = static_cast<int32_t>(timeGetTime() & 63) - 1;
        for (int32_t i = 0; i < skip; ++i)
            state *= kMultiplier;
    }
    return state * kMultiplier;
}

int32_t RandomValue(uint32_t state) {
    return static_cast<int32_t>((state >> 8) & 0x7FFF);
}

} // namespace

int32_t GetRandom() {
    if (ManualClockOwnedElsewhere()) {
        t_OwnRandomState = NextRandomState(t_OwnRandomState);
        return RandomValue(t_OwnRandomState);
    }
    uint32_t state = s_RandomState.load(std::memory_order_relaxed);
    uint32_t next;
    do {
        next = NextRandomState(state);
    } while (!s_RandomState.compare_exchange_weak(state, next, std::memory_order_relaxed));
    return RandomValue(next);
}

void ResetRandomForTests() {
    s_RandomState.store(0, std::memory_order_relaxed);
    t_OwnRandomState = 0;
}
