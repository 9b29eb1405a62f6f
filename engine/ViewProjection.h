#pragma once
// Projection, frustum planes and clip rectangle of a RenderView.
#include "engine/RenderView.h"

#include <cstdint>

// Fills the view's w, h, W / w and H / h and the left-handed perspective matrix (far plane 32768).
// fixedAspect 0: the width factor follows the screen's 4:3 or 16:9 shape and the view's shape.
void SetupProjection(float* projection, RenderView& view, uint8_t fixedAspect);
// Forward copy and the five plane normals from the view's camera and projection factors.
void ComputeFrustumPlanes(RenderView& view);
// The view's clip rectangle: its viewport 4 pixels inside, within the limits.
void ClampViewRect(RenderView& view, const ViewRect& limits);
