// The engine command entry point in its least form: every text is accepted and nothing changes yet.
#include "race/RaceServices.h"

#include <atomic>

namespace {
std::atomic<EngineCommandObserver> g_observer{nullptr};
std::atomic<void*> g_observerUser{nullptr};
} // namespace

void SetEngineCommandObserver(EngineCommandObserver observer, void* user) {
    g_observerUser.store(user, std::memory_order_release);
    g_observer.store(observer, std::memory_order_release);
}

int32_t ExecEngine(const char* command) {
    if (EngineCommandObserver observer = g_observer.load(std::memory_order_acquire))
        observer(command ? command : "", g_observerUser.load(std::memory_order_acquire));
    return 0;
}
