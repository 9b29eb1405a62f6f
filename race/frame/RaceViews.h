#pragma once
// The race's views and cameras: the screen layout of one to four views (with the rear mirror of a single
// view), the camera of each view following its car in the five camera modes or circling it, and the free
// camera the mouse moves.
#include "engine/RenderView.h"
#include "race/state/RaceState.h"

#include <cstdint>

// Closest and farthest distances of the free camera from its target.
constexpr float kFreeCameraMinDistance = 5.0f;
constexpr float kFreeCameraMaxDistance = 20000.0f;

// Lays out the race's views for the set-up on a screen of g_Config.Xres x g_Config.Yres: one view with
// the rear-mirror view 1, or the split views 1..4; sets ViewCount and makes view 0 current (CameraCar
// its camera car).
void SetupViews(const RaceSetupRecord& setup);

// Places the view's camera for its camera car: the rear mirror, the cycling camera, or the camera mode of
// the car's port.
void UpdateCamera(RenderView& view);

// The way-point arrow of a way-point race, drawn at once in the view (not a mirror, not paused): the
// arrow object stands 0.8 ahead of and 2 above the camera, scale 0.005, and points from the car's
// predicted position toward its next way point. The arrow model (stdstuff\Pfeil1.mox) hangs below its
// origin, under the eye; it is drawn over the view's picture with a projection of its own, looking
// straight at it from the eye, so that it shows whole, at one place and size in the upper middle of the
// view (above the countdown's digit) in every camera and for a way point in any direction.
void DrawWayPointArrow(const RenderView& view, const CarRecord& car);

// The drag mode of the free camera from the mouse buttons held: left 0, right 1, left and right 2,
// middle 3, the fourth button 4; -1 with none held (the mouse then moves nothing).
int32_t FreeCameraDragMode();

// Moves the free camera (view 0) by the mouse for the drag mode of the buttons held.
void UpdateFreeCamera();
