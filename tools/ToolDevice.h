#pragma once
// A headless Direct3D device for the inspectors, so they can run the game's own loaders.

// Creates g_Direct3D and g_Device (a small windowed device); false when that fails.
bool OpenToolDevice();
void CloseToolDevice();
