#pragma once
// The loaded scenario's globals.
#include "platform/d3d8/D3D8.h"

#include <cstdint>

// "nix" while no scenario is loaded.
extern char ScenarioName[64];
extern int32_t ScenarioVariant;
// Unit sun direction: a surface whose normal has a non-negative dot product with it faces the sun.
extern float SunDirection[3];

// The scenery's 64 vertex-buffer slots: vertex count, buffer and system-memory copy.
constexpr int kSceneryVertexSlots = 64;
struct MyVtxStructE;
extern uint32_t SceneryVertexCount[kSceneryVertexSlots];
extern IDirect3DVertexBuffer8* SceneryVertexBuffer[kSceneryVertexSlots];
extern MyVtxStructE* SceneryVertexCopy[kSceneryVertexSlots];

// Empties the three slot tables (without releasing: used before anything is loaded).
void ClearSceneryVertexSlots();
