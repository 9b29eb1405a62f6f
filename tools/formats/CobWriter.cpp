/*
 * Serialises collision hulls into the ".cob" byte layout and writes them to disk. BoxHull makes an
 * axis-aligned box hull, BuildCob turns any hull into bytes in header order, and WriteCobFile
 * writes those bytes to a file. Because headerCounts can override the counts, a hull's header may
 * disagree with the arrays that follow it.
 */
#include "tools/formats/CobWriter.h"
#include "tools/formats/LittleEndianOut.h"

#include <fstream>

// Example for the vertex bits: i = 5 (binary 101) gives (maxX, minY, maxZ).
CobFileHull BoxHull(float minX, float maxX, float minY, float maxY, float minZ, float maxZ) {
    CobFileHull hull;
    // Vertex i: bit 0 picks max x, bit 1 max y, bit 2 max z.
    for (int i = 0; i < 8; ++i)
        hull.vertices.push_back({(i & 1) ? maxX : minX, (i & 2) ? maxY : minY, (i & 4) ? maxZ : minZ});
    // Each face's corners in turn around its outward axis.
    constexpr uint16_t kFaces[6][4] = {
        {0, 4, 6, 2}, // -x
        {1, 3, 7, 5}, // +x
        {0, 1, 5, 4}, // -y
        {2, 6, 7, 3}, // +y
        {0, 2, 3, 1}, // -z
        {4, 5, 7, 6}, // +z
    };
    // Each quad is split along its f[0]-f[2] diagonal, and both halves keep the quad's outward
    // winding, so six faces give the box's 12 triangles.
    for (const auto& f : kFaces) {
        hull.triangles.push_back({f[0], f[1], f[2]});
        hull.triangles.push_back({f[0], f[2], f[3]});
    }
    hull.bounds = {minX, maxX, minY, maxY, minZ, maxZ};
    return hull;
}

std::string BuildCob(const CobFileHull& hull) {
    std::string out;
    // The override changes only the header. The vertex and triangle arrays below are always
    // written in full.
    const uint32_t n = hull.headerCounts ? (*hull.headerCounts)[0] : uint32_t(hull.vertices.size());
    const uint32_t m = hull.headerCounts ? (*hull.headerCounts)[1] : uint32_t(hull.triangles.size());
    PutU32(out, n);
    PutU32(out, m);
    for (int i = 0; i < 3; ++i)
        PutU32(out, 0);
    for (float b : hull.bounds)
        PutF32(out, b);
    for (const auto& v : hull.vertices)
        for (float c : v)
            PutF32(out, c);
    for (const auto& t : hull.triangles)
        for (uint16_t index : t) {
            // Each index is written low byte first, matching PutU16. For example, 0x0102 is
            // written as 02 01.
            out.push_back(char(index & 0xFF));
            out.push_back(char(index >> 8));
        }
    return out;
}

bool WriteCobFile(const std::string& path, const CobFileHull& hull) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    if (!file) return false;
    const std::string bytes = BuildCob(hull);
    file.write(bytes.data(), std::streamsize(bytes.size()));
    // The stream state after the write is returned, so a failed write reports false just as a
    // failed open does.
    return bool(file);
}
