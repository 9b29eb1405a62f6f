// The track's ideal line: loading it, its curve radii and grades, and placing points on it.
#include "engine/EngineMath.h"
#include "engine/scenery/TrackSegment.h"
#include "tests/support/ScenarioFixtures.h"

#include <cmath>
#include <cstring>

using test_support::ScenarioFixture;

namespace {

// An open track along z: count segments 100 units apart, two trailing records, edges at +-50 units.
void StraightTrack(int32_t count) {
    // Lays count + 2 records: segments 0..count-1 plus two trailing ones. Position z and distance
    // step by 100 and aiDistance by 90, so a point's AI distance is 0.9 of its distance. Edges
    // stored as -500 and 500 read back as -50 in the lookup test, and only segment 3 lies in zone
    // 1.
    TrackSegments.assign(size_t(count) + 2, TrackSegment{});
    for (int32_t i = 0; i < count + 2; ++i) {
        TrackSegment& s = TrackSegments[size_t(i)];
        s.position[2] = float(i) * 100.0f;
        s.distance = float(i) * 100.0f;
        s.aiDistance = float(i) * 90.0f;
        const float id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::memcpy(s.frame, id, sizeof id);
        s.leftEdge = -500;
        s.rightEdge = 500;
        s.idealOffset = 10.0f;
        s.zone = i == 3 ? 1 : 0;
    }
    // The count leaves out the two trailing records.
    TrackSegmentCount = count;
    TrackClosed = 0;
}

void SetYaw(TrackSegment& s, float yaw) {
    // Yaw 0 points the frame along +z, the direction these tracks run.
    MatrixFromDirection(s.frame, std::sin(yaw), 0.0f, std::cos(yaw));
}

// The tests that lay a track take it away again.
class LaidTrack : public ::testing::Test {
protected:
    // Clearing the globals keeps a laid track from reaching later tests.
    void TearDown() override {
        TrackSegments.clear();
        TrackSegmentCount = 0;
        TrackClosed = 0;
    }
};
class TrackCurveTest : public LaidTrack {};
class TrackLookupTest : public LaidTrack {};

} // namespace

// The bend through a, the middle point and b has half-chord 100 and sagitta 10. Its radius is
// (100^2 + 10^2) / (2 x 10) = 505 units, returned as 50.5, matching the ten units per metre the
// chicane tests use. A bend to the right comes out negative and one to the left positive;
// collinear, coincident or NaN points give 0.
TEST(CurveRadiusTest, SignsStraightsAndDegeneratePoints) {
    const float id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const float a[3] = {0, 0, -100}, b[3] = {0, 0, 100};
    const float right[3] = {10, 0, 0}, left[3] = {-10, 0, 0}, straight[3] = {0, 0, 0}, high[3] = {10, 500, 0};
    EXPECT_FLOAT_EQ(CurveRadiusFromPoints(a, right, b, id), -50.5f);
    EXPECT_FLOAT_EQ(CurveRadiusFromPoints(a, left, b, id), 50.5f);
    EXPECT_FLOAT_EQ(CurveRadiusFromPoints(a, high, b, id), -50.5f); // heights along the up axis do not count
    EXPECT_EQ(CurveRadiusFromPoints(a, straight, b, id), 0.0f);
    EXPECT_EQ(CurveRadiusFromPoints(right, right, b, id), 0.0f);
    const float bad[3] = {std::nanf(""), 0, 0};
    EXPECT_EQ(CurveRadiusFromPoints(bad, right, b, id), 0.0f);
}

TEST_F(TrackCurveTest, SmoothingCutsLongRadii) {
    StraightTrack(12);
    for (TrackSegment& s : TrackSegments)
        s.radius = 20000.0f;
    TrackSegments[6].radius = 50.0f;
    ComputeCurveRadii();
    EXPECT_EQ(TrackSegments[0].radius, 0.0f);
    // 4-8-4 of curvatures: 1 / ((4/20000 + 8/50 + 4/20000) / 16)
    EXPECT_NEAR(TrackSegments[6].radius, 1.0f / ((8.0f / 50 + 8.0f / 20000) / 16), 0.01f);
    // Segment 6 comes out about 99.75. Segment 5, with 4 parts of the bend and 12 of the gentle
    // radius, comes out about 198.5.
    EXPECT_NEAR(TrackSegments[5].radius, 1.0f / ((4.0f / 50 + 12.0f / 20000) / 16), 0.01f);
    // geoRadius stays 0 throughout, so the smoothing writes only radius.
    for (int32_t i = 0; i <= 12; ++i)
        EXPECT_EQ(TrackSegments[size_t(i)].geoRadius, 0.0f) << i;
}

