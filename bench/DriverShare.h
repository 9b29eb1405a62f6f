#pragma once
// Where a thread's wall time goes: a timer samples the thread (by default every 200 us of wall time) and
// each sample is charged to the innermost frame that is either this program's own code or a library outside
// the C and C++ runtime (the graphics driver and what it loads, code it generated at run time). Frames in
// the runtime (memcpy, malloc, futex waits...) are charged to whoever called them. x86-64 Linux only;
// elsewhere nothing is counted.
//
// The signal handler only copies the interrupted address and the top words of the interrupted stack into a
// ring the owner empties between frames (`Collect`): it never unwinds, takes no lock and calls nothing, so a
// sample that lands inside malloc (or the driver's compiler) cannot wait on a lock its own thread holds. The
// caller of a runtime frame is found afterwards in those stack words: the first one that returns into a
// library of the process right after a call instruction (a scan, not an unwinding: a stale return address in
// a live frame can stand in for the true caller now and then).
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#if defined(__x86_64__) && defined(__linux__)
#include <csignal>
#include <ctime>
#include <link.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>
#endif

class DriverShareSampler {
public:
    // Samples every `intervalUs` microseconds of wall time.
    explicit DriverShareSampler(long intervalUs = 200) : ring_(new Sample[kCapacity]) {
#if defined(__x86_64__) && defined(__linux__)
        dl_iterate_phdr(&DriverShareSampler::AddObject, this);
        pthread_attr_t attributes;
        if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
            void* low = nullptr;
            size_t size = 0;
            if (pthread_attr_getstack(&attributes, &low, &size) == 0) stackTop_ = uintptr_t(low) + size;
            pthread_attr_destroy(&attributes);
        }
        active_.store(this, std::memory_order_release);
        struct sigaction action {};
        action.sa_sigaction = &DriverShareSampler::OnSample;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(SIGPROF, &action, &previous_);
        sigevent event{};
        event.sigev_notify = SIGEV_THREAD_ID;
        event.sigev_signo = SIGPROF;
        event._sigev_un._tid = pid_t(syscall(SYS_gettid));
        if (timer_create(CLOCK_MONOTONIC, &event, &timer_) == 0) {
            const long ns = intervalUs * 1000;
            itimerspec every{{ns / 1000000000, ns % 1000000000}, {ns / 1000000000, ns % 1000000000}};
            timer_settime(timer_, 0, &every, nullptr);
            running_ = true;
        }
#else
        (void)intervalUs;
#endif
    }
    ~DriverShareSampler() {
#if defined(__x86_64__) && defined(__linux__)
        if (running_) timer_delete(timer_);
        sigaction(SIGPROF, &previous_, nullptr);
        active_.store(nullptr, std::memory_order_release);
#endif
    }
    DriverShareSampler(const DriverShareSampler&) = delete;
    DriverShareSampler& operator=(const DriverShareSampler&) = delete;

    // Charges the samples taken since the last call; on the sampled thread, between frames (the ring holds
    // 4096 samples, 8 s at 2 ms; what comes while it is full is counted as dropped).
    void Collect() {
        const uint64_t head = head_.load(std::memory_order_acquire);
        uint64_t tail = tail_.load(std::memory_order_relaxed);
        for (; tail != head; ++tail) {
            const Sample& s = ring_[tail % kCapacity];
            (ChargedOwner(s) == Owner::Other ? other_ : own_) += 1;
        }
        tail_.store(tail, std::memory_order_release);
    }

    uint64_t OwnSamples() {
        Collect();
        return own_;
    }
    uint64_t OtherSamples() {
        Collect();
        return other_;
    }
    uint64_t DroppedSamples() const {
        return dropped_.load(std::memory_order_relaxed);
    }
    // Share of the sampled time spent in this program's own code (0 when nothing was sampled).
    double OwnShare() {
        const double total = double(OwnSamples() + OtherSamples());
        return total > 0 ? double(OwnSamples()) / total : 0.0;
    }

