#include "race/RaceFrameClock.h"

uint32_t LastTick = 0;
uint32_t LastInterval = 20;
float UnpausedClock = 0.0f;
