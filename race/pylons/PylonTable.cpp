// The pylon table: the contact shapes, the physical constants by kind, creating a pylon for a kicked
// scenery object and giving kicked objects back to the scenery.
#include "engine/EngineDebugPrint.h"
#include "engine/ObjectPool.h"
#include "engine/scenery/Scenario.h"
#include "race/pylons/Pylons.h"

#include <algorithm>
#include <climits>
#include <cmath>

// A fixed pool. A slot whose state is 0 counts as free, both for KickObject and for the
// renumbering.
Pylon PylonState[kMaxPylons];
// Grows only when KickObject finds a free slot, not when it takes over the oldest one, and is
// zeroed by ResetPylons.
int32_t PylonCount = 0;
// The next age stamp: a higher sequence means a newer pylon.
int32_t PylonSequence = 0;
int32_t PylonsMoving = 0;

namespace {

// A square base 5 wide each way at height 0 with an apex at 7.5, made of two base triangles and
// four sides.
constexpr float kConePoints[][3] = {
    {-2.5f, 0, 2.5f}, {2.5f, 0, 2.5f}, {2.5f, 0, -2.5f}, {-2.5f, 0, -2.5f}, {0, 7.5f, 0}};
constexpr uint16_t kConeTriangles[][3] = {{0, 2, 1}, {0, 3, 2}, {4, 0, 1}, {4, 1, 2}, {4, 2, 3}, {4, 3, 0}};

// A base 25 by 7 rising to a ridge at height 15 running along x.
constexpr float kRidgePoints[][3] = {{-12.5f, 0, 3.5f},  {12.5f, 0, 3.5f}, {12.5f, 0, -3.5f},
                                     {-12.5f, 0, -3.5f}, {-12.5f, 15, 0},  {12.5f, 15, 0}};
constexpr uint16_t kRidgeTriangles[][3] = {{0, 2, 1}, {0, 3, 2}, {4, 2, 3}, {4, 5, 2},
                                           {5, 4, 0}, {5, 0, 1}, {4, 3, 0}, {5, 1, 2}};

// A box 25 by 20 by 50, standing on height 0.
constexpr float kBlockPoints[][3] = {{-12.5f, 0, 25},  {12.5f, 0, 25},  {12.5f, 0, -25},  {-12.5f, 0, -25},
                                     {-12.5f, 20, 25}, {12.5f, 20, 25}, {12.5f, 20, -25}, {-12.5f, 20, -25}};
// Also the triangles of a model's bounding box, whose corners are listed in the block's order.
constexpr uint16_t kBlockTriangles[][3] = {{0, 2, 1}, {0, 3, 2}, {4, 5, 6}, {4, 6, 7}, {7, 6, 2}, {7, 2, 3},
                                           {4, 7, 3}, {4, 3, 0}, {5, 4, 0}, {5, 0, 1}, {6, 5, 1}, {6, 1, 2}};

// All four figures share one triangle list and have 13 points each. The thirteenth point lies in
// no triangle, and SetConstants takes it as the centre of mass.
constexpr float kFigureAPoints[][3] = {
    {-3.13f, 0, 0},          {4.75f, 0, 9.5f},        {4.75f, 0, -9.5f},        {-18, 12.94f, 0},
    {6.19f, 17.71f, 0},      {9.62f, 17.63f, 52.25f}, {9.62f, 17.63f, -52.25f}, {1.02f, 14.94f, 5.25f},
    {1.02f, 14.94f, -5.25f}, {26.54f, 5, 4},          {26.54f, 5, -4},          {48.8f, 4.99f, 0},
    {3, 10.25f, 0}};
constexpr float kFigureBPoints[][3] = {{10, 0, 0},
                                       {31, 0, 21},
                                       {31, 0, -21},
                                       {-1.5f, 14.25f, 0},
                                       {20, 21.25f, 0},
                                       {25.25f, 12.25f, 51.25f},
                                       {25.25f, 12.25f, -51.25f},
                                       {17, 9.63f, 5.25f},
                                       {17, 9.63f, -5.25f},
                                       {42.75f, 10.88f, 4},
                                       {42.75f, 10.88f, -4},
                                       {81.63f, 19.25f, 0},
                                       {22.5f, 10.75f, 0}};
constexpr float kFigureCPoints[][3] = {{-45.51f, 0, 0},
                                       {-26.9f, 0, 26.45f},
                                       {-26.9f, 0, -26.45f},
                                       {-80.67f, 40.59f, 0},
                                       {-51, 45.86f, 0},
                                       {-5.88f, 26.65f, 126.48f},
                                       {-5.88f, 26.65f, -126.48f},
                                       {-63.21f, 39.3f, 12.41f},
                                       {-63.21f, 39.3f, -12.41f},
                                       {6.09f, 11.31f, 9.45f},
                                       {6.09f, 11.31f, -9.45f},
                                       {96.2f, 6.29f, 0},
                                       {-24.5f, 20, 0}};
constexpr float kFigureDPoints[][3] = {
    {0, 0, -14.56f},          {-7.88f, 0, 4.94f},     {7.88f, 0, 4.94f},     {0, 6.88f, -23.06f},
    {0, 21.13f, -0.06f},      {-6.5f, 12.38f, 3.31f}, {6.5f, 12.38f, 3.31f}, {-5.25f, 11.63f, -14.94f},
    {5.25f, 11.63f, -14.94f}, {-4, 10.88f, 16.69f},   {4, 10.88f, 16.69f},   {0, 15.38f, 45.56f},
    {0, 9.5f, -1.31f}};
// Twenty triangles that use points 0 to 11 only.
constexpr uint16_t kFigureTriangles[][3] = {{3, 4, 8},  {7, 4, 3},   {7, 5, 4},  {4, 6, 8}, {5, 9, 4},
                                            {11, 4, 9}, {10, 4, 11}, {6, 4, 10}, {0, 7, 3}, {0, 3, 8},
                                            {0, 8, 2},  {2, 8, 6},   {2, 6, 10}, {0, 2, 1}, {2, 10, 1},
                                            {10, 9, 1}, {10, 11, 9}, {1, 9, 5},  {1, 7, 0}, {7, 1, 5}};

// Both counts are taken from the array extents, so they always match the arrays.
template <size_t P, size_t T>
constexpr PylonShape Shape(const float (&points)[P][3], const uint16_t (&triangles)[T][3]) {
    return {points, int32_t(P), triangles, int32_t(T)};
}

// Crash sample slot of "Sounds\bum<n>_a.wav", n = 3..8.
int32_t Bum(int32_t n) {
    // n = 3 reads entry 0, and n = 8 reads entry 5.
    return ImpactSamples[n - 3];
}

// The model's bounding box, zero when the slot holds no model.
void ModelBox(int32_t slot, float boxMin[3], float boxMax[3], float* radius) {
    const MoxObject* model = PoolObject(slot);
    for (int k = 0; k < 3; ++k) {
        boxMin[k] = model ? model->boxMin[k] : 0.0f;
        boxMax[k] = model ? model->boxMax[k] : 0.0f;
    }
    *radius = model ? model->radius : 0.0f;
}

void SetVector(float out[3], float x, float y, float z) {
    out[0] = x;
    out[1] = y;
    out[2] = z;
}

// The shape is set first because the figure branch and the fallback branch read its last point.
// Only kinds 1 and 2 set a bounce sample, and kinds 0x12 to 0x16 set no hit sample, so those keep
// what the caller left, which is −1 from KickObject.
void SetConstants(Pylon& p) {
    float boxMin[3], boxMax[3], r;
    ModelBox(p.modelIndex, boxMin, boxMax, &r);
    p.shape = PylonShapeOfKind(p.kind);
    const int32_t kind = p.kind;
    if (kind == 0) {
        p.mass = 5.0f, p.inertia = 0.8f, p.drag = 0.01f, p.radius = 7.4f;
        SetVector(p.centreOfMass, 0.0f, 3.2f, 0.0f);
        p.hitSample = PylonSample;
    } else if (kind == 1 || kind == 2) {
        p.mass = 50.0f, p.inertia = 50.0f, p.drag = 0.1f, p.radius = 20.0f;
        SetVector(p.centreOfMass, 0.0f, 6.0f, 0.0f);
        p.hitSample = p.bounceSample = Bum(3);
    } else if (kind == 3) {
        p.mass = 5000.0f, p.inertia = 15000.0f, p.drag = 1.5f, p.radius = 35.0f;
        SetVector(p.centreOfMass, 0.0f, 8.0f, 0.0f);
        p.hitSample = Bum(5);
    } else if (kind >= 4 && kind <= 6) {
        p.mass = 200.0f, p.inertia = 800.0f, p.drag = 1.5f, p.radius = r;
        // Kinds 4 to 6 have no shape, so their contact body is the model box, and their centre of
        // mass sits halfway up that box.
        SetVector(p.centreOfMass, 0.0f, (boxMin[1] + boxMax[1]) * 0.5f, 0.0f);
        p.hitSample = Bum(7);
    } else if (kind >= 0x12 && kind <= 0x16) {
        p.mass = 5000.0f, p.inertia = 15000.0f, p.drag = 1.5f, p.radius = 35.0f;
        const float* last = p.shape->points[p.shape->pointCount - 1];
        SetVector(p.centreOfMass, last[0], last[1], last[2]);
    } else {
        // A box 10 × 4 × 10 gives a volume of 400, so a mass of √400 × 8 = 160 and an inertia of
        // 80.
        const float volume =
            std::fabs((boxMax[0] - boxMin[0]) * (boxMax[1] - boxMin[1]) * (boxMax[2] - boxMin[2]));
        p.mass = std::sqrt(volume) * 8.0f;
        p.inertia = volume * 0.2f;
        p.drag = 1.5f;
        p.radius = r;
        // Only kinds above 0x16 have a shape here, and that shape is the first figure.
        if (p.shape) {
            const float* last = p.shape->points[p.shape->pointCount - 1];
            SetVector(p.centreOfMass, last[0], last[1], last[2]);
        } else {
            // The centre of mass sits 30 % of the way up the box. A box from −2 to 8 puts it at
            // −1.4 + 2.4 = 1.0.
            SetVector(p.centreOfMass, (boxMin[0] + boxMax[0]) * 0.5f, 0.7f * boxMin[1] + 0.3f * boxMax[1],
                      (boxMin[2] + boxMax[2]) * 0.5f);
        }
        p.hitSample = Bum(8);
        EngineDebugPrint("KickMasse: %f %f\n", double(p.mass), double(p.inertia));
    }
}

// Clears the kicked flag of the pylon's scenery object; an index outside the current lists does nothing.
void GiveObjectBack(const Pylon& p) {
    // An objectIndex of −1 means the pylon has no scenery object. Sources other than 0 and 1
    // change nothing.
    if (p.objectIndex < 0) return;
    const size_t index = size_t(p.objectIndex);
    if (p.source == 0 && index < TrackObjects.size()) TrackObjects[index].hidden = 0;
    if (p.source == 1 && index < ObjPositions.size()) ObjPositions[index].hidden = 0;
}

} // namespace

