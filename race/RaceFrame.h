#pragma once
// The engine's per-frame driver and race frame.

// Seconds of the current frame.
extern float FrameTime;
