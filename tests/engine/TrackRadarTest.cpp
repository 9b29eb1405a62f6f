/*
 * Checks the track radar. DrawTrackRadar maps a window of segments around the camera car into a
 * square box hanging left and down from (kX, kY). It draws the track as a shadow strip and then a
 * line strip, then a dot for each other car in the window, and the camera car's dot last.
 * MakeTrack and PlaceCar build a straight track and cars whose map positions are easy to predict.
 * LineSegments turns the line strip back into segment numbers.
 */
#include "engine/Direct3DDevice.h"
#include "engine/Overlay.h"
#include "engine/scenery/TrackSegment.h"
#include "race/state/CarRecord.h"
#include "race/state/RaceState.h"
#include "tests/support/OverlayFixture.h"

#include <cmath>
#include <vector>

namespace {

constexpr int32_t kX = 300, kY = 40; // top-right corner of the map box

class TrackRadarTest : public OverlayFixture {
protected:
    void SetUp() override {
        OverlayFixture::SetUp();
        RaceSetup.SplitScreen = 0;
    }
    void TearDown() override {
        TrackSegments.clear();
        TrackSegmentCount = 0;
        CarCount = 0;
        RaceSetup.SplitScreen = 0;
        OverlayFixture::TearDown();
    }
    // A straight track along +z, one segment every 100 units, lateral axis +x.
    void MakeTrack(int32_t count, bool closed) {
        TrackSegments.assign(static_cast<size_t>(count), TrackSegment{});
        for (int32_t i = 0; i < count; ++i) {
            TrackSegment& s = TrackSegments[static_cast<size_t>(i)];
            s.position[2] = 100.0f * i;
            const float frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
            std::copy(frame, frame + 9, s.frame);
        }
        TrackSegmentCount = count;
        TrackClosed = closed ? 1 : 0;
        // These are settings under which the radar draws; a later test shows display 0 or mode 1
        // drawing nothing.
        RadarDisplay = 1;
        GameMode = 0;
        // No cars until PlaceCar puts them; the camera follows car 0.
        CarCount = 0;
        CameraCar = 0;
    }
    // Car i on segment s, heading +z.
    static void PlaceCar(int32_t i, int32_t segment) {
        CarRecord& car = Cars[i];
        car = CarRecord{};
        car.Position[2] = 100.0f * segment;
        const float frame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
        std::copy(frame, frame + 9, car.Orientation);
        car.TrackPos.segment = segment;
        CarCount = std::max(CarCount, i + 1);
    }
    // The segment of each vertex pair of the line strip, read back from its map position.
    std::vector<int32_t> LineSegments(float scale, int32_t half) const {
        std::vector<int32_t> segments;
        const D3D8DrawRecord& line = log.draws.at(1);
        const float carZ = Cars[CameraCar].Position[2];
        for (UINT i = 0; i < line.vertexCount; i += 2) {
            // The line's y is kY + half minus the distance ahead divided by scale, so z = carZ +
            // (kY + half - y) * scale. For example, with the car at segment 10, segment 0 sits at
            // y = 104 + 1000 / 18 ≈ 159.6 and reads back as z 0, segment 0.
            const float z = carZ + (kY + half - VertexFloat(line, i, 4)) * scale;
            segments.push_back(static_cast<int32_t>(std::lround(z / 100)));
        }
        return segments;
    }
};

std::vector<int32_t> Indices(int32_t first, int32_t length, int32_t count) {
    std::vector<int32_t> v;
    for (int32_t i = 0; i < length; ++i)
        v.push_back((first + i) % count);
    return v;
}

TEST_F(TrackRadarTest, SegmentWindowOnOpenAndClosedTracks) {
    struct Case {
        int32_t count;
        bool closed;
        int32_t segment;
        std::vector<int32_t> expected;
    };
    // The window reaches 50 segments either side of the car, 101 in all. An open track clips it:
    // the car at 10 gives 0..60, and at 80 gives 30..99. A closed track wraps it instead: (10 -
    // 50) mod 200 = 160 and (5 - 50) mod 30 = 15.
    const Case cases[] = {
        {100, false, 10, Indices(0, 61, 100)},
        {100, false, 80, Indices(30, 70, 100)},
        {200, true, 10, Indices(160, 101, 200)},
        // Shorter than the window: every index is taken modulo the count.
        {30, true, 5, Indices(15, 101, 30)},
        {30, true, 29, Indices(9, 101, 30)},
    };
    for (const Case& c : cases) {
        log.draws.clear();
        MakeTrack(c.count, c.closed);
        PlaceCar(0, c.segment);
        DrawTrackRadar(kX, kY);
        ASSERT_GE(log.draws.size(), 2u) << c.count << " " << c.segment;
        const UINT vertices = static_cast<UINT>(2 * c.expected.size());
        for (int pass = 0; pass < 2; ++pass) {
            EXPECT_EQ(log.draws[static_cast<size_t>(pass)].type, D3DPT_TRIANGLESTRIP);
            // Each segment adds two vertices, one per edge, so each strip holds vertices - 2
            // triangles.
            EXPECT_EQ(log.draws[static_cast<size_t>(pass)].primitiveCount, vertices - 2);
        }
        EXPECT_EQ(LineSegments(18, 64), c.expected) << c.count << " " << c.segment;
    }
}

TEST_F(TrackRadarTest, ShadowLineAndScaleOfSplitScreen) {
    struct Case {
        uint8_t split;
        float scale;
        int32_t half;
    };
    // Split screen halves the box, half 32 instead of 64, and doubles the units per pixel, 36
    // instead of 18.
    for (const Case& c : {Case{0, 18, 64}, Case{1, 36, 32}}) {
        log.draws.clear();
        RaceSetup.SplitScreen = c.split;
        MakeTrack(100, false);
        PlaceCar(0, 10);
        D3DVIEWPORT8 before{};
        g_Device->GetViewport(&before);
        DrawTrackRadar(kX, kY);
        ASSERT_EQ(log.draws.size(), 3u); // shadow, line, the camera car's dot
        const D3D8DrawRecord &shadow = log.draws[0], &line = log.draws[1];
        // Segment 10 is the car's: its two edge points lie 1.75 pixels either side of the centre.
        const UINT i = 2 * 10;
        // Vertex 20 is pair 10 because this open window starts at segment 0. The two points
        // straddle kX - half, the box's horizontal centre, at its vertical centre kY + half, and
        // the shadow's point lies 1 pixel right and 2 lower.
        EXPECT_FLOAT_EQ(VertexFloat(line, i, 0), kX - c.half + 1.75f);
        EXPECT_FLOAT_EQ(VertexFloat(line, i + 1, 0), kX - c.half - 1.75f);
        EXPECT_FLOAT_EQ(VertexFloat(line, i, 4), kY + c.half);
        EXPECT_FLOAT_EQ(VertexFloat(shadow, i, 0), kX - c.half + 2.75f);
        EXPECT_FLOAT_EQ(VertexFloat(shadow, i, 4), kY + c.half + 2);
        EXPECT_EQ(VertexColour(shadow, 0, 16), 0xC0000000u);
        EXPECT_EQ(VertexColour(line, 0, 16), 0xC0FFFFFFu);
        EXPECT_EQ(LineSegments(c.scale, c.half).front(), 0);
        // Drawn in a viewport of the box, restored afterwards.
        const D3DVIEWPORT8& box = shadow.state.viewport;
        // For half 64 the box covers x 172..300 and y 40..168.
        EXPECT_EQ(box.X, static_cast<DWORD>(kX - 2 * c.half));
        EXPECT_EQ(box.Y, static_cast<DWORD>(kY));
        EXPECT_EQ(box.Width, static_cast<DWORD>(2 * c.half));
        EXPECT_EQ(box.Height, static_cast<DWORD>(2 * c.half));
        EXPECT_EQ(shadow.state.StageState(0, D3DTSS_COLOROP), DWORD(D3DTOP_SELECTARG1));
        EXPECT_EQ(shadow.state.StageState(0, D3DTSS_COLORARG1), DWORD(D3DTA_DIFFUSE));
        EXPECT_EQ(shadow.state.RenderState(D3DRS_SRCBLEND), DWORD(D3DBLEND_SRCALPHA));
        D3DVIEWPORT8 after{};
        g_Device->GetViewport(&after);
        EXPECT_EQ(after.X, before.X);
        EXPECT_EQ(after.Width, before.Width);
    }
}

TEST_F(TrackRadarTest, NothingWithoutTrackInModeOneOrSwitchedOff) {
    struct Case {
        int32_t count;
        int32_t mode;
        uint8_t display;
    };
    // log is not cleared between these cases, so a draw in any of them would also fail every later
    // case's check.
    for (const Case& c : {Case{0, 0, 1}, Case{100, 1, 1}, Case{100, 0, 0}}) {
        MakeTrack(c.count, false);
        GameMode = c.mode;
        RadarDisplay = c.display;
        PlaceCar(0, 10);
        DrawTrackRadar(kX, kY);
        EXPECT_TRUE(log.draws.empty()) << c.count << " " << c.mode;
    }
    // Any other mode draws.
    MakeTrack(100, false);
    GameMode = 2;
    DrawTrackRadar(kX, kY);
    EXPECT_FALSE(log.draws.empty());
}

TEST_F(TrackRadarTest, DotsOnlyForCarsInsideTheWindow) {
    MakeTrack(200, true);
    PlaceCar(0, 195);
    PlaceCar(1, 5);   // inside, past the wrap
    PlaceCar(2, 100); // outside
    PlaceCar(3, 150); // inside, behind
    DrawTrackRadar(kX, kY);
    // With the camera car at 195 of 200 the window covers 145..199 and 0..45, so car 2 at 100 gets
    // no dot while car 1 past the wrap and car 3 behind do.
    ASSERT_EQ(log.draws.size(), 5u); // two strips, two other cars, the camera car
    struct Dot {
        float z;
        uint32_t colour;
    };
    // Each dot sits at the car's world position (car 1's lies far outside the box, which clips it).
    const Dot dots[3] = {{500.0f, 0xFFFF4040u}, {15000.0f, 0xFFFF4040u}, {19500.0f, 0xFF40FF40u}};
    for (int i = 0; i < 3; ++i) {
        const D3D8DrawRecord& d = log.draws[static_cast<size_t>(2 + i)];
        EXPECT_EQ(d.type, D3DPT_TRIANGLEFAN);
        // This is the distance ahead of the camera car in pixels at 18 units per pixel: car 3 at z
        // 15000 sits 250 pixels below the centre, and car 1 about 1056.
        const float my = (dots[i].z - 19500.0f) / 18;
        EXPECT_FLOAT_EQ(VertexFloat(d, 0, 0), kX - 64 - 4 - 0.5f) << i;
        EXPECT_FLOAT_EQ(VertexFloat(d, 0, 4), kY + 64 - my - 4 - 0.5f) << i;
        EXPECT_FLOAT_EQ(VertexFloat(d, 2, 0), kX - 64 - 4 + 9.0f) << i;
        EXPECT_FLOAT_EQ(VertexFloat(d, 0, 24), 127 / 256.f);
        EXPECT_FLOAT_EQ(VertexFloat(d, 2, 28), 168 / 256.f);
        EXPECT_EQ(VertexColour(d, 0, 16), dots[i].colour) << i;
    }
}

TEST_F(TrackRadarTest, StripsKeepToTheBufferRoom) {
    MakeTrack(100, false);
    PlaceCar(0, 10);
    LeaveOverlayRoom(4 * 20 + 3); // 20 segments per pass, and not enough left for a dot
    DrawTrackRadar(kX, kY);
    ASSERT_EQ(log.draws.size(), 2u);
    // 40 vertices per pass give 38 triangles, and the 3 left over are fewer than a dot needs, so
    // no dot is drawn.
    EXPECT_EQ(log.draws[0].primitiveCount, 38u);
    EXPECT_EQ(log.draws[1].primitiveCount, 38u);
    EXPECT_EQ(g_OverlayAppend.BatchStart + g_OverlayAppend.Appended, kOverlayVertexCapacity - 3);
}

} // namespace
