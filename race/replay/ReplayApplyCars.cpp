// The replay's camera and cars: every sampled value written back into the field it was taken from.
#include "race/replay/ReplayApply.h"

#include "engine/RenderView.h"
#include "engine/scenery/TrackSegment.h"
#include "race/physics/CarPhysicsStages.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

void ApplyCar(const ReplayCarSample& s, CarRecord& car) {
    car.Throttle = s.Gas;
    car.Brake = s.Brake;
    car.SteerAngle = s.Steer;
    car.EngineRpm = s.Rpm;
    std::memcpy(car.Position, s.Position, sizeof car.Position);
    std::memcpy(car.Orientation, s.Frame, sizeof car.Orientation);
    std::memcpy(car.WheelTravel, s.Suspension, sizeof car.WheelTravel);
    std::memcpy(car.WheelSpinAngles, s.WheelAngles, sizeof car.WheelSpinAngles);
    car.Flags = (car.Flags & ~kCarWheelContactBits) | (s.ContactBits & kCarWheelContactBits);
    car.TrackPos.segment = s.Segment;
    std::memcpy(car.DriverLean, s.BodyAngles, sizeof car.DriverLean);
    // Each wheel stands where its spring holds it below its mount.
    for (int w = 0; w < 4; ++w) {
        float offset[3];
        WheelMountPoint(car, w, car.WheelTravel[w], offset);
        for (int k = 0; k < 3; ++k)
            car.ContactPoints[w][k] = car.Position[k] + offset[k];
    }
    SplitReplaySteering(car);
    FindTrackSegment(car.TrackPos, car.Position[0], car.Position[1], car.Position[2]);
}

} // namespace

void SplitReplaySteering(CarRecord& car) {
    const float delta = car.SteerAngle;
    car.WheelSteerAngles[0] = car.WheelSteerAngles[1] = delta;
    if (!(std::fabs(delta) > 0.0001f)) return;
    // Both front wheels aim at the turning centre on the rear axle's line.
    const float b = car.WheelMounts[2] - car.WheelMounts[5];
    const float x = car.WheelMounts[0];
    const float r = b / std::tan(delta);
    const float inner = std::atan(b / (x + r));
    const float outer = std::atan(b / (r - x));
    // A car type without wheel base or track keeps the plain angle.
    if (std::isfinite(inner) && std::isfinite(outer)) {
        car.WheelSteerAngles[0] = inner;
        car.WheelSteerAngles[1] = outer;
    }
}

void ApplyReplaySample(const ReplaySample& sample, uint32_t cars) {
    CameraRecord& camera = g_RenderViews[0].Camera;
    std::memcpy(camera.Position, sample.CameraPosition, sizeof camera.Position);
    std::memcpy(camera.Frame, sample.CameraFrame, sizeof camera.Frame);
    for (uint32_t c = 0; c < std::min<uint32_t>(cars, kMaxCars); ++c)
        ApplyCar(sample.Cars[c], Cars[c]);
}
