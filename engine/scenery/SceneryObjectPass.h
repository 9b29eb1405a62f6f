#pragma once
// The scenery object pass's render queue: draw requests the race queues before the pass. The loader
// empties it.
#include <cstdint>

extern int32_t QueuedDrawCount;
