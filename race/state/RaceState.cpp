/*
 * Defines the shared race state and its start values. Most flags start cleared; LoadEngineAllowed
 * starts at 1 so the first "LoadEngine" is accepted before any tear-down has set it again.
 */
#include "race/state/RaceState.h"

// Per session.
std::atomic<uint8_t> Loading{0};
HandOverFlag<uint8_t> LoadEngineAllowed{1};
uint8_t RadarDisplay = 0;
uint8_t IdealLineDisplay = 0;
float EffectVolumeFactor = 1.0f;
int32_t SavedReplayCounter = 1;

// Per race.
RaceSetupRecord RaceSetup;
HandOverFlag<int32_t> GameMode{0};
HandOverFlag<int32_t> EngineState{0};
uint8_t ReplayMode = 0;
RelaxedAtomic<uint8_t> TestCentre{0};
HandOverFlag<uint8_t> LoadFailed{0};
HandOverFlag<uint8_t> LoadDone{0};
HandOverFlag<uint8_t> QuitSent{0};
HandOverFlag<uint8_t> Paused{0};
int32_t ViewCount = 1;
uint8_t SharedScreenReduction = 0;
int32_t CameraCar = 0;
// -1 makes the first camera update count as a change of mode.
int32_t PreviousCameraMode = -1;
uint8_t CameraCycling = 0;
float PauseIdle = 0.0f;
float CycleTimer = 0.0f;
uint8_t FreeCamera = 0;
float FreeCameraTarget[3] = {};
float FreeCameraDistance = 0.0f;
int32_t IdealLineMarkerObject = -1;
int32_t ArrowObject = -1;
IDirect3DTexture8* MultiDummyTexture = nullptr;
float SceneClock = 0.0f;
float UnpausedClock = 0.0f;
float ReplayRecordClock = 0.0f;
float RotorPhase = 0.0f;
int32_t FramesSinceLoad = 0;
float PortCheckDelay = 0.0f;
CarRecord Cars[kMaxCars];
int32_t CarCount = 0;
int32_t PlayerCar = 0;
// Figures 1, 3, 5, 7 and 9 take the second column set's seat point; 0, 10 and 11 do not.
const uint8_t DriverTable[12] = {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 0};

// Per frame.
float FrameTime = 0.0f;
uint32_t LastTick = 0;
uint32_t LastInterval = 20;
CarRecord HudCarState;
FrameStatistics FrameStats;
