#pragma once
// The tests' waits on the race's loading thread, each with a time limit: a load that never ends, or never
// reaches a step, fails the test within seconds instead of hanging the test program.
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>

namespace loader_waits {

// How long a test waits for the loader, and a held loader for the test: a minute, as a load under the
// sanitizers on a busy machine takes many seconds.
constexpr std::chrono::seconds kLoaderWaitLimit{60};

// Waits, with the front end's lock released as WaitWhileLoading does, until the load has given the
// loading byte back; false when it still holds it after the limit.
[[nodiscard]] bool LoadingEnds();

// Holds the race loader at one step (SetRaceLoadStepHook) until the test releases it, or fails the load
// there. Arm it with Hold while no load runs. It must outlive the load: make it a fixture member, and in
// TearDown release it before the race is unloaded and remove the hook after. A loader held longer than the
// limit (its test failed before releasing it) fails its load there, so a join on it always ends.
class LoadStepGate {
public:
    // Installs the hook for the step and index (the hook's arguments); with fail, the load fails there.
    void Hold(const std::string& step, int32_t index, bool fail = false);
    // True once the loader has reached the step; false after the limit.
    [[nodiscard]] bool WaitReached();
    // Lets a held loader go on.
    void Release();

private:
    static bool Hook(const char* step, int32_t index, void* user);

    std::mutex m_;
    std::condition_variable cv_;
    std::string step_;
    int32_t index_ = -1;
    bool fail_ = false;
    bool reached_ = false;
    bool released_ = false;
};

} // namespace loader_waits
