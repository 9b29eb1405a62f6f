#pragma once
// The scenery object pass and its render queue: draw requests the race queues before the pass. The loader
// empties it.
#include <cstdint>

extern int32_t QueuedDrawCount;

// Draws the queued draws, way points, track objects, billboards and placed objects of the visible cells,
// far to near. DrawScenery calls it between BeginObjectRender and EndObjectRender.
void DrawSceneryObjects();
// Empties the render queue; DrawScenery calls it at the end of every view.
void EmptyRenderQueue();
