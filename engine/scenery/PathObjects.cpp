/*
 * Moves scenario objects along closed loops of path points. The position at a fractional path
 * parameter t comes from a cubic Hermite segment between two points, with tangents built from the
 * neighbouring points, while speed and spin are blended linearly between the same two points. Each
 * frame UpdatePathObjects reads the speed at the current t, advances t by a distance-based step,
 * then sets the position, the orientation and the object's 3D voice against the camera.
 * QueuePathObjects hands the stored positions and orientations to the object pass.
 * LoadPathObjectSounds sets each sample; an object whose sample stays negative stays silent.
 */
#include "engine/scenery/PathObjects.h"

#include "engine/EngineMath.h"
#include "engine/RenderView.h"
#include "engine/Vec3.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/SceneryObjectPass.h"
#include "race/RaceServices.h"

#include <cmath>
#include <cstdio>
#include <strings.h>

namespace {

constexpr float kTangentFactor = 1.170686f;
// The start and stop thresholds for the heard gain differ, so a voice near the edge of hearing
// does not start and stop on alternate frames: it starts above 0.006 and stops only below 0.005.
constexpr float kSoundStart = 0.006f;
constexpr float kSoundStop = 0.005f;

// The segment of the path at t: point i, the next point j and the fraction f between them. A t that is
// not finite counts as 0.
struct PathSpot {
    int32_t i;
    float f;
};

PathSpot SpotAt(const ScenePathObject& object, float t) {
    const int32_t n = object.pointCount;
    if (!std::isfinite(t)) t = 0.0f;
    const double whole = std::floor(double(t));
    double i = std::fmod(whole, double(n));
    if (i < 0.0) i += n;
    float f = float(double(t) - whole);
    if (!(f >= 0.0f && f < 1.0f)) f = 0.0f;
    return {int32_t(i) % n, f};
}

// Wraps any index, negative ones included, into 0..n-1 before reading the shared PathPoints table
// from firstPoint. With n = 5, i - 1 = -1 becomes ((-1 % 5) + 5) % 5 = 4.
Vec3 Point(const ScenePathObject& object, int32_t i) {
    const int32_t n = object.pointCount;
    i = ((i % n) + n) % n;
    const float* p = PathPoints[size_t(object.firstPoint) + size_t(i)].position;
    return {p[0], p[1], p[2]};
}

// Wraps upward only, so i must be non-negative; this holds for the s.i and s.i + 1 that
// PathSpeedAt passes.
const ScenePathPoint& PointRecord(const ScenePathObject& object, int32_t i) {
    return PathPoints[size_t(object.firstPoint) + size_t(i % object.pointCount)];
}

// |P[i+1] - P[i]| / |span| x the tangent factor; 0 when the span has no length.
float TangentScale(float chord, float span) {
    return span > 0.0f ? chord / span * kTangentFactor : 0.0f;
}

// Wraps a path parameter into 0 <= t < n.
float WrapParameter(double t, int32_t n) {
    if (!std::isfinite(t)) return 0.0f;
    double wrapped = std::fmod(t, double(n));
    if (wrapped < 0.0) wrapped += n;
    const float result = float(wrapped);
    return result >= 0.0f && result < float(n) ? result : 0.0f;
}

// Wraps an angle into 0 <= a < 2 pi.
float WrapAngle(double a) {
    // Dividing by 2π lets WrapParameter with n = 1 give the fraction of a turn, which is then
    // scaled back; a non-finite angle becomes 0.
    return WrapParameter(a / double(kTwoPi), 1) * kTwoPi;
}

// Mode 1 points along the direction to the path point 0.1 further in t. Modes 2 and 4 add a roll
// of atan(k × how far the point 0.2 ahead lies along the frame's first column), with k = 10 for
// mode 2 and k = 5 for mode 4, so sharper turns bank more but never by a quarter turn or beyond.
// Mode 3 ignores the path and turns about the second angle by spinAngle. Any other mode follows
// the direction with its vertical part dropped.
void Orient(ScenePathObject& o) {
    float ahead[3];
    PathPointAt(o, o.t + 0.1f, ahead);
    // The direction is measured from o.position, so the position must already be the point at o.t;
    // UpdatePathObjects stores it just before calling Orient.
    const Vec3 d = {ahead[0] - o.position[0], ahead[1] - o.position[1], ahead[2] - o.position[2]};
    switch (o.orientationMode) {
    case 1:
        MatrixFromDirection(o.orientation, d.x, d.y, d.z);
        break;
    case 2:
    case 4: {
        float frame[9];
        MatrixFromDirection(frame, d.x, d.y, d.z);
        float further[3];
        PathPointAt(o, o.t + 0.2f, further);
        const Vec3 u = Normalize(LoadVec3(further) - LoadVec3(o.position));
        const Vec3 right = FrameColumn(frame, 0);
        const float k = o.orientationMode == 2 ? 10.0f : 5.0f;
        const float bank = std::atan(k * Dot(right, u));
        float roll[9];
        MatrixFromAngles(roll, 0.0f, 0.0f, bank);
        MatMul3x3(frame, roll, o.orientation);
        break;
    }
    case 3:
        MatrixFromAngles(o.orientation, 0.0f, o.spinAngle, 0.0f);
        break;
    default:
        MatrixFromDirection(o.orientation, d.x, 0.0f, d.z);
        break;
    }
}

// Gain falls with distance as (range / (d + range))², where d is a tenth of the camera distance
// and range is 2.5 × o.range; it is then multiplied by volume / 100 and capped at 1. Example:
// o.range 20 gives 50; at camera distance 500, d = 50 and the ratio is 0.5, so volume 80 gives a
// gain of 0.2. The falloff only decides whether the voice plays: a playing voice is given volume /
// 100 × the effect factor, not the gain.
void UpdateSound(ScenePathObject& o, const float* camera) {
    if (o.sample < 0) return;
    const Vec3 offset = {o.position[0] - camera[0], o.position[1] - camera[1], o.position[2] - camera[2]};
    const float d = Length(offset) * 0.1f;
    const float range = float(o.range) * 2.5f;
    const float ratio = d + range > 0.0f ? range / (d + range) : 0.0f;
    float gain = ratio * ratio * float(o.volume) / 100.0f;
    if (gain > 1.0f) gain = 1.0f;
    const float heard = gain * EffectVolumeFactor;
    const float volume = float(o.volume) / 100.0f * EffectVolumeFactor;
    if (o.voice < 0) {
        if (heard > kSoundStart) {
            // A failed PlayVoice leaves voice negative, so the voice is tried again on the next
            // frame the gain is high enough.
            o.voice = PlayVoice(o.sample, 1, VOICE_3D);
            if (o.voice >= 0) {
                SetVoiceRange(o.voice, float(o.range));
                SetVoiceVolume(o.voice, volume);
                SetVoiceFrequency(o.voice, float(o.pitch) / 100.0f);
            }
        }
    } else if (heard < kSoundStop) {
        StopVoice(o.voice);
        o.voice = -1;
    }
    if (o.voice >= 0) {
        SetVoicePosition3D(o.voice, o.position[0] * 0.1f, o.position[1] * 0.1f, o.position[2] * 0.1f);
        SetVoiceVolume(o.voice, volume);
    }
}

// Usable: the loader keeps only objects with at least two points, all of them present.
bool HasPath(const ScenePathObject& o) {
    // Checked before any index into PathPoints, since SpotAt and Point divide by pointCount and
    // read from firstPoint onward.
    return o.pointCount >= 2 && size_t(o.firstPoint) + o.pointCount <= PathPoints.size();
}

} // namespace

