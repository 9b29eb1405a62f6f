#pragma once
// The race frame's clock as the race set-up starts it: the platform time of the last frame, the last
// frame interval (ms), and the seconds the race ran outside the pause menu.
#include <cstdint>

extern uint32_t LastTick;
extern uint32_t LastInterval;
extern float UnpausedClock;
