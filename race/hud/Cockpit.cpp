// The cockpit view: the cockpit object, for one model its front wheels, the steering wheel with the arms
// turning with the steering, then the two instruments.
#include "engine/EngineMath.h"
#include "engine/ObjectRender.h"
#include "engine/Vec3.h"
#include "engine/scenery/Weather.h"
#include "race/hud/Cockpit.h"

#include <cctype>
#include <cmath>
#include <cstring>

namespace {

// The model name (at most its array's length, it may lack the terminator) equals `name`, ignoring case.
bool SameModel(const char (&model)[sizeof CarType::ModelName], const char* name) {
    const size_t n = std::strlen(name);
    if (n > sizeof model) return false;
    for (size_t i = 0; i < n; ++i)
        if (std::tolower(static_cast<unsigned char>(model[i])) !=
            std::tolower(static_cast<unsigned char>(name[i])))
            return false;
    return n == sizeof model || model[n] == 0;
}

// Front wheel i (0 left, 1 right) placed and turned as the car drawing does: the suspension tilt about the
// forward axis, then spin and steering.
void DrawFrontWheel(const CarRecord& r, int32_t i, const float* lamp) {
    if (r.WheelObjects[i] < 0) return;
    const float mountX = r.WheelMounts[0];
    // A mount x of 0 leaves the wheel untilted.
    const float tilt =
        mountX != 0.0f ? std::atan(((r.SpringMax - r.SpringMin) * 0.1f + r.WheelTravel[i]) / (2.0f * mountX))
                       : 0.0f;
    float tiltM[9], spinM[9], turn[9], m[9];
    MatrixFromAngles(tiltM, 0.0f, 0.0f, tilt);
    MatrixFromAngles(spinM, r.WheelSpinAngles[i], r.WheelSteerAngles[i], 0.0f);
    MatMul3x3(tiltM, spinM, turn);
    MatMul3x3(r.Orientation, turn, m);
    const float side = i == 0 ? -1.0f : 1.0f;
    const float c[3] = {side * (mountX - r.TypeData.RfBreitV * 0.5f + 1.0f),
                        r.WheelMounts[1] + r.WheelTravel[i], r.WheelMounts[2]};
    float p[3];
    FramePoint3(r.Position, r.Orientation, c, p);
    DrawObject(p[0], p[1], p[2], 1.0f, m, r.WheelObjects[i], r.ShadeLevel, 0, lamp);
}

} // namespace

void DrawCockpit(const CarRecord& r) {
    if (r.CockpitObject < 0) return;
    float lampPosition[3];
    const float* lamp =
        FindNearestLamp(r.Position[0], r.Position[1], r.Position[2], lampPosition) ? lampPosition : nullptr;
    BeginObjectRender();
    if (SameModel(r.TypeData.ModelName, kCockpitWheelsModel)) {
        DrawFrontWheel(r, 0, lamp);
        DrawFrontWheel(r, 1, lamp);
    }
    DrawObject(r.Position[0], r.Position[1], r.Position[2], 1.0f, r.Orientation, r.CockpitObject,
               r.ShadeLevel, 0, lamp);
    if (r.ArmsObject >= 0) {
        // The steering wheel and arms: tilted by their mount angle, turned about their own forward axis
        // twice as far as the steering, against it.
        const CarType::CockpitWords& w = r.CockpitValues;
        float p[3], tiltM[9], steerM[9], local[9], m[9];
        FramePoint3(r.Position, r.Orientation, w.ArmsPosition, p);
        MatrixFromAngles(tiltM, w.ArmsTilt, 0.0f, 0.0f);
        MatrixFromAngles(steerM, 0.0f, 0.0f, r.SteerAngle * -2.0f);
        MatMul3x3(tiltM, steerM, local);
        MatMul3x3(r.Orientation, local, m);
        DrawObject(p[0], p[1], p[2], 1.0f, m, r.ArmsObject, r.ShadeLevel, 0, lamp);
    }
    EndObjectRender();
    DrawInstrument(r, 0);
    DrawInstrument(r, 1);
}
