// The per-frame pylon pass: cars kick scenery objects into pylons and hit the pylons, which fly, bounce on
// the track, come to rest and sound; and the pylons' draw requests.
#include "engine/EngineMath.h"
#include "engine/ObjectPool.h"
#include "engine/Random.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/SceneryObjectPass.h"
#include "engine/scenery/TrackCollision.h"
#include "engine/scenery/Weather.h"
#include "engine/shell/EngineConfig.h"
#include "race/physics/CarPhysicsStages.h"
#include "race/physics/CollisionEvents.h"
#include "race/state/Options.h"
#include "race/audio/Mixer.h"
#include "race/pylons/Pylons.h"
#include "race/state/RaceState.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr float kGridCell = 1024.0f;

// Starts a pylon's hit or bounce sound at a world point. The frequency is drawn whether or not a voice
// was free, so the random sequence does not depend on the sound device.
void PylonSound(const Pylon& p, int32_t sample, float level, float volume, const float point[3]) {
    // The random draw comes before the voice is taken, so it happens even when no voice is free;
    // the frequency lies between 0.9 and 1.098 in steps of 0.002.
    const float frequency = 0.9f + float(GetRandom() % 100) * 0.002f;
    const int32_t voice = PlayVoice(sample, 0, 2);
    if (voice < 0) return;
    // In split screen the voice goes to group lastCar + 1, so the car that last touched the pylon
    // hears it.
    if (RaceSetup.SplitScreen) SetVoiceGroup(voice, uint32_t(p.lastCar + 1));
    SetVoiceVolume(voice, level * volume);
    SetVoicePosition3D(voice, point[0] * 0.1f, point[1] * 0.1f, point[2] * 0.1f);
    // The hearing range grows with the pylon's size: a pylon of radius 4 is heard up to 8.
    SetVoiceRange(voice, p.radius * 0.5f + 6.0f);
    SetVoiceFrequency(voice, frequency);
}

float ModelRadius(int32_t slot) {
    const MoxObject* model = PoolObject(slot);
    // With no model in the slot the radius is 0, so only the car's body radius gates the kick.
    return model ? model->radius : 0.0f;
}

// The grid cell range [first, last] along one axis that the interval [lo, hi] overlaps; false when the
// interval lies entirely outside the grid.
bool CellRange(float lo, float hi, int32_t cells, int32_t* first, int32_t* last) {
    if (!(std::isfinite(lo) && std::isfinite(hi)) || cells <= 0) return false;
    // Cell numbers are centred on the origin by adding half the count (integer division). With 8
    // cells, lo = -1500 gives floor(-1.46) + 4 = 2 and hi = 500 gives 0 + 4 = 4, so cells 2..4.
    const double a = std::floor(double(lo) / kGridCell) + cells / 2;
    const double b = std::floor(double(hi) / kGridCell) + cells / 2;
    // Partly outside intervals are clamped to the grid below; an interval wholly outside returns
    // false and leaves first and last untouched.
    if (b < 0.0 || a >= double(cells)) return false;
    *first = int32_t(std::max(a, 0.0));
    *last = int32_t(std::min(b, double(cells - 1)));
    return true;
}

