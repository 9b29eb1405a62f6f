// The free camera: view 0's camera moved by mouse drags around a target point.
#include "engine/EngineMath.h"
#include "engine/Vec3.h"
#include "engine/scenery/TrackSegment.h"
#include "race/input/Input.h"
#include "race/state/CarRecord.h"
#include "race/frame/RaceViews.h"
#include "race/input/Rumble.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float kShortestLook = 0.0001f;

// The camera looks at the target from distance d; standing on the target it keeps its direction.
void LookAtTarget(CameraRecord& camera, float d) {
    const Vec3 target = LoadVec3(FreeCameraTarget);
    Vec3 look = target - LoadVec3(camera.Position);
    if (Length(look) < kShortestLook) look = FrameColumn(camera.Frame, 2);
    MatrixFromDirection(camera.Frame, look.x, look.y, look.z);
    StoreVec3(camera.Position, target - d * FrameColumn(camera.Frame, 2));
}

// Camera and target move together by a step.
void MoveBoth(CameraRecord& camera, Vec3 step) {
    StoreVec3(camera.Position, LoadVec3(camera.Position) + step);
    StoreVec3(FreeCameraTarget, LoadVec3(FreeCameraTarget) + step);
}

bool FreeCameraFinite(const CameraRecord& camera) {
    return CameraIsFinite(camera) && std::isfinite(FreeCameraTarget[0]) &&
           std::isfinite(FreeCameraTarget[1]) && std::isfinite(FreeCameraTarget[2]);
}

} // namespace

int32_t FreeCameraDragMode() {
    const uint32_t b = g_MouseButtons;
    if ((b & 3) == 3) return 2;
    if (b & 1) return 0;
    if (b & 2) return 1;
    if (b & 4) return 3;
    if (b & 8) return 4;
    return -1;
}

void UpdateFreeCamera() {
    for (int32_t port = 1; port <= 4; ++port)
        RumbleOutput(port, 0.0f, 0.0f, true);
    if (TrackSegmentCount > 2) {
        for (int32_t i = 0; i < CarCount && i < kMaxCars; ++i)
            FindTrackSegment(Cars[i].TrackPos, Cars[i].Position[0], Cars[i].Position[1], Cars[i].Position[2]);
    }

    CameraRecord& camera = g_RenderViews[0].Camera;
    const CameraRecord previous = camera;
    float previousTarget[3];
    std::memcpy(previousTarget, FreeCameraTarget, sizeof previousTarget);

    const int32_t mode = FreeCameraDragMode();
    const float dx = g_MouseMove[0], dy = g_MouseMove[1];
    // Never closer than the nearest distance: a camera standing on its target has no direction.
    float d =
        std::max(Length(LoadVec3(FreeCameraTarget) - LoadVec3(camera.Position)), kFreeCameraMinDistance);
    const Vec3 side = FrameColumn(camera.Frame, 0), up = FrameColumn(camera.Frame, 1);
    switch (mode) {
    case 0:
        StoreVec3(camera.Position,
                  LoadVec3(camera.Position) + (dx * d * 0.0025f) * side + (-dy * d * 0.0025f) * up);
        break;
    case 1:
        d = std::clamp(d * (dy * 0.0025f + 1.0f), kFreeCameraMinDistance, kFreeCameraMaxDistance);
        break;
    case 2:
        MoveBoth(camera, (dx * 0.125f) * side + (-dy * 0.125f) * up);
        break;
    case 3: {
        float rotation[9], turned[9];
        MatrixFromAngles(rotation, dy * 0.002f, dx * 0.002f, 0.0f);
        MatMul3x3(camera.Frame, rotation, turned);
        // Rebuilt from its forward axis, so the horizon stays level.
        MatrixFromDirection(camera.Frame, turned[2], turned[5], turned[8]);
        StoreVec3(FreeCameraTarget, LoadVec3(camera.Position) + d * FrameColumn(camera.Frame, 2));
        break;
    }
    case 4:
        MoveBoth(camera, (-dy * 0.125f) * FrameColumn(camera.Frame, 2));
        break;
    default:
        break;
    }
    if (mode == 0 || mode == 1) {
        LookAtTarget(camera, d);
        FreeCameraDistance = d;
    }
    // Mouse values that are not numbers leave the camera where it was.
    if (!FreeCameraFinite(camera)) {
        camera = previous;
        std::memcpy(FreeCameraTarget, previousTarget, sizeof previousTarget);
    }
}
