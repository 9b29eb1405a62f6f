// Where the wheels meet the ground, the ground under them, and the spring, damper and anti-roll forces.
#include "race/physics/CarPhysicsStages.h"

#include "engine/scenery/Scenario.h"
#include "engine/scenery/TrackCollision.h"
#include "race/state/RaceState.h"

#include <algorithm>
#include <cstring>

namespace {

// Returns the top byte of a scenery vertex's kept diffuse colour, or 0 when the slot or vertex is
// out of range or the slot has no copy.
uint8_t BlendByte(int32_t slot, uint32_t vertex) {
    if (slot < 0 || slot >= kSceneryVertexSlots || !SceneryVertexCopy[slot] ||
        vertex >= SceneryVertexCount[slot])
        return 0;
    return uint8_t(SceneryVertexCopy[slot][vertex].diffuse >> 24);
}

// Maps a weight to 0–256, so 0.25 gives 64. Weights of zero or below, and NaN, give 0; weights of
// 1 or more give 256.
int32_t Fraction256(float weight) {
    if (!(weight > 0.0f)) return 0;
    return weight >= 1.0f ? 256 : int32_t(weight * 256.0f);
}

// Keeps the low 24 bits of the texture's colour. Out-of-range textures get 0x808080, the same
// fallback used for a missing contact.
uint32_t TextureColour(int32_t texture) {
    if (texture < 0 || texture >= kMaxLoadedTextures) return 0x808080;
    return LoadedTextureColours[texture] & 0xFFFFFF;
}

} // namespace

// An index outside [0, SurfaceCount) falls back to the default surface type.
SurfaceType SurfaceOfContact(const WheelContact& contact) {
    const int32_t surface = SurfaceOfTexture(contact.Surface);
    if (surface >= 0 && surface < SurfaceCount) return SurfaceTypes[surface];
    return DefaultSurfaceType();
}

// An undecodable hit, or one whose chunk or triangle lies outside the tables, clears the contact's
// surface fields. Otherwise the three corner blend bytes are interpolated with the contact's U and
// V in 1/256 steps. Example: corners 0, 200 and 100 with U 0.5 and V 0.25 give 0 + 25 + 100 = 125.
uint32_t GroundColourAt(WheelContact& contact) {
    TrackHit hit{};
    // Triangle was stored as the hit number minus one, so +1 gives DecodeTrackHit the number back.
    if (!DecodeTrackHit(contact.Triangle + 1, &hit) || hit.texChunk < 0 ||
        size_t(hit.texChunk) >= TexChunks.size() || size_t(hit.triangle) * 3 + 2 >= SceneryIndices.size() ||
        hit.triangle < 0) {
        contact.Surface = 0;
        contact.SurfaceClass = 0;
        contact.SurfaceWord = 0;
        contact.Colour = 0x808080;
        return contact.Colour;
    }
    const uint16_t* idx = &SceneryIndices[size_t(hit.triangle) * 3];
    const int32_t b0 = BlendByte(hit.vertexSlot, idx[0]);
    const int32_t b1 = BlendByte(hit.vertexSlot, idx[1]);
    const int32_t b2 = BlendByte(hit.vertexSlot, idx[2]);
    const int32_t blend = std::clamp(b0 + (((b2 - b0) * Fraction256(contact.V)) >> 8) +
                                         (((b1 - b0) * Fraction256(contact.U)) >> 8),
                                     0, 255);
    const TexChunk& chunk = TexChunks[size_t(hit.texChunk)];
    const int32_t materialClass = chunk.MaterialClass();
    // At most two layers are mixed, even when the class has more.
    const int32_t layers = std::min(2, LayerCountOfClass(materialClass));
    int32_t texture = chunk.SurfaceA();
    uint32_t colour = TextureColour(chunk.SurfaceA());
    if (layers >= 2) {
        const uint32_t c1 = colour, c2 = TextureColour(chunk.SurfaceB());
        colour = 0;
        // Mixes the three 8-bit channels separately by blend/255. The texture switches to SurfaceB
        // only when blend exceeds 128, so 125 keeps SurfaceA.
        for (int shift = 0; shift <= 16; shift += 8) {
            const uint32_t a = (c1 >> shift) & 0xFF, b = (c2 >> shift) & 0xFF;
            colour |= ((b * uint32_t(blend) + a * uint32_t(255 - blend)) / 255) << shift;
        }
        if (blend > 128) texture = chunk.SurfaceB();
    }
    contact.Surface = int16_t(texture);
    contact.SurfaceClass = uint16_t(materialClass);
    // SurfaceWord is 0 when the texture lies outside SurfaceMap.
    contact.SurfaceWord =
        texture >= 0 && texture < int32_t(kSurfaceMapEntries) ? uint16_t(SurfaceMap[texture]) : uint16_t(0);
    contact.Colour = colour;
    return colour;
}

