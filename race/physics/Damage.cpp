// Damage from impacts: a hard impact raises the car's damage points, shakes the player's controller and
// dents the body, pushing the body's vertices near the impact along it and disturbing their normals, each
// within a fixed distance of its undamaged place.
#include "engine/EngineDebugPrint.h"
#include "engine/ObjectPool.h"
#include "engine/Random.h"
#include "race/physics/CarPhysicsStages.h"
#include "race/physics/CollisionEvents.h"
#include "race/state/Options.h"
#include "race/state/RaceState.h"

#include <algorithm>
#include <cstring>

namespace {

// Dents the body object around the impact point q (body axes) along e' with strength s and radius rho;
// false when the body has no kept undamaged vertices or its vertex buffer cannot be locked.
bool DentBody(const CarRecord& car, const float* q, const float* e, float strength, float rho) {
    MoxObject* body = PoolObject(car.BodyObject);
    if (!body || body->vertexCopy.empty() || body->vertexCount <= 0 || !body->vertexBuffer) return false;
    const size_t count = std::min({body->vertexCopy.size(), size_t(body->vertexCount),
                                   size_t(std::max(body->vertexBufferSize, 0)) / kMoxVertexSize});
    BYTE* data = nullptr;
    if (FAILED(body->vertexBuffer->Lock(0, 0, &data, 0)) || !data) return false;
    body->deformed = 1;
    const float frontZ = car.WheelMounts[2], rearZ = car.WheelMounts[5];
    for (size_t k = 0; k < count; ++k) {
        BYTE* record = data + k * kMoxVertexSize;
        float v[3], n[3];
        std::memcpy(v, record, sizeof v);
        std::memcpy(n, record + sizeof v, sizeof n);
        const float* o = body->vertexCopy[k].position;
        // The overhangs in front of and behind the axles may crumple further.
        const float limit = v[2] < rearZ || v[2] > frontZ ? 1.5f : 1.1f;
        float delta[3] = {v[0] - q[0], v[1] - q[1], v[2] - q[2]};
        const float d = Length3(delta);
        if (!(d < rho)) continue;

        // Pushed along the impact and away from its point; a vertex at the point along the impact alone.
        float w[3];
        for (int c = 0; c < 3; ++c)
            w[c] = d < 0.0001f ? e[c] : delta[c] / (5.0f * d) + e[c];
        const float wLength = Length3(w);
        const float wave = std::cos(d) + std::cos(3.5f * d);
        if (wLength >= 0.0001f) {
            const float a = (rho - d) * strength * 0.005f * (wave * 0.25f + 1.0f) / wLength * 0.1f;
            for (int c = 0; c < 3; ++c)
                v[c] += w[c] * a;
        }
        float moved[3] = {v[0] - o[0], v[1] - o[1], v[2] - o[2]};
        const float distance = Length3(moved);
        if (distance > limit)
            for (int c = 0; c < 3; ++c)
                v[c] = o[c] + moved[c] * limit / distance;

        // The normal is bent against the impact and roughened.
        const float bend =
            std::min(10.0f, (rho - d) / rho * strength * 0.05f * ((wave + 2.0f) * 0.3f + 1.0f));
        const float phi = bend * 0.05f;
        float bent[3];
        for (int c = 0; c < 3; ++c) {
            const int32_t r = GetRandom();
            bent[c] = n[c] - phi * e[c] * 0.2f + float(r % 200 - 100) * phi * 0.005f;
        }
        const float nLength = Length3(bent);
        if (nLength > 0.0f && std::isfinite(nLength))
            for (int c = 0; c < 3; ++c)
                n[c] = bent[c] / nLength;

        std::memcpy(record, v, sizeof v);
        std::memcpy(record + sizeof v, n, sizeof n);
    }
    body->vertexBuffer->Unlock();
    return true;
}

} // namespace

void AddDamage(CarRecord& car, const float point[3], const float vector[3]) {
    if (!DamageOption && !RaceSetup.MissionMode) return;
    if (car.Flags & kCarFinished) return;
    const float j[3] = {vector[0] * 2.0f, vector[1] * 2.0f, vector[2] * 2.0f};
    const float m = Length3(j);
    if (!(m > 80.0f) || !std::isfinite(m)) return;

    const float added = (m - 40.0f) * 0.0125f;
    car.DamagePoints = std::min(100.0f, car.DamagePoints + added);
    if (car.Index == CameraCar)
        EngineDebugPrint("DamagePoints: %.1f (+%.2f)\n", double(car.DamagePoints), double(added));

    const float e[3] = {j[0] / m, j[1] / m, j[2] / m};
    const float strength = std::min(1400.0f, std::sqrt(m) * 37.0f);
    car.Rumble += std::min(1.0f, strength * 0.0016666667f);
    const float rho = std::clamp(strength * 0.008333334f, 4.0f, 10.0f);

    float q[3], eBody[3];
    MulMatTVec(car.Orientation, point, q);
    MulMatTVec(car.Orientation, e, eBody);
    const bool dented = DentBody(car, q, eBody, strength, rho);
    if (g_CollisionEvents.Damage) g_CollisionEvents.Damage(car, car.DamagePoints, added, dented);
}

void ClearDamage(CarRecord& car) {
    car.DamagePoints = 0.0f;
    car.DamageFactor = 0.0f;
    car.DamagePull = 1.0f;
    car.MisfireTimer = 0.0f;
    car.MisfirePause = 0.0f;
}
