// The per-thread message queues: posting, peeking, waiting and dispatching. A window waiting to be painted
// gets WM_PAINT, and a due timer WM_TIMER, once no posted message is waiting.
#include "platform/MessagePumpHook.h"
#include "platform/SingleInstance.h"
#include "platform/Time.h"
#include "platform/WindowBackend.h"
#include "platform/WindowRegistry.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <memory>
#include <mutex>

namespace {

// One thread's queue. Other threads post into it, so it has its own lock.
struct ThreadQueue {
    std::mutex mutex;
    std::condition_variable posted;
    std::deque<MSG> messages;
    // Quit is a flag, not a queued message, so WM_QUIT comes only after every posted message that
    // matches the filter.
    bool quit = false;
    int quitCode = 0;
};

std::mutex g_queuesMutex;
std::map<std::thread::id, std::shared_ptr<ThreadQueue>> g_queues;

// Creates the queue on demand, so a post to a thread that has not pumped yet still lands and is
// read once that thread pumps.
std::shared_ptr<ThreadQueue> QueueOf(std::thread::id thread) {
    std::lock_guard<std::mutex> lock(g_queuesMutex);
    // operator[] inserts an empty pointer for a new thread, which the next line fills.
    std::shared_ptr<ThreadQueue>& q = g_queues[thread];
    if (!q) q = std::make_shared<ThreadQueue>();
    return q;
}

// Drops the thread's queue when the thread ends.
struct QueueOwner {
    std::shared_ptr<ThreadQueue> queue = QueueOf(std::this_thread::get_id());
    ~QueueOwner() {
        std::lock_guard<std::mutex> lock(g_queuesMutex);
        // A poster still holding the shared_ptr keeps the queue alive, but nothing reads it after
        // this.
        g_queues.erase(std::this_thread::get_id());
    }
};

ThreadQueue& OwnQueue() {
    // thread_local, so the queue is registered on the thread's first use and unregistered when the
    // thread exits.
    thread_local QueueOwner owner;
    return *owner.queue;
}

bool InRange(UINT message, UINT filterMin, UINT filterMax) {
    // A 0,0 filter takes every message, as in Windows.
    return (filterMin == 0 && filterMax == 0) || (message >= filterMin && message <= filterMax);
}

bool Matches(const MSG& msg, HWND window, UINT filterMin, UINT filterMax) {
    // A null window matches messages for any window and thread messages with a null hwnd.
    if (window && msg.hwnd != window) return false;
    return InRange(msg.message, filterMin, filterMax);
}

bool TakeMessage(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
    ThreadQueue& q = OwnQueue();
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        for (auto it = q.messages.begin(); it != q.messages.end(); ++it) {
            if (!Matches(*it, window, filterMin, filterMax)) continue;
            *msg = *it;
            // Without PM_REMOVE the message stays queued for the next call.
            if (removeFlags & PM_REMOVE) q.messages.erase(it);
            return true;
        }
        // WM_QUIT is offered only when no window filter is given.
        if (q.quit && !window && InRange(WM_QUIT, filterMin, filterMax)) {
            *msg = MSG{nullptr, WM_QUIT, static_cast<WPARAM>(q.quitCode), 0, timeGetTime(), POINT{0, 0}};
            // Cleared on removal, so a later GetMessage waits instead of quitting again.
            if (removeFlags & PM_REMOVE) q.quit = false;
            return true;
        }
    }
    // A window waiting to be painted gets WM_PAINT once nothing else is queued; it stays until painted.
    if (InRange(WM_PAINT, filterMin, filterMax)) {
        if (HWND paint = WindowRegistry::FindWindowToPaint(std::this_thread::get_id(), window)) {
            *msg = MSG{paint, WM_PAINT, 0, 0, timeGetTime(), POINT{0, 0}};
            return true;
        }
    }
    if (InRange(WM_TIMER, filterMin, filterMax))
        return WindowRegistry::TakeDueTimer(std::this_thread::get_id(), window, removeFlags & PM_REMOVE, msg);
    return false;
}

void CollectEvents() {
    // Each peek or wait services raise requests, backend events and pump hooks before looking at
    // the queue.
    ServiceInstanceRaiseRequest();
    GetWindowBackend().PumpEvents();
    RunMessagePumpHooks();
}

} // namespace

BOOL PeekMessage(MSG* msg, HWND window, UINT filterMin, UINT filterMax, UINT removeFlags) {
    if (!msg) return FALSE;
    CollectEvents();
    return TakeMessage(msg, window, filterMin, filterMax, removeFlags) ? TRUE : FALSE;
}

BOOL GetMessage(MSG* msg, HWND window, UINT filterMin, UINT filterMax) {
    // -1 is the error result for a null msg, distinct from FALSE for WM_QUIT.
    if (!msg) return -1;
    for (;;) {
        CollectEvents();
        if (TakeMessage(msg, window, filterMin, filterMax, PM_REMOVE))
            return msg->message == WM_QUIT ? FALSE : TRUE;
        // Wait for a post; wake now and then for the backend's events.
        ThreadQueue& q = OwnQueue();
        std::unique_lock<std::mutex> lock(q.mutex);
        // PostMessage and PostQuitMessage wake this wait early; otherwise the 10 ms timeout still
        // lets backend events and hooks be serviced.
        q.posted.wait_for(lock, std::chrono::milliseconds(10));
    }
}

BOOL TranslateMessage(const MSG*) {
    // No keyboard translation happens, so this always returns FALSE.
    return FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
    // Thread messages, with a null hwnd, have no procedure to go to and return 0.
    if (!msg || !msg->hwnd) return 0;
    WNDPROC proc = WindowRegistry::ProcOf(msg->hwnd);
    return proc ? proc(msg->hwnd, msg->message, msg->wParam, msg->lParam) : 0;
}

BOOL PostMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    std::thread::id thread = std::this_thread::get_id();
    if (window) {
        thread = WindowRegistry::ThreadOf(window);
        // A window with no owning thread is refused, and nothing is queued.
        if (thread == std::thread::id()) return FALSE;
    }
    // The own thread goes through OwnQueue, so its QueueOwner exists and removes the queue when
    // the thread ends.
    std::shared_ptr<ThreadQueue> q = thread == std::this_thread::get_id() ? nullptr : QueueOf(thread);
    ThreadQueue& target = q ? *q : OwnQueue();
    {
        std::lock_guard<std::mutex> lock(target.mutex);
        target.messages.push_back(MSG{window, message, wParam, lParam, timeGetTime(), POINT{0, 0}});
    }
    // Notified after the lock is released, so the woken GetMessage does not block on it.
    target.posted.notify_all();
    return TRUE;
}

LRESULT SendMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    WNDPROC proc = WindowRegistry::ProcOf(window);
    // Calls the procedure directly on the calling thread, without any queue, whichever thread owns
    // the window.
    return proc ? proc(window, message, wParam, lParam) : 0;
}

void PostQuitMessage(int exitCode) {
    ThreadQueue& q = OwnQueue();
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        // A repeated call keeps only the last exit code.
        q.quit = true;
        q.quitCode = exitCode;
    }
    q.posted.notify_all();
}
