#pragma once
// Showing decoded replay samples: the recorded camera, the cars' poses and values, and the pylon table.
#include "race/state/CarRecord.h"
#include "race/replay/ReplayFormat.h"

#include <cstdint>

// Sets view 0's camera to the sample's camera and cars 0..cars-1 to their samples: pose, contact bits,
// segment and the sampled values; the wheels' world positions and front-wheel angles follow, and each
// car's track position is searched again near its new position.
void ApplyReplaySample(const ReplaySample& sample, uint32_t cars);
// The two front wheels' steering angles for the car's SteerAngle, split over its wheel base and track.
void SplitReplaySteering(CarRecord& car);
// Writes the pylon table from the sample: unused slots are cleared and their objects shown again, used
// slots become active pylons at the sample's pose and hide the scenery object they stand for.
void ApplyReplayPylons(const ReplayPylonSample& sample);
