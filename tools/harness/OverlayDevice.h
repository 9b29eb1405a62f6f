#pragma once
// A headless 640 x 480 device set up for the overlay and particle drawing: the dynamic buffers, the standard
// textures of "stdstuff" in the current directory and the measured big font, inside a scene. Each draw
// goes to the sink.
class D3D8FrameSink;

bool OpenOverlayDevice(D3D8FrameSink* sink);
void CloseOverlayDevice();
