/*
 * Collects collision candidates around a sphere and tests segments against them.
 * CollectSphereContacts clears the shared result globals, then walks the fine squares of the
 * packed collision grid for triangle references. It keeps the triangles whose plane the sphere
 * cuts near enough, then walks the coarse grid cells for static objects within reach.
 * SegmentHitsTrack and CandidateTriangleAt read only the triangle list the last collection left
 * behind. A triangle's vertices are looked up from its cell's vertex slot and the shared index
 * list at each use. SegmentHitsTrack returns a packed number that DecodeTrackHit turns back into
 * chunk, cell and triangle.
 */
#include "engine/scenery/TrackCollision.h"

#include "engine/ObjectPool.h"
#include "engine/Vec3.h"
#include "engine/scenery/Scenario.h"

#include <algorithm>
#include <cmath>

uint32_t CandidateTriangles[kMaxCandidateTriangles];
int32_t CandidateTriangleCount = 0;
uint32_t CandidateObjects[kMaxCandidateObjects];
int32_t CandidateObjectCount = 0;
int32_t TestedTriangleCount = 0;
float HitNormal[3] = {};
float HitWeights[2] = {};

namespace {

// A fine square is a quarter of a coarse one in each direction. This matches the fine grid being
// four times the cell grid's columns and rows.
constexpr double kFineSquare = 256.0;
constexpr double kCoarseSquare = 1024.0;

// An inclusive range of grid squares.
struct SquareRange {
    int32_t i0, i1, j0, j1;
};

// The squares of size `square` that x -/+ r and z -/+ r cover on a grid of columns x rows whose origin
// square is (originColumn, originRow); false when none lies inside. Worked in doubles, so a point or
// radius far outside the grid never overflows an integer.
bool CoveredSquares(double x, double z, double r, double square, int32_t columns, int32_t rows,
                    int32_t originColumn, int32_t originRow, SquareRange* out) {
    // The origin square is added after flooring, so world 0 is at the grid's middle. With 20 as
    // origin, x = -300 on 256 squares gives floor(-1.17) + 20 = 18.
    const double i0 = std::floor((x - r) / square) + originColumn,
                 i1 = std::floor((x + r) / square) + originColumn;
    const double j0 = std::floor((z - r) / square) + originRow, j1 = std::floor((z + r) / square) + originRow;
    // The negated comparisons also reject NaN bounds.
    if (!(i1 >= 0.0) || !(j1 >= 0.0) || !(i0 < double(columns)) || !(j0 < double(rows))) return false;
    out->i0 = int32_t(std::max(i0, 0.0));
    out->j0 = int32_t(std::max(j0, 0.0));
    out->i1 = int32_t(std::min(i1, double(columns - 1)));
    out->j1 = int32_t(std::min(j1, double(rows - 1)));
    return out->i0 <= out->i1 && out->j0 <= out->j1;
}

// The vertices of triangle t of a cell (in index order) and its global number; false when its indices or
// its vertex slot's vertices are not there.
bool CellTriangle(uint32_t cellIndex, uint32_t t, Vec3 v[3], uint32_t* global) {
    if (cellIndex >= GridCells.size()) return false;
    const GridCell& cell = GridCells[cellIndex];
    // The first triangle is widened to 64 bits before t is added, so the sum cannot wrap.
    const uint64_t number = uint64_t(uint32_t(cell.firstTriangle)) + t;
    // All three index entries of the triangle must exist.
    if (number * 3 + 2 >= SceneryIndices.size() || cell.vertexSlot < 0 ||
        cell.vertexSlot >= kSceneryVertexSlots)
        return false;
    const MyVtxStructE* vertices = SceneryVertexCopy[cell.vertexSlot];
    if (!vertices) return false;
    for (int k = 0; k < 3; ++k) {
        const uint16_t index = SceneryIndices[size_t(number * 3) + size_t(k)];
        // Indices are 16-bit and are checked against the vertex count of the cell's own slot.
        if (index >= SceneryVertexCount[cell.vertexSlot]) return false;
        v[k] = {vertices[index].x, vertices[index].y, vertices[index].z};
    }
    *global = uint32_t(number);
    return true;
}

Vec3 TriangleNormal(const Vec3 v[3]) {
    return Normalize(Cross(v[1] - v[0], v[2] - v[0]));
}

// The sphere cuts the triangle's plane inside the triangle, or near enough to an edge.
bool SphereTouches(const Vec3 v[3], Vec3 p, float r) {
    const Vec3 n = TriangleNormal(v);
    // d is the signed distance from the sphere centre to the triangle's plane along the unit
    // normal.
    const float d = Dot(v[2] - p, n);
    // This also rejects |d| >= r and NaN: the sphere misses the plane or only grazes it.
    if (!(r * r - d * d > 0.0f)) return false;
    // rho is the radius of the circle the sphere cuts from the plane, centred at the point
    // computed next.
    const float rho = std::sqrt(r * r - d * d);
    const Vec3 centre = p + d * n;
    static constexpr int kEdges[3][3] = {{2, 0, 1}, {0, 1, 2}, {1, 2, 0}}; // P, Q, R
    for (const auto& e : kEdges) {
        const Vec3 P = v[e[0]], Q = v[e[1]], R = v[e[2]];
        // m is the in-plane normal of edge P-Q. Given the winding the normal comes from, it points
        // away from the opposite vertex R.
        Vec3 m = Cross(Q - P, n);
        const float length = Length(m);
        if (!(length >= 0.001f)) return false;
        m = (1.0f / length) * m;
        const float s = Dot(centre - Q, m);
        // s >= rho: the cut circle lies wholly outside this edge.
        if (s >= rho) return false;
        const float inward = Dot(R - Q, m);
        // inward is R's distance along m and must be clearly negative; a near-zero value means a
        // degenerate triangle. The circle is also rejected when it lies wholly beyond R.
        if (inward > -0.001f || s < inward - rho) return false;
    }
    return true;
}

// Walks one fine square's groups; false once the triangle list is full.
bool CollectSquare(uint64_t square, Vec3 p, float r) {
    const uint8_t* block = CollisionGrid.data();
    const uint64_t size = CollisionGrid.size();
    // A square past the table's end adds nothing and does not count as full.
    if (square * 4 + 4 > size) return true;
    // Each square has a 4-byte offset to its groups. A group is a 16-bit count n, a 16-bit cell
    // index, then n 16-bit triangle numbers. The chain ends at n = 0 or at data running past the
    // block.
    uint64_t at = ReadU32(block + square * 4);
    for (;;) {
        if (at + 2 > size) return true;
        const uint32_t n = ReadU16(block + at);
        if (n == 0 || at + 4 + uint64_t(n) * 2 > size) return true;
        const uint32_t cell = ReadU16(block + at + 2);
        for (uint32_t k = 0; k < n; ++k) {
            const uint32_t t = ReadU16(block + at + 4 + 2 * uint64_t(k));
            Vec3 v[3];
            uint32_t global = 0;
            if (!CellTriangle(cell, t, v, &global)) continue;
            ++TestedTriangleCount;
            if (!SphereTouches(v, p, r)) continue;
            // Packed as cell << 16 | triangle, the form CandidateTriangleAt and SegmentHitsTrack
            // unpack.
            CandidateTriangles[CandidateTriangleCount++] = (cell << 16) | t;
            // Returning false stops the whole collection, including the object pass.
            if (CandidateTriangleCount >= kMaxCandidateTriangles) return false;
        }
        at += 4 + uint64_t(n) * 2;
    }
}

// The static objects of one cell within reach; false once the object list is full.
bool CollectCellObjects(const GridCell& cell, Vec3 p, float r) {
    auto reach = [&](const float* position, float radius) {
        const Vec3 d = LoadVec3(position) - p;
        return Dot(d, d) <= (radius + r) * (radius + r);
    };
    // Only types with kickClass -1 and a pool slot count as static.
    auto staticObject = [](int32_t type) -> const MoxObject* {
        if (type < 0 || size_t(type) >= ObjectTypes.size()) return nullptr;
        const ObjectType& t = ObjectTypes[size_t(type)];
        return t.kickClass == -1 && t.slot >= 0 ? PoolObject(t.slot) : nullptr;
    };
    for (int32_t k = 0; k < cell.objPosCount; ++k) {
        const int32_t index = cell.firstObjPos + k;
        // An out-of-range index ends that cell's list rather than skipping one entry.
        if (index < 0 || size_t(index) >= ObjPositions.size()) break;
        const ObjPos& placed = ObjPositions[size_t(index)];
        const MoxObject* object = staticObject(placed.type);
        // Placed objects use their scale times the pooled radius; track objects below use the
        // radius unscaled.
        if (!object || !reach(placed.position, placed.scale * object->radius)) continue;
        CandidateObjects[CandidateObjectCount++] = uint32_t(index) | kCandidateObjPos;
        if (CandidateObjectCount >= kMaxCandidateObjects) return false;
    }
    for (int32_t k = 0; k < cell.trackObjectCount; ++k) {
        const int32_t index = cell.firstTrackObject + k;
        if (index < 0 || size_t(index) >= TrackObjects.size()) break;
        const TrackObject& track = TrackObjects[size_t(index)];
        const MoxObject* object = staticObject(track.type);
        if (!object || !reach(track.position, object->radius)) continue;
        CandidateObjects[CandidateObjectCount++] = uint32_t(index) | kCandidateTrackObject;
        if (CandidateObjectCount >= kMaxCandidateObjects) return false;
    }
    return true;
}

// The chunk of the cell that holds the global triangle and has a texture chunk, or -1.
int32_t ChunkHolding(const GridCell& cell, uint32_t global) {
    for (int32_t q = 0; q < cell.quadChunkCount; ++q) {
        const int32_t chunkIndex = cell.firstQuadChunk + q;
        // A bad chunk index ends the search with -1 rather than trying later chunks.
        if (chunkIndex < 0 || size_t(chunkIndex) >= QuadChunks.size()) return -1;
        const QuadChunk& chunk = QuadChunks[size_t(chunkIndex)];
        if (int64_t(global) < chunk.firstTriangle ||
            int64_t(global) >= int64_t(chunk.firstTriangle) + chunk.triangleCount)
            continue;
        if (chunk.texChunk < 0 || size_t(chunk.texChunk) >= TexChunks.size()) return -1;
        return chunkIndex;
    }
    return -1;
}

bool PassesCars(const QuadChunk& chunk) {
    // The surface comes from the first texture of the chunk's texture chunk.
    const int32_t surface = SurfaceOfTexture(TexChunks[size_t(chunk.texChunk)].texture[0]);
    return SurfaceTypes[surface].passThrough != 0;
}

} // namespace