// Both outputs stay 0 for an object without a usable path. The blend runs from point s.i to the
// next point, and the last point wraps to the first. Example: speeds 40 and 60 with t = 2.25 give
// a speed of 45. Spin is scaled by a fixed factor after blending.
void PathSpeedAt(const ScenePathObject& object, float t, float* speed, float* spin) {
    *speed = *spin = 0.0f;
    if (!HasPath(object)) return;
    const PathSpot s = SpotAt(object, t);
    const ScenePathPoint& a = PointRecord(object, s.i);
    const ScenePathPoint& b = PointRecord(object, s.i + 1);
    *speed = a.speed + (b.speed - a.speed) * s.f;
    *spin = (a.spin + (b.spin - a.spin) * s.f) * 0.06283186f;
}

// The tangent at p0 follows p1 - before, and the tangent at p1 follows after - p0; TangentScale
// gives each one a length of chord × kTangentFactor. The nested form evaluates p0 + f m0 + f²(3(p1
// - p0) - 2m0 - m1) + f³(2(p0 - p1) + m0 + m1). f = 0 gives p0 and f = 1 gives p1, so consecutive
// segments meet. With only two points, before equals p1 and after equals p0, both spans are zero,
// the tangents vanish, and the object eases back and forth along the straight line.
void PathPointAt(const ScenePathObject& object, float t, float* position) {
    position[0] = position[1] = position[2] = 0.0f;
    if (!HasPath(object)) return;
    const PathSpot s = SpotAt(object, t);
    const Vec3 before = Point(object, s.i - 1), p0 = Point(object, s.i), p1 = Point(object, s.i + 1),
               after = Point(object, s.i + 2);
    const float chord = Length(p1 - p0);
    const Vec3 m0 = TangentScale(chord, Length(p1 - before)) * (p1 - before);
    const Vec3 m1 = TangentScale(chord, Length(after - p0)) * (after - p0);
    const float f = s.f;
    const Vec3 cubic = 2.0f * (p0 - p1) + m0 + m1;
    const Vec3 square = 3.0f * (p1 - p0) - 2.0f * m0 - m1;
    const Vec3 p = (f * f) * (f * cubic + square) + f * m0 + p0;
    StoreVec3(position, p);
}

