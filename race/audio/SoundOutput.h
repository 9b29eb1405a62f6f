#pragma once
// Sound output: the DirectSound object and the one looping output buffer the mixer writes into, its set-up
// with fallbacks, its restart after a load, muting, and the linear-volume to hundredths-of-a-decibel rule.
#include "platform/dsound/DSound.h"

#include <cstdint>
#include <vector>

constexpr int32_t kSoundBlockFrames = 4096; // frames in the output buffer
constexpr int32_t kSoundMinRate = 22050;

// The engine's DirectSound object (null without sound); the music thread and the front end's sound table
// create their own buffers on it.
extern IDirectSound8* EngineDirectSound;
extern IDirectSoundBuffer8* SoundOutputBuffer;
extern uint8_t SoundOn;         // 1 only after a successful set-up
extern int32_t SoundOutputRate; // Hz; lowered to 22050 by the mixer's fallback
extern int32_t SoundSetupRate;  // the rate chosen at set-up, restored by RestartSoundOutput
extern uint8_t SoundSurround;   // four-channel mix
extern uint8_t SoundQuadroOut;  // four output channels (only with SoundSurround)
extern int32_t SoundOutputChannels;
// The mixer's accumulators: two per frame, four with SoundSurround (64-bit, so no mix can overflow).
extern std::vector<int64_t> MixBuffer;
extern int32_t LastWritePos; // frames; -1 = none yet

bool InitDirectSound();
void ReleaseDirectSound();
bool RestartSoundOutput();
void SetSoundOutputMute(bool mute);
int32_t VolumeToDecibels(float volume);

// Stops the output buffer, fills it with silence and plays it looping again at `rate` Hz.
void RestartOutputBufferAt(int32_t rate);
