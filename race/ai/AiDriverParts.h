#pragma once
// Pieces the computer driver's files share: track reads and the traffic step of AiDriveCar.
#include "engine/scenery/TrackSegment.h"
#include "race/ai/AiDriver.h"

#include <cstdint>

// The track has segments and the records that follow them.
bool AiTrackReady();
// Road load factor (the up axis's vertical part, at least 0.1) and slope (the forward axis's vertical
// part) of a segment; the track file holds neither.
float SegmentLoadFactor(const TrackSegment& segment);
float SegmentSlope(const TrackSegment& segment);
// Index of the segment after i: wrapped on a closed track, at most the trailing record on an open one.
int32_t NextSegment(int32_t i);

// Candidates, corridor, evasion, passing and following (steps after the plan); wasEvading is whether an
// evade request was set when the step began.
void AiTraffic(CarRecord& car, bool wasEvading, AiSituation* situation);
