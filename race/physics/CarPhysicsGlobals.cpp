/*
 * Starting values: aids not forced off, and impact and pylon samples not yet loaded.
 */
#include "race/physics/CarPhysics.h"

uint8_t MissionAidsOff = 0;
int32_t ImpactSamples[6] = {-1, -1, -1, -1, -1, -1};
int32_t PylonSample = -1;
