#include "engine/Particles.h"

int32_t g_ParticlesDrawn = 0;