const PylonShape PylonCone = Shape(kConePoints, kConeTriangles);
const PylonShape PylonRidge = Shape(kRidgePoints, kRidgeTriangles);
const PylonShape PylonBlock = Shape(kBlockPoints, kBlockTriangles);
const PylonShape PylonFigureA = Shape(kFigureAPoints, kFigureTriangles);
const PylonShape PylonFigureB = Shape(kFigureBPoints, kFigureTriangles);
const PylonShape PylonFigureC = Shape(kFigureCPoints, kFigureTriangles);
const PylonShape PylonFigureD = Shape(kFigureDPoints, kFigureTriangles);

// Negative kinds and kinds 4 to 0x11 get null, which makes PylonBodyPoints fall back to the model
// box. Kinds above 0x16 reuse the first figure.
const PylonShape* PylonShapeOfKind(int32_t kind) {
    switch (kind) {
    case 0:
        return &PylonCone;
    case 1:
    case 2:
        return &PylonRidge;
    case 3:
        return &PylonBlock;
    case 0x12:
        return &PylonFigureA;
    case 0x13:
    case 0x14:
        return &PylonFigureB;
    case 0x15:
        return &PylonFigureC;
    case 0x16:
        return &PylonFigureD;
    default:
        return kind > 0x16 ? &PylonFigureA : nullptr;
    }
}

