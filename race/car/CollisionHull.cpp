/*
 * Loads ".cob" collision hulls. LoadCollisionHull reads the whole file into memory,
 * ParseCollisionHull checks the counts against the size and every triangle index against the
 * vertex count before building a heap-allocated CollisionHullData, and ComputeHullFaceNormals then
 * fills one unit normal per triangle. Each failure path deletes what it allocated and returns
 * null, so a caller gets either a complete hull with normals or nothing. FreeCollisionHull deletes
 * a hull and nulls the caller's pointer.
 */
#include "race/car/CollisionHull.h"
#include "engine/EngineMath.h"
#include "engine/GameFile.h"
#include "engine/LittleEndian.h"
#include "engine/Vec3.h"

#include <cmath>
#include <cstring>
#include <new>
#include <string>
#include <vector>

CollisionHullData* ParseCollisionHull(const uint8_t* bytes, size_t size) {
    if (!bytes || size < kCollisionHullHeaderSize) return nullptr;
    const uint32_t n = ReadU32(bytes);
    const uint32_t m = ReadU32(bytes + 4);
    // 64-bit arithmetic keeps large counts from wrapping; e.g. n = 10 and m = 4 put the triangles
    // at 44 + 120 = 164 and need 164 + 24 = 188 bytes.
    const uint64_t triangleStart = uint64_t(kCollisionHullHeaderSize) + 12u * uint64_t(n);
    if (triangleStart + 6u * uint64_t(m) > size) return nullptr;
    CollisionHullData* hull = new (std::nothrow) CollisionHullData();
    if (!hull) return nullptr;
    try {
        hull->VertexCount = n;
        hull->TriangleCount = m;
        for (int i = 0; i < 6; ++i)
            hull->Bounds[i] = ReadF32(bytes + 20 + 4 * i);
        hull->Vertices.resize(size_t(n) * 3);
        for (size_t i = 0; i < hull->Vertices.size(); ++i)
            hull->Vertices[i] = ReadF32(bytes + kCollisionHullHeaderSize + 4 * i);
        hull->Triangles.resize(size_t(m) * 3);
        for (size_t i = 0; i < hull->Triangles.size(); ++i) {
            const uint8_t* p = bytes + triangleStart + 2 * i;
            // Indices are little-endian, low byte first.
            hull->Triangles[i] = uint16_t(p[0] | p[1] << 8);
            // An index not below the vertex count rejects the whole file.
            if (hull->Triangles[i] >= n) {
                delete hull;
                return nullptr;
            }
        }
        if (!ComputeHullFaceNormals(*hull)) {
            delete hull;
            return nullptr;
        }
    } catch (const std::bad_alloc&) {
        delete hull;
        return nullptr;
    }
    return hull;
}

CollisionHullData* LoadCollisionHull(const char* path) {
    if (!path) return nullptr;
    std::string name = path;
    ChangeExtension(name, "cob");
    GameFile* file = OpenGameFile(name.c_str());
    if (!file) return nullptr;
    std::vector<uint8_t> bytes;
    try {
        bytes.resize(file->size);
    } catch (const std::bad_alloc&) {
        StreamClose(file);
        return nullptr;
    }
    // An empty file skips the read; parsing it then fails on the header size.
    const uint32_t read = bytes.empty() ? 0 : StreamRead(bytes.data(), uint32_t(bytes.size()), file);
    StreamClose(file);
    // A short read rejects the file.
    if (read != bytes.size()) return nullptr;
    return ParseCollisionHull(bytes.data(), bytes.size());
}

bool ComputeHullFaceNormals(CollisionHullData& hull) {
    // Cleared first, so every failure below leaves the normals empty.
    hull.FaceNormals.clear();
    if (hull.Vertices.size() != size_t(hull.VertexCount) * 3 ||
        hull.Triangles.size() != size_t(hull.TriangleCount) * 3)
        return false;
    for (uint16_t index : hull.Triangles)
        if (index >= hull.VertexCount) return false;
    try {
        hull.FaceNormals.resize(size_t(hull.TriangleCount) * 3);
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (uint32_t t = 0; t < hull.TriangleCount; ++t) {
        const float* a = &hull.Vertices[size_t(hull.Triangles[3 * t]) * 3];
        const float* b = &hull.Vertices[size_t(hull.Triangles[3 * t + 1]) * 3];
        const float* c = &hull.Vertices[size_t(hull.Triangles[3 * t + 2]) * 3];
        const float u[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const float v[3] = {c[0] - a[0], c[1] - a[1], c[2] - a[2]};
        float n[3];
        Cross3(u, v, n);
        const float length = Length3(n);
        // A degenerate triangle, or one whose cross product overflows, keeps a zero normal instead
        // of a NaN.
        if (length > 0.0f && std::isfinite(length))
            for (float& x : n)
                x /= length;
        else
            n[0] = n[1] = n[2] = 0.0f;
        std::memcpy(&hull.FaceNormals[size_t(t) * 3], n, sizeof n);
    }
    return true;
}

void FreeCollisionHull(CollisionHullData*& hull) {
    delete hull;
    hull = nullptr;
}
