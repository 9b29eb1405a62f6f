#pragma once
// The scenery object pass and its render queue: draw requests the race queues before the pass, placed
// objects, billboards, swaying trees, track objects and way points of the visible cells, ordered by
// distance, thinned by per-class budgets and a count limit, and drawn far to near. The loader empties the
// queue.
#include "engine/PairSort.h"

#include <cstdint>
#include <vector>

// One queued draw request; its fields are DrawObject's arguments.
struct QueuedDraw {
    float position[3];
    float scale;
    int32_t eighth; // DrawObject's eighth argument, not read by it
    int32_t object; // pool slot
    float shade;
    float orientation[9];
    int32_t distanceKey;   // truncated distance from the view; callers may rewrite it through the index
    float lampPosition[3]; // zero when none was given
};

constexpr int32_t kRenderQueueSize = 256;
extern QueuedDraw RenderQueue[kRenderQueueSize];
extern int32_t QueuedDrawCount;

// Queues an object for this view's object pass; -1 when the queue is full, else the entry's index, through
// which the caller may rewrite the entry's distance key before the pass. lampPosition may be null.
int32_t QueueObjectDraw(float x, float y, float z, float scale, const float orientation[9], int32_t object,
                        float shade, int32_t eighth, const float* lampPosition);
// Draws the queued draws, way points, track objects, billboards and placed objects of the visible cells,
// far to near. DrawScenery calls it between BeginObjectRender and EndObjectRender.
void DrawSceneryObjects();
// Empties the render queue; DrawScenery calls it at the end of every view.
void EmptyRenderQueue();

// Figures of the last object pass: its count limit and the entries it drew.
extern int32_t SceneryObjectCountLimit;
extern int32_t SceneryObjectsDrawn;

// The last pass's list after its cut to the count limit, nearest first. Value: an ObjPos index, a
// TrackObject index | kTrackObjectEntry, a way point index | kWayPointEntry, or -1 - queue index. Key: 1 for
// an entry the budgets skipped, else 0.
constexpr int32_t kTrackObjectEntry = 0x40000000;
constexpr int32_t kWayPointEntry = 0x20000000;
extern std::vector<SortPair> SceneryObjectList;

// A distance as a list key: truncated, with NaN and distances beyond the integer range put last.
int32_t DistanceKey(float distance);
