#pragma once
// The software mixer: 256 sample slots, 32 voices and five listeners, mixed in 12-bit fixed point into the
// output buffer of SoundOutput.h once per race frame. Main thread only (samples are also loaded by the
// race loading thread while no race frame runs).
#include <cstdint>
#include <memory>
#include <vector>

constexpr int32_t kMixerVoices = 32;
constexpr int32_t kSampleSlots = 256;
constexpr int32_t kListeners = 5; // 0 main, 1..4 split-screen views
constexpr int32_t kSampleBaseRate = 22050;

// Voice kinds.
enum : uint32_t {
    VOICE_RAW = 0,        // 16-bit, nearest sample, full level
    VOICE_2D = 1,         // 16-bit, gains from volume and pan, interpolated
    VOICE_3D = 2,         // 16-bit, gains and per-ear delays from the 3-D update
    VOICE_BYTES = 3,      // the sample's bytes as 8-bit unsigned samples, full level, always one-shot
    VOICE_COMPLEX_2D = 4, // complex sound (four layers), 2-D
    VOICE_COMPLEX_3D = 5, // complex sound, 3-D
};

struct SampleSlot {
    // 16-bit samples (plus the guard sample), or records of four layers (plus one spare record). Shared
    // with the voices that play it, so a reloaded slot never pulls the data from under a playing voice.
    std::shared_ptr<const std::vector<int16_t>> data;
    uint32_t length = 0; // samples, or records for a complex sound
    uint32_t baseRate = 0;
};

struct MixerVoice {
    uint32_t active;
    uint32_t inaudible;
    uint32_t changed; // 0 nothing, 1 update and ramp, 2 update and jump
    uint32_t kind;
    uint32_t loop;
    std::shared_ptr<const std::vector<int16_t>> data;
    uint32_t length;
    uint32_t baseRate;
    int64_t position; // samples (records) x 4096; 64-bit so long samples cannot overflow
    int32_t targetStep, currentStep;
    int32_t targetLayer, currentLayer;
    int32_t targetGain[4], currentGain[4];   // front-left, front-right, rear-left, rear-right, x 4096
    int32_t targetDelay[4], currentDelay[4]; // read offsets behind the position, 1/4096 samples
    float x, y, z;
    float volume;
    float pitch; // source samples per output frame
    float panX, panY;
    float range;
    float earDistance[4]; // kept from the previous 3-D update
    uint32_t group;
};

struct Listener {
    float position[3];
    float frame[9]; // row-major; columns: right, up, forward
};

extern SampleSlot Samples[kSampleSlots];
extern int32_t SampleCount;
extern MixerVoice Voices[kMixerVoices];
extern Listener Listeners[kListeners];
extern uint8_t MixerCutFlag;
extern int32_t ActiveVoiceCount;
extern int32_t MixerLateness;
extern uint32_t MixerLastCallTime;
extern uint8_t MixerHasLastCall;

// Clears the listeners (position 0, identity frame), all voices and all sample slots; cut flag 0.
void ResetMixerState();

int32_t LoadSample(const char* name, int32_t type);
bool ReloadSample(const char* name, int32_t type, int32_t slot);
void ReleaseSamples();

int32_t PlayVoice(int32_t slot, uint32_t loop, uint32_t kind);
void StopVoice(int32_t voice);
void SetVoiceVolume(int32_t voice, float value);
void SetVoiceFrequency(int32_t voice, float factor);
void SetVoiceRange(int32_t voice, float value);
void SetVoiceParam(int32_t voice, float value);
void SetVoiceKind(int32_t voice, uint32_t kind);
void SetVoiceGroup(int32_t voice, uint32_t group);
void SetVoiceStereoPan(int32_t voice, int32_t side);
void SetVoiceSpeakerPan(int32_t voice, int32_t speaker);
void SetVoicePosition3D(int32_t voice, float x, float y, float z);
void SetListener(float x, float y, float z, const float frame[9]);
void SetSplitListener(int32_t n, float x, float y, float z, const float frame[9]);

// One mixer step: rate fallback, voice updates, and the mix of what was played since the last call.
void MixSound();

// Internal steps, shared by the mixer's files.
void UpdateVoice(MixerVoice& voice);
void MixStretch(int32_t frames, int32_t channels);
