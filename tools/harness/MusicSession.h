#pragma once
// The music thread run in lock-step with a caller on the manual clock: at the end of each of its turns the
// thread waits while the caller works; the caller renders the 50 ms that the turn's Sleep(50) advances on
// the headless device and lets the thread go. Without a thread the caller advances the clock itself. Every
// observation is kept as a line of text with its time in clock milliseconds since the start. Each wait, of
// the caller for the thread and of the thread for the caller, has a time limit: past it the session has
// failed (Failure), its waits return at once and the two no longer keep step.
#include "race/audio/Music.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class MusicSession : public MusicObserver {
public:
    // How long one side waits for the other: a turn takes milliseconds, but a minute leaves room for the
    // sanitizers on a busy machine.
    static constexpr std::chrono::seconds kWaitLimit{60};

    // Starts the manual clock at startClock and installs the observer and the hooks.
    explicit MusicSession(uint32_t startClock);
    // Stops the music and removes the observer and the hooks.
    ~MusicSession() override;
    MusicSession(const MusicSession&) = delete;
    MusicSession& operator=(const MusicSession&) = delete;

    // Milliseconds of clock since the start.
    uint32_t Now() const;
    // Waits until the music thread (if any) waits at the end of its turn (true) or has ended (false); false
    // also once the session has failed.
    bool Settle();
    // One turn: Settle, render up to 50 ms past now, then let the thread go or advance the clock by 50 ms;
    // once the session has failed, it only advances the clock.
    void Turn();
    // Turns until the clock has advanced by ms, then Settle.
    void RunFor(uint32_t ms);
    // Also waits at each title request (Settle then reports it as well); Release lets it go.
    void ParkAtTitleRequests(bool park);
    // Lets a waiting thread go without waiting for the next park.
    void Release();
    // Empty, or which wait ran past the limit.
    std::string Failure() const;
    // A shorter limit, for a test of the limit itself.
    void SetWaitLimit(std::chrono::milliseconds limit);

    std::vector<int16_t> rendered; // interleaved stereo at 44100 Hz
    std::vector<std::string> lines;
    bool keepWrites = false; // add "write" lines
    int32_t titles = 0, failures = 0;
    int64_t frames = 0; // written into the ring
    std::vector<int32_t> volumes;
    std::vector<std::string> opened;                    // paths in the order they opened
    std::vector<std::pair<std::string, int64_t>> ended; // paths and frames written
    int64_t firstWriteFrame = -1;                       // rendered frame that plays the first ring write

    // MusicObserver
    void ThreadStarted() override;
    void ThreadEnded() override;
    void TitleOpened(const std::string& path, int32_t index, int32_t forcedRow, int32_t rate,
                     int32_t channels) override;
    void TitleFailed(const std::string& path, int32_t count) override;
    void TitleEnded(const std::string& path, int64_t frames) override;
    void VolumeApplied(int32_t hundredthsDb) override;
    void GaveUp(int32_t count) override;
    void ThreadJoined() override;
    bool WantsRingWrites() const override { return true; }
    void RingWrite(int32_t frames, int32_t writeCursor, int32_t playCursor) override;

private:
    static void Wait(MusicHookReason reason, void* user);
    static void Stopping(void* user);
    void Add(const std::string& line);
    void RenderUntil(uint32_t ms);
    // Waits under lock until done, up to the limit or the session's failure; past the limit it records what
    // was awaited. False when not done.
    template <class Done> bool WaitFor(std::unique_lock<std::mutex>& lock, const char* what, Done done);

    uint32_t start_;
    uint32_t renderedMs_ = 0;
    uint32_t stopAt_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    bool parked_ = false;
    bool release_ = false;
    bool stopping_ = false;
    bool ended_ = false;
    std::atomic<bool> parkAtRequests_{false};
    std::chrono::milliseconds limit_{kWaitLimit};
    std::string failure_;
};
