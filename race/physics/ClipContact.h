#pragma once
// Contact of a convex collision hull with triangles: each triangle is clipped by the hull's face planes
// (Sutherland-Hodgman) and the pieces left inside are summed into an area-weighted centroid. Everything
// works in fixed buffers: a clipped polygon keeps at most 24 vertices, the contact buffer at most 256.
// Main thread only.
#include "race/state/CarRecord.h"

#include <cstdint>

constexpr int32_t kClipMaxVertices = 24;
constexpr int32_t kContactBufferSize = 256;

// A hull placed in the world, relative to a reference point: a hull point h lies at
// Origin + Rotation x h (relative to the reference point, world axes and units). Rotation is a row-major
// 3x3 whose columns are the body axes, like CarRecord::Orientation; null means identity. Clipping works
// in the hull's own axes, so no plane is transformed or stored per call.
struct ClipSolid {
    const CollisionHullData* Hull = nullptr;
    const float* Rotation = nullptr;
    float Origin[3] = {};
};

// The car's hull relative to a reference point (world units): Origin = Position - reference.
ClipSolid CarClipSolid(const CarRecord& car, const float reference[3]);
// A hull can clip and be clipped when it exists and has a face normal for each of its triangles.
bool ClipSolidUsable(const ClipSolid& solid);
// Triangle t of the solid's hull (t < TriangleCount), relative to the reference point.
void ClipSolidTriangle(const ClipSolid& solid, uint32_t t, float a[3], float b[3], float c[3]);

// A clipped polygon, relative to the reference point.
struct ClipPolygon {
    float V[kClipMaxVertices][3];
    int32_t Count = 0;
};

// Clips triangle abc (relative to the reference point) by every face plane of the solid; a point is inside
// a plane when (point - the face's first point) . face normal < 0, and faces without a normal are skipped.
// A growing polygon keeps its first 24 vertices. Returns the vertex count left in out; 0 when fewer than 3
// remained (the polygon is dropped) or the solid is not usable.
int32_t ClipTriangle(const ClipSolid& solid, const float a[3], const float b[3], const float c[3],
                     ClipPolygon& out);

// The fan of a polygon, triangles (v0, vi, vi+1): weight w = |(vi - v0) x (vi+1 - v0)|;
// CentroidSum = sum of (v0 + vi + vi+1) x w, WeightSum = sum of 3 x w, Normal = sum of the cross products.
struct ClipFan {
    float CentroidSum[3] = {};
    float WeightSum = 0.0f;
    float Normal[3] = {};
};
void FanSums(const ClipPolygon& polygon, ClipFan& fan);

// The sums of one contact test over all polygons that remained.
struct ClipContactSums {
    float CentroidSum[3] = {};
    float WeightSum = 0.0f;
    int32_t Polygons = 0;

    void Add(const ClipFan& fan);
    // Clips one triangle, adds its fan when a polygon remained; polygon and fan (optional) receive it.
    // Returns the polygon's vertex count (0 dropped).
    int32_t AddTriangle(const ClipSolid& clipper, const float a[3], const float b[3], const float c[3],
                        ClipPolygon& polygon, ClipFan* fan = nullptr);
    // Every triangle of clipped's hull clipped by clipper's planes (both relative to the same reference
    // point). Returns the number of polygons added.
    int32_t AddSolid(const ClipSolid& clipped, const ClipSolid& clipper);
    // The contact counts when at least one polygon remained and WeightSum >= 0.0001; point = CentroidSum /
    // WeightSum + reference (null reference: relative to the reference point).
    bool Point(const float reference[3], float point[3]) const;
};

// Vertices of the polygons kept by one contact test (relative to the car's position). Vertices past 256
// are dropped but still counted in Offered, whose highest value over all tests is CollResNumMax.
struct ContactVertexBuffer {
    float V[kContactBufferSize][3];
    int32_t Count = 0;   // kept, at most 256
    int32_t Offered = 0; // offered since the last reset
};
extern ContactVertexBuffer g_ContactVertices;
extern int32_t CollResNumMax;

void ResetContactVertices();
void AddContactVertices(const ClipPolygon& polygon);
