/*
 * Finds where a convex hull and triangles overlap, and where the middle of that overlap lies.
 * ToHull moves each triangle into the hull's own axes. ClipTriangle then cuts it once by each face
 * plane with ClipByPlane, switching between two stack buffers, and FromHull moves what is left
 * back to reference-relative space. FanSums weights the surviving polygon by area, ClipContactSums
 * adds those weights up across polygons, and Point divides the sums to give one centroid.
 * AddContactVertices copies polygon vertices into the shared g_ContactVertices, which
 * ResetContactVertices must clear before each test.
 */
#include "race/physics/ClipContact.h"

#include "engine/Vec3.h"

#include <cmath>
#include <cstring>

ContactVertexBuffer g_ContactVertices;
// The highest Offered count seen by any test; nothing here ever lowers it.
int32_t CollResNumMax = 0;

namespace {

// Reference-relative point to hull axes: Rotation^T x (p - Origin).
void ToHull(const ClipSolid& s, const float* p, float* out) {
    // The offset from Origin comes first; with a null Rotation the hull axes are the reference
    // axes, so the offset is already the answer.
    const float d[3] = {p[0] - s.Origin[0], p[1] - s.Origin[1], p[2] - s.Origin[2]};
    if (!s.Rotation) {
        std::memcpy(out, d, sizeof d);
        return;
    }
    // Multiplying by the transpose undoes the rotation when Rotation is orthonormal.
    MulMatTVec(s.Rotation, d, out);
}

// Hull axes back to reference-relative: Origin + Rotation x h.
void FromHull(const ClipSolid& s, const float* h, float* out) {
    if (!s.Rotation) {
        for (int k = 0; k < 3; ++k)
            out[k] = s.Origin[k] + h[k];
        return;
    }
    FramePoint3(s.Origin, s.Rotation, h, out);
}

// One Sutherland-Hodgman pass: keeps the part of in behind the plane (point p0, normal n).
int32_t ClipByPlane(const float (*in)[3], int32_t count, const float* p0, const float* n, float (*out)[3]) {
    int32_t kept = 0;
    auto emit = [&](const float* v) {
        // Once 24 vertices are stored, any further vertex is dropped, so a polygon that keeps
        // growing gets cut short.
        if (kept < kClipMaxVertices) std::memcpy(out[kept++], v, 3 * sizeof(float));
    };
    auto distance = [&](const float* v) {
        return (v[0] - p0[0]) * n[0] + (v[1] - p0[1]) * n[1] + (v[2] - p0[2]) * n[2];
    };
    // Starting from the last vertex means the closing edge (last to first) is handled in the first
    // pass of the loop; callers pass count >= 3.
    const float* prev = in[count - 1];
    float dPrev = distance(prev);
    for (int32_t i = 0; i < count; ++i) {
        const float* cur = in[i];
        const float dCur = distance(cur);
        // A vertex exactly on the plane (distance 0) counts as outside.
        const bool curInside = dCur < 0.0f, prevInside = dPrev < 0.0f;
        if (curInside != prevInside) {
            // The edge crosses the plane where distance is zero. For example, dPrev = 2 and dCur =
            // -1 give t = 2/3, two thirds of the way from prev to cur.
            const float t = dPrev / (dPrev - dCur);
            const float x[3] = {prev[0] + (cur[0] - prev[0]) * t, prev[1] + (cur[1] - prev[1]) * t,
                                prev[2] + (cur[2] - prev[2]) * t};
            emit(x);
        }
        if (curInside) emit(cur);
        prev = cur;
        dPrev = dCur;
    }
    return kept;
}

} // namespace

// A null reference leaves Origin at the car's world position.
ClipSolid CarClipSolid(const CarRecord& car, const float reference[3]) {
    ClipSolid s;
    s.Hull = car.CollisionHull;
    s.Rotation = car.Orientation;
    for (int k = 0; k < 3; ++k)
        s.Origin[k] = car.Position[k] - (reference ? reference[k] : 0.0f);
    return s;
}

// Matching sizes against counts keeps later indexing by TriangleCount and VertexCount inside the
// vectors; the vertex indices stored in Triangles are not checked here.
bool ClipSolidUsable(const ClipSolid& solid) {
    const CollisionHullData* h = solid.Hull;
    return h && h->Vertices.size() == size_t(h->VertexCount) * 3 &&
           h->Triangles.size() == size_t(h->TriangleCount) * 3 &&
           h->FaceNormals.size() == size_t(h->TriangleCount) * 3;
}

// This does not check usability, so the caller must make sure the hull is usable first.
void ClipSolidTriangle(const ClipSolid& solid, uint32_t t, float a[3], float b[3], float c[3]) {
    const CollisionHullData& h = *solid.Hull;
    FromHull(solid, &h.Vertices[size_t(h.Triangles[3 * size_t(t)]) * 3], a);
    FromHull(solid, &h.Vertices[size_t(h.Triangles[3 * size_t(t) + 1]) * 3], b);
    FromHull(solid, &h.Vertices[size_t(h.Triangles[3 * size_t(t) + 2]) * 3], c);
}

