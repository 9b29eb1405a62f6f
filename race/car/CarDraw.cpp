// A car's drawing in the current view: culling and level of detail, blinking after a placement, brake
// lights, the body, the wheels at their suspension places, and the driver with his head. Everything goes
// into the object render queue; the wheels, driver and head are keyed next to the body.
#include "engine/EngineMath.h"
#include "engine/ObjectPool.h"
#include "engine/RenderView.h"
#include "engine/Vec3.h"
#include "engine/scenery/SceneryObjectPass.h"
#include "engine/scenery/Weather.h"
#include "race/car/CarDraw.h"
#include "race/state/CarRecord.h"
#include "race/state/RaceState.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>

namespace {

// bodyKey + offset, kept within the integer range.
int32_t KeyNear(int32_t bodyKey, int32_t offset) {
    return int32_t(std::clamp<int64_t>(int64_t(bodyKey) + offset, INT32_MIN, INT32_MAX));
}

constexpr CarDrawLevels kLevels[3] = {
    {4000.0f, 600.0f, 350.0f}, {4000.0f, 400.0f, 250.0f}, {2500.0f, 300.0f, 200.0f}};

// Outside a frustum side plane by more than the car's radius, or beyond the table's distance.
bool Culled(const CarRecord& car, const RenderView& view, float distance, float notDrawn) {
    if (!(distance <= notDrawn)) return true;
    float d[3];
    for (int k = 0; k < 3; ++k)
        d[k] = car.Position[k] - view.Camera.Position[k];
    for (const float* n : view.Planes)
        if (Dot3(d, n) < -car.BodyRadius) return true;
    return false;
}

// Red brake lights of the given level on the body's brake-light materials.
void SetBrakeLights(const CarRecord& car, MoxObject* body) {
    if (!body) return;
    const float level = std::isnan(car.BrakeLight) ? 0.0f : std::clamp(car.BrakeLight, 0.0f, 1.0f);
    const uint32_t colour = uint32_t(level * 255.0f) << 16;
    const int32_t count = std::min<int32_t>(body->materialCount, int32_t(body->materials.size()));
    for (const int16_t n : car.TypeData.ModelShortSet)
        if (n >= 1 && n <= count) body->materials[size_t(n - 1)].diffuse = colour;
}

// The wheel's suspension tilt from the spring range and its travel over the axle's half track.
float WheelTilt(const CarRecord& car, int32_t wheel) {
    const float mountX = car.WheelMounts[wheel < 2 ? 0 : 3];
    if (mountX == 0.0f) return 0.0f;
    return std::atan(((car.SpringMax - car.SpringMin) * 0.1f + car.WheelTravel[wheel]) / (2.0f * mountX));
}

// Queues the four wheels; returns their queue entries (-1: none).
void DrawWheels(CarRecord& car, bool full, const float* lamp, int32_t* entries) {
    const CarType& t = car.TypeData;
    for (int32_t i = 0; i < 4; ++i) {
        entries[i] = -1;
        car.WheelTilt[i] = WheelTilt(car, i);
        const int32_t object = full ? car.WheelObjects[i] : car.WheelLowObjects[i];
        if (object < 0) continue;
        const float* mount = car.WheelMounts + (i < 2 ? 0 : 3);
        const float half = (i < 2 ? t.RfBreitV : t.RfBreitH) * 0.5f;
        const float side = (i % 2 == 0) ? -1.0f : 1.0f;
        const float c[3] = {side * (mount[0] - half + 1.0f), mount[1] + car.WheelTravel[i], mount[2]};
        float p[3];
        FramePoint3(car.Position, car.Orientation, c, p);
        float tilt[9], spin[9], turned[9], m[9];
        MatrixFromAngles(tilt, 0.0f, 0.0f, car.WheelTilt[i]);
        MatrixFromAngles(spin, car.WheelSpinAngles[i], i < 2 ? car.WheelSteerAngles[i] : 0.0f, 0.0f);
        MatMul3x3(car.Orientation, tilt, turned);
        MatMul3x3(turned, spin, m);
        entries[i] = QueueObjectDraw(p[0], p[1], p[2], 1.0f, m, object, car.ShadeLevel, 0, lamp);
    }
}

// The wheels draw right after the body: nearest wheel lowest key, all below the body's.
void KeyWheels(int32_t bodyKey, const int32_t* entries) {
    int32_t order[4];
    int32_t count = 0;
    for (int32_t i = 0; i < 4; ++i)
        if (entries[i] >= 0) order[count++] = entries[i];
    std::stable_sort(order, order + count, [](int32_t a, int32_t b) {
        return RenderQueue[a].distanceKey < RenderQueue[b].distanceKey;
    });
    for (int32_t i = 0; i < count; ++i)
        RenderQueue[order[i]].distanceKey = KeyNear(bodyKey, i - 4);
}

void DrawDriver(const CarRecord& car, const float* lamp, int32_t bodyKey, bool keyed) {
    // The renderer ignores its eighth argument: the driver's lean rides along in it, as a float's bits.
    const float lean = std::clamp(car.SteerAngle * 3.3333333f, -1.5f, 1.5f);
    const float* p = car.Position;
    if (car.DriverObject >= 0) {
        const int32_t e =
            QueueObjectDraw(p[0], p[1], p[2], 1.0f, car.Orientation, car.DriverObject, car.ShadeLevel,
                            std::bit_cast<int32_t>(std::isnan(lean) ? 0.0f : lean), lamp);
        if (keyed && e >= 0) RenderQueue[e].distanceKey = KeyNear(bodyKey, 1);
    }
    if (car.HeadObject >= 0) {
        float h[3];
        FramePoint3(p, car.Orientation, car.SeatPointCar, h);
        const float* lean3 = car.DriverLean; // pitch, steer, roll
        float own[9], m[9];
        MatrixFromAngles(own, 0.4f * lean3[0], 0.6f * lean3[1], 0.5f * lean3[2]);
        MatMul3x3(car.Orientation, own, m);
        const int32_t e = QueueObjectDraw(h[0], h[1], h[2], 1.0f, m, car.HeadObject, car.ShadeLevel, 0, lamp);
        if (keyed && e >= 0) RenderQueue[e].distanceKey = KeyNear(bodyKey, 1);
    }
}

} // namespace

