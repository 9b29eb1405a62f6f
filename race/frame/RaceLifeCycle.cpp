// The loading thread's start and join, the waits on the loading byte, and the replay operations.
#include "race/frame/RaceLifeCycle.h"
#include "platform/Thread.h"
#include "race/frame/FrontEndCells.h"
#include "race/state/RaceState.h"

std::thread LoaderThread;

namespace {

// A program that ends before a loading thread was joined (a load still running, or a failed load no frame
// tore down) waits for it instead of being terminated. Destroyed before LoaderThread, defined after it.
struct JoinLoaderAtExit {
    ~JoinLoaderAtExit() {
        if (LoaderThread.joinable()) LoaderThread.join();
    }
} g_JoinLoaderAtExit;

} // namespace

void WaitWhileLoading() {
    // The loader reads cells meanwhile: the lock a script holds is given up while waiting.
    FrontEndLockReleased released;
    Loading.wait(1, std::memory_order_acquire);
}

bool CloseLoaderThread() {
    if (!LoaderThread.joinable()) return false;
    FrontEndLockReleased released;
    LoaderThread.join();
    return true;
}

void TakeLoadingByte() {
    FrontEndLockReleased released;
    for (;;) {
        uint8_t idle = 0;
        if (Loading.compare_exchange_strong(idle, 1, std::memory_order_acquire, std::memory_order_acquire))
            return;
        Loading.wait(1, std::memory_order_acquire);
    }
}

void ReleaseLoadingByte() {
    Loading.store(0, std::memory_order_release);
    Loading.notify_all();
}

void StartRaceLoading(const RaceSetupRecord& setup) {
    TakeLoadingByte();
    // A finished thread not yet handed over is joined before its handle is reused.
    CloseLoaderThread();
    // An "UnLoadEngine" from now on tears down a race, whatever ran before.
    EngineState = 0;
    const RaceSetupRecord* record = &setup;
    LoaderThread = StartThread([record] { RaceLoadThread(record); }, THREAD_PRIORITY_ABOVE_NORMAL);
}
