/*
 * Keeps each buffer's position as 32.32 fixed-point frames and moves it one of two ways. In clock
 * mode, Project extrapolates from the stored position and anchor time at the buffer's rate, Settle
 * folds that into the stored position, and CurrentFrame reads it without moving the anchor. In
 * pull mode, positions move only as Render mixes, resampling each playing buffer by linear
 * interpolation into clamped stereo floats, while WriteLead keeps the write cursor the output
 * latency ahead.
 */
#include "platform/dsound/DSoundDevice.h"

#include "platform/Time.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr uint64_t kOne = uint64_t{1} << 32;

// 8-bit samples are unsigned and offset by 128; 16-bit samples are little-endian signed; both are
// scaled into [-1, 1).
float SampleAt(const DSoundBufferState& b, uint32_t frame, int channel) {
    const uint8_t* p = b.data.data() + size_t(frame) * b.blockAlign;
    if (b.bits == 8) return (int(p[channel]) - 128) * (1.0f / 128.0f);
    const uint8_t* s = p + channel * 2;
    return int16_t(uint16_t(s[0] | (s[1] << 8))) * (1.0f / 32768.0f);
}

} // namespace

uint32_t DSoundClockMs() {
    return timeGetTime();
}

float DSoundVolumeGain(LONG volume) {
    if (volume <= DSBVOLUME_MIN) return 0.0f;
    // A volume of -2000 gives 10^-1, an amplitude of 0.1; the minimum gives exactly 0.
    return std::pow(10.0f, float(volume) / 2000.0f);
}

// Pan only attenuates the opposite side: pan 2000 leaves the right gain at 1 and the left at 0.1.
void DSoundPanGains(LONG pan, float* left, float* right) {
    *left = pan > 0 ? DSoundVolumeGain(-pan) : 1.0f;
    *right = pan < 0 ? DSoundVolumeGain(pan) : 1.0f;
}

DSoundDevice::DSoundDevice(bool pullMode, DWORD outputRate, uint32_t latencyFrames)
    : pullMode_(pullMode), outputRate_(outputRate), latencyFrames_(latencyFrames) {}

void DSoundDevice::Attach(DSoundBufferState* buffer) {
    buffers_.push_back(buffer);
}

void DSoundDevice::Detach(DSoundBufferState* buffer) {
    buffers_.erase(std::remove(buffers_.begin(), buffers_.end(), buffer), buffers_.end());
}

// Returns true only when a one-shot buffer has reached its end; then, as in pull mode or when
// stopped, the stored position is returned unchanged.
bool DSoundDevice::Project(const DSoundBufferState& b, uint32_t now, uint64_t* position) const {
    *position = b.position;
    if (pullMode_ || !b.playing) return false;
    const uint32_t elapsed = now - b.anchorMs;            // wraps correctly in unsigned arithmetic
    // For example, 250 ms at 44100 Hz gives scaled 11025000, which is 11025 whole frames with no
    // fraction.
    const uint64_t scaled = uint64_t(elapsed) * b.Rate(); // frames x 1000
    const uint64_t ringFrames = b.frames;
    const uint64_t current = b.position >> 32;
    uint64_t whole = scaled / 1000;
    // The leftover milliseconds become a 32-bit fraction added to the stored fraction; any carry
    // moves into whole.
    uint64_t fraction = (b.position & (kOne - 1)) + ((scaled % 1000) << 32) / 1000;
    whole += fraction >> 32;
    fraction &= kOne - 1;
    if (!b.looping && whole >= ringFrames - current) return true;
    *position = (((current + whole) % ringFrames) << 32) | fraction;
    return false;
}

void DSoundDevice::Settle(DSoundBufferState& b) {
    const uint32_t now = DSoundClockMs();
    uint64_t position;
    if (Project(b, now, &position)) {
        b.playing = false;
        position = 0;
    }
    b.position = position;
    b.anchorMs = now;
}

uint32_t DSoundDevice::CurrentFrame(DSoundBufferState& b) {
    uint64_t position;
    if (Project(b, DSoundClockMs(), &position)) {
        Settle(b);
        return 0;
    }
    return uint32_t(position >> 32);
}

// The lead converts the device latency into buffer frames; 1024 output frames at 48000 Hz with a
// 24000 Hz buffer give 512. It is kept below the ring length.
uint32_t DSoundDevice::WriteLead(const DSoundBufferState& b) const {
    if (!pullMode_ || !b.playing || outputRate_ == 0) return 0;
    const uint64_t lead = uint64_t(latencyFrames_) * b.Rate() / outputRate_;
    return uint32_t(std::min<uint64_t>(lead, b.frames ? b.frames - 1 : 0));
}

void DSoundDevice::Render(float* out, uint32_t frames) {
    std::fill(out, out + size_t(frames) * 2, 0.0f);
    for (DSoundBufferState* bp : buffers_) {
        DSoundBufferState& b = *bp;
        if (!b.playing || b.frames == 0) continue;
        const float gain = DSoundVolumeGain(b.volume);
        float panLeft, panRight;
        DSoundPanGains(b.pan, &panLeft, &panRight);
        const float left = gain * panLeft, right = gain * panRight;
        // A 24000 Hz buffer on a 48000 Hz output steps half a frame per output frame.
        const uint64_t step = (uint64_t(b.Rate()) << 32) / outputRate_;
        const uint64_t end = uint64_t(b.frames) << 32;
        for (uint32_t i = 0; i < frames; ++i) {
            const uint32_t frame = uint32_t(b.position >> 32);
            uint32_t next = frame + 1;
            // The last frame interpolates toward frame 0 when looping, and toward itself
            // otherwise.
            if (next >= b.frames) next = b.looping ? 0 : frame;
            const float t = float(b.position & (kOne - 1)) * (1.0f / 4294967296.0f);
            float l = 0, r = 0;
            for (int c = 0; c < b.channels; ++c) {
                const float a = SampleAt(b, frame, c);
                const float s = a + (SampleAt(b, next, c) - a) * t;
                // Mono feeds both sides; otherwise even-numbered channels sum into left and odd
                // ones into right, unscaled, and the final clamp bounds the sum.
                if (b.channels == 1) {
                    l += s;
                    r += s;
                } else if (c % 2 == 0) {
                    l += s;
                } else {
                    r += s;
                }
            }
            out[2 * i] += l * left;
            out[2 * i + 1] += r * right;
            b.position += step;
            // A loop handles steps longer than the whole ring.
            while (b.position >= end && b.playing) {
                if (b.looping) {
                    b.position -= end;
                } else {
                    b.playing = false;
                    b.position = 0;
                }
            }
            if (!b.playing) break;
        }
    }
    // Clamping runs after every buffer is summed, so overlapping loud buffers saturate rather than
    // wrap.
    for (size_t i = 0; i < size_t(frames) * 2; ++i)
        out[i] = std::clamp(out[i], -1.0f, 1.0f);
}