// Differs from PylonShapeOfKind only above 0x16, where it gives null instead of the first figure.
const PylonShape* KickShapeOfKind(int32_t kind) {
    return kind > 0x16 ? nullptr : PylonShapeOfKind(kind);
}

int32_t PylonBodyPoints(const Pylon& pylon, float points[kMaxPylonPoints][3], const uint16_t (**triangles)[3],
                        int32_t* triangleCount) {
    if (const PylonShape* s = pylon.shape) {
        // Points beyond kMaxPylonPoints are dropped. The triangle list is not trimmed, so a
        // triangle may name a point past the returned count, and PylonTouchesCar skips such
        // triangles.
        const int32_t n = s->pointCount < kMaxPylonPoints ? s->pointCount : kMaxPylonPoints;
        for (int32_t i = 0; i < n; ++i)
            SetVector(points[i], s->points[i][0], s->points[i][1], s->points[i][2]);
        *triangles = s->triangles;
        *triangleCount = s->triangleCount;
        return n;
    }
    float lo[3], hi[3], r;
    ModelBox(pylon.modelIndex, lo, hi, &r);
    for (int32_t i = 0; i < 8; ++i) {
        // Bottom then top, each (-x, +z) (+x, +z) (+x, -z) (-x, -z), as the block.
        const int32_t c = i & 3;
        // For i = 6, c is 2, which gives (hi x, hi y, lo z), the same corner as block point 6,
        // (12.5, 20, −25).
        SetVector(points[i], c == 0 || c == 3 ? lo[0] : hi[0], i < 4 ? lo[1] : hi[1], c < 2 ? hi[2] : lo[2]);
    }
    *triangles = kBlockTriangles;
    *triangleCount = int32_t(std::size(kBlockTriangles));
    return 8;
}

