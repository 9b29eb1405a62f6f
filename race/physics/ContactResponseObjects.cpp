// The car's hull against the walls and static objects the last sphere query collected: every solid
// triangle is clipped by the hull's face planes, and what is left gives the contact point, normal, depth
// and push-out.
#include "engine/EngineMath.h"
#include "engine/ObjectPool.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/TrackCollision.h"
#include "race/physics/CarPhysicsStages.h"
#include "race/physics/ClipContact.h"

#include <algorithm>
#include <cmath>

namespace {

// One contact test's state; relative to the car's position.
struct ObjectContact {
    // Relative to the car's position, so the hull's Origin is zero.
    ClipSolid hull;
    ClipContactSums sums;
    // The fan normals, each weighted by how it faces the car's centre.
    float normalSum[3] = {};
    // Reused for every triangle.
    ClipPolygon polygon;

    void Triangle(const float* a, const float* b, const float* c) {
        ClipFan fan;
        if (sums.AddTriangle(hull, a, b, c, polygon, &fan) == 0) return;
        // A polygon facing the car's centre weighs 2, one seen edge-on 1, one facing away less.
        float centre[3] = {};
        if (fan.WeightSum > 0.0f)
            for (int k = 0; k < 3; ++k)
                centre[k] = fan.CentroidSum[k] / fan.WeightSum;
        const float n = Length3(fan.Normal), cl = Length3(centre);
        float w = 1.0f; // a centroid at the car's position has no direction
        // w is 1 minus the cosine between the fan normal and the centroid's direction. A normal
        // pointing straight back at the centre gives 2, and one pointing away gives 0.
        if (n > 0.0f && cl > 0.0f) w = 1.0f - Dot3(fan.Normal, centre) / (n * cl);
        // Any w above 1 jumps to 2: a cosine of -0.1 gives 1.1, which becomes 2.
        if (w > 1.0f) w = 2.0f;
        for (int k = 0; k < 3; ++k)
            normalSum[k] += fan.Normal[k] * w;
        // The vertices go to the shared buffer that CollideCarWithObjects resets.
        AddContactVertices(polygon);
    }
};

// The solid parts of a model placed at position with frame x scale.
void AddObject(ObjectContact& contact, const CarRecord& car, const MoxObject& object, const float* position,
               const float* frame, float scale) {
    const size_t vertexCount = object.positions.size() / 3;
    for (const MoxPart& part : object.parts) {
        if (part.nonSolid) continue;
        for (int32_t t = part.firstTriangle; t < part.firstTriangle + part.triangleCount; ++t) {
            // The loop stops at the first triangle that runs past the index list.
            if (t < 0 || size_t(t) * 3 + 3 > object.indices.size()) break;
            float p[3][3];
            bool present = true;
            for (int i = 0; i < 3 && present; ++i) {
                const uint16_t index = object.indices[size_t(t) * 3 + size_t(i)];
                // A triangle whose index is beyond the vertex list is skipped.
                if (index >= vertexCount) {
                    present = false;
                    break;
                }
                float turned[3];
                MulMatVec(frame, &object.positions[size_t(index) * 3], turned);
                for (int k = 0; k < 3; ++k)
                    p[i][k] = position[k] + turned[k] * scale - car.Position[k];
            }
            if (present) contact.Triangle(p[0], p[1], p[2]);
        }
    }
}

const MoxObject* StaticModel(int32_t type) {
    // A type outside ObjectTypes gives null, and so may the pool, so callers check the result.
    if (type < 0 || size_t(type) >= ObjectTypes.size()) return nullptr;
    return PoolObject(ObjectTypes[size_t(type)].slot);
}

void AddCandidateObject(ObjectContact& contact, const CarRecord& car, uint32_t candidate) {
    // The low 24 bits index the list that the flag bits pick; a candidate with neither flag is
    // ignored.
    const uint32_t index = candidate & 0xFFFFFF;
    if (candidate & kCandidateTrackObject) {
        if (index >= TrackObjects.size()) return;
        const TrackObject& track = TrackObjects[index];
        if (const MoxObject* object = StaticModel(track.type))
            AddObject(contact, car, *object, track.position, track.frame, 1.0f);
    } else if (candidate & kCandidateObjPos) {
        if (index >= ObjPositions.size()) return;
        const ObjPos& placed = ObjPositions[index];
        const MoxObject* object = StaticModel(placed.type);
        if (!object) return;
        float frame[9];
        // Placed objects turn only about their heading.
        MatrixFromAngles(frame, 0.0f, placed.heading, 0.0f);
        AddObject(contact, car, *object, placed.position, frame, placed.scale);
    }
}

} // namespace

// Returns false and leaves out alone when nothing gives a usable contact.
bool CollideCarWithObjects(CarRecord& car, CarContactRecord* out) {
    if (CandidateTriangleCount < 1 && CandidateObjectCount < 1) return false;
    ObjectContact contact;
    contact.hull = CarClipSolid(car, car.Position);
    if (!ClipSolidUsable(contact.hull) || !out) return false;
    ResetContactVertices();
    // Counts above the candidate array sizes are cut to those sizes.
    for (int32_t c = 0; c < CandidateTriangleCount && c < kMaxCandidateTriangles; ++c) {
        float v[9];
        bool solid = false;
        if (CandidateTriangleAt(c, v, &solid) && solid) {
            // Triangles are shifted to be relative to the car, matching the hull.
            for (int k = 0; k < 9; k += 3)
                for (int a = 0; a < 3; ++a)
                    v[k + a] -= car.Position[a];
            contact.Triangle(v, v + 3, v + 6);
        }
    }
    for (int32_t c = 0; c < CandidateObjectCount && c < kMaxCandidateObjects; ++c)
        AddCandidateObject(contact, car, CandidateObjects[c]);

    float point[3];
    // A null reference keeps the point relative to the car's position.
    if (!contact.sums.Point(nullptr, point)) return false;
    const float length = Length3(contact.normalSum);
    if (!(length > 0.0f) || !std::isfinite(length)) return false; // the pieces' normals cancel out
    float normal[3];
    for (int k = 0; k < 3; ++k)
        normal[k] = contact.normalSum[k] / length;
    float deepest = -INFINITY;
    for (int32_t i = 0; i < g_ContactVertices.Count; ++i)
        deepest = std::max(deepest, Dot3(g_ContactVertices.V[i], normal));
    const CollisionHullData& hull = *car.CollisionHull;
    float lowest = INFINITY;
    for (uint32_t i = 0; i < hull.VertexCount; ++i) {
        float p[3];
        MulMatVec(car.Orientation, &hull.Vertices[size_t(i) * 3], p);
        // lowest is the hull vertex that reaches least far along the normal, after rotation; no
        // offset is needed because the hull sits at the car's position.
        lowest = std::min(lowest, Dot3(p, normal));
    }
    // push is never positive. For example, lowest -1.2 and deepest -0.9 give -0.3, so PushOut is
    // -0.3 x normal.
    const float push = std::min(0.0f, lowest - deepest);
    for (int k = 0; k < 3; ++k) {
        out->Point[k] = point[k];
        out->Normal[k] = normal[k];
        out->Depth[k] = normal[k] * deepest;
        out->PushOut[k] = normal[k] * push;
    }
    return true;
}
