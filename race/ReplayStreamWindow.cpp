// Placeholder until the stream windows land.
#include "race/ReplayPlayback.h"

void MoveReplayWindows(uint32_t) {}
void SetReplayFetchObserver(ReplayFetchObserver, void*) {}
