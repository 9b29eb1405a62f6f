#include "platform/Thread.h"

#include <cerrno>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// Niceness below the process's own for each hint (lower is more processor time).
bool NiceOffset(int priority, int* offset) {
    switch (priority) {
    case THREAD_PRIORITY_NORMAL:
        *offset = 0;
        return true;
    case THREAD_PRIORITY_ABOVE_NORMAL:
        *offset = 2;
        return true;
    case THREAD_PRIORITY_HIGHEST:
        *offset = 5;
        return true;
    default:
        return false;
    }
}

} // namespace

bool SetCurrentThreadPriority(int priority) {
    int offset = 0;
    if (!NiceOffset(priority, &offset)) return false;
    errno = 0;
    int base = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::getpid())); // the main thread's
    if (base == -1 && errno != 0) return false;
    // On Linux a thread id addresses one thread's niceness.
    auto tid = static_cast<id_t>(::syscall(SYS_gettid));
    return ::setpriority(PRIO_PROCESS, tid, base - offset) == 0;
}

std::thread StartThread(std::function<void()> body, int priority) {
    return std::thread([body = std::move(body), priority]() {
        SetCurrentThreadPriority(priority);
        if (body) body();
    });
}

void JoinThread(std::thread& thread) {
    if (thread.joinable() && thread.get_id() != std::this_thread::get_id()) thread.join();
}
