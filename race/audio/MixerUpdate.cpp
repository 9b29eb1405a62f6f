// The voice update: turns a voice's volume, pan, pitch, layer and 3-D position into target gains, delays,
// step and layer for the next mix stretch.
#include "race/audio/Mixer.h"
#include "race/audio/SoundOutput.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kSoundSpeed = 344.0f;
constexpr float kMaxDelay = 903168000.0f;

// Float to fixed point without undefined behaviour for values out of range.
int32_t ToFixed(float value) {
    if (!(value == value)) return 0;
    if (value >= 2147483520.0f) return INT32_MAX;
    if (value <= -2147483648.0f) return INT32_MIN;
    return int32_t(value);
}

int32_t Saturate(int64_t value) {
    return int32_t(std::clamp<int64_t>(value, INT32_MIN, INT32_MAX));
}

// Triangular direction window around one speaker: 1 at the speaker, 0 half a turn away.
float Tri(float x) {
    float w = x > 1.0f ? x - 2.0f : x;
    if (w < -1.0f) w += 2.0f;
    return std::clamp(1.0f - std::fabs(w), 0.0f, 1.0f);
}

float Distance(const MixerVoice& v, float x, float y, float z) {
    const float dx = v.x - x, dy = v.y - y, dz = v.z - z;
    return std::sqrt(dx * dx + dy * dy + dz * dz);
}

// Jumps a new voice (mark 2) to its targets; clears the mark.
void FinishUpdate(MixerVoice& v) {
    if (v.changed == 2) {
        v.currentStep = v.targetStep;
        v.currentLayer = v.targetLayer;
        for (int c = 0; c < 4; ++c) {
            v.currentGain[c] = v.targetGain[c];
            v.currentDelay[c] = v.targetDelay[c];
        }
    }
    v.changed = 0;
}

void Silence(MixerVoice& v) {
    v.inaudible = 1;
    if (!v.loop) {
        v.active = 0;
        v.data.reset();
    }
}

void Update2D(MixerVoice& v) {
    v.targetStep = ToFixed(v.pitch * 4096.0f);
    const float g = std::min(v.volume, 1.0f) * 4096.0f;
    const float left = std::min(1.0f - v.panX, 1.0f), right = std::min(1.0f + v.panX, 1.0f);
    float front = 1.0f, rear = 1.0f;
    if (SoundSurround) {
        front = std::min(1.0f + v.panY, 1.0f);
        rear = std::min(1.0f - v.panY, 1.0f);
    }
    v.targetGain[0] = ToFixed(g * left * front);
    v.targetGain[1] = ToFixed(g * right * front);
    v.targetGain[2] = ToFixed(g * left * rear);
    v.targetGain[3] = ToFixed(g * right * rear);
    if (g < 0.003f) {
        Silence(v);
        return;
    }
    if (v.inaudible) v.changed = 1;
    v.inaudible = 0;
    FinishUpdate(v);
}

void Update3D(MixerVoice& v) {
    const Listener& l = Listeners[v.group < uint32_t(kListeners) ? v.group : 0];
    const float* f = l.frame;
    float vx = v.x - l.position[0], vy = v.y - l.position[1], vz = v.z - l.position[2];
    const float d = std::sqrt(vx * vx + vy * vy + vz * vz);
    if (d > 0.001f) {
        vx /= d;
        vy /= d;
        vz /= d;
    }
    // Row-major frame: column c is (f[c], f[3 + c], f[6 + c]).
    float right = vx * f[0] + vy * f[3] + vz * f[6];
    const float up = vx * f[1] + vy * f[4] + vz * f[7];
    float forward = vx * f[2] + vy * f[5] + vz * f[8];

    float g = v.range / (d + v.range);
    g = std::min(std::max(g * g, 0.0f) * v.volume, 1.0f);
    if (!(g >= 0.003f)) {
        Silence(v);
        return;
    }
    if (v.inaudible) v.changed = 2; // jumps back in
    v.inaudible = 0;
    const float gain = g * 4096.0f;

    // Direction weight: 1 in the listener's horizontal plane, falling to 0 straight above or below.
    float e = 0.0f;
    const float h = std::sqrt(forward * forward + right * right);
    if (h > 0.01f) {
        right /= h;
        forward /= h;
        e = std::acos(std::min(std::fabs(up), 1.0f)) / (kPi * 0.5f);
        e = std::clamp(e, 0.0f, 1.0f);
    }
    float a = std::acos(std::clamp(forward, -1.0f, 1.0f)) / kPi;
    if (right < 0.0f) a = 2.0f - a;

    const float k = float(v.baseRate) * v.pitch * 4096.0f / kSoundSpeed;
    const float hx = 0.5f * f[0], hy = 0.5f * f[3], hz = 0.5f * f[6]; // half the right axis
    const float qx = 0.5f * f[2], qy = 0.5f * f[5], qz = 0.5f * f[8]; // half the forward axis
    const float* p = l.position;

    auto channelGain = [&](float window) {
        return ToFixed(std::sqrt(window * e + (1.0f - e) * 0.33f) * gain);
    };
    auto delayFor = [&](float distance) { return ToFixed(std::min(distance * k, kMaxDelay)); };

    const int channels = SoundSurround ? 4 : 2;
    float distance[4];
    if (channels == 2) {
        v.targetGain[0] = channelGain(Tri(1.5f - a));
        v.targetGain[1] = channelGain(Tri(0.5f - a));
        distance[0] = Distance(v, p[0] - hx, p[1] - hy, p[2] - hz);
        distance[1] = Distance(v, p[0] + hx, p[1] + hy, p[2] + hz);
    } else {
        v.targetGain[0] = channelGain(Tri(1.75f - a));
        v.targetGain[1] = channelGain(Tri(0.25f - a));
        v.targetGain[2] = channelGain(Tri(1.25f - a));
        v.targetGain[3] = channelGain(Tri(0.75f - a));
        distance[0] = Distance(v, p[0] - hx + qx, p[1] - hy + qy, p[2] - hz + qz);
        distance[1] = Distance(v, p[0] + hx + qx, p[1] + hy + qy, p[2] + hz + qz);
        distance[2] = Distance(v, p[0] - hx - qx, p[1] - hy - qy, p[2] - hz - qz);
        distance[3] = Distance(v, p[0] + hx - qx, p[1] + hy - qy, p[2] + hz - qz);
    }
    // Re-base for a changed K: the old distances at the new K against the current delays. Moving the
    // position and the delays by the same amount keeps every ear's read position where it was.
    const int shiftBits = channels == 2 ? 1 : 2;
    int64_t shift = 0;
    for (int c = 0; c < channels; ++c) {
        v.targetDelay[c] = delayFor(distance[c]);
        shift += (int64_t(delayFor(v.earDistance[c])) - v.currentDelay[c]) >> shiftBits;
    }
    for (int c = 0; c < channels; ++c) {
        v.currentDelay[c] = Saturate(v.currentDelay[c] + shift);
        v.earDistance[c] = distance[c];
    }
    v.position += shift;

    v.targetStep = ToFixed(v.pitch * 4096.0f);
    FinishUpdate(v);
}

} // namespace

void UpdateVoice(MixerVoice& v) {
    if (v.kind == VOICE_3D || v.kind == VOICE_COMPLEX_3D)
        Update3D(v);
    else
        Update2D(v);
}
