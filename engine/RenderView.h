#pragma once
// One view of the screen: camera, projection factors, viewport, frustum planes and clip rectangle.
#include "engine/EngineMath.h"
#include "platform/d3d8/D3D8Types.h"

#include <cstdint>

// A pixel rectangle: left, top, right, bottom.
struct ViewRect {
    int32_t Left;
    int32_t Top;
    int32_t Right;
    int32_t Bottom;
};

struct RenderView {
    CameraRecord Camera{};     // position (world units) and frame (columns right, up, forward)
    float FocalFactor = 0;     // first projection factor, the near plane: 1.0 main view, 1.25 race views
    float WidthFactor = 0;     // w, written by SetupProjection
    float BaseWidthFactor = 0; // second projection factor: 2.0 main view, 1.5 race views
    float HeightFactor = 0;    // h, written by SetupProjection
    float ScaleX = 0;          // W / w, written by SetupProjection
    float ScaleY = 0;          // H / h, written by SetupProjection
    float ViewX = 0;           // viewport as floats
    float ViewY = 0;
    float ViewW = 0;
    float ViewH = 0;
    float ScreenW = 0; // the full screen's size as floats
    float ScreenH = 0;
    float Forward[3]{}; // copy of the camera's forward axis
    // Unit normals through the camera position, pointing into the view: 0 forward (rejects what lies
    // behind the camera), 1 left, 2 right, 3 top, 4 bottom. Written by ComputeFrustumPlanes.
    float Planes[5][3]{};
    D3DVIEWPORT8 Viewport{};
    uint8_t Mirror = 0;     // rear-view mirror: a copy of the main view with this flag
    uint8_t SecondFlag = 0; // always 0
    int32_t CameraCar = 0;  // the car the view's camera follows
    ViewRect ClipRect{};    // written by ClampViewRect
};

constexpr int kRenderViewCount = 5;
// View 0 is the whole screen, views 1..4 the player views.
extern RenderView g_RenderViews[kRenderViewCount];
// The view being drawn.
extern RenderView* g_CurrentView;
// Usual limits for view rectangles: 4 pixels inside the screen. Set by the device set-up.
extern ViewRect g_ViewClamp;
