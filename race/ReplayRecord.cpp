#include "race/ReplayRecord.h"
#include "race/RaceServices.h"

void WriteCloudRecord(const ParticleSlot&) {}
void WriteSkidRecord(const SkidSegment&, float) {}
void OpenReplayRecording() {}
void CloseReplayRecording() {}
void RecordReplayStep() {}
void PlayReplayStep() {}
