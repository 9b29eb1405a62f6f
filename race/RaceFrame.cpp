/*
 * Holds the frame time, the loaded flag and an empty per-frame driver.
 */
#include "race/RaceFrame.h"

float FrameTime = 0.0f;
uint8_t RaceLoadedFlag = 0;

void RunEngineFrame() {}
