#pragma once
// Particles: smoke, dust and spray drawn as camera-facing quads.
#include <cstdint>

// Particles written this frame over all views; reset by EndFrameAndPresent.
extern int32_t g_ParticlesDrawn;
