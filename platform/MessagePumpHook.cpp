/*
 * Keeps hooks by id in a global map, each tied to one thread and run only by that thread's
 * RunMessagePumpHooks. A run first copies the thread's hooks out under the map lock, then calls
 * each body under that hook's own running mutex, so a body can add or remove hooks without
 * blocking on the map. Removal from another thread waits on that mutex.
 */
#include "platform/MessagePumpHook.h"

#include <map>
#include <memory>
#include <mutex>
#include <vector>

namespace {

struct Hook {
    std::thread::id thread;
    std::function<void()> body;
    std::mutex running; // held while the body runs, so removal can wait for it
    bool removed = false;
};

std::mutex g_hooksMutex;
std::map<int32_t, std::shared_ptr<Hook>> g_hooks;
int32_t g_nextHookId = 1;

} // namespace

int32_t AddMessagePumpHook(std::thread::id thread, std::function<void()> hook) {
    auto h = std::make_shared<Hook>();
    h->thread = thread;
    h->body = std::move(hook);
    std::lock_guard lock(g_hooksMutex);
    const int32_t id = g_nextHookId++;
    // Ids only increase and are never reused within a run.
    g_hooks[id] = std::move(h);
    return id;
}

void RemoveMessagePumpHook(int32_t id) {
    std::shared_ptr<Hook> h;
    {
        std::lock_guard lock(g_hooksMutex);
        auto it = g_hooks.find(id);
        if (it == g_hooks.end()) return;
        h = it->second;
        g_hooks.erase(it);
    }
    // A hook removing itself from its own body must not wait for itself.
    if (h->thread == std::this_thread::get_id()) {
        // The copy taken by the running RunMessagePumpHooks may still hold this hook; the flag
        // keeps it from being called again.
        h->removed = true;
        return;
    }
    std::lock_guard running(h->running);
    h->removed = true;
}

void RunMessagePumpHooks() {
    std::vector<std::shared_ptr<Hook>> mine;
    {
        std::lock_guard lock(g_hooksMutex);
        for (const auto& [id, h] : g_hooks)
            if (h->thread == std::this_thread::get_id()) mine.push_back(h);
    }
    for (const auto& h : mine) {
        std::lock_guard running(h->running);
        // Checked under the running lock, so a hook removed after the copy was taken but before
        // its turn is skipped.
        if (!h->removed) h->body();
    }
}
