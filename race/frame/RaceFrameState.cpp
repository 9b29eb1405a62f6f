/*
 * Puts the race frame's pause, free camera, HUD car copy and clocks back to their start values
 * when a race load ends.
 */
#include "race/frame/RaceFrame.h"
#include "platform/Time.h"
#include "race/state/RaceState.h"
#include "race/frame/RaceViews.h"

void ResetRaceFrameState() {
    Paused = 0;
    PauseIdle = 0.0f;
    FreeCamera = 0;
    FreeCameraTarget[0] = FreeCameraTarget[1] = FreeCameraTarget[2] = 0.0f;
    FreeCameraDistance = 0.0f;
    HudCarState = CarRecord{};
    LastTick = timeGetTime();
    // The first UpdateFrameTime averages this with the real interval, so 20 and 20 ms give a frame
    // time of 0.02 s.
    LastInterval = 20;
    SceneClock = 0.0f;
    UnpausedClock = 0.0f;
}
