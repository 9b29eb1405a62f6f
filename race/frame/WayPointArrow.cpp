// The way-point arrow: drawn in front of the camera, turned toward the car's next way point.
#include "engine/EngineMath.h"
#include "engine/ObjectRender.h"
#include "engine/Vec3.h"
#include "engine/scenery/Scenario.h"
#include "race/state/CarRecord.h"
#include "race/state/RaceState.h"
#include "race/frame/RaceViews.h"

#include <cmath>

void DrawWayPointArrow(const RenderView& view, const CarRecord& car) {
    if (CurrentRaceMode() != RaceModeKind::WayPoint || Paused || view.Mirror || ArrowObject < 0) return;
    const int32_t next = car.WayPoint + 1;
    if (next < 1 || size_t(next) >= WayPointList.size()) return;
    const float* target = WayPointList[size_t(next)].position;
    const Vec3 from = {car.Position[0] - car.Velocity[0] * 30.0f, car.Position[1] - car.Velocity[1] * 30.0f,
                       car.Position[2] - car.Velocity[2] * 30.0f};
    const Vec3 d = LoadVec3(target) - from;
    if (!std::isfinite(d.x + d.y + d.z) || Dot(d, d) < 1e-8f) return;
    float frame[9];
    MatrixFromDirection(frame, d.x, d.y, d.z);
    const float* eye = view.Camera.Position;
    const Vec3 at =
        LoadVec3(eye) + 0.8f * FrameColumn(view.Camera.Frame, 2) + 2.0f * FrameColumn(view.Camera.Frame, 1);
    BeginObjectRender();
    DrawObject(at.x, at.y, at.z, 0.005f, frame, ArrowObject, 0.0f, 0, nullptr);
    EndObjectRender();
}
