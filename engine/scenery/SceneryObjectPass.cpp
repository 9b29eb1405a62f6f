/*
 * Builds and draws the per-view list of scenery objects. QueueObjectDraw fills RenderQueue before
 * the pass. DrawSceneryObjects then takes the limits for the scenario and quality, and collects
 * way points, the placed and track objects of the visible cells, and the queued draws into
 * SceneryObjectList, keyed by distance. It sorts the list nearest first, replaces each key with a
 * budget verdict, cuts the list to the count limit and draws the kept entries from the far end. An
 * entry's value encodes its source: a plain ObjPos index, a flag bit for track objects or way
 * points, or a negative queue index.
 */
#include "engine/scenery/SceneryObjectPass.h"

#include "engine/Direct3DDevice.h"
#include "engine/EngineMath.h"
#include "engine/Vec3.h"
#include "engine/ObjectPool.h"
#include "engine/ObjectRender.h"
#include "engine/RenderView.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/SceneryVisibility.h"
#include "engine/scenery/Weather.h"
#include "race/RaceServices.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <strings.h>

QueuedDraw RenderQueue[kRenderQueueSize];
int32_t QueuedDrawCount = 0;
int32_t SceneryObjectCountLimit = 0;
int32_t SceneryObjectsDrawn = 0;
std::vector<SortPair> SceneryObjectList;

