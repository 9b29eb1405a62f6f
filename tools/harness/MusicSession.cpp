/*
 * Runs the music thread in lock-step with the caller on the manual clock. The hooks park the
 * thread in Wait at the end of each turn, and Settle waits for that park. Turn renders the device
 * output for the coming 50 ms, then Release lets the thread go. Observer callbacks arrive on the
 * music thread and are logged under mutex_. One condition variable carries every change of
 * parked_, release_, stopping_, ended_ and failure_.
 */
#include "tools/harness/MusicSession.h"

#include "platform/Time.h"
#include "platform/dsound/DSoundBackend.h"
#include "race/audio/SoundOutput.h"

#include <algorithm>

namespace {

// Rendered frames per second, used to turn clock milliseconds into frame counts.
constexpr uint32_t kRenderRate = 44100;

std::string Quoted(const std::string& text) {
    return "\"" + text + "\"";
}

} // namespace

// The manual clock starts before the hooks are installed, so Now counts from startClock.
MusicSession::MusicSession(uint32_t startClock) : start_(startClock) {
    UseManualClock(startClock);
    SetMusicObserver(this);
    MusicHooks hooks;
    hooks.wait = Wait;
    hooks.stopping = Stopping;
    hooks.user = this;
    SetMusicHooks(hooks);
}

MusicSession::~MusicSession() {
    StopMusic();
    SetMusicHooks({});
    SetMusicObserver(nullptr);
}

uint32_t MusicSession::Now() const {
    return timeGetTime() - start_;
}

// Example: a limit of 60000 ms gives "... within 60 s", and 250 ms gives "... within 250 ms".
// notify_all wakes the other side, whose wait then ends on the failure.
template <class Done>
bool MusicSession::WaitFor(std::unique_lock<std::mutex>& lock, const char* what, Done done) {
    // A failure of the other side ends the wait too, and keeps its own reason.
    changed_.wait_for(lock, limit_, [&] { return done() || !failure_.empty(); });
    if (done()) return true;
    if (failure_.empty()) {
        const int64_t ms = limit_.count();
        failure_ = std::string(what) + " within " +
                   (ms % 1000 == 0 ? std::to_string(ms / 1000) + " s" : std::to_string(ms) + " ms");
        changed_.notify_all();
    }
    return false;
}

std::string MusicSession::Failure() const {
    std::lock_guard lock(mutex_);
    return failure_;
}

void MusicSession::SetWaitLimit(std::chrono::milliseconds limit) {
    std::lock_guard lock(mutex_);
    limit_ = limit;
}

// Runs on the music thread. It marks itself parked and wakes Settle, then waits for Release or for
// Stopping. Clearing release_ afterwards is how Turn sees that the release was taken.
void MusicSession::Wait(MusicHookReason reason, void* user) {
    auto* self = static_cast<MusicSession*>(user);
    if (reason == MusicHookReason::TitleRequest && !self->parkAtRequests_) return;
    std::unique_lock lock(self->mutex_);
    if (!self->failure_.empty()) return; // out of step: the thread runs on alone
    self->parked_ = true;
    self->changed_.notify_all();
    self->WaitFor(lock, "the music thread was not let go",
                  [self] { return self->release_ || self->stopping_; });
    self->parked_ = false;
    self->release_ = false;
}

// Stopping also ends a park, so a stopping thread is not held in Wait.
void MusicSession::Stopping(void* user) {
    auto* self = static_cast<MusicSession*>(user);
    self->stopAt_ = self->Now();
    std::lock_guard lock(self->mutex_);
    self->stopping_ = true;
    self->changed_.notify_all();
}

bool MusicSession::Settle() {
    std::unique_lock lock(mutex_);
    // A thread that is not joinable has nothing to wait for.
    if (!MusicThreadHandle.joinable() || !failure_.empty()) return false;
    if (!WaitFor(lock, "the music thread did not reach the end of its turn",
                 [this] { return (parked_ && !release_) || ended_; }))
        return false;
    // True only for a park that has not yet been released. Otherwise the thread ended.
    return parked_ && !release_;
}

void MusicSession::Release() {
    std::lock_guard lock(mutex_);
    // A release is recorded only while the thread is parked.
    if (parked_) release_ = true;
    changed_.notify_all();
}

void MusicSession::ParkAtTitleRequests(bool park) {
    parkAtRequests_ = park;
}

