/*
 * Defines the race frame's counters, timers, clocks, arrow object, dummy texture and display car
 * record at their start values.
 */
#include "race/RaceFrame.h"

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
