#include "engine/scenery/Weather.h"

uint8_t NightFlag = 0;
