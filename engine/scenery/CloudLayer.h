#pragma once
// The sky behind the scenery: the cloud plane at height 2048 seen through the view's frustum, faded into
// the fog colour with distance, and the sun flare where the sun lies on screen.
#include "engine/RenderView.h"

#include <cstdint>

constexpr float kCloudHeight = 2048.0f;
constexpr float kCloudHorizon = 200000.0f; // horizontal distance where the cloud plane ends

// A transformed sky vertex: screen position, reciprocal w, colours, cloud and fade-table coordinates.
struct CloudVertex {
    float x, y, z, rhw;
    uint32_t diffuse;
    uint32_t specular;
    float u0, v0;
    float u1, v1;
};
static_assert(sizeof(CloudVertex) == 40);

// The cloud polygon of the view's frustum: corners above the horizon and the horizon crossings of the
// edges between them; returns the vertex count (0..8).
int32_t BuildCloudPolygon(const RenderView& view, uint32_t fogColour, CloudVertex out[8]);
// Screen rectangle (left, top, right, bottom) of the sun flare; false when the sun lies behind the camera
// or the square misses the viewport.
bool SunFlareRect(const RenderView& view, const float* sunDirection, float rect[4]);
// Draws the sky of the current view; nothing without a cloud texture. Fog enabling ends as the low byte
// of fogAfter.
void DrawCloudLayer(int32_t fogAfter);
