#pragma once
// Writer of ".cob" collision hulls: u32 vertex count, u32 triangle count, three unused 32-bit slots (0),
// six f32 bounds (min x, max x, min y, max y, min z, max z), the vertices (three f32 each) and the triangles
// (three u16 vertex indices each). It writes exactly what it is given, so tests can make broken files too.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct CobFileHull {
    std::vector<std::array<float, 3>> vertices;
    std::vector<std::array<uint16_t, 3>> triangles;
    std::array<float, 6> bounds{}; // min x, max x, min y, max y, min z, max z
    // Counts (vertices, triangles) to write instead of the arrays' sizes.
    std::optional<std::array<uint32_t, 2>> headerCounts;
};

// A box of 8 vertices and 12 triangles, each wound so that (b - a) x (c - a) points out of the box. The
// bounds are the box's.
CobFileHull BoxHull(float minX, float maxX, float minY, float maxY, float minZ, float maxZ);

std::string BuildCob(const CobFileHull& hull);
bool WriteCobFile(const std::string& path, const CobFileHull& hull);
