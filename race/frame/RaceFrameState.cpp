#include "race/frame/RaceFrame.h"
#include "platform/Time.h"
#include "race/frame/RaceState.h"
#include "race/frame/RaceViews.h"

float FrameTime = 0.0f;
uint32_t LastTick = 0;
uint32_t LastInterval = 20;
int32_t FramesSinceLoad = 0;
float PortCheckDelay = 0.0f;
float CycleTimer = 0.0f;
float RotorPhase = 0.0f;
float UnpausedClock = 0.0f;
int32_t ArrowObject = -1;
IDirect3DTexture8* MultiDummyTexture = nullptr;
CarRecord HudCarState;

void ResetRaceFrameState() {
    Paused = 0;
    PauseIdle = 0.0f;
    FreeCamera = 0;
    FreeCameraTarget[0] = FreeCameraTarget[1] = FreeCameraTarget[2] = 0.0f;
    FreeCameraDistance = 0.0f;
    HudCarState = CarRecord{};
    LastTick = timeGetTime();
    LastInterval = 20;
    SceneClock = 0.0f;
    UnpausedClock = 0.0f;
}