namespace {

// Entries nearer than this are always drawn, but their cost still counts against their class
// budget.
constexpr int32_t kBudgetExemptDistance = 500;

// Budget classes of the list entries.
enum BudgetClass { kBillboards, kLimitedObjects, kPlainObjects, kClassCount };
// Budgets in triangles times the pass weight, indexed by BudgetClass.
constexpr int32_t kClassLimits[kClassCount] = {24000, 100000, 45000};

bool ScenarioIs(const char* name) {
    return strcasecmp(ScenarioName, name) == 0;
}

// The distance limits of the pass for the loaded scenario and quality.
struct PassLimits {
    float farLimited;  // kind 5 with a kick class
    float nearLimited; // kind 5 without
    size_t collection;
    int32_t weight;
    int32_t count;
};

// Example: a scenario other than the two named, with quality 1 and EngineState 0, gives collection
// 1500, weight 1 + 2 = 3 and count 1250. Quality 0 with the first named scenario gives ranges 4500
// and 2700, weight 1 raised to 2, and count 2000 / 2 = 1000.
PassLimits Limits() {
    const bool wide = ScenarioIs("VErirEzav");
    const bool city = ScenarioIs("Stadt");
    const int32_t quality = ViewRangeQuality;
    PassLimits l{};
    l.farLimited = wide ? 4500.0f : 1500.0f;
    l.nearLimited = wide ? 2700.0f : 900.0f;
    l.collection = quality == 2 ? 1000 : (city || quality == 1) ? 1500 : 3000;
    l.weight = quality + ((EngineState == 0 && !wide) ? 2 : 1);
    if (l.weight < 2) l.weight = 2;
    if (wide)
        l.count = 2000 / (quality + 2);
    else if (quality == 0 && !city)
        l.count = 2500;
    else if (quality <= 1)
        l.count = 1250;
    else
        l.count = 800;
    return l;
}

float DistanceFromView(const float* p) {
    return Distance3(p, g_CurrentView->Camera.Position);
}

// The ObjectType of an index read from a record, or null.
const ObjectType* TypeAt(int32_t index) {
    // Rejects negative and past-the-end indices, so a record field that names no type yields null
    // instead of an out-of-range read.
    return index >= 0 && size_t(index) < ObjectTypes.size() ? &ObjectTypes[size_t(index)] : nullptr;
}

const MoxObject* TypeObject(const ObjectType* type) {
    return type && type->slot >= 0 ? PoolObject(type->slot) : nullptr;
}

// The list of one pass. Its storage is kept between passes and sized from the actual counts.
class ObjectList {
public:
    // Room for n entries, and a mark per grid cell.
    bool Reserve(size_t n) {
        // Clears the shared list and zeroes one mark per grid cell. If allocation fails it returns
        // false, and the caller skips the pass instead of letting the exception escape.
        try {
            SceneryObjectList.clear();
            SceneryObjectList.reserve(n);
            seenCells.assign(GridCells.size(), 0);
            return true;
        } catch (const std::bad_alloc&) {
            return false;
        } catch (const std::length_error&) {
            return false;
        }
    }
    void Add(float distance, int32_t value) { SceneryObjectList.push_back({DistanceKey(distance), value}); }
    size_t Count() const { return SceneryObjectList.size(); }
    // True the first time a cell is seen in this pass.
    bool FirstVisit(size_t cell) {
        // Cells outside the marks count as already seen and are skipped.
        if (cell >= seenCells.size() || seenCells[cell]) return false;
        seenCells[cell] = 1;
        return true;
    }

private:
    // Static, so the marks' storage survives between passes; Reserve resizes and zeroes it each
    // time.
    static inline std::vector<uint8_t> seenCells;
};

// Kind-5 objects beyond their limit are left out.
bool WithinKindLimit(const ObjectType& type, float distance, const PassLimits& l) {
    if (type.kind != 5) return true;
    // Kickable objects (kick class 0 or above) use the far limit and the rest use the near one.
    // With the default ranges, a static kind-5 object at 1000 units is dropped while a kickable
    // one is kept.
    return distance <= (type.kickClass >= 0 ? l.farLimited : l.nearLimited);
}

// Collects the placed and track objects of the visible cells; false once the collection limit is passed.
bool CollectCell(const GridCell& cell, ObjectList& list, const PassLimits& l) {
    for (int32_t k = 0; k < cell.objPosCount; ++k) {
        const int32_t index = cell.firstObjPos + k;
        const ObjPos& placed = ObjPositions[size_t(index)];
        const ObjectType* type = TypeAt(placed.type);
        // Billboards (kind 3) are kept without a pool object because they draw from ObjPosBBs;
        // every other type needs a loaded slot.
        if (placed.hidden != 0 || !type || (type->slot < 0 && type->kind != 3)) continue;
        const float distance = DistanceFromView(placed.position);
        if (!WithinKindLimit(*type, distance, l)) continue;
        list.Add(distance, index);
        // Ends the whole collection once the list, way points included, passes the limit; entries
        // already added stay in the list.
        if (list.Count() > l.collection) return false;
    }
    for (int32_t k = 0; k < cell.trackObjectCount; ++k) {
        const int32_t index = cell.firstTrackObject + k;
        // A track-object range that runs past the array ends this cell's track objects.
        if (index < 0 || size_t(index) >= TrackObjects.size()) break;
        const TrackObject& object = TrackObjects[size_t(index)];
        const ObjectType* type = TypeAt(object.type);
        if (object.hidden != 0 || !type || type->slot < 0) continue;
        const float distance = DistanceFromView(object.position);
        if (!WithinKindLimit(*type, distance, l)) continue;
        list.Add(distance, index | kTrackObjectEntry);
        if (list.Count() > l.collection) return false;
    }
    return true;
}

void CollectObjects(ObjectList& list, const PassLimits& l) {
    if (CurrentRaceMode() == RaceModeKind::WayPoint)
        for (size_t i = 0; i < WayPointList.size(); ++i)
            list.Add(DistanceFromView(WayPointList[i].position), int32_t(i) | kWayPointEntry);
    if (!ObjPositions.empty()) {
        // An edge cell repeated outside the grid lists its objects once, where they stand.
        for (int32_t v = 0; v < VisibleCellCount && v < kMaxVisibleCells; ++v) {
            // The low 16 bits of a visible cell's value are its grid index.
            const int32_t cellIndex = VisibleCells[v].Value & 0xFFFF;
            if (!list.FirstVisit(size_t(cellIndex))) continue;
            // Once the list is full, the remaining visible cells are not walked.
            if (!CollectCell(GridCells[size_t(cellIndex)], list, l)) break;
        }
    }
    // Queued draws keep the key computed when they were queued, or the one the caller rewrote. The
    // value -1 - q maps queue index 0 to -1 and index 1 to -2.
    for (int32_t q = 0; q < QueuedDrawCount; ++q)
        SceneryObjectList.push_back({RenderQueue[q].distanceKey, -1 - q});
}

// Cost and class of an entry; queued draws and way points count as plain objects and are never skipped.
void EntryCost(int32_t value, int32_t weight, int64_t* cost, BudgetClass* cls, bool* exempt) {
    *cost = 0;
    *cls = kPlainObjects;
    *exempt = false;
    const MoxObject* object = nullptr;
    if (value < 0) {
        // Queued draws and way points are exempt from the budgets.
        object = PoolObject(RenderQueue[-1 - value].object);
        *exempt = true;
    } else if (value & kWayPointEntry) {
        object = TypeObject(TypeAt(WayPointList[size_t(value & ~kWayPointEntry)].objectType));
        *exempt = true;
    } else if (value & kTrackObjectEntry) {
        const ObjectType* type = TypeAt(TrackObjects[size_t(value & ~kTrackObjectEntry)].type);
        object = TypeObject(type);
        if (type && type->kind == 5) *cls = kLimitedObjects;
    } else {
        const ObjectType* type = TypeAt(ObjPositions[size_t(value)].type);
        if (type && type->kind == 3) {
            *cls = kBillboards;
            *cost = int64_t(ObjPosBBs[size_t(value)].triangleCount) * weight;
            return;
        }
        object = TypeObject(type);
        if (type && type->kind == 5) *cls = kLimitedObjects;
    }
    *cost = object ? int64_t(object->triangleCount) * weight : 0;
}

// Marks the entries the class budgets leave out (key 1), nearest first.
void ApplyBudgets(int32_t weight) {
    // The list must already be sorted nearest first, so each class's running total grows outward.
    // Once a class overruns its limit, every later non-exempt entry of that class at 500 units or
    // more is skipped. Example: at weight 2, limited objects of 10000 triangles add 20000 each,
    // and the sixth brings the total to 120000, past 100000.
    int64_t used[kClassCount] = {};
    for (SortPair& entry : SceneryObjectList) {
        const int32_t distance = entry.Key;
        int64_t cost = 0;
        BudgetClass cls = kPlainObjects;
        bool exempt = false;
        EntryCost(entry.Value, weight, &cost, &cls, &exempt);
        used[cls] += cost;
        // Key is overwritten here, so after the budgets the list no longer holds distances.
        entry.Key = (!exempt && distance >= kBudgetExemptDistance && used[cls] > kClassLimits[cls]) ? 1 : 0;
    }
}

void Stage(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    g_Device->SetTextureStageState(stage, type, value);
}

void SetBillboardStates() {
    ResetObjectMaterial();
    g_Device->SetVertexShader(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_TEX1);
    // A stride of 32 matches the position, normal and single texture coordinate pair of the FVF
    // set above.
    g_Device->SetStreamSource(0, BillboardVertexBuffer, 32);
    g_Device->SetIndices(BillboardIndexBuffer, 0);
    g_Device->SetPixelShader(0);
    // Colour is the texture times the vertex diffuse, doubled. Alpha comes from the texture alone,
    // and stage 1 is off.
    Stage(0, D3DTSS_COLOROP, D3DTOP_MODULATE2X);
    Stage(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    Stage(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    Stage(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    Stage(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    Stage(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    Stage(1, D3DTSS_ALPHAOP, D3DTOP_DISABLE);
    Stage(0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
    Stage(0, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP);
    Stage(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    Stage(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    g_Device->SetRenderState(D3DRS_NORMALIZENORMALS, FALSE);
    // Billboards blend by texture alpha and write no depth, so their transparent parts do not hide
    // objects drawn after them.
    g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    g_Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    g_Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    g_Device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    g_Device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
}

// Draws a billboard turned towards the point behind the camera; false when it is not drawn.
bool DrawBillboard(const ObjPos& placed, const ObjPosBB& bb, bool statesSet) {
    float frame[9];
    // A billboard with no triangles, without the shared buffers, or without a frame facing the
    // camera is not drawn, and the device states are left untouched.
    if (bb.triangleCount <= 0 || !BillboardIndexBuffer || !BillboardVertexBuffer ||
        !FrameFromHeading(placed.position[0], placed.position[1], placed.position[2], g_CurrentView->Camera,
                          frame))
        return false;
    // Consecutive billboards share these states, so they are set only for the first billboard of a
    // run.
    if (!statesSet) SetBillboardStates();
    D3DMATRIX world;
    BuildWorldMatrix(&world.m[0][0], placed.position[0], placed.position[1], placed.position[2], 1.0f, frame);
    g_Device->SetTransform(D3DTS_WORLD, &world);
    SetObjectLights(bb.light, nullptr);
    g_Device->SetTexture(0, bb.texture);
    g_Device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, UINT(bb.firstVertex), UINT(bb.vertexCount),
                                   UINT(3 * bb.firstTriangle), UINT(bb.triangleCount));
    FrameTriangleCount += bb.triangleCount;
    InvalidateObjectRenderCache();
    return true;
}

// The swaying tree's frame on the scene clock: each tree sways at its own rate, taken from its position.
void SwayingFrame(const ObjPos& placed, float* frame) {
    const float t = SceneClock;
    // The fractional parts of x and z give each tree its own rates, and fmod keeps the sine
    // arguments small as the clock grows. Example: fx = 0.5 and t = 10 give 3.5 * 10 * 0.7 = 24.5,
    // which wraps to about 5.65, so a is about 0.06 * -0.59 = -0.035.
    const float fx = std::fmod(placed.position[0], 1.0f), fz = std::fmod(placed.position[2], 1.0f);
    const float a = 0.06f * std::sin(std::fmod((fx + 3.0f) * t * 0.7f, kTwoPi));
    const float c = 0.08f * std::sin(std::fmod((fz + 3.0f) * t, kTwoPi));
    MatrixFromAngles(frame, a, placed.heading, c);
}

// Draws one entry; lastWasBillboard tells whether the billboard states are still in force. False when
// nothing was drawn.
bool DrawEntry(int32_t value, bool* lastWasBillboard) {
    // Only billboards keep the flag set. A drawn billboard sets it, a billboard that is not drawn
    // keeps the earlier value, and any other entry clears it.
    const bool billboardStates = *lastWasBillboard;
    *lastWasBillboard = false;
    if (value < 0) {
        QueuedDraw& q = RenderQueue[-1 - value];
        DrawObject(q.position[0], q.position[1], q.position[2], q.scale, q.orientation, q.object, q.shade,
                   q.eighth, q.lampPosition);
        return true;
    }
    if (value & kWayPointEntry) {
        const WaterRecord& w = WayPointList[size_t(value & ~kWayPointEntry)];
        const ObjectType* type = TypeAt(w.objectType);
        if (!type) return false;
        DrawObject(w.position[0], w.position[1], w.position[2], 1.0f, w.frame, type->slot, float(w.shade), 0,
                   nullptr);
        return true;
    }
    if (value & kTrackObjectEntry) {
        const TrackObject& o = TrackObjects[size_t(value & ~kTrackObjectEntry)];
        DrawObject(o.position[0], o.position[1], o.position[2], 1.0f, o.frame, TypeAt(o.type)->slot,
                   float(o.shadow), 0, nullptr);
        return true;
    }
    const ObjPos& placed = ObjPositions[size_t(value)];
    const ObjectType& type = *TypeAt(placed.type);
    if (type.kind == 3) {
        const bool drawn = DrawBillboard(placed, ObjPosBBs[size_t(value)], billboardStates);
        *lastWasBillboard = drawn || billboardStates;
        return drawn;
    }
    float frame[9];
    // Swaying trees (kind 4) tilt with the scene clock; other objects turn by their heading only.
    if (type.kind == 4)
        SwayingFrame(placed, frame);
    else
        MatrixFromAngles(frame, 0.0f, placed.heading, 0.0f);
    DrawObject(placed.position[0], placed.position[1], placed.position[2], placed.scale, frame, type.slot,
               float(placed.light), 0, nullptr);
    return true;
}

} // namespace

int32_t DistanceKey(float distance) {
    // 2147483520 is the largest float below 2^31, so every distance that passes this test converts
    // to int32 without overflow.
    if (!(distance < 2147483520.0f)) return INT32_MAX; // NaN, or beyond the integer range
    // Negative distances key as 0.
    if (distance < 0.0f) return 0;
    return int32_t(distance);
}

int32_t QueueObjectDraw(float x, float y, float z, float scale, const float orientation[9], int32_t object,
                        float shade, int32_t eighth, const float* lampPosition) {
    // A negative count is treated as an empty queue.
    if (QueuedDrawCount < 0) QueuedDrawCount = 0;
    if (QueuedDrawCount >= kRenderQueueSize) return -1;
    const int32_t index = QueuedDrawCount++;
    QueuedDraw& q = RenderQueue[index];
    q.position[0] = x;
    q.position[1] = y;
    q.position[2] = z;
    q.scale = scale;
    q.eighth = eighth;
    q.object = object;
    q.shade = shade;
    static constexpr float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // A null orientation queues the identity frame.
    std::memcpy(q.orientation, orientation ? orientation : kIdentity, sizeof q.orientation);
    // Without a current view the key is 0, which sorts the entry as nearest, so it is among the
    // last drawn.
    q.distanceKey = g_CurrentView ? DistanceKey(DistanceFromView(q.position)) : 0;
    for (int k = 0; k < 3; ++k)
        q.lampPosition[k] = lampPosition ? lampPosition[k] : 0.0f;
    return index;
}

void DrawSceneryObjects() {
    // The figures are reset before any early return, so a skipped pass reports zero drawn and an
    // empty list.
    const PassLimits limits = Limits();
    SceneryObjectCountLimit = limits.count;
    SceneryObjectsDrawn = 0;
    SceneryObjectList.clear();
    // Clamps a count that would otherwise index past RenderQueue.
    if (QueuedDrawCount > kRenderQueueSize) QueuedDrawCount = kRenderQueueSize;
    if (!g_CurrentView || !g_Device) return;
    ObjectList list;
    const size_t wayPoints = CurrentRaceMode() == RaceModeKind::WayPoint ? WayPointList.size() : 0;
    const size_t placed = ObjPositions.empty() ? 0 : ObjPositions.size() + TrackObjects.size();
    // Collection stops once the list passes limits.collection, so it adds at most that many plus
    // one cell objects. This reservation therefore covers every entry; if it fails, the pass is
    // skipped.
    if (!list.Reserve(wayPoints + std::min(placed, limits.collection + 1) + size_t(QueuedDrawCount))) return;
    CollectObjects(list, limits);
    // Sorting must come before the budgets, which spend each class's budget on the nearest entries
    // first.
    QuickSortPairs(SceneryObjectList.data(), int32_t(SceneryObjectList.size()));
    ApplyBudgets(limits.weight);
    // The cut keeps the nearest count entries, skipped ones included, so fewer than count entries
    // may be drawn.
    if (SceneryObjectList.size() > size_t(limits.count)) SceneryObjectList.resize(size_t(limits.count));

    bool lastWasBillboard = false;
    // Walks from the far end so that nearer objects, and the blended billboards among them, are
    // drawn over what lies behind them.
    for (size_t i = SceneryObjectList.size(); i-- > 0;) {
        const SortPair& entry = SceneryObjectList[i];
        if (entry.Key != 0) continue;
        if (DrawEntry(entry.Value, &lastWasBillboard)) ++SceneryObjectsDrawn;
    }
    g_Device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
}

void EmptyRenderQueue() {
    QueuedDrawCount = 0;
}
