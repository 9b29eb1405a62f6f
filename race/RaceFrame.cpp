#include "race/RaceFrame.h"
#include "race/Rumble.h"

float FrameTime = 0.0f;
uint8_t RaceLoadedFlag = 0;

void RunEngineFrame() {
    // Rumble pulses fade and stop on time even while nothing is loaded.
    UpdateRumble();
}