CarDrawLevels CarDrawLevelsFor(int32_t viewRange) {
    return kLevels[std::clamp(viewRange, 0, 2)];
}

void DrawCar(CarRecord& car) {
    car.DrawnFlag = 0;
    const CarDrawLevels levels = CarDrawLevelsFor(int32_t(ViewRangeQuality));
    // Without a view everything is near: the full-detail car.
    float scaled = 0.0f;
    if (const RenderView* view = g_CurrentView) {
        float d[3];
        for (int k = 0; k < 3; ++k)
            d[k] = car.Position[k] - view->Camera.Position[k];
        const float distance = Length3(d);
        if (Culled(car, *view, distance, levels.notDrawn)) {
            car.DrawnFlag = -1;
            return;
        }
        const float zoom = view->FocalFactor > 0.0f ? view->FocalFactor : 1.0f;
        scaled = distance / zoom;
    }
    const bool lowBody = scaled > levels.lowBody && car.BodyLowObject >= 0;
    bool lowWheels = false;
    if (scaled > levels.fullWheels)
        for (const int32_t w : car.WheelLowObjects)
            lowWheels = lowWheels || w >= 0;

    // A car put back on the track blinks while other cars pass through it: hidden 0.2 s of every 0.5 s,
    // frozen while the menu pauses the race. On the grid the grace only keeps cars that start on one spot
    // apart; a car held there for the countdown is always shown.
    if (car.ContactGrace > 0.0f && !Paused && !(car.Flags & kCarGridHold) &&
        std::fmod(car.ContactGrace, 0.5f) < 0.2f)
        return;

    float lampPosition[3];
    const float* lamp = FindNearestLamp(car.Position[0], car.Position[1], car.Position[2], lampPosition)
                            ? lampPosition
                            : nullptr;
    const int32_t bodyObject = lowBody ? car.BodyLowObject : car.BodyObject;
    if (!lowBody) SetBrakeLights(car, PoolObject(bodyObject));
    int32_t body = -1;
    if (bodyObject >= 0)
        body = QueueObjectDraw(car.Position[0], car.Position[1], car.Position[2], 1.0f, car.Orientation,
                               bodyObject, car.ShadeLevel, 0, lamp);
    const int32_t bodyKey = body >= 0 ? RenderQueue[body].distanceKey : 0;

    int32_t wheels[4];
    DrawWheels(car, !lowWheels, lamp, wheels);
    if (body >= 0) KeyWheels(bodyKey, wheels);
    if (!lowBody) DrawDriver(car, lamp, bodyKey, body >= 0);
}
