// The units the computer driver reads from a generated scenario's ideal line: radii in metres, road
// edges in hundredths of a metre (the lookup's limits in world units).
#include "race/ai/AiDriver.h"
#include "tests/support/ScenarioFixtures.h"

#include <cmath>

namespace {

class AiTrackUnits : public test_support::ScenarioFixture {};

TEST_F(AiTrackUnits, OvalRadiiAreMetres) {
    for (int32_t cells : {4, 8}) {
        SCOPED_TRACE(cells);
        const ScenarioContent content = Content(true, cells);
        // The generated oval is an ellipse; at the ends of its long axis (records 12 and 36 of 48) the
        // bend's radius is b^2 / a.
        const float half = float(cells * kGridCellSize) / 2.0f;
        const float a = half * 0.55f, b = half * 0.35f; // the first track's half axes
        const float bend = b * b / a * 0.1f;            // metres
        const auto& records = content.tracks[0].records;
        for (size_t i : {size_t(12), size_t(36)})
            EXPECT_NEAR(std::fabs(records[i].radius), bend, 0.01f * bend);
        ASSERT_TRUE(Load(content));
        // Loading smooths the radii over neighbours, which widens the tightest point a little.
        for (size_t i : {size_t(12), size_t(36)})
            EXPECT_NEAR(std::fabs(TrackSegments[i].radius), bend, 0.03f * bend);
        UnloadScenario();
    }
}

TEST_F(AiTrackUnits, RoadEdgesAreHundredthsOfAMetre) {
    ASSERT_TRUE(Load(Content(false)));
    ASSERT_GT(TrackSegmentCount, 10);
    // The writer's road is 10 m wide: +-500 hundredths, which the lookup gives as +-50 world units.
    EXPECT_EQ(TrackSegments[5].leftEdge, -500);
    EXPECT_EQ(TrackSegments[5].rightEdge, 500);
    const TrackSegment& s = TrackSegments[5];
    TrackPosition position;
    position.segment = 5;
    FindTrackSegment(position, s.position[0], s.position[1], s.position[2]);
    EXPECT_FLOAT_EQ(position.leftEdge * 0.1f, float(s.leftEdge) * 0.01f);
    EXPECT_FLOAT_EQ(position.rightEdge * 0.1f, float(s.rightEdge) * 0.01f);
}

} // namespace
