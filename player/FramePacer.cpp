#include "player/FramePacer.h"

#include "platform/Time.h"

#include <atomic>
#include <thread>

namespace {

// A frame this close to its period or longer waited for the vertical blank, or ran late: no wait.
constexpr auto kSlack = std::chrono::milliseconds(1);

std::atomic<uint64_t> g_Waits{0};

} // namespace

FramePacer::FramePacer(uint32_t refreshHz)
    : period_(std::chrono::duration_cast<Clock::duration>(
          std::chrono::duration<double>(1.0 / double(refreshHz > 0 && refreshHz <= 1000 ? refreshHz : 60)))) {
}

FramePacer::Clock::duration FramePacer::Wait(Clock::time_point now) {
    if (!started_) {
        started_ = true;
        last_ = now;
        return Clock::duration::zero();
    }
    // The next frame's period starts when this one should have ended, so oversleeping does not add up.
    const Clock::time_point deadline = last_ + period_;
    if (deadline - now > kSlack) {
        last_ = deadline;
        return deadline - now;
    }
    last_ = now;
    return Clock::duration::zero();
}

void PaceFrontEndFrame(FramePacer& pacer) {
    if (IsManualClock()) return;
    const FramePacer::Clock::duration wait = pacer.Wait(FramePacer::Clock::now());
    if (wait <= FramePacer::Clock::duration::zero()) return;
    g_Waits.fetch_add(1, std::memory_order_relaxed);
    std::this_thread::sleep_for(wait);
}

uint64_t FrontEndPacingWaits() {
    return g_Waits.load(std::memory_order_relaxed);
}
