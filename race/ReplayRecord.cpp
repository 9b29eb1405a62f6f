#include "race/RaceServices.h"

void WriteCloudRecord(const ParticleSlot&) {}
void WriteSkidRecord(const SkidSegment&, float) {}