// One scenery object the car may kick; source 0 a full object, 1 a simple one.
void TryKick(CarRecord& car, int32_t source, int32_t index) {
    const bool full = source == 0;
    const int16_t typeIndex = full ? TrackObjects[size_t(index)].type : ObjPositions[size_t(index)].type;
    const float* position =
        full ? TrackObjects[size_t(index)].position : ObjPositions[size_t(index)].position;
    // An object already hidden has been kicked or is not shown, so it cannot be kicked a second
    // time.
    if ((full ? TrackObjects[size_t(index)].hidden : ObjPositions[size_t(index)].hidden) != 0) return;
    if (typeIndex < 0 || size_t(typeIndex) >= ObjectTypes.size()) return;
    const ObjectType& type = ObjectTypes[size_t(typeIndex)];
    if (type.slot < 0 || type.kickClass < 0) return;
    // A bounding-sphere test comes before the costlier shape test. A NaN distance fails it.
    if (!(Distance3(position, car.Position) < car.BodyRadius + ModelRadius(type.slot))) return;
    // The candidate is only a probe for PylonTouchesCar; the real record comes from KickObject
    // once the touch is confirmed.
    Pylon candidate;
    candidate.kind = type.kickClass;
    candidate.modelIndex = int16_t(type.slot);
    candidate.shape = KickShapeOfKind(type.kickClass);
    std::memcpy(candidate.position, position, sizeof candidate.position);
    if (full)
        std::memcpy(candidate.rotation, TrackObjects[size_t(index)].frame, sizeof candidate.rotation);
    else
        MatrixFromAngles(candidate.rotation, 0.0f, ObjPositions[size_t(index)].heading, 0.0f);
    float point[3];
    if (!PylonTouchesCar(candidate, car, point)) return;
    // When no record is available, the object stays visible and nothing else changes.
    Pylon* p = KickObject(typeIndex);
    if (!p) return;
    // The shadow word is read before the object is hidden. It becomes the starting shadow, 0 or 1,
    // so the pylon does not flash while the fade catches up.
    const int16_t shadowWord = full ? TrackObjects[size_t(index)].shadow : ObjPositions[size_t(index)].light;
    if (full)
        TrackObjects[size_t(index)].hidden = 1;
    else
        ObjPositions[size_t(index)].hidden = 1;
    p->objectIndex = index;
    p->source = int16_t(source);
    std::memcpy(p->position, candidate.position, sizeof p->position);
    // previousPosition starts equal to position, so the first frame of rest detection sees no
    // drift.
    std::memcpy(p->previousPosition, candidate.position, sizeof p->previousPosition);
    std::memcpy(p->rotation, candidate.rotation, sizeof p->rotation);
    p->shadowFlag = shadowWord != 0 ? 1 : 0;
    p->shadow = float(p->shadowFlag);
    p->lastCar = car.Index;
    if (g_CollisionEvents.Kick) g_CollisionEvents.Kick(car, source, index, int32_t(p - PylonState), p->kind);
}

void KickObjectsNear(CarRecord& car) {
    // Nothing is done for a car without a hull, or when the grid array is smaller than columns x
    // rows.
    if (!car.CollisionHull || GridCells.size() < size_t(GridColumns) * size_t(GridRows)) return;
    // The search box reaches 10 units past the car's body radius on X and Z; height is not
    // limited.
    const float h = car.BodyRadius + 10.0f;
    int32_t c0, c1, r0, r1;
    if (!CellRange(car.Position[0] - h, car.Position[0] + h, GridColumns, &c0, &c1) ||
        !CellRange(car.Position[2] - h, car.Position[2] + h, GridRows, &r0, &r1))
        return;
    for (int32_t row = r0; row <= r1; ++row)
        for (int32_t column = c0; column <= c1; ++column) {
            const GridCell& cell = GridCells[size_t(row) * size_t(GridColumns) + size_t(column)];
            for (int32_t k = 0; k < cell.trackObjectCount; ++k) {
                const int32_t index = cell.firstTrackObject + k;
                // An index outside the list ends this cell's run, because the entries that follow
                // would be outside it too.
                if (index < 0 || size_t(index) >= TrackObjects.size()) break;
                TryKick(car, 0, index);
            }
            for (int32_t k = 0; k < cell.objPosCount; ++k) {
                const int32_t index = cell.firstObjPos + k;
                if (index < 0 || size_t(index) >= ObjPositions.size()) break;
                TryKick(car, 1, index);
            }
        }
}

