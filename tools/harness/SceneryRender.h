#pragma once
// One race view of a loaded scenario, for the render command, its tests and the benchmarks: the device
// with the engine's standard pieces, a race view at a pose and one drawn frame with its figures.
#include "engine/RenderView.h"

#include <cstdint>

// Creates g_Direct3D and g_Device (OpenGL or headless) of the size with a D24S8 depth buffer, the dynamic
// buffers, the standard textures found under "stdstuff" and the cube textures; false when no device can
// be made (everything made is released again).
bool OpenSceneryDevice(unsigned width, unsigned height, bool openGl);
// The object renderer's white texture for untextured materials (g_TexWhite), made when "stdstuff" gave
// none; false when the device refuses it.
bool EnsureWhiteTexture();
// Releases everything OpenSceneryDevice made (ShutdownDirect3D).
void CloseSceneryDevice();

// The start pose: the start position raised by 20 units, looking along the start frame's forward axis.
void StartPose(float eye[3], float forward[3]);
// A race view of the whole picture (factors 1.25 and 1.5) at the eye looking along forward; it becomes
// the current view and the device viewport.
void SetupSceneryView(RenderView& view, unsigned width, unsigned height, const float* eye,
                      const float* forward, bool mirror);

struct SceneryFigures {
    int32_t radius = 0;
    int32_t cells = 0;
    int32_t chunks = 0;
    int32_t drawCalls = 0;
    int32_t triangles = 0;
    int32_t stateChanges = 0;
    int32_t objects = 0;
    int32_t drawn = 0;
    int32_t objectTriangles = 0;
};
// The water's ripples and the rotors' turning texture as the race makes them for the loaded scenario, and
// their release (the rotors' materials get their own texture back) before it is unloaded.
void StartSceneryAnimations();
void StopSceneryAnimations();
// Preloads the scene, begins it, moves the path objects by a frame time of 0, draws the water's ripples and
// the rotors' texture and draws the current view as the first of its frame; the frame's figures.
SceneryFigures DrawSceneryFrame();
