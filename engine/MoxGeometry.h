#pragma once
// Load-time changes to a MOX model's vertices: fitting a wheel model to a car's wheel size and baking each
// material's texture transform into u and v.
#include "engine/MoxMaterial.h"
#include "engine/ObjectPool.h"

#include <vector>

// A file vertex as the loader keeps it until the buffers are filled.
struct MoxLoadVertex {
    float position[3];
    float normal[3];
    float u;
    float v;
};

// A tyre part's material: textured with "reifen_seite1.tga" or "profiel01.tga" (any case).
bool IsTyreMaterial(const MoxMaterial& material);
// Scales the wheel along its axle (x) to the width and radially to the rim and tyre radii. Nothing is
// scaled when the model has no tyre part, no rim part or no width.
void FitWheel(std::vector<MoxLoadVertex>& vertices, const std::vector<MoxPart>& parts,
              const std::vector<MoxMaterial>& materials, const WheelSize& wheel);
// Applies each part's material texture transform to the part's vertices; a scale of exactly 0 is written
// back into the material as 1.0.
void BakeTextureTransforms(std::vector<MoxLoadVertex>& vertices, const std::vector<MoxPart>& parts,
                           std::vector<MoxMaterial>& materials);
