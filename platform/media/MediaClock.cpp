/*
 * Keeps a playback time in milliseconds that never runs backwards: Start and Pause freeze and
 * resume it, and NowMs extends the last audio position, or the value at the last Start, by elapsed
 * timeGetTime.
 */
#include "platform/media/MediaClock.h"
#include "platform/Time.h"

#include <algorithm>

void MediaClock::Start() {
    if (running_) return;
    running_ = true;
    startedAt_ = timeGetTime();
    baseMs_ = last_;
    audioSeenAt_ = startedAt_;
    audioBaseMs_ = last_;
    if (audio_) audioFrames_ = audio_->PlayedFrames();
}

void MediaClock::Pause() {
    if (!running_) return;
    last_ = NowMs();
    running_ = false;
}

int64_t MediaClock::NowMs() {
    if (!running_) return last_;
    const uint32_t now = timeGetTime();
    int64_t value;
    if (audio_) {
        const uint64_t frames = audio_->PlayedFrames();
        if (frames != audioFrames_) {
            audioFrames_ = frames;
            audioSeenAt_ = now;
            audioBaseMs_ = int64_t(frames * 1000 / kRendererRate);
        }
        // The uint32_t difference stays right when the 32-bit platform clock wraps.
        value = audioBaseMs_ + int64_t(uint32_t(now - audioSeenAt_));
    } else {
        value = baseMs_ + int64_t(uint32_t(now - startedAt_));
    }
    last_ = std::max(last_, value);
    return last_;
}