int32_t ClipTriangle(const ClipSolid& solid, const float a[3], const float b[3], const float c[3],
                     ClipPolygon& out) {
    out.Count = 0;
    if (!ClipSolidUsable(solid)) return 0;
    const CollisionHullData& h = *solid.Hull;
    // The two buffers take turns as input and output, and current points at the newest polygon.
    float buffers[2][kClipMaxVertices][3];
    ToHull(solid, a, buffers[0][0]);
    ToHull(solid, b, buffers[0][1]);
    ToHull(solid, c, buffers[0][2]);
    int32_t count = 3, current = 0;
    // The loop stops once fewer than 3 vertices remain, because later planes cannot add any back.
    for (uint32_t f = 0; f < h.TriangleCount && count >= 3; ++f) {
        const float* n = &h.FaceNormals[size_t(f) * 3];
        if (n[0] == 0.0f && n[1] == 0.0f && n[2] == 0.0f) continue; // a degenerate face is no plane
        // Each plane passes through its face's first vertex and is already in hull axes, so
        // nothing is transformed.
        const float* p0 = &h.Vertices[size_t(h.Triangles[3 * size_t(f)]) * 3];
        count = ClipByPlane(buffers[current], count, p0, n, buffers[1 - current]);
        current = 1 - current;
    }
    if (count < 3) return 0;
    for (int32_t i = 0; i < count; ++i)
        FromHull(solid, buffers[current][i], out.V[i]);
    out.Count = count;
    return count;
}

// w is twice each fan triangle's area. For (0,0,0), (2,0,0), (0,2,0): n = (0,0,4), w = 4,
// CentroidSum = (8,8,0), WeightSum = 12, and the centroid is (2/3,2/3,0). A polygon with fewer
// than 3 vertices leaves every sum at zero.
void FanSums(const ClipPolygon& polygon, ClipFan& fan) {
    fan = ClipFan{};
    const float* v0 = polygon.V[0];
    for (int32_t i = 1; i + 1 < polygon.Count; ++i) {
        const float* v1 = polygon.V[i];
        const float* v2 = polygon.V[i + 1];
        const float e1[3] = {v1[0] - v0[0], v1[1] - v0[1], v1[2] - v0[2]};
        const float e2[3] = {v2[0] - v0[0], v2[1] - v0[1], v2[2] - v0[2]};
        float n[3];
        Cross3(e1, e2, n);
        const float w = Length3(n);
        for (int k = 0; k < 3; ++k) {
            fan.CentroidSum[k] += (v0[k] + v1[k] + v2[k]) * w;
            fan.Normal[k] += n[k];
        }
        fan.WeightSum += 3.0f * w;
    }
}

void ClipContactSums::Add(const ClipFan& fan) {
    for (int k = 0; k < 3; ++k)
        CentroidSum[k] += fan.CentroidSum[k];
    WeightSum += fan.WeightSum;
    ++Polygons;
}

int32_t ClipContactSums::AddTriangle(const ClipSolid& clipper, const float a[3], const float b[3],
                                     const float c[3], ClipPolygon& polygon, ClipFan* fan) {
    if (ClipTriangle(clipper, a, b, c, polygon) == 0) return 0;
    ClipFan local;
    // A local fan is used when the caller passes none.
    ClipFan& sums = fan ? *fan : local;
    FanSums(polygon, sums);
    Add(sums);
    return polygon.Count;
}

int32_t ClipContactSums::AddSolid(const ClipSolid& clipped, const ClipSolid& clipper) {
    if (!ClipSolidUsable(clipped) || !ClipSolidUsable(clipper)) return 0;
    ClipPolygon polygon;
    int32_t added = 0;
    // The same polygon is reused for every triangle; added counts only triangles that left a
    // polygon.
    for (uint32_t t = 0; t < clipped.Hull->TriangleCount; ++t) {
        float a[3], b[3], c[3];
        ClipSolidTriangle(clipped, t, a, b, c);
        if (AddTriangle(clipper, a, b, c, polygon) > 0) ++added;
    }
    return added;
}

bool ClipContactSums::Point(const float reference[3], float point[3]) const {
    // Writing it as !(>=) also turns a NaN weight away.
    if (Polygons < 1 || !(WeightSum >= 0.0001f)) return false;
    for (int k = 0; k < 3; ++k)
        point[k] = CentroidSum[k] / WeightSum + (reference ? reference[k] : 0.0f);
    return true;
}

void ResetContactVertices() {
    g_ContactVertices.Count = 0;
    g_ContactVertices.Offered = 0;
}

void AddContactVertices(const ClipPolygon& polygon) {
    ContactVertexBuffer& b = g_ContactVertices;
    for (int32_t i = 0; i < polygon.Count; ++i) {
        if (b.Count < kContactBufferSize) std::memcpy(b.V[b.Count++], polygon.V[i], sizeof b.V[0]);
        // Offered stops at INT32_MAX while Count stops at 256.
        if (b.Offered < INT32_MAX) ++b.Offered;
    }
    if (b.Offered > CollResNumMax) CollResNumMax = b.Offered;
}