// Two curves of radius 30 and -30: 20 m apart they grade 5 (a chicane), 50 m apart each grades by radius.
TEST_F(TrackCurveTest, ChicaneGrades) {
    // Segments are 1 m (10 units) apart, so the apexes at 12 and 12 + gap lie 20 m or 50 m apart.
    for (int32_t gap : {20, 50}) {
        SCOPED_TRACE(gap);
        StraightTrack(90);
        for (TrackSegment& s : TrackSegments) {
            s.distance = s.position[2] = float(&s - TrackSegments.data()) * 10.0f; // 1 m apart
            SetYaw(s, 0.0f);
        }
        const float profile[5] = {100, 60, 30, 60, 100};
        float yaw = 0.0f;
        for (int32_t k = 0; k < 5; ++k) {
            // Radii 100, 60, 30, 60, 100 make segment 12 the apex. The yaw grows by 0.1 per
            // segment through this bend and falls back through the mirrored one.
            TrackSegments[size_t(10 + k)].geoRadius = profile[k];
            TrackSegments[size_t(10 + k)].radius = profile[k];
            SetYaw(TrackSegments[size_t(10 + k)], yaw += 0.1f);
        }
        for (int32_t k = 0; k < 5; ++k) {
            TrackSegment& s = TrackSegments[size_t(10 + gap + k)];
            s.geoRadius = s.radius = -profile[k];
            SetYaw(s, yaw -= 0.1f);
        }
        GradeTrackCurves();
        // A segment links to the next apex ahead: segments 5 and 12 link to 12, and 13 links to
        // the second apex. Grades carry the sign of the radius, and segment 80, past the last
        // apex, grades 0.
        EXPECT_EQ(TrackSegments[5].apexLink, 12);
        EXPECT_EQ(TrackSegments[12].apexLink, 12);
        EXPECT_EQ(TrackSegments[13].apexLink, 12 + gap);
        // The same radius 30 grades 2 on its own but 5 when the opposite curve follows 20 m on.
        EXPECT_EQ(TrackSegments[5].grade, gap == 20 ? 5 : 2);
        EXPECT_EQ(TrackSegments[20].grade, -2);
        EXPECT_EQ(TrackSegments[80].grade, 0);
    }
}

// A radius read from a file may be huge yet finite. Without a real curve on the track every segment links
// to segment 0, and grades by its radius: the gentlest grade (1 or -1), not one from an overflowed integer.
TEST_F(TrackCurveTest, HugeRadiusGradesAsTheGentlestCurve) {
    for (float radius : {8e22f, -8e22f, 3e38f}) {
        SCOPED_TRACE(radius);
        StraightTrack(20);
        // Only segment 0 carries a radius, so every segment links to it, and 3e38 grades like
        // 8e22, as 1.
        TrackSegments[0].geoRadius = TrackSegments[0].radius = radius;
        GradeTrackCurves();
        EXPECT_EQ(TrackSegments[5].apexLink, 0);
        EXPECT_EQ(TrackSegments[5].grade, radius > 0.0f ? 1 : -1);
    }
}

