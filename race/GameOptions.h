#pragma once
// Moving the game options (race/state/Options.h) between the options table 64 and the engine, and the
// sound volumes they give.
#include "race/state/Options.h"

#include <cstdint>

namespace NVQ {
class CF_NDDataSet;
} // namespace NVQ

// The functions that take a data set read or write the front end's (FrontEndDataSet, race/FrontEnd.h),
// handed down by callers that hold it already; each takes its lock.
// Reads table 64 into the options, the race set-up's realism and opponents' performance, and the
// scenery's switches, then ApplySoundVolumes.
void ReadOptionsFromFrontEnd(NVQ::CF_NDDataSet& ds);
// Writes the camera modes, the mirror and the opponents' performance back into table 64.
void WriteOptionsToFrontEnd(NVQ::CF_NDDataSet& ds);
// The three volumes from table 64, the music volume updated, the sound output unmuted.
void ApplySoundVolumes(NVQ::CF_NDDataSet& ds);
// The three volumes 0, the music volume updated, the sound output muted.
void MuteSoundOptions();
