#pragma once
// Which backend presents the filter graph's video, and what tests can see of a graph. Headless presents
// nothing on screen: it counts the frames and keeps the last one, and each pump waits for the worker to have
// decoded every frame due on the clock, so that runs on the manual clock are exact. Real presents into the
// owner window through the OpenGL device of the window (or SDL's window surface without one). Both decode
// the same way with FFmpeg.
#include "platform/Unknown.h"
#include "platform/media/DShow.h"

#include <vector>

enum class MediaBackendKind {
    Default, // headless when DRAVO_HEADLESS is set or the window layer has no display, else real
    Headless,
    Real,
};

void MediaSelectBackend(MediaBackendKind kind);
// The backend a graph made now uses (Default resolved).
MediaBackendKind MediaActiveBackend();

// Frames a filter graph presented so far; -1 for an object that is no graph of this layer.
int32_t FilterGraphPresentedFrames(IUnknown* graph);
// The last frame presented (32-bit 0x00RRGGBB rows); false before the first.
bool FilterGraphLastFrame(IUnknown* graph, std::vector<uint32_t>* pixels, int32_t* width, int32_t* height);
// Queues an event as the graph would; it comes out of GetEvent before EC_COMPLETE.
bool FilterGraphQueueEvent(IUnknown* graph, LONG code, LONG_PTR param1, LONG_PTR param2);