// On a closed track the same chicane across the start line: the first curve before the line, the second
// 20 m on behind it.
TEST_F(TrackCurveTest, ChicaneAcrossTheStartLine) {
    StraightTrack(90);
    // RoadLength 900 is 90 segments x 10 units. Closing the track lets links wrap past the last
    // segment.
    TrackClosed = 1;
    RoadLength = 900.0f;
    for (TrackSegment& s : TrackSegments) {
        s.distance = s.position[2] = float(&s - TrackSegments.data()) * 10.0f;
        SetYaw(s, 0.0f);
    }
    const float profile[5] = {100, 60, 30, 60, 100};
    float yaw = 0.0f;
    for (int32_t k = 0; k < 5; ++k) {
        TrackSegment& s = TrackSegments[size_t(80 + k)];
        s.geoRadius = s.radius = profile[k];
        SetYaw(s, yaw += 0.1f);
    }
    for (int32_t k = 0; k < 5; ++k) {
        TrackSegment& s = TrackSegments[size_t(10 + k)];
        s.geoRadius = s.radius = -profile[k];
        SetYaw(s, yaw -= 0.1f);
    }
    GradeTrackCurves();
    // Segment 83, past the apex at 82, wraps round to apex 12. The run from 820 to 900 + 120 is
    // 200 units, the same 20 m that grades 5 in the open chicane.
    EXPECT_EQ(TrackSegments[75].apexLink, 82);
    EXPECT_EQ(TrackSegments[83].apexLink, 12);
    EXPECT_EQ(TrackSegments[75].grade, 5);
    EXPECT_EQ(TrackSegments[5].grade, -2);
    // LaidTrack's TearDown does not reset RoadLength, so the test clears it here.
    TrackSegments.clear();
    TrackSegmentCount = 0;
    TrackClosed = 0;
    RoadLength = 0.0f;
}

