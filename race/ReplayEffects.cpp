// Placeholder until the skid and particle rebuilds land.
#include "race/ReplayPlayback.h"

void UpdateReplaySkids(float) {}
void UpdateReplayParticles(float) {}
