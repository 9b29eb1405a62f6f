#pragma once
// One race view of the loaded scenario: visible cells, terrain chunks, sky, shadows and skid marks, the
// ideal-line markers, path objects, gates and the object pass.
#include <cstdint>

// The fog colour in force: the override colour in rain, else the clouds' colour (0xRRGGBB).
uint32_t FogColourInForce();

// Draws the scenario for the current view; firstViewOfFrame false lets the skid marks reuse the vertices
// of the frame's first view.
void DrawScenery(uint8_t firstViewOfFrame);
