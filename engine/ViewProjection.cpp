/*
 * Fills a view's projection factors and matrix, its frustum planes and its integer clip rectangle.
 * ComputeFrustumPlanes uses the width and height factors that SetupProjection writes, so it has to
 * run after it for the same view.
 */
#include "engine/ViewProjection.h"

#include "engine/shell/EngineConfig.h"
#include "engine/Vec3.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

constexpr float kFarPlane = 32768.0f;


// Truncation toward zero as a cast does, but NaN gives 0 and out-of-range values saturate.
int32_t TruncateToInt32(double v) {
    if (std::isnan(v)) return 0;
    // Values at or beyond the int32 range saturate, so an infinite viewport edge stays in range.
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(v);
}

int32_t Saturate(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}

} // namespace

void SetupProjection(float* projection, RenderView& view, uint8_t fixedAspect) {
    float znear = view.FocalFactor;
    float w = view.BaseWidthFactor;
    float h;
    if (fixedAspect == 0) {
        // Height is three quarters of the width (4:3); in wide mode the width grows by 4/3, so w =
        // 1 gives h = 0.75 and w = 1.333, then it is divided by the ratio of the screen-to-view
        // scales.
        h = w * 3.0f * 0.25f;
        if (g_Config.Wide) w = w * 4.0f * 0.33333334f;
        w = w / ((view.ScreenW / view.ViewW) / (view.ScreenH / view.ViewH));
    } else {
        // The height follows the view's own shape: a 640 x 480 view with w = 1 gives h = 0.75.
        h = view.ViewH * w / view.ViewW;
    }
    view.HeightFactor = h;
    view.WidthFactor = w;
    view.ScaleX = view.ViewW / w;
    view.ScaleY = view.ViewH / h;

    for (int i = 0; i < 16; ++i)
        projection[i] = 0.0f;
    projection[0] = znear / (w * 0.5f);
    projection[5] = znear / (h * 0.5f);
    // With w taken from z by projection[11], depth maps z = near to 0 and z = 32768 to 1.
    projection[10] = kFarPlane / (kFarPlane - znear);
    projection[14] = -projection[10] * znear;
    projection[11] = 1.0f;
}

void ComputeFrustumPlanes(RenderView& view) {
    const float* f = view.Camera.Frame;
    Vec3 right = FrameColumn(f, 0), up = FrameColumn(f, 1), forward = FrameColumn(f, 2);
    Vec3 p = view.FocalFactor * forward;
    float hw = view.WidthFactor * 0.5f;
    float hh = view.HeightFactor * 0.5f;
    Vec3 a = -right;
    // For a mirrored view the half-width and the side vector for the top and bottom planes change
    // sign.
    if (view.Mirror) {
        hw = -hw;
        a = right;
    }
    StoreVec3(view.Forward, forward);
    StoreVec3(view.Planes[0], forward);
    StoreVec3(view.Planes[1], Normalize(Cross(up, p - hw * right)));
    StoreVec3(view.Planes[2], Normalize(Cross(p + hw * right, up)));
    StoreVec3(view.Planes[3], Normalize(Cross(p + hh * up, a)));
    StoreVec3(view.Planes[4], Normalize(Cross(a, p - hh * up)));
}

void ClampViewRect(RenderView& view, const ViewRect& limits) {
    int32_t left = TruncateToInt32(view.ViewX);
    int32_t top = TruncateToInt32(view.ViewY);
    // The right and bottom edges are summed in float, as the viewport is.
    int32_t right = TruncateToInt32(static_cast<float>(left) + view.ViewW);
    int32_t bottom = TruncateToInt32(static_cast<float>(top) + view.ViewH);
    // The 4-pixel inset is done in 64 bits and saturated; a 640-wide view at x 0 gives left 4 and
    // right 636 before the limits.
    view.ClipRect.Left = std::max(Saturate(int64_t(left) + 4), limits.Left);
    view.ClipRect.Top = std::max(Saturate(int64_t(top) + 4), limits.Top);
    view.ClipRect.Right = std::min(Saturate(int64_t(right) - 4), limits.Right);
    view.ClipRect.Bottom = std::min(Saturate(int64_t(bottom) - 4), limits.Bottom);
}
