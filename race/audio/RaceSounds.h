#pragma once
// The race's sounds per frame: each car's engine, driving and load noises and tyre squeal placed and made
// as loud as the car's motion says, the listeners put on the views, then one mixer step.
#include "race/state/CarRecord.h"

#include <cstdint>

// The voices a car plays (-1 none). The race loader starts them; only the player's car has the driving
// and load noises.
struct CarSoundVoices {
    int32_t Engine = -1;
    uint8_t EngineComplex = 0; // the engine plays a complex sound (a blend of four layers)
    int32_t Drive = -1;
    int32_t Load = -1;
    int32_t Skid = -1;
};
extern CarSoundVoices CarSounds[kMaxCars];
// The sample slot of the tyre squeal, -1 none (no squeal in weather mode 3).
extern int32_t SkidSample;
constexpr const char* kSkidSoundFile = "Sounds\\skid_small.wav";

// Forgets every voice and the squeal slot (the samples themselves are released with the mixer's).
void ForgetRaceSounds();
// Tells the mixer the listener jumped, so it cuts instead of sweeping the sounds across.
void ListenerJumped();

// Updates every car's voices, the listeners and mixes; only while sound is on.
void UpdateRaceSounds();
// The complex engine sound's blend of its four layers at an engine speed (rpm): 0 at 800, 1 at 1500, 2 at
// 4000, 3 from 6000.
float EngineBlend(float rpm);
// The squeal sum of a car: a quarter of each wheel's slide on a surface that takes marks, at most 1.
float SquealSum(const CarRecord& car);

// Stops every car's squeal and empties its sample slot; reloads the squeal into its slot.
void ReleaseSkidSound();
void ReloadSkidSound();
