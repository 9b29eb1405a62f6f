/*
 * A test calls Hold to register the hook, starts the load, and waits in WaitReached until the
 * loader thread stops at the chosen step and index. It then calls Release to let the loader go on.
 * Every wait ends after kLoaderWaitLimit and reports false.
 */
#include "tests/support/LoaderWaits.h"

#include "race/frame/FrontEndCells.h"
#include "race/frame/RaceLifeCycle.h"
#include "race/state/RaceState.h"

#include <thread>

namespace loader_waits {

bool LoadingEnds() {
    FrontEndLockReleased released;
    const auto end = std::chrono::steady_clock::now() + kLoaderWaitLimit;
    // Polls once each millisecond while Loading is 1.
    while (Loading.load(std::memory_order_acquire) == 1) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void LoadStepGate::Hold(const std::string& step, int32_t index, bool fail) {
    {
        std::lock_guard<std::mutex> lock(m_);
        step_ = step;
        index_ = index;
        fail_ = fail;
        reached_ = false;
        released_ = false;
    }
    SetRaceLoadStepHook(Hook, this);
}

bool LoadStepGate::Hook(const char* step, int32_t index, void* user) {
    auto* gate = static_cast<LoadStepGate*>(user);
    std::unique_lock<std::mutex> lock(gate->m_);
    // Other steps pass straight through. With fail set, the chosen step wakes the waiter and then
    // returns false at once, without waiting for Release.
    if (gate->step_ != step || gate->index_ != index) return true;
    gate->reached_ = true;
    gate->cv_.notify_all();
    if (gate->fail_) return false;
    return gate->cv_.wait_for(lock, kLoaderWaitLimit, [gate] { return gate->released_; });
}

bool LoadStepGate::WaitReached() {
    std::unique_lock<std::mutex> lock(m_);
    return cv_.wait_for(lock, kLoaderWaitLimit, [this] { return reached_; });
}

void LoadStepGate::Release() {
    std::lock_guard<std::mutex> lock(m_);
    released_ = true;
    cv_.notify_all();
}

} // namespace loader_waits
