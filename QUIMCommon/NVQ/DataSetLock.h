#pragma once
// The data set's one lock. The main thread holds it while scripts and table commands run; other threads
// (race and replay loaders, the music thread, the menu car viewer) take it for each access through the data
// set's value-copying accessors. The owning thread may take it again (it counts levels), so code that runs
// under the main thread's hold can call those accessors too.
//
// No thread may hold it while it waits for another thread: a wait releases every level for its duration
// (DataSetLock::Released), so a waiting main thread never blocks a thread that needs a cell.
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

class DataSetLock {
public:
    DataSetLock() = default;
    DataSetLock(const DataSetLock&) = delete;
    DataSetLock& operator=(const DataSetLock&) = delete;

    // Takes the lock, or one more level when this thread holds it already.
    void Lock();
    // Gives up one level; the lock is free after the last. Ignored on a thread that does not hold it.
    void Unlock();
    bool HeldByThisThread() const;
    // Gives up every level this thread holds and returns their number (0 when it held none).
    uint32_t ReleaseAll();
    // Takes the lock again with the given number of levels (nothing for 0).
    void Reacquire(uint32_t levels);

    // Holds one level for a scope.
    class Guard {
    public:
        explicit Guard(DataSetLock& lock) : m_lock(lock) { m_lock.Lock(); }
        ~Guard() { m_lock.Unlock(); }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;

    private:
        DataSetLock& m_lock;
    };

    // Releases what this thread holds for a scope (a wait for another thread) and takes it again after.
    class Released {
    public:
        explicit Released(DataSetLock& lock) : m_lock(lock), m_levels(lock.ReleaseAll()) {}
        ~Released() { m_lock.Reacquire(m_levels); }
        Released(const Released&) = delete;
        Released& operator=(const Released&) = delete;

    private:
        DataSetLock& m_lock;
        uint32_t m_levels;
    };

private:
    std::mutex m_mutex;
    std::atomic<std::thread::id> m_owner{};
    // Written only by the owning thread while it holds the mutex.
    uint32_t m_levels = 0;
};