// Moves the pylon out of the car by bisection; point = the last touching contact point.
void PushOut(Pylon& p, const CarRecord& car, float point[3]) {
    float d[3];
    for (int k = 0; k < 3; ++k)
        d[k] = p.position[k] - car.PrevPosition[k];
    // d points from where the car was last frame to the pylon, so the pylon is pushed back the way
    // the car came into it.
    float length = Length3(d);
    if (!(length > 0.0f)) {
        Column3(car.Orientation, 2, d); // on the car's previous position: out along its forward axis
        length = std::max(Length3(d), 1e-6f);
    }
    // reach scales d to the length radius + body radius, so free starts at the edge of the two
    // bounding spheres around the car's current position.
    const float reach = (p.radius + car.BodyRadius) / length;
    float touching[3], free[3];
    for (int k = 0; k < 3; ++k) {
        touching[k] = p.position[k];
        free[k] = car.Position[k] + d[k] * reach;
    }
    // Each of the 8 halvings keeps one end touching and one end free, so the gap shrinks to 1/256
    // of its start. point keeps its incoming value unless a midpoint touches.
    for (int step = 0; step < 8; ++step) {
        for (int k = 0; k < 3; ++k)
            p.position[k] = (touching[k] + free[k]) * 0.5f;
        float contact[3];
        if (PylonTouchesCar(p, car, contact)) {
            std::memcpy(touching, p.position, sizeof touching);
            std::memcpy(point, contact, sizeof contact);
        } else {
            std::memcpy(free, p.position, sizeof free);
        }
    }
    // The free end is used, so the pylon ends just outside the hull rather than inside it.
    std::memcpy(p.position, free, sizeof free);
}

void HitByCar(int32_t k, Pylon& p, CarRecord& car) {
    float point[3];
    if (!(Distance3(p.position, car.Position) < p.radius + car.BodyRadius)) return;
    if (!PylonTouchesCar(p, car, point)) return;
    PushOut(p, car, point);
    float carArm[3], pylonArm[3], com[3], carVelocity[3], pylonVelocity[3];
    PylonCentreOfMass(p, com);
    for (int i = 0; i < 3; ++i) {
        carArm[i] = point[i] - car.Position[i];
        pylonArm[i] = point[i] - com[i];
    }
    ContactPointResponse(car, carArm, car.Velocity, car.AngularVelocity, carVelocity);
    PylonPointVelocity(p, pylonArm, p.velocity, p.angularVelocity, pylonVelocity);
    const float carMass = SafeMass(car), pylonMass = AtLeast(p.mass, 0.001f);
    // The factor 1.4 splits the velocity difference between the bodies in inverse proportion to
    // mass. For a car of 1000, a pylon of 10 and a difference of 10, the pylon changes by 13.86
    // and the car by 0.139.
    const float share = 1.4f / (pylonMass + carMass);
    float pylonChange[3], carChange[3], carPush[3], damage[3];
    for (int i = 0; i < 3; ++i) {
        const float difference = carVelocity[i] - pylonVelocity[i];
        pylonChange[i] = difference * carMass * share;
        carChange[i] = difference * pylonMass * share;
        carPush[i] = -carChange[i];
        // Damage is four times the car's share, turned the other way.
        damage[i] = carChange[i] * -4.0f;
    }
    PushPylonAtPoint(p, pylonArm, pylonChange);
    ResolvePointContact(car, carArm, carPush);
    AddDamage(car, carArm, damage);
    const float sum = Length3(pylonChange) + Length3(carChange);
    // The sound needs a combined change above 4. Its level (sum - 3.5) / 15 is capped at 0.5, so a
    // sum of 14 plays at 0.5.
    const bool sound = p.hitSample >= 0 && sum > 4.0f;
    if (sound)
        PylonSound(p, p.hitSample, std::min(0.5f, (sum - 3.5f) * 0.06666667f),
                   g_SampleVolumes[SV_PyloneKicksound] * EffectVolumeFactor, point);
    // Clearing resting here lets UpdateCollisions move a hit pylon in the same frame. The new
    // sequence marks it as the youngest.
    p.resting = 0;
    p.sequence = NextPylonSequence();
    p.lastCar = car.Index;
    if (g_CollisionEvents.PylonHit) g_CollisionEvents.PylonHit(k, car, sum, sound);
}

