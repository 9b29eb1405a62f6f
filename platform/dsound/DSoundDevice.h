#pragma once
// The state shared by one device object and its buffers: every buffer's ring and play state behind one
// mutex, the cursor rules of both backends and the software mix that feeds the sound card.
#include "platform/dsound/DSound.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

struct DSoundBufferState {
    // Format (validated at creation).
    DWORD flags = 0;
    WORD channels = 0;
    WORD bits = 0;
    WORD blockAlign = 0;
    DWORD formatRate = 0;
    WAVEFORMATEXTENSIBLE format{};
    DWORD formatSize = 0; // bytes of `format` that are valid (18 or 40)

    std::vector<uint8_t> data;
    uint32_t frames = 0; // whole frames in the ring

    LONG volume = 0;
    LONG pan = 0;
    DWORD frequency = 0; // 0: the format's rate

    bool playing = false;
    bool looping = false;
    // Play position in frames with a 32-bit fraction.
    uint64_t position = 0;
    // Clock mode: `position` is where the buffer stood at this clock value.
    uint32_t anchorMs = 0;

    // The single open Lock: a staging copy handed to the caller and copied back at Unlock.
    bool locked = false;
    DWORD lockOffset = 0;
    DWORD lockBytes1 = 0;
    DWORD lockBytes2 = 0;
    std::vector<uint8_t> staging;

    DWORD Rate() const { return frequency ? frequency : formatRate; }
};

class DSoundDevice {
public:
    // pullMode: cursors move only when Render consumes frames (SDL callback, headless manual render);
    // otherwise they follow the clock.
    DSoundDevice(bool pullMode, DWORD outputRate, uint32_t latencyFrames);

    std::mutex mutex;

    // Every function below expects `mutex` to be held.
    void Attach(DSoundBufferState* buffer);
    void Detach(DSoundBufferState* buffer);
    // Brings the buffer's stored position up to the present (clock mode) and restarts its clock anchor;
    // ends a one-shot buffer at its end. Called before any change of play state or rate.
    void Settle(DSoundBufferState& buffer);
    // The play position in whole frames now, without moving the anchor (so no rounding builds up).
    uint32_t CurrentFrame(DSoundBufferState& buffer);
    // Write-cursor lead in buffer frames.
    uint32_t WriteLead(const DSoundBufferState& buffer) const;
    // Mixes all playing buffers into `frames` interleaved stereo float frames and advances them.
    void Render(float* out, uint32_t frames);

    bool PullMode() const { return pullMode_; }
    DWORD OutputRate() const { return outputRate_; }

private:
    bool Project(const DSoundBufferState& buffer, uint32_t now, uint64_t* position) const;

    bool pullMode_;
    DWORD outputRate_;
    uint32_t latencyFrames_;
    std::vector<DSoundBufferState*> buffers_;
};

// Milliseconds of the clock the headless cursors follow: the platform clock (timeGetTime).
uint32_t DSoundClockMs();

// Linear gains of a volume in hundredths of a decibel and of a pan (left, right).
float DSoundVolumeGain(LONG volume);
void DSoundPanGains(LONG pan, float* left, float* right);

// Creates a buffer on a device (validating the description); the result holds one reference.
HRESULT DSoundCreateBuffer(const std::shared_ptr<DSoundDevice>& device, const DSBUFFERDESC* desc,
                           IDirectSoundBuffer** out);
