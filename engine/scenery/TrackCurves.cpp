// Curve radii and grades of the track's ideal line.
#include "engine/EngineMath.h"
#include "engine/Vec3.h"
#include "engine/scenery/SceneryRecords.h"
#include "engine/scenery/TrackSegment.h"

#include <algorithm>
#include <cmath>

namespace {

// The result stays in 0..count-1 for negative i too: Wrap(-1, 10) is 9. count must be positive.
int32_t Wrap(int32_t i, int32_t count) {
    return ((i % count) + count) % count;
}

// Index k steps from i over segments 0..count - 1: wrapped when closed, clamped when open.
int32_t Step(int32_t i, int32_t k, int32_t count) {
    return TrackClosed ? Wrap(i + k, count) : std::clamp(i + k, 0, count - 1);
}

float Curvature(float r) {
    // A radius of 0 means straight, so it maps to curvature 0 rather than a division by zero.
    return r == 0.0f ? 0.0f : 1.0f / r;
}

// One smoothing pass of radii through their curvatures.
void SmoothRadii(float TrackSegment::*field, float wPrev, float wHere, float wNext, bool cut) {
    const int32_t count = TrackSegmentCount;
    std::vector<float> k(static_cast<size_t>(count));
    // Curvatures are copied first, so every smoothed value uses its neighbours' unsmoothed values.
    for (int32_t i = 0; i < count; ++i)
        k[size_t(i)] = Curvature(TrackSegments[size_t(i)].*field);
    for (int32_t i = 0; i < count; ++i) {
        // Smoothing is done on curvature. Weights 0.25, 0.5, 0.25 over radii 100, 50, 100 give
        // 0.015, which is a radius of about 66.7.
        const float smoothed = wPrev * k[size_t(Step(i, -1, count))] + wHere * k[size_t(i)] +
                               wNext * k[size_t(Step(i, 1, count))];
        float r = smoothed == 0.0f ? 0.0f : 1.0f / smoothed;
        // With cut, radii beyond 10000 become 0, i.e. straight.
        if (cut && std::fabs(r) > 10000.0f) r = 0.0f;
        if (!std::isfinite(r)) r = 0.0f;
        TrackSegments[size_t(i)].*field = r;
    }
}

// The position projected onto the plane through `origin` with normal `up`.
void ProjectOnPlane(const float* p, const float* origin, const float* up, float* out) {
    const float d[3] = {p[0] - origin[0], p[1] - origin[1], p[2] - origin[2]};
    // t is a true distance only when up has unit length.
    const float t = Dot3(d, up);
    for (int k = 0; k < 3; ++k)
        out[k] = p[k] - t * up[k];
}

} // namespace

// The record's byte offsets are: position 0..11, distance 12, radius 16, and nine frame floats
// from 20. Then come the ideal offset at 56, AI distance at 60, edges at 64 and 66 read as signed
// 16-bit, and zone at 68.
TrackSegment ConvertTrackRecord(const uint8_t* r) {
    TrackSegment s;
    for (int k = 0; k < 3; ++k)
        s.position[k] = ReadF32(r + 4 * k);
    s.distance = ReadF32(r + 12);
    s.radius = ReadF32(r + 16);
    for (int k = 0; k < 9; ++k)
        s.frame[k] = ReadF32(r + 20 + 4 * k);
    s.idealOffset = ReadF32(r + 56);
    s.aiDistance = ReadF32(r + 60);
    s.leftEdge = int16_t(ReadU16(r + 64));
    s.rightEdge = int16_t(ReadU16(r + 66));
    s.zone = ReadU16(r + 68);
    return s;
}

