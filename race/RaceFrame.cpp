#include "race/RaceFrame.h"

float FrameTime = 0.0f;
