// Placing a world point on the track's ideal line.
#include "engine/EngineMath.h"
#include "engine/Vec3.h"
#include "engine/scenery/TrackSegment.h"

#include <algorithm>
#include <cmath>

// TrackSegments holds TrackSegmentCount segments followed by trailing records; FindTrackSegment
// reads record i + 1 and the Neighbour records, so it needs at least count + 1 entries.
std::vector<TrackSegment> TrackSegments;
int32_t TrackSegmentCount = 0;
uint8_t TrackClosed = 0;
float RoadLength = 0.0f;
float IdealLineLength = 0.0f;
int32_t FirstUsableSegment = -1;
int32_t LastUsableSegment = -1;
int32_t TrackIndex = 0;

namespace {

// Signed distance of p along the segment's forward axis (frame column 2). Zero or positive means p
// is at or ahead of the segment's plane.
float ForwardTest(const TrackSegment& s, const float* p) {
    float forward[3];
    Column3(s.frame, 2, forward);
    const float d[3] = {p[0] - s.position[0], p[1] - s.position[1], p[2] - s.position[2]};
    return Dot3(d, forward);
}

// Neighbour k steps from i: wrapped on a closed track, clamped to 0..count on an open one.
int32_t Neighbour(int32_t i, int32_t k, int32_t count) {
    const int32_t j = i + k;
    // The second modulo keeps negative sums in range: i = 0, k = -1, count = 10 gives -1 % 10 =
    // -1, then (-1 + 10) % 10 = 9. On an open track the clamp can return count, which is the first
    // trailing record.
    if (TrackClosed) return ((j % count) + count) % count;
    return std::clamp(j, 0, count);
}

// The point projected onto the lateral line of a segment.
void OnLateralLine(const TrackSegment& s, const float* p, float* out) {
    // The foot of p on the line through the segment position along frame column 0, with t the dot
    // product of p's offset with that column.
    float lateral[3];
    Column3(s.frame, 0, lateral);
    const float d[3] = {p[0] - s.position[0], p[1] - s.position[1], p[2] - s.position[2]};
    const float t = Dot3(d, lateral);
    for (int k = 0; k < 3; ++k)
        out[k] = s.position[k] + t * lateral[k];
}

// The ideal line's point at this segment: idealOffset along the lateral column from the segment
// position.
void IdealPoint(const TrackSegment& s, float* out) {
    float lateral[3];
    Column3(s.frame, 0, lateral);
    for (int k = 0; k < 3; ++k)
        out[k] = s.position[k] + s.idealOffset * lateral[k];
}

// Scans the 64 records from `from` onwards by squared distance; ties keep the earliest. A closed
// track wraps the window; an open one skips indices outside 0..count-1.
int32_t NearestSegment(int32_t from, const float* p, int32_t count) {
    int32_t best = -1;
    float bestDistance = 0.0f;
    for (int32_t k = 0; k < 64; ++k) {
        int32_t i = from + k;
        if (TrackClosed) {
            i = ((i % count) + count) % count;
        } else if (i < 0 || i >= count) {
            continue;
        }
        const float* q = TrackSegments[size_t(i)].position;
        const float d =
            (p[0] - q[0]) * (p[0] - q[0]) + (p[1] - q[1]) * (p[1] - q[1]) + (p[2] - q[2]) * (p[2] - q[2]);
        if (best < 0 || d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    // When no index was in range, segment 0 is returned.
    return best < 0 ? 0 : best;
}

// The segment i with the point at or ahead of it and behind segment i + 1.
int32_t Walk(int32_t i, const float* p, int32_t count) {
    // Walks forward while p is ahead of segment i and backward while it is behind. Once a step
    // back has been taken, the first segment with p ahead ends the walk. Example with p between 5
    // and 6, starting at 3: 3, 4 and 5 step forward to 6; 6 is behind, so it steps back to 5; 5 is
    // ahead after a step back, so 5 is returned. At most count + 1 tests.
    bool previousBehind = false;
    for (int32_t step = 0; step <= count; ++step) {
        const float test = ForwardTest(TrackSegments[size_t(i)], p);
        if (test >= 0.0f) {
            if (previousBehind) break;
            // On an open track count - 1 is the last segment; stepping on would land on the
            // trailing record.
            if (!TrackClosed && i + 1 >= count) break;
            i = TrackClosed ? (i + 1) % count : i + 1;
        } else {
            previousBehind = true;
            if (!TrackClosed && i == 0) break;
            i = TrackClosed ? (i + count - 1) % count : i - 1;
        }
    }
    return i;
}

} // namespace

void FindTrackSegment(TrackPosition& position, float x, float y, float z) {
    const int32_t count = TrackSegmentCount;
    // Records 0..count exist on every loaded track.
    if (count <= 0 || TrackSegments.size() < size_t(count) + 1) return;
    const float p[3] = {x, y, z};
    int32_t start = position.segment;
    // A stale index restarts the search from 0, which scans only segments 0..63.
    if (start < 0 || start >= count) {
        start = NearestSegment(0, p, count);
    } else if (std::fabs(position.lateral) > 100.0f) {
        start = NearestSegment(start - 32, p, count);
    }
    const int32_t i = Walk(start, p, count);
    const TrackSegment& a = TrackSegments[size_t(i)];
    // Walk returns at most count - 1, so i + 1 is at most count and lies within the records
    // checked above.
    const TrackSegment& b = TrackSegments[size_t(i) + 1];

    float qa[3], qb[3];
    OnLateralLine(a, p, qa);
    OnLateralLine(b, p, qb);
    const float ab[3] = {qb[0] - qa[0], qb[1] - qa[1], qb[2] - qa[2]};
    // s is p's fraction along the chord between its feet on the two lateral lines.
    const float length2 = Dot3(ab, ab);
    float s = 0.0f;
    // Feet closer than 0.01 units leave s at 0 and avoid dividing by a near-zero length.
    if (std::sqrt(length2) > 0.01f) {
        const float ap[3] = {p[0] - qa[0], p[1] - qa[1], p[2] - qa[2]};
        // Held within 0..1: before the first or past the last segment of an open track the unclamped
        // fraction would carry the distance, edges and frame on beyond the track's ends.
        s = std::clamp(Dot3(ap, ab) / length2, 0.0f, 1.0f);
    }
    const auto lerp = [s](float u, float v) { return u + (v - u) * s; };

    position.segment = i;
    position.fraction = s;
    // Example: s = 0.25 between distances 100 and 140 gives 110.
    position.distance = lerp(a.distance, b.distance);
    position.aiDistance = lerp(a.aiDistance, b.aiDistance);
    position.idealOffset = lerp(a.idealOffset, b.idealOffset);
    for (int k = 0; k < 3; ++k)
        position.centre[k] = lerp(a.position[k], b.position[k]);
    // Edges are stored in tenths: -350 becomes -35 world units.
    position.leftEdge = lerp(a.leftEdge, b.leftEdge) * 0.1f;
    position.rightEdge = lerp(a.rightEdge, b.rightEdge) * 0.1f;
    LerpFrames(a.frame, b.frame, position.frame, s);

    float lateral[3];
    Column3(position.frame, 0, lateral);
    const float fromCentre[3] = {p[0] - position.centre[0], p[1] - position.centre[1],
                                 p[2] - position.centre[2]};
    // The offset is measured across the interpolated frame, so it matches the blended centre;
    // lineOffset is then relative to the interpolated ideal offset.
    position.lateral = Dot3(fromCentre, lateral);
    position.lineOffset = position.lateral - position.idealOffset;

    float before[3], here[3], next[3], after[3];
    // The ideal line's direction at i uses i-1 to i+1, and at i+1 uses i to i+2; the two frames
    // are blended by s. At segment 0 of an open track, i-1 clamps to 0.
    IdealPoint(TrackSegments[size_t(Neighbour(i, -1, count))], before);
    IdealPoint(a, here);
    IdealPoint(TrackSegments[size_t(Neighbour(i, 1, count))], next);
    IdealPoint(TrackSegments[size_t(Neighbour(i, 2, count))], after);
    float f1[9], f2[9];
    MatrixFromDirection(f1, next[0] - before[0], next[1] - before[1], next[2] - before[2]);
    MatrixFromDirection(f2, after[0] - here[0], after[1] - here[1], after[2] - here[2]);
    LerpFrames(f1, f2, position.lineFrame, s);

    // inZone requires a nonzero zone, a lateral position within 25 units beyond either edge, and a
    // height of -20 to 40 units relative to the centre.
    const float height = y - position.centre[1];
    position.inZone = a.zone != 0 && position.lateral >= position.leftEdge - 25.0f &&
                              position.lateral <= position.rightEdge + 25.0f && height >= -20.0f &&
                              height <= 40.0f
                          ? 1
                          : 0;
}