private:
    enum class Owner { Own, Runtime, Other };
    struct Range {
        uintptr_t begin, end;
        Owner owner;
    };
    static constexpr size_t kCapacity = 4096;
    // 2 KB of stack: a wait in the runtime (a futex under a condition variable) spans more than a few
    // words before its caller's return address.
    static constexpr size_t kStackWords = 256;
    struct Sample {
        uintptr_t pc = 0;
        uint32_t words = 0;
        std::array<uintptr_t, kStackWords> stack{};
    };

    // The range holding the address, or null (heap, stack, generated code).
    const Range* RangeOf(uintptr_t address) const {
        for (const Range& r : ranges_)
            if (address >= r.begin && address < r.end) return &r;
        return nullptr;
    }
    Owner OwnerOf(uintptr_t pc) const {
        const Range* r = RangeOf(pc);
        return r ? r->owner : Owner::Other; // generated code
    }

    // A return address: the bytes before it, in the same mapped range, are a call instruction (direct,
    // through a register, or through memory addressed by a register, RIP or a displacement).
    static bool FollowsCall(const Range& r, uintptr_t ret) {
        const auto at = [&](size_t back) -> int {
            return ret - back >= r.begin ? *reinterpret_cast<const uint8_t*>(ret - back) : -1;
        };
        if (at(5) == 0xE8) return true;                           // call rel32
        if (at(2) == 0xFF && (at(1) & 0xF8) == 0xD0) return true; // call reg
        if (at(3) == 0xFF && (at(2) & 0x38) == 0x10) return true; // call [reg+disp8]
        if (at(6) == 0xFF && (at(5) & 0x38) == 0x10) return true; // call [rip+disp32], [reg+disp32]
        if (at(2) == 0xFF && (at(1) & 0x38) == 0x10 && (at(1) & 0xC0) == 0) return true; // call [reg]
        return false;
    }

    Owner ChargedOwner(const Sample& s) const {
        const Owner owner = OwnerOf(s.pc);
        if (owner != Owner::Runtime) return owner;
        for (uint32_t i = 0; i < s.words; ++i) {
            const Range* r = RangeOf(s.stack[i] - 1);
            if (r && r->owner != Owner::Runtime && FollowsCall(*r, s.stack[i])) return r->owner;
        }
        // A runtime call whose caller was not found is charged to this program, not to the driver.
        return Owner::Own;
    }

#if defined(__x86_64__) && defined(__linux__)
    static int AddObject(dl_phdr_info* info, size_t, void* self) {
        const char* name = info->dlpi_name ? info->dlpi_name : "";
        Owner owner = Owner::Other;
        if (!*name) {
            owner = Owner::Own; // the executable
        } else {
            for (const char* runtime : {"/libc.so", "/libstdc++.so", "/libm.so", "/libgcc_s.so", "/ld-linux",
                                        "linux-vdso", "/libpthread.so"})
                if (std::strstr(name, runtime)) owner = Owner::Runtime;
        }
        for (int i = 0; i < info->dlpi_phnum; ++i) {
            const ElfW(Phdr)& p = info->dlpi_phdr[i];
            if (p.p_type != PT_LOAD || !(p.p_flags & PF_X)) continue;
            const uintptr_t begin = info->dlpi_addr + p.p_vaddr;
            static_cast<DriverShareSampler*>(self)->ranges_.push_back({begin, begin + p.p_memsz, owner});
        }
        return 0;
    }

    // Async-signal-safe: plain copies into a slot the owner is not reading, and lock-free atomics.
    static void OnSample(int, siginfo_t*, void* context) {
        DriverShareSampler* self = active_.load(std::memory_order_acquire);
        if (!self) return;
        const uint64_t head = self->head_.load(std::memory_order_relaxed);
        if (head - self->tail_.load(std::memory_order_acquire) >= kCapacity) {
            self->dropped_.fetch_add(1, std::memory_order_relaxed);
            return;
        }
        Sample& s = self->ring_[head % kCapacity];
        const greg_t* registers = static_cast<ucontext_t*>(context)->uc_mcontext.gregs;
        s.pc = uintptr_t(registers[REG_RIP]);
        const uintptr_t sp = uintptr_t(registers[REG_RSP]);
        // The interrupted stack from its top word up, never past the thread's stack end.
        const size_t room = sp < self->stackTop_ ? (self->stackTop_ - sp) / sizeof(uintptr_t) : 0;
        s.words = uint32_t(std::min(room, kStackWords));
        for (uint32_t i = 0; i < s.words; ++i)
            s.stack[i] = reinterpret_cast<const uintptr_t*>(sp)[i];
        self->head_.store(head + 1, std::memory_order_release);
    }

    static inline std::atomic<DriverShareSampler*> active_{nullptr};
    struct sigaction previous_ {};
    timer_t timer_{};
    bool running_ = false;
#endif
    std::vector<Range> ranges_;
    uintptr_t stackTop_ = 0;
    std::unique_ptr<Sample[]> ring_;
    // The handler writes at head, Collect reads from tail; both on the sampled thread.
    std::atomic<uint64_t> head_{0}, tail_{0}, dropped_{0};
    uint64_t own_ = 0, other_ = 0;
};