bool CandidateTriangleAt(int32_t c, float v[9], bool* solid) {
    if (c < 0 || c >= CandidateTriangleCount || c >= kMaxCandidateTriangles) return false;
    const uint32_t cellIndex = CandidateTriangles[c] >> 16, t = CandidateTriangles[c] & 0xFFFF;
    Vec3 p[3];
    uint32_t global = 0;
    if (!CellTriangle(cellIndex, t, p, &global)) return false;
    for (int k = 0; k < 3; ++k) {
        v[3 * k] = p[k].x;
        v[3 * k + 1] = p[k].y;
        v[3 * k + 2] = p[k].z;
    }
    const int32_t chunkIndex = ChunkHolding(GridCells[cellIndex], global);
    *solid = chunkIndex >= 0 && !PassesCars(QuadChunks[size_t(chunkIndex)]);
    return true;
}

void CollectSphereContacts(float x, float y, float z, float r) {
    // The counts are reset before the validity checks, so a rejected call still leaves empty
    // lists.
    CandidateTriangleCount = CandidateObjectCount = TestedTriangleCount = 0;
    if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || !std::isfinite(r) ||
        GridColumns <= 0 || GridRows <= 0 || GridCells.size() < size_t(GridColumns) * size_t(GridRows))
        return;
    const Vec3 p{x, y, z};
    SquareRange fine;
    // The fine grid has four squares per cell each way, with its origin at its middle square.
    if (!CoveredSquares(x, z, r, kFineSquare, GridColumns * 4, GridRows * 4, GridColumns * 2, GridRows * 2,
                        &fine))
        return;
    // Rows of the fine grid hold GridColumns * 4 squares.
    if (!CollisionGrid.empty())
        for (int32_t j = fine.j0; j <= fine.j1; ++j)
            for (int32_t i = fine.i0; i <= fine.i1; ++i)
                if (!CollectSquare(uint64_t(j) * uint64_t(GridColumns) * 4 + uint64_t(i), p, r)) return;
    SquareRange coarse;
    // The coarse pass still runs when there is no collision grid.
    if (!CoveredSquares(x, z, r, kCoarseSquare, GridColumns, GridRows, GridColumns / 2, GridRows / 2,
                        &coarse))
        return;
    for (int32_t j = coarse.j0; j <= coarse.j1; ++j)
        for (int32_t i = coarse.i0; i <= coarse.i1; ++i)
            if (!CollectCellObjects(GridCells[size_t(j) * size_t(GridColumns) + size_t(i)], p, r)) return;
}

