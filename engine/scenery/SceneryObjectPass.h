#pragma once
// The scenery object pass and its render queue: draw requests the race queues before the pass. The loader
// empties it.
#include <cstdint>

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
