// The ground under a wheel and the reset onto the track, on the generated scenario; the writer's plane
// grounds and surfaces.
#include "engine/scenery/TrackCollision.h"
#include "race/physics/CarPhysicsStages.h"
#include "race/input/Input.h"
#include "tests/race/CarPhysicsTestCar.h"
#include "tests/support/ScenarioFixtures.h"

#include <gtest/gtest.h>

namespace {

using test_support::MakeTestCar;

// Adds nothing to the scenario fixture; each test calls its Load on generated content and then
// reads the globals that loading fills.
class CarPhysicsGround : public test_support::ScenarioFixture {};

TEST_F(CarPhysicsGround, TwoLayerColourBlendsAndPicksTheSurface) {
    ASSERT_TRUE(Load(Content()));
    TrackHit hit{};
    ASSERT_TRUE(DecodeTrackHit(1, &hit)); // chunk 0, first triangle: a two-layer class
    const TexChunk& chunk = TexChunks[size_t(hit.texChunk)];
    // The blend checked below needs a class with two layers, so the test stops here if the
    // generated content stops giving chunk 0 one.
    ASSERT_EQ(LayerCountOfClass(chunk.MaterialClass()), 2);
    // The triangle's three vertex indices start at triangle * 3 in SceneryIndices.
    const uint16_t* idx = &SceneryIndices[size_t(hit.triangle) * 3];
    // Only the RGB part of each surface colour takes part in the blend, so the top byte is masked
    // off.
    const uint32_t c1 = LoadedTextureColours[chunk.SurfaceA()] & 0xFFFFFF;
    const uint32_t c2 = LoadedTextureColours[chunk.SurfaceB()] & 0xFFFFFF;
    // The two weights lie on either side of 128, so the surface pick below flips: 100 picks
    // SurfaceA and 200 picks SurfaceB.
    for (uint32_t beta : {100u, 200u}) {
        for (int k = 0; k < 3; ++k) {
            // Each of the triangle's three vertices gets beta in its top byte and keeps its RGB,
            // so the weight is the same wherever U and V fall.
            uint32_t& d = SceneryVertexCopy[hit.vertexSlot][idx[k]].diffuse;
            d = (d & 0xFFFFFF) | (beta << 24);
        }
        WheelContact contact;
        contact.Triangle = 0;
        contact.U = 0.3f;
        contact.V = 0.2f;
        uint32_t expected = 0;
        // Each channel is blended with integer division that rounds down; for example, c2 = 255,
        // c1 = 0 and beta = 100 give 255 * 100 / 255 = 100 in that channel.
        for (int shift = 0; shift <= 16; shift += 8)
            expected |= ((((c2 >> shift) & 0xFF) * beta + ((c1 >> shift) & 0xFF) * (255 - beta)) / 255)
                        << shift;
        EXPECT_EQ(GroundColourAt(contact), expected) << beta;
        EXPECT_EQ(contact.Surface, beta > 128 ? chunk.SurfaceB() : chunk.SurfaceA()) << beta;
        EXPECT_EQ(contact.SurfaceClass, uint16_t(chunk.MaterialClass()));
    }
    // A number that names no triangle gives the grey of no ground.
    WheelContact none;
    none.Triangle = 0x7FFF0000;
    EXPECT_EQ(GroundColourAt(none), 0x808080u);
}

TEST_F(CarPhysicsGround, ResetPutsTheCarOnTheLineTheTestCentreOrTheWayPoint) {
    ASSERT_TRUE(Load(Content()));
    CarRecord& car = Cars[0];
    MakeTestCar(car);
    car.Index = 0;
    car.WheelMounts[1] = 1.0f; // h = 2
    // Car 0 is on port 0, so g_PlayerControls[0] drives it, and bit 0x10 set in both pressed and
    // changed asks for the reset.
    RaceSetup.CarPort[0] = 0;
    g_PlayerControls[0] = PlayerControlState{};
    g_PlayerControls[0].pressed = g_PlayerControls[0].changed = 0x10;
    // Position is compared to 1e-3 and all nine frame entries to 1e-4.
    const auto expectPose = [&](const float* position, const float* frame, const char* what) {
        for (int k = 0; k < 3; ++k)
            EXPECT_NEAR(car.Position[k], position[k], 1e-3f) << what << k;
        for (int k = 0; k < 9; ++k)
            EXPECT_NEAR(car.Orientation[k], frame[k], 1e-4f) << what << k;
    };
    for (uint8_t centre : {0, 1}) {
        TestCentre = centre;
        // The car sits on segment 5, but the pose it gets is taken from TrackSegments[4].
        car.TrackPos.segment = 5;
        ApplyPlayerControls(car);
        const TrackSegment& s = TrackSegments[4];
        // With the test centre on, the lateral offset is always -60; otherwise it is 25 when
        // sideValue is negative and -25 when it is not.
        const float lateral = centre ? -60.0f : (s.sideValue < 0.0f ? 25.0f : -25.0f);
        float p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = s.position[k] + lateral * s.frame[k * 3] + 2.0f * s.frame[k * 3 + 1];
        expectPose(p, s.frame, centre ? "centre" : "line");
        EXPECT_FLOAT_EQ(car.ContactGrace, 3.99f);
    }
    // TestCentre is cleared so that the way point cases below do not run with it on.
    TestCentre = 0;
    // Way points: the next one lying behind turns the frame round.
    GameMode = 4;
    WayPointList.clear();
    for (int i = 0; i < 3; ++i) {
        WaterRecord w{};
        // The forward column (0.6, 0, 0.8) matches the step between points, so each way point lies
        // 100 ahead of the one before.
        const float frame[9] = {0.8f, 0, 0.6f, 0, 1, 0, -0.6f, 0, 0.8f};
        std::memcpy(w.frame, frame, sizeof frame);
        w.position[0] = 60.0f * float(i);
        w.position[2] = 80.0f * float(i);
        WayPointList.push_back(w);
    }
    for (bool behind : {false, true}) {
        WaterRecord& next = WayPointList[2];
        const WaterRecord& wp = WayPointList[1];
        // In the behind case the next point is moved to 100 behind way point 1 along its forward
        // column.
        if (behind)
            for (int k = 0; k < 3; ++k)
                next.position[k] = wp.position[k] - 100.0f * wp.frame[k * 3 + 2];
        car.WayPoint = 1;
        ApplyPlayerControls(car);
        float frame[9];
        std::memcpy(frame, wp.frame, sizeof frame);
        if (behind) {
            // Negating the lateral and forward columns and keeping up is a half turn about the up
            // axis.
            for (int k = 0; k < 3; ++k) {
                frame[k * 3] = -frame[k * 3];
                frame[k * 3 + 2] = -frame[k * 3 + 2];
            }
        }
        float p[3];
        for (int k = 0; k < 3; ++k)
            p[k] = wp.position[k] + 2.0f * wp.frame[k * 3 + 1];
        expectPose(p, frame, behind ? "turned" : "waypoint");
    }
    // Outside the list nothing happens.
    car.WayPoint = int32_t(WayPointList.size());
    car.Position[0] = 4321.0f;
    ApplyPlayerControls(car);
    EXPECT_FLOAT_EQ(car.Position[0], 4321.0f);
    // GameMode is put back so that later tests start in mode 0.
    GameMode = 0;
}

TEST_F(CarPhysicsGround, WriterMakesSlopedPlanesOnOneSurface) {
    ScenarioOptions o;
    o.name = "Slope";
    o.plane = true;
    o.slope = 20.0f;
    // The five values come back below as particle amount, front grip, rear grip, rolling
    // resistance and marks flag.
    o.surface = std::array<uint16_t, 5>{5, 50, 60, 7, 0};
    ASSERT_TRUE(Load(MakeScenarioContent(o)));
    for (float x : {-1500.0f, 0.0f, 700.0f}) {
        // The contacts are gathered at the same x and z as the vertical segment that is cast next,
        // from y 2000 down to -2000.
        CollectSphereContacts(x, 0.0f, x, 2000.0f);
        float hit[3];
        ASSERT_NE(SegmentHitsTrack(x, 2000.0f, x, x, -2000.0f, x, hit), 0) << x;
        // A slope of 20 gives a rise of 0.2 per unit, so x = 700 gives a hit at y = 140.
        EXPECT_NEAR(hit[1], 0.2f * x, 0.01f);
        // The plane normal is proportional to (0, 1, -0.2), whose length is sqrt(1.04).
        EXPECT_NEAR(HitNormal[2], -0.2f / std::sqrt(1.04f), 1e-4f);
    }
    EXPECT_EQ(ObjPositions.size(), 0u);
    const SurfaceType& s = SurfaceTypes[0];
    EXPECT_EQ(s.ParticleAmount(), 5);
    EXPECT_EQ(s.FrontGrip(), 50);
    EXPECT_EQ(s.RearGrip(), 60);
    EXPECT_EQ(s.RollingResistance(), 7);
    EXPECT_EQ(s.MarksFlag(), 0);
    // Every loaded texture maps to surface 0, so the whole plane has one surface.
    for (int t = 0; t < LoadedTextureCount; ++t)
        EXPECT_EQ(SurfaceOfTexture(t), 0);
    EXPECT_EQ(RunTool("scenario make Other --slope 5 --surface 1 2 3 4 1"), 0);
    // A non-numeric slope, four surface values or a negative one each exit with 2; the redirect
    // hides the error text.
    EXPECT_EQ(RunTool("scenario make Other --slope x 2>/dev/null"), 2);
    EXPECT_EQ(RunTool("scenario make Other --surface 1 2 3 4 2>/dev/null"), 2);
    EXPECT_EQ(RunTool("scenario make Other --surface 1 2 3 4 -5 2>/dev/null"), 2);
}

} // namespace
