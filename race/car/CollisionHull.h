#pragma once
// The ".cob" collision hull file: u32 vertex count N, u32 triangle count M, three 32-bit slots the file
// leaves unused, six f32 bounds (min x, max x, min y, max y, min z, max z), then N vertices of three f32 and
// M triangles of three u16 vertex indices. Triangle (a, b, c) faces along (b - a) x (c - a), out of the
// hull.
#include "race/state/CarRecord.h"

#include <cstddef>
#include <cstdint>

constexpr uint32_t kCollisionHullHeaderSize = 44;

// Reads the hull of a game path whose extension is replaced by "cob". Null for a missing file, a file
// shorter than its counts say, or a triangle index that is not below the vertex count. The caller owns the
// result (FreeCollisionHull).
CollisionHullData* LoadCollisionHull(const char* path);
// The same checks on a file's bytes.
CollisionHullData* ParseCollisionHull(const uint8_t* bytes, size_t size);
void FreeCollisionHull(CollisionHullData*& hull);
// Fills FaceNormals: normalise((b - a) x (c - a)) per triangle; a degenerate triangle's normal stays zero.
// False when the hull's lists disagree with its counts or an index is out of range (normals left empty).
bool ComputeHullFaceNormals(CollisionHullData& hull);
