// The camera of a race view: the rear mirror, the camera circling a car, and the five camera modes
// (CameraModeKind: bumper, near chase, far chase, cockpit, hood), each looking back while the player asks.
#include "engine/EngineMath.h"
#include "engine/Vec3.h"
#include "race/state/Options.h"
#include "race/frame/CameraChoice.h"
#include "race/input/Input.h"
#include "race/state/RaceFrameParts.h"
#include "race/input/PortWords.h"
#include "race/state/CarRecord.h"
#include "race/state/RaceState.h"
#include "race/frame/RaceViews.h"

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace race_frame;

namespace {

// The car's ModelValues.
enum : int32_t {
    kBumperUp,
    kBumperForward,
    kHoodUp,
    kHoodForward,
    kChaseDistance,
    kChaseHeight,
    kMirrorUp,
    kMirrorForward,
    kCameraRadius,
};

constexpr float kShortest = 0.0001f;

// The frame turned by three angles about its side, up and forward axes.
void Turn(float* frame, float a, float b, float c) {
    float rotation[9], out[9];
    MatrixFromAngles(rotation, a, b, c);
    MatMul3x3(frame, rotation, out);
    std::memcpy(frame, out, sizeof out);
}

// The frame turned half round about the car's up axis: the same view, looking the other way along the car.
void TurnBack(float* frame, const CarRecord& car) {
    const Vec3 side = FrameColumn(car.Orientation, 0), forward = FrameColumn(car.Orientation, 2);
    for (int c = 0; c < 3; ++c) {
        const Vec3 v = FrameColumn(frame, c);
        SetFrameColumn(frame, c, v - (2.0f * Dot(v, side)) * side - (2.0f * Dot(v, forward)) * forward);
    }
}

// The car's mass value: its mass in tonnes.
float MassValue(const CarRecord& car) {
    return car.Mass * 0.001f;
}

// Side sway added to the chase direction, or a tilt: value x k / mass value (0 for a car without mass).
float PerMass(const CarRecord& car, float value, float k) {
    const float mass = MassValue(car);
    return mass > 0.0f ? value * k / mass : 0.0f;
}

// The two acceleration tilts of the cockpit and hood cameras.
float ForwardTilt(const CarRecord& car) {
    return std::clamp(PerMass(car, car.ForwardAcceleration, 0.08f), -0.03f, 0.03f);
}
float SideTilt(const CarRecord& car) {
    return std::clamp(PerMass(car, car.SideAcceleration, 0.06f), -0.03f, 0.03f);
}

void MirrorCamera(RenderView& view, const CarRecord& car) {
    const float* o = car.Orientation;
    const Vec3 up = FrameColumn(o, 1), forward = FrameColumn(o, 2);
    StoreVec3(view.Camera.Position, LoadVec3(car.Position) + car.ModelValues[kMirrorUp] * up +
                                        car.ModelValues[kMirrorForward] * forward);
    std::memcpy(view.Camera.Frame, o, sizeof view.Camera.Frame);
    // Looking backwards with the side axis kept: a mirror's picture, left and right swapped. The mirror
    // view's frustum planes and its clockwise culling are those of such a frame. A mirrored cockpit faces
    // the other way already, so its side axis is the one turned round.
    SetFrameColumn(view.Camera.Frame, car.MirroredCockpit ? 0 : 2,
                   car.MirroredCockpit ? -FrameColumn(o, 0) : -forward);
}

// The camera circles the car while the cameras cycle.
void OrbitCamera(RenderView& view, CarRecord& car) {
    const float r = 1.15f * car.ModelValues[kCameraRadius];
    const Vec3 position = LoadVec3(car.Position);
    Vec3 offset = LoadVec3(car.OrbitOffset) + (FrameTime * r * 0.4f) * FrameColumn(view.Camera.Frame, 0);
    const float length = Length(offset);
    offset = length >= kShortest ? (r / length) * offset : -r * FrameColumn(car.Orientation, 2);
    StoreVec3(car.OrbitOffset, offset);
    const Vec3 camera = position + offset + (0.33f * r) * FrameColumn(car.Orientation, 1);
    StoreVec3(view.Camera.Position, camera);
    const Vec3 look = position - camera;
    MatrixFromDirection(view.Camera.Frame, look.x, look.y, look.z);
    view.FocalFactor = 1.1f;
    view.BaseWidthFactor = 2.0f;
    PreviousCameraMode = -1;
}

// The bumper and hood views: fixed on the body, at the bumper or on the hood.
void BodyCamera(RenderView& view, const CarRecord& car, CameraModeKind mode) {
    float* frame = view.Camera.Frame;
    std::memcpy(frame, car.Orientation, sizeof view.Camera.Frame);
    if (car.MirroredCockpit) {
        SetFrameColumn(frame, 0, -FrameColumn(frame, 0));
        SetFrameColumn(frame, 2, -FrameColumn(frame, 2));
    }
    const bool bumper = mode == CameraModeKind::Bumper;
    const float up = car.ModelValues[bumper ? kBumperUp : kHoodUp];
    const float forward = car.ModelValues[bumper ? kBumperForward : kHoodForward];
    StoreVec3(view.Camera.Position,
              LoadVec3(car.Position) + up * FrameColumn(frame, 1) + forward * FrameColumn(frame, 2));
    if (mode == CameraModeKind::Hood)
        Turn(frame, ForwardTilt(car), std::clamp(car.SideAcceleration * 0.015f, -0.05f, 0.05f),
             SideTilt(car));
}

// The up direction the chase camera aims for: the normal of the wheels' contact plane, tipped upright.
Vec3 ContactNormal(const CarRecord& car) {
    const float(*p)[3] = car.ContactPoints;
    const Vec3 a = LoadVec3(p[1]) - LoadVec3(p[2]), b = LoadVec3(p[0]) - LoadVec3(p[3]);
    Vec3 n = Normalize(Cross(a, b));
    n.y = std::fabs(n.y) + 0.5f;
    n = Normalize(n);
    return std::isfinite(n.x + n.y + n.z) ? n : Vec3{0.0f, 1.0f, 0.0f};
}

// The near and far chase views: behind the car, trailing its path; looking back, as far ahead of the car,
// facing it.
void ChaseCamera(RenderView& view, CarRecord& car, CameraModeKind mode, bool back) {
    float distance = car.ModelValues[kChaseDistance];
    if (!(distance > 0.0f)) distance = 1.0f;
    float height = car.ModelValues[kChaseHeight];
    if (car.FarCamera) {
        distance *= 2.0f;
        height *= 2.0f;
    }
    if (mode == CameraModeKind::FarChase) {
        distance *= 1.35f;
        height *= 1.25f;
    }

    const Vec3 position = LoadVec3(car.Position);
    const Vec3 target = ContactNormal(car);
    const float share = Paused ? 0.0f : std::clamp(2.0f * FrameTime, 0.0f, 1.0f);
    Vec3 n = LoadVec3(car.ChaseCameraUp);
    n = Normalize(n + share * (target - n));
    if (!(Length(n) >= kShortest)) n = target;
    StoreVec3(car.ChaseCameraUp, n);

    Vec3 d = LoadVec3(car.ChaseCameraPoints[0]) - position;
    d = d - Dot(d, n) * n;
    const float length = Length(d);
    if (length >= kShortest) {
        d = (1.0f / length) * d;
    } else {
        d = LoadVec3(car.ChaseDirection);
        if (!(Length(d) >= kShortest)) d = -FrameColumn(car.Orientation, 2);
    }
    StoreVec3(car.ChaseDirection, d);

    Vec3 D = d + PerMass(car, car.SideAcceleration, 0.01f) * FrameColumn(car.Orientation, 0);
    if (!(Length(D) >= kShortest)) D = d;
    const bool ahead = (car.MirroredCockpit != 0) != back;
    const Vec3 base = ahead ? position - distance * D : position + distance * D;
    for (auto& point : car.ChaseCameraPoints)
        StoreVec3(point, position + 25.0f * D);

    // Facing the car from the trail side (from ahead while looking back), upright on n.
    float* frame = view.Camera.Frame;
    const Vec3 forward = Normalize(back ? D : -D);
    const Vec3 right = Normalize(Cross(n, forward));
    if (!(Length(right) >= kShortest)) {
        MatrixFromDirection(frame, forward.x, forward.y, forward.z);
    } else {
        SetFrameColumn(frame, 0, right);
        SetFrameColumn(frame, 1, Cross(forward, right));
        SetFrameColumn(frame, 2, forward);
    }
    StoreVec3(view.Camera.Position, base + height * FrameColumn(frame, 1));
    if (!car.MirroredCockpit) Turn(frame, mode == CameraModeKind::NearChase ? 0.15f : 0.22f, 0.0f, 0.0f);
}

// The cockpit view: at the seat, turned by the player's look and the car's sway.
void CockpitCamera(RenderView& view, const CarRecord& car, int32_t port) {
    const float* o = car.Orientation;
    const float* seat = car.SeatPointCar;
    StoreVec3(view.Camera.Position, LoadVec3(car.Position) + seat[0] * FrameColumn(o, 0) +
                                        seat[1] * FrameColumn(o, 1) + seat[2] * FrameColumn(o, 2));
    const float look = port >= 0 ? g_PlayerControls[port].look : 0.0f;
    // The controls carry no vertical look, so the seat's pitch gets none.
    const float secondLook = 0.0f;
    float v = secondLook * 0.5f;
    if (v > 0.0f) v *= std::fabs(look);
    const bool stacked = SplitRace() && ViewCount == 2 && !SideBySideOption;
    const float a = 0.15f + v + ForwardTilt(car);
    const float b = look * (stacked ? 0.66f : 1.1f) + std::clamp(car.SideAcceleration * 0.03f, -0.1f, 0.1f);
    std::memcpy(view.Camera.Frame, o, sizeof view.Camera.Frame);
    Turn(view.Camera.Frame, a, b, SideTilt(car));
}

} // namespace