// Steps the pose: the centre of mass moves by the velocity, the body turns by the spin (body axes).
void Integrate(Pylon& p, float dt) {
    float before[3], turn[9], rotated[9];
    PylonCentreOfMass(p, before);
    // The turn is multiplied on the right because the angular velocity is kept in body axes.
    MatrixFromAngles(turn, p.angularVelocity[0] * dt, p.angularVelocity[1] * dt, p.angularVelocity[2] * dt);
    MatMul3x3(p.rotation, turn, rotated);
    std::memcpy(p.rotation, rotated, sizeof rotated);
    float offset[3];
    MulMatVec(p.rotation, p.centreOfMass, offset);
    for (int k = 0; k < 3; ++k)
        p.position[k] = before[k] + p.velocity[k] * dt * 10.0f - offset[k];
    // Not through the track: the centre of mass stops just in front of it.
    CollectSphereContacts(p.position[0], p.position[1], p.position[2], p.radius);
    float after[3], hit[3];
    PylonCentreOfMass(p, after);
    // The segment is tested from the old centre of mass to the new one. On a hit, the centre of
    // mass is placed 0.1 along the hit normal from the hit point.
    if (SegmentHitsTrack(before[0], before[1], before[2], after[0], after[1], after[2], hit) != 0)
        for (int k = 0; k < 3; ++k)
            p.position[k] = hit[k] + HitNormal[k] * 0.1f - offset[k];
}

// The shape points (or box corners) below the track push the pylon up and bounce it.
void GroundContacts(Pylon& p) {
    float points[kMaxPylonPoints][3], com[3];
    const uint16_t(*triangles)[3] = nullptr;
    int32_t triangleCount = 0;
    // The triangles are fetched, but only the points are used below.
    const int32_t pointCount = PylonBodyPoints(p, points, &triangles, &triangleCount);
    PylonCentreOfMass(p, com);
    PylonGroundContact contacts[kMaxPylonGroundContacts];
    float correction[3] = {}, mean[3] = {};
    int32_t n = 0;
    // At most kMaxPylonGroundContacts points are taken; any points after the sixth hit are
    // ignored.
    for (int32_t i = 0; i < pointCount && n < kMaxPylonGroundContacts; ++i) {
        float world[3], hit[3];
        MulMatVec(p.rotation, points[i], world);
        for (int k = 0; k < 3; ++k)
            world[k] += p.position[k];
        // A body point lies under the track when the segment from the centre of mass to it crosses
        // the track.
        if (SegmentHitsTrack(com[0], com[1], com[2], world[0], world[1], world[2], hit) == 0) continue;
        PylonGroundContact& c = contacts[n++];
        float below[3];
        for (int k = 0; k < 3; ++k) {
            c.arm[k] = world[k] - com[k];
            c.normal[k] = HitNormal[k];
            below[k] = world[k] - hit[k];
            mean[k] += hit[k];
        }
        // The depth is negative below the ground, so subtracting normal x depth lifts the pylon by
        // that distance.
        c.depth = Dot3(below, c.normal);
        for (int k = 0; k < 3; ++k)
            correction[k] -= c.normal[k] * c.depth;
    }
    if (n == 0) return;
    for (int k = 0; k < 3; ++k) {
        // The lift is the mean over all contacts, not the deepest one. mean, the average hit
        // point, is where the bounce sound is placed.
        p.position[k] += correction[k] / float(n);
        mean[k] /= float(n);
    }
    const float impact = ResolvePylonGround(p, contacts, n);
    // The bounce sound needs an impact above 9. Its level (impact - 6) / 60 goes from 0.05 up to
    // the cap of 0.5 at 36.
    if (p.bounceSample >= 0 && impact > 9.0f)
        PylonSound(p, p.bounceSample, std::min(0.5f, (impact - 6.0f) * 0.016666668f),
                   g_SampleVolumes[SV_PyloneBouncing] * SoundVolumes[2], mean);
}

