// Placeholder until the frame fetch lands.
#include "race/ReplayPlayback.h"

void FetchReplayStreams() {}