void UpdateCamera(RenderView& view) {
    const int32_t index = view.CameraCar;
    if (index < 0 || index >= kMaxCars) return;
    CarRecord& car = Cars[index];
    const CameraRecord previous = view.Camera;

    if (view.Mirror) {
        MirrorCamera(view, car);
    } else if (CameraCycling) {
        OrbitCamera(view, car);
    } else {
        const int32_t port = PortWord(index);
        const CameraModeKind mode = ViewCameraMode(index, car);
        if (!KnownCameraMode(mode)) {
            PreviousCameraMode = int32_t(mode);
            return;
        }
        const bool back = LooksBack(index, car);
        if (mode == CameraModeKind::NearChase || mode == CameraModeKind::FarChase) {
            ChaseCamera(view, car, mode, back);
        } else {
            if (mode == CameraModeKind::Cockpit)
                CockpitCamera(view, car, port);
            else
                BodyCamera(view, car, mode);
            if (back) TurnBack(view.Camera.Frame, car);
        }

        // A split race keeps its layout's plane width; one global mode cannot tell its views' changes.
        if (SplitRace()) {
            view.FocalFactor = 0.9f;
        } else if (int32_t(mode) != PreviousCameraMode) {
            const bool cockpit = mode == CameraModeKind::Cockpit;
            view.FocalFactor = cockpit ? 0.7f : 0.9f;
            view.BaseWidthFactor = cockpit ? 1.25f : 2.0f;
        }
        PreviousCameraMode = int32_t(mode);
    }
    // Broken car values never reach the camera.
    if (!CameraIsFinite(view.Camera)) view.Camera = previous;
}
