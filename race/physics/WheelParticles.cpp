// Dust thrown up by the wheels from the ground they roll over, or snow spray in the snow weather: a trail
// of particles whose rate grows with the speed the tyre slides or throws over the ground.
#include "engine/ObjectPool.h"
#include "engine/Random.h"
#include "engine/scenery/Weather.h"
#include "race/physics/CarPhysicsStages.h"
#include "race/state/CameraModeKind.h"
#include "race/state/Options.h"
#include "race/state/RaceState.h"

#include <cstring>

namespace {

constexpr uint32_t kSnowColour = 0x909090;
// A step emits at most this many particles per wheel, however fast the wheel spins.
constexpr int32_t kMaxParticlesPerStep = 64;

// What one wheel throws: its colour base, amount, the speeds across and along it and the speed S.
struct Spray {
    uint32_t base;
    float amount, lateral, longitudinal, speed;
};

// The wheel's spray, or false when it throws nothing: snow needs a marking surface and dust a dusty one;
// the front wheels throw nothing in the views from the car's front.
bool WheelSpray(const CarRecord& car, int i, const PhysicsStepLocal& local, bool snow, Spray* out) {
    const WheelContact& ground = car.WheelContacts[i];
    // The chosen camera; a computer car's near chase hides no wheel.
    const CameraModeKind camera = ChosenCameraMode(car.Index);
    const bool front = i < 2;
    const bool cockpit = front && camera == CameraModeKind::Cockpit;
    const bool bumper = front && camera == CameraModeKind::Bumper;
    const float r = front ? car.FrontTyreRadius : car.RearTyreRadius;
    const float v = car.WheelLongSpeed[i], rim = r * 0.1f * car.WheelSpin[i];
    if (snow) {
        if (SurfaceOfContact(ground).MarksFlag() == 0 || cockpit || bumper) return false;
        const float y = std::sqrt(std::fabs(rim * v));
        const float outwards = i % 2 == 0 ? -0.33f : 0.33f;
        *out = {kSnowColour, 1.0f, outwards * y + car.WheelLatSpeed[i], v * 3.0f, y * 0.5f};
        return true;
    }
    const float amount = local.Particle[i];
    if (!(amount > 0.0f) || cockpit) return false;
    const float longitudinal = v - rim, lateral = car.WheelLatSpeed[i];
    *out = {ground.Colour, amount, lateral, longitudinal,
            std::sqrt(longitudinal * longitudinal + lateral * lateral)};
    return true;
}

// One particle of the trail at fraction t of the step between the previous and this contact point.
void EmitOne(const CarRecord& car, int i, const Spray& spray, bool snow, float t, float dt) {
    const float* from = car.PrevContactPoints[i];
    const float* to = car.ContactPoints[i];
    uint32_t colour;
    if (snow) {
        colour = spray.base + uint32_t(GetRandom() & 15) * 0x010101u;
    } else {
        const uint32_t red = uint32_t(GetRandom() & 15);
        const uint32_t green = uint32_t(GetRandom() & 15);
        const uint32_t blue = uint32_t(GetRandom() & 15);
        colour = spray.base + red * 0x10000u + green * 0x100u + blue;
    }
    const float s = spray.speed;
    const int32_t rx = GetRandom();
    const int32_t ry = GetRandom();
    const int32_t rz = GetRandom();
    const float wheelLocal[3] = {
        (float(rx % 200 - 100) * 0.01f * s * 0.4f + spray.lateral) * 0.5f,
        float(ry % 100) * 0.01f * s * -0.05f * 0.5f,
        (spray.longitudinal - float(rz % 100) * 0.01f * s * 0.1f) * 0.5f,
    };
    float u[3];
    MulMatVec(car.WheelFrames[i], wheelLocal, u);
    const float e = snow || !PoolObject(car.WheelObjects[i]) ? 1.0f : (WheelHalfWidth(car, i) + 1.0f) * 0.5f;
    const float lifetime = float(GetRandom() % 1000) * 0.0015f + 0.5f;
    const float size = (float(GetRandom() % 1000) * 0.001f + 0.5f) * e * 2.0f;
    // Started back along its own path, so the trail looks continuous between steps.
    const float back = (1.0f - t) * dt * 10.0f;
    float p[3];
    for (int k = 0; k < 3; ++k)
        p[k] = from[k] + (to[k] - from[k]) * t - u[k] * back;
    EmitParticle(p[0], p[1], p[2], u[0], u[1], u[2], size, 4.0f, lifetime, colour);
}

} // namespace

void EmitWheelParticles(CarRecord& car, float dt, const PhysicsStepLocal& local) {
    const bool snow = int32_t(WeatherMode) == 3;
    for (int i = 0; dt > 0.0f && i < 4; ++i) {
        float& clock = car.ParticleClock[i];
        float& next = car.ParticleNext[i];
        if (!car.WheelContacts[i].Touching) {
            clock = next = 0.0f;
            continue;
        }
        Spray spray;
        if (!WheelSpray(car, i, local, snow, &spray)) continue;
        clock += dt;
        if (!(spray.speed > 1.0f) || !std::isfinite(spray.speed)) {
            clock = next = 0.0f;
            continue;
        }
        const float interval = 1.0f / (spray.speed * spray.amount * 3.0f);
        for (int32_t n = 0; next < clock; ++n) {
            if (n == kMaxParticlesPerStep) {
                next = clock + interval;
                break;
            }
            EmitOne(car, i, spray, snow, (next - (clock - dt)) / dt, dt);
            next += interval;
        }
    }
    std::memcpy(car.PrevContactPoints, car.ContactPoints, sizeof car.PrevContactPoints);
}
