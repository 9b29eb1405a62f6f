#pragma once
// Writer of MOX model files: the 32-byte header, 40-byte vertices (their last 8 bytes 0), triangles of three
// u16 vertex indices, 12-byte parts (the unread word 0) and 336-byte materials (the id, then zeros). It
// writes exactly what it is given, unchecked, so that tests can make broken files too.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct MoxFileVertex {
    float x, y, z;
    float nx, ny, nz;
    float u, v;
};

struct MoxFilePart {
    uint16_t material;
    uint16_t firstTriangle;
    uint16_t triangleCount;
    uint16_t firstVertex;
    uint16_t lastVertex; // inclusive
};

struct MoxFileModel {
    std::vector<MoxFileVertex> vertices;
    std::vector<std::array<uint16_t, 3>> triangles;
    std::vector<MoxFilePart> parts;
    std::vector<uint32_t> materialIds;
    uint32_t magic = 0x4D4F5821;
    // Header counts (vertices, triangles, parts, materials) to write instead of the records' numbers.
    std::optional<std::array<uint32_t, 4>> headerCounts;
};

std::string BuildMox(const MoxFileModel& model);
bool WriteMoxFile(const std::string& path, const MoxFileModel& model);
