// The frame state the race loading fills and starts afresh, and the objects it loads for the frame.
#include "race/RaceFrameClock.h"
#include "platform/Time.h"
#include "race/RaceLifeCycle.h"
#include "race/RaceViews.h"

uint32_t LastTick = 0;
uint32_t LastInterval = 20;
float UnpausedClock = 0.0f;
int32_t ArrowObject = -1;
IDirect3DTexture8* MultiDummyTexture = nullptr;

void ResetRaceFrameState() {
    Paused = 0;
    PauseIdle = 0.0f;
    FreeCamera = 0;
    FreeCameraTarget[0] = FreeCameraTarget[1] = FreeCameraTarget[2] = 0.0f;
    FreeCameraDistance = 0.0f;
    LastTick = timeGetTime();
    LastInterval = 20;
    SceneClock = 0.0f;
    UnpausedClock = 0.0f;
}
