#include "engine/scenery/SceneryObjectPass.h"

int32_t QueuedDrawCount = 0;