// Returns the stamp and advances it. Only live pylons are renumbered, to 0 to n − 1, and counting
// then resumes at n.
int32_t NextPylonSequence() {
    if (PylonSequence == INT32_MAX) {
        // Renumbered by age, oldest first, so the counter never overflows and the order is kept.
        Pylon* used[kMaxPylons];
        int32_t n = 0;
        for (Pylon& p : PylonState)
            if (p.state != 0) used[n++] = &p;
        std::sort(used, used + n, [](const Pylon* a, const Pylon* b) { return a->sequence < b->sequence; });
        for (int32_t i = 0; i < n; ++i)
            used[i]->sequence = i;
        PylonSequence = n;
    }
    return PylonSequence++;
}

// Gives nothing back to the scenery. Every slot loses its objectIndex and source, so a kicked
// object stays hidden unless ResetPylonsAndSounds is used.
void ResetPylons() {
    for (Pylon& p : PylonState)
        p = Pylon{};
    PylonCount = PylonSequence = PylonsMoving = 0;
}

void ResetPylonsAndSounds() {
    // This loop must run before the reset, because the reset wipes the index and source that
    // GiveObjectBack reads.
    for (const Pylon& p : PylonState)
        if (p.state != 0) GiveObjectBack(p);
    ResetPylons();
}

Pylon* KickObject(int32_t objectType) {
    // An out-of-range type or a negative kick class returns null, and then nothing changes.
    if (objectType < 0 || size_t(objectType) >= ObjectTypes.size()) return nullptr;
    const ObjectType& type = ObjectTypes[size_t(objectType)];
    if (type.kickClass < 0) return nullptr;
    Pylon* record = nullptr;
    for (Pylon& p : PylonState)
        if (p.state == 0) {
            record = &p;
            break;
        }
    if (record) {
        ++PylonCount;
    } else {
        // All in use: the oldest is given back to the scenery.
        for (Pylon& p : PylonState)
            if (!record || p.sequence < record->sequence) record = &p;
        GiveObjectBack(*record);
    }
    *record = Pylon{};
    record->hitSample = record->bounceSample = -1;
    record->state = 1;
    // The caller has to set objectIndex and source afterwards, or GiveObjectBack will never unhide
    // the object.
    record->objectIndex = -1; // no scenery object until the caller names one
    record->sequence = NextPylonSequence();
    record->kind = type.kickClass;
    record->modelIndex = int16_t(type.slot);
    // Runs last because it reads the kind and the model slot, and it overwrites the −1 samples for
    // most kinds.
    SetConstants(*record);
    return record;
}