// Rest detection: still for more than 4 s (or fallen out of the world), the pylon stops moving.
void DetectRest(int32_t k, Pylon& p, float dt) {
    for (int i = 0; i < 3; ++i) {
        p.turn[i] += p.angularVelocity[i] * dt;
        // previousPosition is still the value saved at the end of last frame's Move, so this adds
        // this frame's displacement. Moves back and forth cancel out in the sum.
        p.drift[i] += p.previousPosition[i] - p.position[i];
    }
    // Rest needs less than 0.1 of total turn and 1.5 of net drift since the last reset. A pylon
    // below -2050 counts as still whatever it does.
    if ((Length3(p.turn) <= 0.1f && Length3(p.drift) <= 1.5f) || p.position[1] <= -2050.0f) {
        p.restTimer += dt;
        if (p.restTimer > 4.0f) {
            p.resting = 1;
            if (g_CollisionEvents.PylonRest) g_CollisionEvents.PylonRest(k);
        }
    } else {
        // Any larger movement restarts both the timer and the sums.
        p.restTimer = 0.0f;
        for (int i = 0; i < 3; ++i)
            p.turn[i] = p.drift[i] = 0.0f;
    }
}

void Move(int32_t k, Pylon& p, float dt) {
    Integrate(p, dt);
    GroundContacts(p);
    DetectRest(k, p, dt);
    const float speed = Length3(p.velocity);
    if (speed > 0.001f) {
        // Air drag never turns the motion round.
        const float loss = std::min(speed, speed * speed * p.drag * 0.6f / AtLeast(p.mass, 0.001f) * dt);
        for (float& v : p.velocity)
            v -= v / speed * loss;
    }
    // Saved after integration and ground contact, so next frame's drift measures one whole step.
    std::memcpy(p.previousPosition, p.position, sizeof p.position);
    for (float& w : p.angularVelocity)
        w -= w * dt * 0.1f;
    p.gravityStep = dt * -9.81f;
    // Gravity is added after the ground contacts, so it first acts in the next frame's Integrate.
    p.velocity[1] += dt * -9.81f;
    // Only kinds above 3 track the shadow every frame. The value moves 6 x dt toward the flag, so
    // a full change takes about 1/6 s.
    if (p.kind > 3) {
        p.shadowFlag = IsInShadow(p.position[0], p.position[1], p.position[2]) != 0 ? 1 : 0;
        const float step = 6.0f * dt;
        p.shadow = std::clamp(p.shadowFlag ? p.shadow + step : p.shadow - step, 0.0f, 1.0f);
    }
}

} // namespace

void UpdateCollisions(float dt) {
    PylonsMoving = 0;
    for (int32_t c = 0; c < CarCount && c < kMaxCars; ++c)
        KickObjectsNear(Cars[c]);
    int32_t seen = 0;
    // The scan stops once PylonCount records in use have been seen.
    for (int32_t k = 0; k < kMaxPylons && seen < PylonCount; ++k) {
        Pylon& p = PylonState[k];
        if (p.state == 0) continue;
        ++seen;
        for (int32_t c = 0; c < CarCount && c < kMaxCars; ++c)
            if (Cars[c].CollisionHull) HitByCar(k, p, Cars[c]);
        if (p.resting) continue;
        ++PylonsMoving;
        Move(k, p, dt);
    }
}

void DrawPylons() {
    for (const Pylon& p : PylonState)
        if (p.state != 0)
            QueueObjectDraw(p.position[0], p.position[1], p.position[2], 1.0f, p.rotation, p.modelIndex,
                            p.shadow, 0, nullptr);
}
