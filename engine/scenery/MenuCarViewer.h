#pragma once
// The menu car viewers: cars rendered into render-target textures that front-end images show.
#include "engine/RelaxedAtomic.h"

#include <cstdint>

// The viewer has built the engine's cube maps with its own sun; the scenario loader clears it when it
// builds them for a scenario's sun.
extern RelaxedAtomic<uint8_t> CubeMapsBuilt;

// Release and recreate every viewer's render target and depth buffer around a device reset.
void ReleaseViewerTargets();
void RecreateViewerTargets();
