#include "engine/scenery/Scenario.h"

char ScenarioName[64] = "nix";
int32_t ScenarioVariant = 0;
float SunDirection[3] = {0.0f, 0.0f, 0.0f};

uint32_t SceneryVertexCount[kSceneryVertexSlots] = {};
IDirect3DVertexBuffer8* SceneryVertexBuffer[kSceneryVertexSlots] = {};
MyVtxStructE* SceneryVertexCopy[kSceneryVertexSlots] = {};

void ClearSceneryVertexSlots() {
    for (int i = 0; i < kSceneryVertexSlots; ++i) {
        SceneryVertexCount[i] = 0;
        SceneryVertexBuffer[i] = nullptr;
        SceneryVertexCopy[i] = nullptr;
    }
}