TEST_F(TrackLookupTest, PointsOnAStraightTrack) {
    StraightTrack(10);
    // Tracing the first case: z 350 is halfway along segment 3 (300..400) and lateral is x = 30.
    // That makes lineOffset 30 - 10 = 20, distance 350 and AI distance 315, inside zone 1. Points
    // beyond either end clamp to segment 0 at fraction 0 or to segment 9 at fraction 1. Lateral
    // 90, beyond the +-50 edges, or a height of 50 drops the zone flag.
    const struct {
        const char* what;
        float x, y, z;
        int32_t stored;
        float storedLateral;
        int32_t segment;
        float fraction, lateral, distance;
        uint8_t zone;
    } cases[] = {
        {"on segment 3", 30, 0, 350, 0, 0, 3, 0.5f, 30, 350, 1},
        {"before the start", 0, 0, -50, 5, 0, 0, 0.0f, 0, 0, 0},
        {"past the end", 0, 0, 5000, 5, 0, 9, 1.0f, 0, 1000, 0},
        {"off the track", 150, 0, 720, 0, 150, 7, 0.2f, 150, 720, 0},
        {"stale index", -20, 0, 240, 9999, 0, 2, 0.4f, -20, 240, 0},
        {"outside the zone's edges", 90, 0, 320, 3, 0, 3, 0.2f, 90, 320, 0},
        {"above the zone", 0, 50, 320, 3, 0, 3, 0.2f, 0, 320, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TrackPosition p;
        // The stored segment and lateral go in as the starting state; a stored index of 9999 still
        // ends on the right segment.
        p.segment = c.stored;
        p.lateral = c.storedLateral;
        FindTrackSegment(p, c.x, c.y, c.z);
        EXPECT_EQ(p.segment, c.segment);
        EXPECT_NEAR(p.fraction, c.fraction, 1e-5);
        EXPECT_NEAR(p.lateral, c.lateral, 1e-3);
        EXPECT_NEAR(p.lineOffset, c.lateral - 10.0f, 1e-3);
        EXPECT_NEAR(p.distance, c.distance, 1e-3);
        EXPECT_NEAR(p.aiDistance, c.distance * 0.9f, 1e-3);
        // Edges stored as -500 read back as -50.
        EXPECT_EQ(p.leftEdge, -50.0f);
        EXPECT_EQ(p.inZone, c.zone);
    }
    TrackSegmentCount = 0;
    TrackPosition untouched;
    untouched.segment = 4;
    // With no segments the lookup leaves the position as it was.
    FindTrackSegment(untouched, 0, 0, 0);
    EXPECT_EQ(untouched.segment, 4);
    TrackSegments.clear();
}

class TrackLoadTest : public ScenarioFixture {};

// An open track needs more than its two trailing records, so 2 records give no segments. A missing
// file, 2 records and a one-record closed track all fall back to one open 32-unit segment from the
// scenario's start pose. That fallback has first usable 1 after last usable 0, an empty range.
TEST_F(TrackLoadTest, MissingAndShortTracksGiveTheDefaultTrack) {
    const struct {
        const char* what;
        int records; // -1: no file
        uint32_t closed;
    } cases[] = {{"missing", -1, 0}, {"open with 2 records", 2, 0}, {"closed with 1 record", 1, 1}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        ScenarioContent c = Content(false);
        ScenarioTrackFiles& t = c.tracks[0];
        t.writeTrk = k.records >= 0;
        if (k.records >= 0) t.records.resize(size_t(k.records));
        t.closed = k.closed;
        ASSERT_TRUE(Load(c));
        ASSERT_EQ(TrackSegmentCount, 1);
        ASSERT_EQ(TrackSegments.size(), 2u);
        EXPECT_EQ(TrackClosed, 0);
        EXPECT_EQ(RoadLength, 32.0f);
        EXPECT_EQ(IdealLineLength, 32.0f);
        EXPECT_EQ(TrackSegments[0].position[2], c.start[2]);
        EXPECT_EQ(TrackSegments[1].position[2], c.start[2] + 32.0f);
        EXPECT_EQ(TrackSegments[1].frame[8], c.orientation[8]);
        EXPECT_EQ(FirstUsableSegment, 1);
        EXPECT_EQ(LastUsableSegment, 0);
        UnloadScenario();
    }
}

TEST_F(TrackLoadTest, OpenTrackUsableSegmentsAndTrailingRecords) {
    ScenarioContent c = Content(false);
    ASSERT_TRUE(Load(c));
    const auto& records = c.tracks[0].records;
    // The last two records of an open track are trailing, so 12 records would make 10 segments.
    const int32_t count = int32_t(records.size()) - 2;
    ASSERT_EQ(TrackSegmentCount, count);
    EXPECT_EQ(TrackClosed, 0);
    EXPECT_EQ(RoadLength, records[size_t(count)].distance);
    // First usable is the first record at least 480 units along, and last usable is the last one
    // no further than 1000 short of RoadLength.
    int32_t first = 0;
    while (records[size_t(first)].distance < 480.0f)
        ++first;
    int32_t last = count;
    while (records[size_t(last)].distance > RoadLength - 1000.0f)
        --last;
    EXPECT_EQ(FirstUsableSegment, first);
    EXPECT_EQ(LastUsableSegment, last);
    EXPECT_GT(first, 0);
    EXPECT_LT(last, count);
    // The start pose is the second record's; edges and zones come over unchanged.
    EXPECT_EQ(StartPosition[2], records[1].position[2]);
    EXPECT_EQ(TrackSegments[12].zone, 1);
    EXPECT_EQ(TrackSegments[12].leftEdge, -500);
    // Segments 0 and 1 take segment 2's geometric radius before the smoothing; the line curves gently.
    for (int32_t i = 0; i <= count; ++i)
        EXPECT_TRUE(std::isfinite(TrackSegments[size_t(i)].geoRadius));
}

TEST_F(TrackLoadTest, ClosedOvalGradesItsCurves) {
    // A closed track reports the usable range as first 0 and last -1, not the distance bounds an
    // open track gets.
    ASSERT_TRUE(Load(Content(true)));
    EXPECT_EQ(TrackClosed, 1);
    EXPECT_EQ(TrackSegmentCount, 48);
    EXPECT_EQ(FirstUsableSegment, 0);
    EXPECT_EQ(LastUsableSegment, -1);
    int32_t apexes = 0, graded = 0;
    for (int32_t i = 0; i < TrackSegmentCount; ++i) {
        apexes += TrackSegments[size_t(i)].apexLink == i ? 1 : 0;
        graded += TrackSegments[size_t(i)].grade != 0 ? 1 : 0;
        EXPECT_NE(TrackSegments[size_t(i)].geoRadius, 0.0f);
    }
    EXPECT_GE(apexes, 2); // the two ends of the oval
    EXPECT_EQ(graded, TrackSegmentCount);
    TrackPosition p;
    const TrackSegment& s = TrackSegments[20];
    // A default TrackPosition placed on segment 20's own point finds segment 20.
    FindTrackSegment(p, s.position[0], s.position[1], s.position[2]);
    EXPECT_EQ(p.segment, 20);
}
