#include "engine/Random.h"

#include "platform/Time.h"

#include <atomic>
#include <cstdint>

namespace {

constexpr uint32_t kMultiplier = 52137;

// 0 until the first draw. Every draw is one compare-exchange, so threads never share a step.
std::atomic<uint32_t> s_RandomState{0};

} // namespace

int32_t GetRandom() {
    uint32_t state = s_RandomState.load(std::memory_order_relaxed);
    uint32_t next;
    do {
        uint32_t current = state;
        if (current == 0) {
            // First draw: start from 7 and skip a clock-dependent number of values.
            current = 7;
            int32_t skip = static_cast<int32_t>(timeGetTime() & 63) - 1;
            for (int32_t i = 0; i < skip; ++i)
                current *= kMultiplier;
        }
        next = current * kMultiplier;
    } while (!s_RandomState.compare_exchange_weak(state, next, std::memory_order_relaxed));
    return static_cast<int32_t>((next >> 8) & 0x7FFF);
}

void ResetRandomForTests() {
    s_RandomState.store(0, std::memory_order_relaxed);
}