void UpdatePathObjects() {
    const RenderView* view = g_CurrentView ? g_CurrentView : &g_RenderViews[0];
    // A non-finite frame time counts as 0, so it cannot make t or spinAngle non-finite.
    const float dtFrame = std::isfinite(FrameTime) ? FrameTime : 0.0f;
    for (ScenePathObject& o : PathObjects) {
        if (!HasPath(o)) continue;
        float speed = 0.0f, spin = 0.0f;
        PathSpeedAt(o, o.t, &speed, &spin);
        o.spinAngle = WrapAngle(double(o.spinAngle) + double(dtFrame) * spin);
        // WrapAngle multiplies in float, so a result can round up to exactly 2π; resetting it to 0
        // keeps the angle below 2π.
        if (o.spinAngle >= kTwoPi) o.spinAngle = 0.0f;
        const float step = speed * 2.7777f * dtFrame;
        // A zero or negative speed, or a zero frame time, leaves t unchanged, so objects never run
        // backwards along the path.
        if (step > 0.0f) {
            double dt = 0.1;
            float from[3];
            PathPointAt(o, o.t, from);
            for (int pass = 0; pass < 4; ++pass) {
                float to[3];
                // The trial parameter is wrapped, so a trial that crosses the last point continues
                // onto the first segment.
                PathPointAt(o, WrapParameter(o.t + dt, o.pointCount), to);
                const float moved = Length({to[0] - from[0], to[1] - from[1], to[2] - from[2]});
                // Written as a negated comparison so that a NaN distance also stops the object.
                if (!(moved > 0.0001f)) {
                    dt = 0.0;
                    break;
                }
                dt = dt * step / moved;
            }
            o.t = WrapParameter(double(o.t) + dt, o.pointCount);
        }
        // Position comes first because Orient and UpdateSound both read the position just stored.
        PathPointAt(o, o.t, o.position);
        Orient(o);
        UpdateSound(o, view->Camera.Position);
    }
}

// Objects whose type index lies past the loaded types are skipped; the rest are drawn at scale 1
// with their type's pool slot.
void QueuePathObjects() {
    for (const ScenePathObject& o : PathObjects) {
        if (o.objectType >= ObjectTypes.size()) continue;
        QueueObjectDraw(o.position[0], o.position[1], o.position[2], 1.0f, o.orientation,
                        ObjectTypes[o.objectType].slot, 0.0f, 0, nullptr);
    }
}

// Objects that already have a sample, or that have no sound name, are left alone. Names compare
// without regard to case, so a later object whose name matches an earlier one takes that earlier
// object's sample as it stands, and nothing is loaded for it. The path is cut to fit 64 bytes by
// snprintf.
void LoadPathObjectSounds() {
    for (size_t i = 0; i < PathObjects.size(); ++i) {
        ScenePathObject& o = PathObjects[i];
        if (o.sample >= 0 || o.soundName[0] == '\0') continue;
        bool shared = false;
        for (size_t k = 0; k < i && !shared; ++k)
            if (strcasecmp(PathObjects[k].soundName, o.soundName) == 0) {
                o.sample = PathObjects[k].sample;
                shared = true;
            }
        if (shared) continue;
        char path[64];
        std::snprintf(path, sizeof path, "Sounds\\%s.wav", o.soundName);
        o.sample = LoadSample(path, 1);
    }
}