// Frame bounds come from absolute milliseconds, so the pieces add up to the whole. Example: 0 to
// 50 ms gives frames 0 to 2205, which is 4410 stereo samples. Samples are set to silence when
// there is no device or it fails to render.
void MusicSession::RenderUntil(uint32_t ms) {
    if (ms <= renderedMs_) return;
    const uint64_t from = uint64_t(renderedMs_) * kRenderRate / 1000;
    const uint64_t to = uint64_t(ms) * kRenderRate / 1000;
    renderedMs_ = ms;
    const size_t at = rendered.size();
    rendered.resize(at + size_t(to - from) * 2);
    if (!EngineDirectSound ||
        !DSoundHeadlessRender(EngineDirectSound, rendered.data() + at, uint32_t(to - from)))
        std::fill(rendered.begin() + std::ptrdiff_t(at), rendered.end(), int16_t(0));
}

void MusicSession::Turn() {
    // Rendering happens while the thread is parked, so it does not write into the ring at the same
    // time.
    const bool parked = Settle();
    if (!Failure().empty()) {
        // Out of step: the thread may be writing while the device would render; the clock still moves on.
        AdvanceManualClock(kMusicTurnMs);
        return;
    }
    const uint32_t now = Now();
    RenderUntil(now + kMusicTurnMs);
    // A released thread advances the clock with its own Sleep(50). Without a parked thread, the
    // caller advances it.
    if (parked)
        Release();
    else
        AdvanceManualClock(kMusicTurnMs);
    // Wait for the thread to take the release, so that Settle sees its next park.
    std::unique_lock lock(mutex_);
    // Wait clears release_ once it resumes, and an ended thread never will.
    WaitFor(lock, "the music thread did not take its release", [this] { return !release_ || ended_; });
}

// The final Settle leaves a running thread parked at the end of its turn.
void MusicSession::RunFor(uint32_t ms) {
    const uint32_t end = Now() + ms;
    while (Now() < end)
        Turn();
    Settle();
}

void MusicSession::Add(const std::string& line) {
    std::lock_guard lock(mutex_);
    lines.push_back(line);
}

void MusicSession::ThreadStarted() {
    Add("start " + std::to_string(Now()));
}

void MusicSession::ThreadEnded() {
    std::lock_guard lock(mutex_);
    ended_ = true;
    changed_.notify_all();
}

void MusicSession::TitleOpened(const std::string& path, int32_t index, int32_t forcedRow, int32_t rate,
                               int32_t channels) {
    std::string line = "open " + std::to_string(Now()) + " " + Quoted(path);
    // A nonzero forcedRow is logged instead of the index.
    line += forcedRow ? " forced " + std::to_string(forcedRow) : " index " + std::to_string(index);
    line += " source " + std::to_string(rate) + " " + std::to_string(channels);
    Add(line);
    std::lock_guard lock(mutex_);
    ++titles;
    opened.push_back(path);
}

void MusicSession::TitleFailed(const std::string& path, int32_t count) {
    Add("fail " + std::to_string(Now()) + " " + Quoted(path) + " count " + std::to_string(count));
    std::lock_guard lock(mutex_);
    ++failures;
}

void MusicSession::TitleEnded(const std::string& path, int64_t n) {
    Add("end " + std::to_string(Now()) + " " + Quoted(path) + " frames " + std::to_string(n));
    std::lock_guard lock(mutex_);
    ended.emplace_back(path, n);
}

void MusicSession::VolumeApplied(int32_t hundredthsDb) {
    Add("volume " + std::to_string(Now()) + " " + std::to_string(hundredthsDb));
    std::lock_guard lock(mutex_);
    volumes.push_back(hundredthsDb);
}

void MusicSession::GaveUp(int32_t count) {
    Add("giveup " + std::to_string(Now()) + " count " + std::to_string(count));
}

// The flags are cleared so that a later thread starts from a fresh state. The stop time comes from
// Stopping.
void MusicSession::ThreadJoined() {
    Add("stop " + std::to_string(stopAt_));
    std::lock_guard lock(mutex_);
    stopping_ = false;
    ended_ = false;
    parked_ = false;
    release_ = false;
}

// The counters are updated in their own scope because Add takes mutex_ as well.
void MusicSession::RingWrite(int32_t n, int32_t writeCursor, int32_t playCursor) {
    {
        std::lock_guard lock(mutex_);
        frames += n;
        // The first write plays after the ring's content ahead of the play cursor. Example: with
        // write 100, play 900 and a ring of N frames, that is N-800 frames past the frames
        // rendered so far.
        if (firstWriteFrame < 0)
            firstWriteFrame = int64_t(rendered.size() / 2) +
                              (writeCursor - playCursor + kMusicBufferFrames) % kMusicBufferFrames;
    }
    if (keepWrites)
        Add("write " + std::to_string(Now()) + " frames " + std::to_string(n) + " at " +
            std::to_string(writeCursor) + " play " + std::to_string(playCursor));
}
