#pragma once
// A scalar shared between threads where only the value itself matters (settings and flags that one thread
// writes and others read): every load and store is atomic with relaxed ordering. Reads and writes look like
// those of a plain variable.
#include <atomic>

template <class T> class RelaxedAtomic {
public:
    constexpr RelaxedAtomic(T value = T()) noexcept : value_(value) {}
    RelaxedAtomic(const RelaxedAtomic&) = delete;
    RelaxedAtomic& operator=(const RelaxedAtomic&) = delete;

    operator T() const noexcept { return value_.load(std::memory_order_relaxed); }
    RelaxedAtomic& operator=(T value) noexcept {
        value_.store(value, std::memory_order_relaxed);
        return *this;
    }

private:
    std::atomic<T> value_;
};
