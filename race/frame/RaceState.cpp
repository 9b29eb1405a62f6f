/*
 * Defines the race's shared state: the set-up record, the car records and counts, view and display
 * settings, and the loading byte plus the hand-over flags that pass a load's outcome between the
 * loading thread and the frame.
 */
#include "race/frame/RaceState.h"

RaceSetupRecord RaceSetup;
HandOverFlag<int32_t> GameMode{0};
HandOverFlag<int32_t> EngineState{0};
int32_t CameraCar = 0;
RelaxedAtomic<uint8_t> TestCentre{0};
uint8_t RadarDisplay = 0;
uint8_t IdealLineDisplay = 0;
int32_t IdealLineMarkerObject = -1;
uint8_t SharedScreenReduction = 0;
int32_t ViewCount = 1;
float SceneClock = 0.0f;
float EffectVolumeFactor = 1.0f;
CarRecord Cars[kMaxCars];
int32_t CarCount = 0;
int32_t PlayerCar = 0;
const uint8_t DriverTable[12] = {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0};
float ReplayRecordClock = 0.0f;
FrameStatistics FrameStats;
// 0 when no load holds the loading byte; a load sets it to 1 and clears it when it finishes.
std::atomic<uint8_t> Loading{0};
HandOverFlag<uint8_t> LoadFailed{0};
HandOverFlag<uint8_t> LoadDone{0};
HandOverFlag<uint8_t> QuitSent{0};
HandOverFlag<uint8_t> Paused{0};
HandOverFlag<uint8_t> LoadEngineAllowed{1};
uint8_t CameraCycling = 0;
float PauseIdle = 0.0f;
