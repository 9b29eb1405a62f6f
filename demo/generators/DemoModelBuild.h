#pragma once
// Building the demo scenario's object models: facets collected per material, boxes, prisms and cones, and
// their MTL materials.
#include "tools/formats/MoxWriter.h"
#include "tools/formats/MtlWriter.h"
#include "tools/formats/ScenarioWriter.h"

#include <cstdint>
#include <map>
#include <vector>

struct P3 {
    float x, y, z;
};

// A model under construction: facets per material, each wound so that (T2 - T1) x (T3 - T1) points to
// the facet's outside.
struct ModelBuild {
    std::map<uint32_t, std::vector<MoxFileVertex>> byMaterial; // three vertices per triangle

    // uv: the three corners' texture coordinates, (0,0) (1,0) (1,1) when none are given.
    void Triangle(uint32_t material, P3 a, P3 b, P3 c, P3 outward, const float uv[6] = nullptr);
    // Two triangles a b c, a c d; uv: the four corners' coordinates.
    void Quad(uint32_t material, P3 a, P3 b, P3 c, P3 d, P3 outward, const float uv[8] = nullptr);
    // An axis-aligned box; each face takes the whole texture.
    void Box(uint32_t material, P3 lo, P3 hi);
    // An upright prism of `sides` around the y axis at (x, z), radius r from y0 to y1, its texture wrapped
    // once around, with a lid.
    void Prism(uint32_t material, float x, float z, float r, float y0, float y1, int sides);
    // An upright cone of `sides`: base radius r at y0, apex at y1; the texture's width once around.
    void Cone(uint32_t material, float r, float y0, float y1, int sides);
    MoxFileModel Finish() const;
};

// A material of one colour, textured when a texture name is given; solid to contacts.
MtlMaterialText DemoMaterial(uint32_t id, uint32_t colour, const char* texture = nullptr);
ScenarioObjectFile DemoObject(const char* name, int16_t kind, const ModelBuild& model,
                              std::vector<MtlMaterialText> materials);