float CurveRadiusFromPoints(const float* outerA, const float* middle, const float* outerB,
                            const float* frame) {
    float up[3], side[3];
    // Frame column 1 is taken as up and column 0 as the side that decides the radius's sign.
    Column3(frame, 1, up);
    Column3(frame, 0, side);
    float a[3], b[3];
    ProjectOnPlane(outerA, middle, up, a);
    ProjectOnPlane(outerB, middle, up, b);
    float da[3] = {a[0] - middle[0], a[1] - middle[1], a[2] - middle[2]};
    float db[3] = {b[0] - middle[0], b[1] - middle[1], b[2] - middle[2]};
    const float la = Length3(da), lb = Length3(db);
    if (!(la > 0.0f) || !(lb > 0.0f) || !std::isfinite(la) || !std::isfinite(lb)) return 0.0f;
    // Both outer points are moved to their mean distance from the middle. The chord's midpoint
    // then lies straight in from the middle point.
    const float mean = (la + lb) * 0.5f;
    for (int k = 0; k < 3; ++k) {
        a[k] = middle[k] + da[k] * (mean / la);
        b[k] = middle[k] + db[k] * (mean / lb);
    }
    const float ab[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    const float bulge[3] = {(a[0] + b[0]) * 0.5f - middle[0], (a[1] + b[1]) * 0.5f - middle[1],
                            (a[2] + b[2]) * 0.5f - middle[2]};
    // With chord c and sagitta s, q = c / 4 and h = s / 2, so q * q / h + h equals c^2 / (8s) + s
    // / 2, the circle's radius. For c = 20 and s = 1 that is 50.5, and 5.05 is returned.
    const float q = Length3(ab) / 4.0f;
    const float h = Length3(bulge) / 2.0f;
    // An almost flat bulge counts as straight and gives 0.
    if (!std::isfinite(q) || !std::isfinite(h) || h <= 0.001f) return 0.0f;
    float radius = q * q / h + h;
    if (!std::isfinite(radius) || radius < 0.00001f) return 0.0f;
    if (Dot3(bulge, side) < 0.0f) radius = -radius;
    return radius * 0.1f;
}

void ComputeCurveRadii() {
    const int32_t count = TrackSegmentCount;
    // One segment past count must exist, since open tracks write its radius below.
    if (count <= 0 || TrackSegments.size() < size_t(count) + 1) return;
    for (int32_t i = 0; i < count; ++i) {
        // The radius at i is measured through the segments two behind and two ahead.
        int32_t prev = i - 2, next = i + 2;
        if (TrackClosed) {
            if (prev < 0) prev += count;
            if (next >= count) next -= count;
            prev = Wrap(prev, count);
            next = Wrap(next, count);
        } else {
            // Open tracks skip their first two segments and let next reach the extra segment at
            // index count.
            if (i < 2) continue;
            next = std::min(next, count);
        }
        TrackSegment& s = TrackSegments[size_t(i)];
        float up[3];
        Column3(s.frame, 1, up);
        float a[3], b[3];
        ProjectOnPlane(TrackSegments[size_t(prev)].position, s.position, up, a);
        ProjectOnPlane(TrackSegments[size_t(next)].position, s.position, up, b);
        float frame[9];
        // The chord direction from a to b builds the frame whose column 0 signs the radius.
        MatrixFromDirection(frame, b[0] - a[0], b[1] - a[1], b[2] - a[2]);
        s.geoRadius = CurveRadiusFromPoints(a, s.position, b, frame);
    }
    if (!TrackClosed) {
        // On an open track, segments 0 and 1 copy segment 2's radius, and the extra segment copies
        // the last one.
        const float start = count > 2 ? TrackSegments[2].geoRadius : 0.0f;
        TrackSegments[0].geoRadius = start;
        if (count > 1) TrackSegments[1].geoRadius = start;
        TrackSegments[size_t(count)].geoRadius = TrackSegments[size_t(count) - 1].geoRadius;
    }
    // The stored radius is smoothed once with the large-radius cut. The geometric radius gets two
    // even passes without the cut.
    SmoothRadii(&TrackSegment::radius, 0.25f, 0.5f, 0.25f, true);
    for (int pass = 0; pass < 2; ++pass)
        SmoothRadii(&TrackSegment::geoRadius, 1.0f / 3.0f, 1.0f / 3.0f, 1.0f / 3.0f, false);
    GradeTrackCurves();
}

namespace {

bool IsApex(int32_t i, int32_t count) {
    const auto k = [count](int32_t j) {
        // Step with k = 0 applies only the wrap or clamp to j.
        return std::fabs(Curvature(TrackSegments[size_t(Step(j, 0, count))].geoRadius));
    };
    const float here = k(i);
    // The first segment of a run of equal curvature is the apex.
    return k(Step(i, -1, count)) < here && k(Step(i, 1, count)) <= here &&
           k(Step(i, -2, count)) <= k(Step(i, -1, count)) && k(Step(i, 2, count)) <= k(Step(i, 1, count));
}

// The last segment of the curve from the apex in direction dir (+1 or -1).
int32_t FollowCurve(int32_t apex, int32_t dir, int32_t count) {
    const float r = TrackSegments[size_t(apex)].geoRadius;
    // The search length grows with the radius: r = 32 allows 5 + 10 = 15 steps.
    const int32_t limit = 5 + int32_t(0.3125f * std::fabs(r));
    int32_t j = apex;
    for (int32_t step = 0; step < limit; ++step) {
        const int32_t n = j + dir;
        if (!TrackClosed && (n < 0 || n >= count)) break;
        const int32_t next = Wrap(n, count);
        const float g = TrackSegments[size_t(next)].geoRadius;
        const float previous = TrackSegments[size_t(j)].geoRadius;
        // The curve ends at a straight, at a radius beyond 500, where the turn direction flips, or
        // where the radius starts tightening again.
        if (g == 0.0f || std::fabs(g) > 500.0f || (g > 0.0f) != (r > 0.0f) ||
            std::fabs(g) < std::fabs(previous))
            break;
        j = next;
    }
    return j;
}

} // namespace

void GradeTrackCurves() {
    const int32_t count = TrackSegmentCount;
    if (count <= 0 || TrackSegments.size() < size_t(count)) return;
    // apexLink 0 marks an unclaimed segment while apexes are linked below.
    for (TrackSegment& s : TrackSegments)
        s.apexLink = 0;
    const int32_t first = TrackClosed ? 0 : 3;
    // Open tracks leave their first three and last four segments out of apex detection.
    const int32_t last = TrackClosed ? count - 1 : count - 5;
    for (int32_t i = first; i <= last; ++i) {
        const float r = TrackSegments[size_t(i)].geoRadius;
        if (r == 0.0f || std::fabs(r) > 350.0f || !IsApex(i, count)) continue;
        float f1[3], f2[3];
        Column3(TrackSegments[size_t(FollowCurve(i, 1, count))].frame, 2, f1);
        Column3(TrackSegments[size_t(FollowCurve(i, -1, count))].frame, 2, f2);
        // Column 2 of the frames at the two curve ends are compared. A dot of 0.98 or less keeps
        // the apex, marking it with -1.
        if (Dot3(f1, f2) <= 0.98f) TrackSegments[size_t(i)].apexLink = -1;
    }
    // Each marked apex claims itself and then the segments behind it, until one is already
    // claimed. So every segment links to the next apex ahead of it.
    for (int32_t a = 0; a < count; ++a) {
        if (TrackSegments[size_t(a)].apexLink != -1) continue;
        TrackSegments[size_t(a)].apexLink = int16_t(a);
        int32_t j = a;
        for (int32_t step = 0; step < count; ++step) {
            if (!TrackClosed && j == 0) break;
            j = Wrap(j - 1, count);
            if (TrackSegments[size_t(j)].apexLink != 0) break;
            TrackSegments[size_t(j)].apexLink = int16_t(a);
        }
    }
    for (int32_t i = 0; i < count; ++i) {
        TrackSegment& s = TrackSegments[size_t(i)];
        s.grade = 0;
        const int32_t a = s.apexLink;
        if (a < 0 || a >= count) continue;
        const TrackSegment& apex = TrackSegments[size_t(a)];
        float r = apex.geoRadius;
        if (r == 0.0f) continue;
        // The segment after the apex links to the following curve's apex, which is checked for a
        // chicane.
        const int32_t after = TrackClosed ? Wrap(a + 1, count) : a + 1;
        if (after < count) {
            const int32_t b = TrackSegments[size_t(after)].apexLink;
            if (b >= 0 && b < count) {
                const float rb = TrackSegments[size_t(b)].geoRadius;
                float metres = (TrackSegments[size_t(b)].distance - apex.distance) * 0.1f;
                // A chicane across the start line of a closed track is measured across the line: the
                // plain difference would be negative there and the chicane never found.
                if (TrackClosed && b < a) metres += RoadLength * 0.1f;
                // A chicane is two opposite turns, both tighter than 100, whose apexes are less
                // than 1.5 * |r| apart, capped at 40 metres. It gets grade ±5.
                if (rb != 0.0f && (rb > 0.0f) != (r > 0.0f) && std::fabs(r) < 100.0f &&
                    std::fabs(rb) < 100.0f && metres > 0.0f &&
                    metres < std::min(1.5f * std::fabs(r), 40.0f)) {
                    s.grade = r > 0.0f ? 5 : -5;
                    continue;
                }
            }
        }
        // The geometric radius is blended with the recorded one through their mean curvature: 40
        // and 60 give 48.
        if (apex.radius != 0.0f) r = 1.0f / ((1.0f / apex.radius + 1.0f / r) * 0.5f);
        if (!std::isfinite(r)) r = 0.0f;
        // Capped as a float: a huge radius read from a file would not fit the integer.
        const int32_t g = int32_t(std::min(std::floor(std::sqrt(std::fabs(r)) * 0.16025642f + 0.25f), 2.0f));
        // g rises with radius up to 2, so tighter curves grade higher. Example: r = 48 gives
        // floor(1.36) = 1 and grade 2. The sign follows the recorded radius, not the geometric
        // one.
        s.grade = int16_t(apex.radius <= 0.0f ? -(3 - g) : 3 - g);
    }
}