int32_t SegmentHitsTrack(float x0, float y0, float z0, float x1, float y1, float z1, float hit[3]) {
    if (CandidateTriangleCount < 1) return 0;
    const Vec3 p0{x0, y0, z0}, p1{x1, y1, z1};
    const Vec3 D = p1 - p0;
    for (int32_t c = 0; c < CandidateTriangleCount && c < kMaxCandidateTriangles; ++c) {
        const uint32_t cellIndex = CandidateTriangles[c] >> 16, t = CandidateTriangles[c] & 0xFFFF;
        Vec3 v[3];
        uint32_t global = 0;
        if (!CellTriangle(cellIndex, t, v, &global)) continue;
        const Vec3 n = TriangleNormal(v);
        // Only a segment moving against the normal can enter the front face.
        if (!(Dot(D, n) < 0.0f)) continue;
        const float d0 = Dot(p0 - v[0], n), d1 = Dot(p1 - v[0], n);
        // The start must be on or in front of the plane and the end behind it.
        if (!(d0 >= 0.0f && d1 < 0.0f)) continue;
        // f is the crossing fraction along the segment: d0 = 3 and d1 = -1 give f = 0.75.
        const float f = d0 / (d0 - d1);
        const Vec3 h = p0 + f * D;
        // The hit point and normal are stored before the inside test, so after a 0 result they may
        // still hold a rejected crossing.
        StoreVec3(hit, h);
        StoreVec3(HitNormal, n);
        const Vec3 m1 = Normalize(Cross(n, v[1] - v[0])), m2 = Normalize(Cross(n, v[2] - v[0]));
        // m1 is the in-plane normal of edge v0-v1, and s2 is v2's distance from that edge. The
        // weights below are therefore barycentric: a hit at v2 gives w2 = 1 and w1 = 0.
        const float s2 = Dot(v[2] - v[0], m1), s1 = Dot(v[1] - v[0], m2);
        if (s1 == 0.0f || s2 == 0.0f) continue;
        const float w2 = Dot(h - v[0], m1) / s2, w1 = Dot(h - v[0], m2) / s1;
        if (!(w1 >= 0.0f && w1 <= 1.0f && w2 >= 0.0f && w2 <= 1.0f && w1 + w2 <= 1.0f)) continue;
        HitWeights[0] = w1;
        HitWeights[1] = w2;
        const int32_t chunkIndex = ChunkHolding(GridCells[cellIndex], global);
        // Pass-through surfaces are skipped and the search moves on to later candidates.
        if (chunkIndex < 0 || PassesCars(QuadChunks[size_t(chunkIndex)])) continue;
        const uint32_t within = global - uint32_t(QuadChunks[size_t(chunkIndex)].firstTriangle);
        // The triangle's offset within its chunk is kept to 16 bits. The +1 lets 0 mean no hit.
        return int32_t(((within & 0xFFFF) | (uint32_t(chunkIndex) << 16)) + 1);
    }
    return 0;
}

bool DecodeTrackHit(int32_t number, TrackHit* out) {
    if (number == 0) return false;
    // Undoes the +1 that SegmentHitsTrack adds.
    const uint32_t v = uint32_t(number) - 1;
    const uint32_t chunkIndex = v >> 16, within = v & 0xFFFF;
    // The chunk also needs an entry in QuadChunkCells, which gives the cell it belongs to.
    if (chunkIndex >= QuadChunks.size() || chunkIndex >= QuadChunkCells.size()) return false;
    const QuadChunk& chunk = QuadChunks[chunkIndex];
    const int32_t cell = QuadChunkCells[chunkIndex];
    if (cell < 0 || size_t(cell) >= GridCells.size() || int64_t(within) >= int64_t(chunk.triangleCount))
        return false;
    out->quadChunk = int32_t(chunkIndex);
    out->cell = cell;
    out->triangle = chunk.firstTriangle + int32_t(within);
    out->texChunk = chunk.texChunk;
    out->vertexSlot = GridCells[size_t(cell)].vertexSlot;
    return true;
}
