#pragma once
// A headless Direct3D device for the inspectors, so they can run the game's own loaders.

// Creates g_Direct3D and g_Device (a small windowed device, 64 x 64 unless asked otherwise); false when
// that fails.
bool OpenToolDevice(unsigned width = 64, unsigned height = 64);
void CloseToolDevice();