// Wheels 0 and 1 use the first three mount values and 2 and 3 the next three. Even wheels mirror
// x. The point is lowered by the tyre radius plus yOffset and rotated into world axes, but
// Position is not added.
void WheelMountPoint(const CarRecord& car, int wheel, float yOffset, float out[3]) {
    const float* mount = wheel < 2 ? car.WheelMounts : car.WheelMounts + 3;
    const float r = wheel < 2 ? car.FrontTyreRadius : car.RearTyreRadius;
    const float local[3] = {(wheel % 2 == 0) ? -mount[0] : mount[0], mount[1] + yOffset - r, mount[2]};
    MulMatVec(car.Orientation, local, out);
}

// Four passes in order: a probe of the ground per wheel, a ground frame per touching wheel, spring
// travel with lift off the stops, then spring, damper and anti-roll impulses. ContactPoints is
// written last so the next step's probe starts from these contacts.
void ProbeGroundAndSprings(CarRecord& car, float dt, PhysicsStepLocal& local) {
    const bool wayPointRace = CurrentRaceMode() == RaceModeKind::WayPoint;
    float up[3], forward[3];
    Column3(car.Orientation, 1, up);
    Column3(car.Orientation, 2, forward);
    float mount[4][3], contact[4][3], before[4];
    for (int i = 0; i < 4; ++i) {
        before[i] = car.WheelTravel[i];
        WheelMountPoint(car, i, 0.0f, mount[i]);
        float w[3], d[3];
        for (int k = 0; k < 3; ++k) {
            w[k] = car.Position[k] + mount[i][k];
            d[k] = car.ContactPoints[i][k] - w[k];
        }
        // The ray starts 15 above the higher of the mount and the last contact, so ground that has
        // risen is still found. A contact 3 above the mount starts the ray at 18. It ends 0.5
        // below SpringMin.
        const float h = std::max(0.0f, Dot3(d, up)) + 15.0f;
        const float low = car.SpringMin - 0.5f;
        float hit[3];
        const int32_t number =
            SegmentHitsTrack(w[0] + up[0] * h, w[1] + up[1] * h, w[2] + up[2] * h, w[0] + up[0] * low,
                             w[1] + up[1] * low, w[2] + up[2] * low, hit);
        WheelContact& wc = car.WheelContacts[i];
        // Without a hit the wheel hangs at SpringMin and takes the body's up as its normal.
        if (number == 0) {
            for (int k = 0; k < 3; ++k)
                contact[i][k] = w[k] + up[k] * car.SpringMin;
            car.WheelTravel[i] = car.TravelAverage[i] = car.RawTravel[i] = car.SpringMin;
            // Bit i of Flags records whether wheel i has ground under it.
            car.Flags &= ~(1u << i);
            wc.Touching = 0;
            wc.Colour = 0x808080;
            Column3(car.Orientation, 1, wc.Normal);
            continue;
        }
        std::memcpy(contact[i], hit, sizeof hit);
        // Hit numbers start at 1 and 0 means no hit. The stored index is one less, and its upper
        // 16 bits give the cell.
        wc.Triangle = number - 1;
        wc.Cell = wc.Triangle >> 16;
        TrackHit decoded{};
        wc.TriangleIndex = DecodeTrackHit(number, &decoded) ? decoded.triangle : (wc.Triangle & 0xFFFF);
        wc.U = HitWeights[0];
        wc.V = HitWeights[1];
        wc.Touching = 1;
        std::memcpy(wc.Normal, HitNormal, sizeof wc.Normal);
        GroundColourAt(wc);
        const SurfaceType surface = SurfaceOfContact(wc);
        local.Particle[i] = float(surface.ParticleAmount()) * 0.01f;
        float g = float(i < 2 ? surface.FrontGrip() : surface.RearGrip()) * 0.01f;
        // Outside waypoint races, grip is squared, so 80 becomes 0.64; the surface's rolling
        // resistance is also used only there.
        if (!wayPointRace) g *= g;
        local.Grip[i] *= g;
        if (!wayPointRace) local.Rolling[i] = float(surface.RollingResistance()) * 0.01f;
        car.Flags |= 1u << i;
    }

    // Ground frames.
    for (int i = 0; i < 4; ++i) {
        float* frame = car.ContactFrames[i];
        // The frame starts as the body orientation and keeps it when the wheel has no contact or
        // the forward axis is parallel to the normal.
        std::memcpy(frame, car.Orientation, sizeof car.ContactFrames[i]);
        if (!car.WheelContacts[i].Touching) continue;
        const float* n = car.WheelContacts[i].Normal;
        float lateral[3];
        // Columns become lateral = −(forward × normal), the normal, and longitudinal = lateral ×
        // normal. This follows the body's layout of up in column 1 and forward in column 2.
        Cross3(forward, n, lateral);
        for (float& v : lateral)
            v = -v;
        const float length = Length3(lateral);
        if (length < 0.001f) continue;
        for (float& v : lateral)
            v /= length;
        float longitudinal[3];
        Cross3(lateral, n, longitudinal);
        const float l2 = Length3(longitudinal);
        if (l2 > 0.0f)
            for (float& v : longitudinal)
                v /= l2;
        for (int r = 0; r < 3; ++r) {
            frame[r * 3] = lateral[r];
            frame[r * 3 + 1] = n[r];
            frame[r * 3 + 2] = longitudinal[r];
        }
    }

    // Travel; a wheel pressed past its stop lifts the body.
    float excess = 0.0f, average[4];
    for (int i = 0; i < 4; ++i) {
        float d[3];
        for (int k = 0; k < 3; ++k)
            d[k] = contact[i][k] - (car.Position[k] + mount[i][k]);
        // Travel is the contact's height above the mount along up. Below SpringMin the wheel
        // cannot reach the ground and loses its flag. Above SpringMax, the largest excess across
        // the wheels lifts the whole body.
        float t = Dot3(d, up);
        car.RawTravel[i] = t;
        if (t < car.SpringMin) {
            t = car.SpringMin;
            car.Flags &= ~(1u << i);
        }
        if (t > car.SpringMax) {
            excess = std::max(excess, t - car.SpringMax);
            t = car.SpringMax;
        }
        car.WheelTravel[i] = t;
        // The mean of start and end travel feeds the damper.
        average[i] = (before[i] + t) * 0.5f;
    }
    for (int k = 0; k < 3; ++k)
        car.Position[k] += up[k] * excess;

    // Spring, damper and anti-roll.
    const float k = 1.0f / SpringSpan(car), mass = SafeMass(car);
    ImpulseEntry list[4];
    for (int i = 0; i < 4; ++i) {
        const int other = i ^ 1;
        const float w = i < 2 ? car.FrontWeightShare : 1.0f - car.FrontWeightShare;
        // The damper works on the change of average travel per second. A positive damper force
        // adds rumble and then keeps only a quarter, so 100 becomes 25.
        const float v = dt > 0.0f ? (average[i] - car.TravelAverage[i]) / dt * car.DamperRate : 0.0f;
        float damper = 4.0f * v * w;
        if (damper > 0.0f) {
            car.Rumble += damper / (mass * 8.0f) * dt;
            damper *= 0.25f;
        }
        // Wheels i and i ^ 1 pair 0 with 1 and 2 with 3, one axle each.
        const float rho = car.WheelTravel[i] - car.WheelTravel[other];
        float b = rho * k * car.AntiRoll * car.SpringRate * 0.25f +
                  ((1.0f - car.DamageFactor) * 0.9f + 0.1f) * damper;
        if (dt > 0.0f)
            b += 2.0f * ((rho - (car.TravelAverage[i] - car.TravelAverage[other])) / dt) * car.DamperRate *
                 car.AntiRoll * 0.25f * w;
        const float spring = 2.0f * (car.WheelTravel[i] - car.SpringMin) * k * car.SpringRate * w;
        float n[3];
        Column3(car.ContactFrames[i], 1, n);
        // Dividing by the cosine between body up and ground normal strengthens the push on slopes,
        // up to five times at the 0.2 floor.
        const float cosine = std::max(0.2f, Dot3(up, n));
        const float force = (2.0f * spring + b) / cosine;
        for (int a = 0; a < 3; ++a) {
            list[i].Point[a] = mount[i][a];
            list[i].Force[a] = n[a] * force;
        }
        // Load is smoothed as the mean of the old load and the new force, with pulling forces
        // counted as 0.
        car.WheelLoads[i] = std::max(0.0f, (std::max(force, 0.0f) + car.WheelLoads[i]) * 0.5f);
    }
    // Updated after the loop because the anti-roll term reads the other wheel's previous average.
    for (int i = 0; i < 4; ++i)
        car.TravelAverage[i] = average[i];
    ApplyImpulses(car, list, 4, dt);
    std::memcpy(car.ContactPoints, contact, sizeof contact);
}
