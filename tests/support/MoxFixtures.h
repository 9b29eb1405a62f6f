#pragma once
// Small MOX models, their MTL texts and plain PTX textures written into a test's temporary folder.
#include "tests/support/TempDir.h"
#include "tools/formats/MoxWriter.h"
#include "tools/formats/MtlWriter.h"
#include "tools/formats/PtxWriter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace test_support {

// `parts` squares side by side along x, each 20 units wide and high in the plane z = 0, facing -z; part i
// uses material i (id i + 1), four vertices and two triangles of its own.
inline MoxFileModel SquaresModel(int parts) {
    MoxFileModel m;
    for (int i = 0; i < parts; ++i) {
        const float x = float(i) * 20.0f, n = float(4 * i);
        m.vertices.push_back({x - 10, 10, 0, 0, 0, -1, 0, 0});
        m.vertices.push_back({x + 10, 10, 0, 0, 0, -1, 1, 0});
        m.vertices.push_back({x + 10, -10, 0, 0, 0, -1, 1, 1});
        m.vertices.push_back({x - 10, -10, 0, 0, 0, -1, 0, 1});
        m.triangles.push_back({uint16_t(n), uint16_t(n + 1), uint16_t(n + 2)});
        m.triangles.push_back({uint16_t(n), uint16_t(n + 2), uint16_t(n + 3)});
        m.parts.push_back({uint16_t(i), uint16_t(2 * i), 2, uint16_t(4 * i), uint16_t(4 * i + 3)});
        m.materialIds.push_back(uint32_t(i + 1));
    }
    return m;
}

// Writes "<name>.mox" and, when materials are given, "<name>.mtl" (name with forward slashes).
inline void WriteModel(const TempDir& dir, const std::string& name, const MoxFileModel& model,
                       const std::vector<MtlMaterialText>& materials = {}) {
    dir.write(name + ".mox", BuildMox(model));
    if (materials.empty()) return;
    std::string text, error;
    ASSERT_TRUE(WriteMtlText(materials, &text, &error)) << error;
    dir.write(name + ".mtl", text);
}

// A textured material: texture mode 1, the given blend mode.
inline MtlMaterialText TexturedMaterial(uint32_t id, const std::string& texture, uint32_t blend = 0) {
    MtlMaterialText m;
    m.id = id;
    m.matClass = std::array<uint32_t, 4>{0, 1, blend, 0};
    m.textureName = texture;
    return m;
}

// A one-level 4 x 4 texture of one colour (0xAARRGGBB).
inline std::string PlainPtx(uint32_t colour) {
    return BuildPtx(RgbaImage(4, 4, colour), PtxPixelFormat::A8R8G8B8, 1);
}

} // namespace test_support
