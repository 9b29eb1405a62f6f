// The way-point arrow: drawn in front of the camera, turned toward the car's next way point.
#include "engine/Direct3DDevice.h"
#include "engine/EngineMath.h"
#include "engine/ObjectPool.h"
#include "engine/ObjectRender.h"
#include "engine/Vec3.h"
#include "engine/ViewProjection.h"
#include "engine/scenery/Scenario.h"
#include "race/state/CarRecord.h"
#include "race/state/RaceState.h"
#include "race/frame/RaceViews.h"

#include <cmath>
#include <cstring>

namespace {

constexpr float kArrowScale = 0.005f;
// Where the arrow's picture stands: centred across the view, its middle this far above the view's centre
// and the model's bounding sphere this large (both in halves of the view's height). The countdown's digit
// lies below it, the display's top panels beside it.
constexpr float kSpotHeight = 0.76f;
constexpr float kSpotRadius = 0.25f;

// The arrow's own projection, for a view looking straight at the arrow's middle from `distance` (its
// bounding sphere of `radius`): the sphere shown at the spot, whatever camera the view uses, in the view's
// aspect; its depth range just around the arrow. Row-vector layout, as the device takes it.
void ArrowProjection(const RenderView& view, float distance, float radius, D3DMATRIX* out) {
    RenderView copy = view;
    float shape[16];
    SetupProjection(shape, copy, 0); // the view's aspect: x scale over y scale
    const float y = kSpotRadius * std::sqrt(distance * distance - radius * radius) / radius;
    const float nearPlane = 0.5f * (distance - radius), farPlane = distance + 2.0f * radius;
    const float q = farPlane / (farPlane - nearPlane);
    float* m = &out->m[0][0];
    std::memset(m, 0, sizeof(D3DMATRIX));
    m[0] = y * shape[0] / shape[5];
    m[5] = y;
    m[9] = kSpotHeight;
    m[10] = q;
    m[11] = 1.0f;
    m[14] = -q * nearPlane;
}

} // namespace

void DrawWayPointArrow(const RenderView& view, const CarRecord& car) {
    if (CurrentRaceMode() != RaceModeKind::WayPoint || Paused || view.Mirror || ArrowObject < 0) return;
    const MoxObject* object = PoolObject(ArrowObject);
    const int32_t next = car.WayPoint + 1;
    if (!object || next < 1 || size_t(next) >= WayPointList.size()) return;
    const float* target = WayPointList[size_t(next)].position;
    const Vec3 from = {car.Position[0] - car.Velocity[0] * 30.0f, car.Position[1] - car.Velocity[1] * 30.0f,
                       car.Position[2] - car.Velocity[2] * 30.0f};
    const Vec3 d = LoadVec3(target) - from;
    if (!std::isfinite(d.x + d.y + d.z) || Dot(d, d) < 1e-8f) return;
    float frame[9];
    MatrixFromDirection(frame, d.x, d.y, d.z);
    const Vec3 eye = LoadVec3(view.Camera.Position);
    const Vec3 up = FrameColumn(view.Camera.Frame, 1);
    const Vec3 at = eye + 0.8f * FrameColumn(view.Camera.Frame, 2) + 2.0f * up;

    // The arrow's middle and reach: its model box, placed and scaled.
    const Vec3 low = LoadVec3(object->boxMin), high = LoadVec3(object->boxMax);
    const Vec3 middle = 0.5f * (low + high);
    const Vec3 centre =
        at + kArrowScale * (middle.x * FrameColumn(frame, 0) + middle.y * FrameColumn(frame, 1) +
                            middle.z * FrameColumn(frame, 2));
    const float radius = kArrowScale * 0.5f * Length(high - low);
    const Vec3 look = centre - eye;
    const float distance = Length(look);
    // The eye within the arrow's reach: no picture of it can be whole.
    if (!std::isfinite(distance) || !(radius > 0.0f) || !(distance > 1.5f * radius)) return;

    // Seen from the eye looking straight at its middle, keeping the camera's up: the near plane and the
    // picture's edges never cut it, and the arrow reads the same in every camera.
    CameraRecord arrowEye{};
    StoreVec3(arrowEye.Position, eye);
    const Vec3 forward = (1.0f / distance) * look;
    Vec3 right = Cross(up, forward);
    right = Dot(right, right) > 1e-6f ? Normalize(right) : FrameColumn(view.Camera.Frame, 0);
    SetFrameColumn(arrowEye.Frame, 0, right);
    SetFrameColumn(arrowEye.Frame, 1, Cross(forward, right));
    SetFrameColumn(arrowEye.Frame, 2, forward);
    D3DMATRIX savedView, savedProjection, arrowView, arrowProjection;
    BuildViewMatrix(&arrowView.m[0][0], arrowEye);
    ArrowProjection(view, distance, radius, &arrowProjection);
    g_Device->GetTransform(D3DTS_VIEW, &savedView);
    g_Device->GetTransform(D3DTS_PROJECTION, &savedProjection);
    g_Device->SetTransform(D3DTS_VIEW, &arrowView);
    g_Device->SetTransform(D3DTS_PROJECTION, &arrowProjection);
    // Over everything the view drew (its depths belong to the camera's projection), its own faces depth
    // tested against each other whatever the particles left.
    g_Device->Clear(0, nullptr, D3DCLEAR_ZBUFFER, 0, 1.0f, 0);
    g_Device->SetRenderState(D3DRS_ZENABLE, TRUE);
    g_Device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    BeginObjectRender();
    DrawObject(at.x, at.y, at.z, kArrowScale, frame, ArrowObject, 0.0f, 0, nullptr);
    EndObjectRender();
    g_Device->SetTransform(D3DTS_VIEW, &savedView);
    g_Device->SetTransform(D3DTS_PROJECTION, &savedProjection);
}
