// Shared with the physics step (defined by it); kept here until the physics step defines it.
#include "race/RaceControl.h"

uint8_t MissionAidsOff = 0;
