#pragma once
// The race frame's state the race loading starts afresh, as the per-frame driver keeps it: the platform
// time of the last frame, the last frame interval (ms) and the seconds the race ran outside the pause menu.
#include <cstdint>

extern uint32_t LastTick;
extern uint32_t LastInterval;
extern float UnpausedClock;

// The race frame's state at the end of a race load: not paused, no free camera, the frame clock from now
// (20 ms as the last interval) and both race clocks at 0.
void ResetRaceFrameState();
