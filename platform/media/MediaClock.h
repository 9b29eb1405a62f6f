#pragma once
// The media clock of one playback, in milliseconds from its start. It runs from Start to Pause. With an
// audio renderer playing the file's sound it follows the renderer's play position, carried on by the
// platform clock between the position's steps (and while the device does not move it); otherwise it is the
// platform clock (timeGetTime, manual in tests).
#include "platform/media/AudioRenderer.h"

#include <cstdint>

class MediaClock {
public:
    explicit MediaClock(AudioRenderer* audio = nullptr) : audio_(audio) {}
    void Start();
    void Pause();
    bool Running() const { return running_; }
    int64_t NowMs();

private:
    AudioRenderer* audio_;
    bool running_ = false;
    int64_t baseMs_ = 0;     // clock value at the last Start
    uint32_t startedAt_ = 0; // platform time of the last Start
    uint64_t audioFrames_ = 0;
    uint32_t audioSeenAt_ = 0; // platform time the audio position last moved
    int64_t audioBaseMs_ = 0;  // clock value when it moved
    int64_t last_ = 0;
};
