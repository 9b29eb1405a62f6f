/*
 * Builds a lock that the same thread can take again on top of a plain std::mutex: m_owner records
 * the thread holding the mutex, and m_levels counts how often that thread has taken it.
 */
#include "QUIMCommon/NVQ/DataSetLock.h"

void DataSetLock::Lock() {
    if (HeldByThisThread()) {
        ++m_levels;
        return;
    }
    m_mutex.lock();
    m_owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    m_levels = 1;
}

void DataSetLock::Unlock() {
    if (!HeldByThisThread()) return;
    if (--m_levels > 0) return;
    // The owner is cleared before unlocking, so a thread that takes the mutex next never finds
    // this thread's id still stored.
    m_owner.store(std::thread::id(), std::memory_order_relaxed);
    m_mutex.unlock();
}

bool DataSetLock::HeldByThisThread() const {
    // Only the owner itself can see its own id here, so a relaxed load is enough.
    return m_owner.load(std::memory_order_relaxed) == std::this_thread::get_id();
}

uint32_t DataSetLock::ReleaseAll() {
    if (!HeldByThisThread()) return 0;
    const uint32_t levels = m_levels;
    m_levels = 0;
    m_owner.store(std::thread::id(), std::memory_order_relaxed);
    m_mutex.unlock();
    return levels;
}

// This pairs with ReleaseAll: three levels released are restored as three levels, so the Unlock
// calls that follow still balance.
void DataSetLock::Reacquire(uint32_t levels) {
    if (levels == 0) return;
    if (HeldByThisThread()) {
        m_levels += levels;
        return;
    }
    m_mutex.lock();
    m_owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
    m_levels = levels;
}
