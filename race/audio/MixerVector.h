#pragma once
// The mixer's vector path: a run of a 3-D voice's frames clear of its sample's ends, all channels of a
// frame at once (AVX2 gathers the two samples each ear interpolates between). Integer arithmetic step for
// step as the scalar loop, so every sample comes out the same.
#include <cstdint>

// The state a run carries on: the read position and step, and each channel's gain and delay with their
// increments (16 extra fraction bits, as in the scalar loop).
struct MixRun3D {
    const int16_t* data;
    int64_t* acc; // moves on past the frames mixed
    int64_t pos, step, stepInc;
    int64_t* gain;
    const int64_t* gainInc;
    int64_t* delay;
    const int64_t* delayInc;
};

// Mixes `count` frames of `channels` (2 or 4) channels and returns true, or returns false having done
// nothing when the processor lacks the instructions.
bool MixRun3DVector(MixRun3D& run, int32_t count, int32_t channels);
