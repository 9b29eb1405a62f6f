#pragma once
// Where a thread's wall time goes: a timer samples the thread's call stack (by default every 200 us of wall
// time) and each sample is charged to the innermost frame that is either this program's own code or a
// library outside the C and C++ runtime (the graphics driver and what it loads, code it generated at run
// time).
// Frames in the runtime (memcpy, malloc, futex waits...) are charged to whoever called them. x86-64 Linux
// only; elsewhere nothing is counted.
#include <atomic>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__x86_64__) && defined(__linux__)
#include <csignal>
#include <ctime>
#include <execinfo.h>
#include <link.h>
#include <sys/syscall.h>
#include <ucontext.h>
#include <unistd.h>
#endif

class DriverShareSampler {
public:
    // Samples every `intervalUs` microseconds of wall time; each sample unwinds the stack, so a long run
    // samples less often to keep the sampler's own cost small.
    explicit DriverShareSampler(long intervalUs = 200) {
#if defined(__x86_64__) && defined(__linux__)
        dl_iterate_phdr(&DriverShareSampler::AddObject, this);
        void* warm[4];
        backtrace(warm, 4); // loads the unwinder outside the signal handler
        active_ = this;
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
#endif
    }
    ~DriverShareSampler() {
#if defined(__x86_64__) && defined(__linux__)
        if (running_) timer_delete(timer_);
        sigaction(SIGPROF, &previous_, nullptr);
        active_ = nullptr;
#endif
    }
    DriverShareSampler(const DriverShareSampler&) = delete;
    DriverShareSampler& operator=(const DriverShareSampler&) = delete;

    uint64_t OwnSamples() const {
        return own_.load();
    }
    uint64_t OtherSamples() const {
        return other_.load();
    }
    // Share of the sampled time spent in this program's own code (0 when nothing was sampled).
    double OwnShare() const {
        const double total = double(OwnSamples() + OtherSamples());
        return total > 0 ? double(OwnSamples()) / total : 0.0;
    }

private:
    enum class Owner { Own, Runtime, Other };
    struct Range {
        uintptr_t begin, end;
        Owner owner;
    };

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

    Owner OwnerOf(uintptr_t pc) const {
        for (const Range& r : ranges_)
            if (pc >= r.begin && pc < r.end) return r.owner;
        return Owner::Other; // generated code
    }

    static void OnSample(int, siginfo_t*, void* context) {
        DriverShareSampler* self = active_;
        if (!self) return;
        const int savedErrno = errno;
        const uintptr_t pc = uintptr_t(static_cast<ucontext_t*>(context)->uc_mcontext.gregs[REG_RIP]);
        void* frames[64];
        const int n = backtrace(frames, 64);
        // The stack from the interrupted instruction outwards, past this handler's own frames.
        int first = 0;
        while (first < n && uintptr_t(frames[first]) != pc)
            ++first;
        Owner owner = self->OwnerOf(pc);
        for (int i = first + 1; owner == Owner::Runtime && i < n; ++i)
            owner = self->OwnerOf(uintptr_t(frames[i]) - 1);
        // A runtime call whose caller was not found is charged to this program, not to the driver.
        (owner == Owner::Other ? self->other_ : self->own_).fetch_add(1, std::memory_order_relaxed);
        errno = savedErrno;
    }

    static inline DriverShareSampler* active_ = nullptr;
    struct sigaction previous_ {};
    timer_t timer_{};
    bool running_ = false;
#endif
    std::vector<Range> ranges_;
    std::atomic<uint64_t> own_{0}, other_{0};
};
