/*
 * Tests what DrawSceneryFrame sets up for a whole frame: the clear, fixed terrain render states
 * and fog, ideal-line markers, and start and finish gates. Frame presents first, so the returned
 * records and clears belong to the new frame only. LookEverywhere aims the view at the scenario
 * and empties its planes, so nothing is culled. TearDown puts back the game globals the tests
 * change before the base fixture tears down.
 */
#include "engine/scenery/SceneryFrame.h"

#include "engine/ObjectPool.h"
#include "engine/scenery/SceneryObjectPass.h"
#include "engine/scenery/TrackSegment.h"
#include "tests/support/MoxFixtures.h"
#include "tests/support/SceneryFixture.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace {

class SceneryFrameTest : public test_support::SceneryFixture {
protected:
    void TearDown() override {
        // Every global a test here sets is reset, so later tests start from the defaults.
        GameMode = 0;
        EngineState = 0;
        TestCentre = 0;
        IdealLineDisplay = 0;
        IdealLineMarkerObject = -1;
        CameraCar = 0;
        Cars[0] = CarRecord{};
        SceneryFixture::TearDown();
    }
    // A view that sees the whole scenario: its planes reject nothing.
    void LookEverywhere(bool mirror = false) {
        const float eye[3] = {0, 500, 0}, north[3] = {0, -0.5f, 1};
        Look(eye, north, mirror);
        std::memset(view.Planes, 0, sizeof view.Planes);
    }
    std::vector<D3D8DrawRecord> Frame() {
        EndFrameAndPresent();
        DrawSceneryFrame();
        return headless->FrameDraws();
    }
};

TEST_F(SceneryFrameTest, FixedStatesAndRangeFog) {
    struct Case {
        int32_t weather;
        bool mirror;
    };
    // Weather 0 with a normal view, then weather 2 with a mirror view. The scenario is loaded
    // once, after the first preset is applied.
    for (const Case c : {Case{0, false}, Case{2, true}}) {
        WeatherMode = c.weather;
        ApplyWeatherPreset();
        if (!ScenarioLoaded) {
            ASSERT_TRUE(Load(Content()));
        }
        LookFromStart();
        view.Mirror = c.mirror ? 1 : 0;
        const std::vector<D3D8DrawRecord> draws = Frame();
        const std::vector<D3D8ClearRecord> clears = headless->FrameClears();
        ASSERT_FALSE(clears.empty());
        const D3D8ClearRecord& clear = clears[0];
        EXPECT_EQ(clear.flags, DWORD(D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | D3DCLEAR_STENCIL));
        // Only the colour's low 24 bits are compared: weather 2 clears to 0x606060 and the other
        // case clears to FogColour.
        EXPECT_EQ(clear.color & 0xFFFFFFu, c.weather == 2 ? 0x606060u : uint32_t(FogColour));
        EXPECT_EQ(clear.z, 1.0f);
        int32_t terrain = 0;
        for (const D3D8DrawRecord& d : draws) {
            if (d.indexBuffer != SceneryIndexBuffer) continue;
            ++terrain;
            const D3D8StateSnapshot& s = d.state;
            EXPECT_EQ(s.RenderState(D3DRS_FOGENABLE), 1u);
            EXPECT_EQ(s.RenderState(D3DRS_FOGVERTEXMODE), DWORD(D3DFOG_EXP2));
            EXPECT_EQ(s.RenderState(D3DRS_FOGTABLEMODE), DWORD(D3DFOG_NONE));
            EXPECT_EQ(s.RenderState(D3DRS_RANGEFOGENABLE), 1u);
            // The density is compared as the bit pattern of the float, which is how the render
            // state holds it.
            EXPECT_EQ(s.RenderState(D3DRS_FOGDENSITY), std::bit_cast<DWORD>(float(FogDensity)));
            EXPECT_EQ(s.RenderState(D3DRS_FOGCOLOR) & 0xFFFFFFu, FogColourInForce());
            // A mirror view reverses the winding, so culling turns to clockwise.
            EXPECT_EQ(s.RenderState(D3DRS_CULLMODE), DWORD(c.mirror ? D3DCULL_CW : D3DCULL_CCW));
            EXPECT_EQ(s.RenderState(D3DRS_LIGHTING), 0u);
            EXPECT_EQ(s.RenderState(D3DRS_ZFUNC), DWORD(D3DCMP_LESSEQUAL));
            EXPECT_EQ(s.vertexShader, kSceneryVertexFvf);
            EXPECT_EQ(d.stride, sizeof(MyVtxStructE));
        }
        EXPECT_GT(terrain, 0);
    }
}

TEST_F(SceneryFrameTest, IdealLineMarkersOnlyInTrainingWithTheSwitchAndTheObject) {
    for (const bool oval : {true, false}) {
        // Every pool slot is freed for each track kind so the marker model loads into a fresh
        // slot.
        UnloadScenario();
        for (int32_t s = 0; s < kObjectPoolSize; ++s)
            FreeObject(s);
        ASSERT_TRUE(Load(Content(oval)));
        dir_.write("Textures/paint.PTX", test_support::PlainPtx(0xFFC08040));
        test_support::WriteModel(dir_, "marker", test_support::SquaresModel(1),
                                 {test_support::TexturedMaterial(1, "paint.tga")});
        const int32_t marker = LoadObject("marker.mox", "Textures", false);
        ASSERT_GE(marker, 0);
        CameraCar = 0;
        Cars[0].TrackPos.segment = 10;
        // Markers start at segment 11, after the camera car's segment 10. An oval always shows 48,
        // and an open track stops at its end: with 40 segments that is min(48, 29) = 29.
        const int32_t expected = oval ? 48 : std::min(48, TrackSegmentCount - 11);
        struct Case {
            int32_t mode, display, object, engineState, testCentre;
            bool mirror;
            int32_t markers;
        };
        // Only the first case meets every condition: mode 2, display on, marker object set, engine
        // state 0, test centre off and no mirror. Each other case breaks exactly one of them and
        // expects no markers.
        const Case cases[] = {{2, 1, marker, 0, 0, false, expected}, {0, 1, marker, 0, 0, false, 0},
                              {2, 0, marker, 0, 0, false, 0},        {2, 1, -1, 0, 0, false, 0},
                              {2, 1, marker, 1, 0, false, 0},        {2, 1, marker, 0, 1, false, 0},
                              {2, 1, marker, 0, 0, true, 0}};
        for (const Case& c : cases) {
            GameMode = c.mode;
            IdealLineDisplay = uint8_t(c.display);
            IdealLineMarkerObject = c.object;
            EngineState = c.engineState;
            TestCentre = uint8_t(c.testCentre);
            LookEverywhere(c.mirror);
            int32_t markers = 0;
            const D3D8DrawRecord* first = nullptr;
            const std::vector<D3D8DrawRecord> draws = Frame();
            // Markers are found by the marker model's vertex buffer and an indexed call, which
            // leaves out the preload's draws of that buffer.
            for (const D3D8DrawRecord& d : draws)
                if (d.vertexBuffer == PoolObject(marker)->vertexBuffer &&
                    d.call == D3D8DrawRecord::Call::IndexedPrimitive) { // not the preload
                    if (!first) first = &d;
                    ++markers;
                }
            EXPECT_EQ(markers, c.markers)
                << "oval " << oval << " mode " << c.mode << " display " << c.display << " object " << c.object
                << " replay " << c.engineState << " mirror " << c.mirror;
            if (!first) continue;
            // The first marker stands on segment 11's ideal line.
            const TrackSegment& s = TrackSegments[11];
            const D3DMATRIX& world = first->state.transforms[D3DTS_WORLD];
            // The world translation must be the segment position moved sideways by idealOffset
            // along frame[0] and frame[6].
            EXPECT_NEAR(world.m[3][0], s.position[0] + s.frame[0] * s.idealOffset, 1e-2f);
            EXPECT_NEAR(world.m[3][2], s.position[2] + s.frame[6] * s.idealOffset, 1e-2f);
        }
    }
}

// The start and finish gates stand at the first and last usable segments of an open track, scaled from the
// narrower road edge and turned along the flattened forward direction; a closed track has its start gate
// at segment 0 only; nothing without "Startz".
TEST_F(SceneryFrameTest, GatesFromTheStartMarkerObject) {
    struct Case {
        bool oval, startz;
    };
    for (const Case c : {Case{false, true}, Case{false, false}, Case{true, true}}) {
        UnloadScenario();
        for (int32_t s = 0; s < kObjectPoolSize; ++s)
            FreeObject(s);
        ScenarioContent content = Content(c.oval);
        if (!c.startz)
            for (ScenarioObjectFile& o : content.objects)
                if (o.name == "Startz") o.name = "Startx";
        ASSERT_TRUE(Load(content));
        ASSERT_EQ(StartMarkerObject >= 0, c.startz);
        const bool open = !c.oval;
        if (open) {
            ASSERT_GE(FirstUsableSegment, 0);
            ASSERT_GT(LastUsableSegment, FirstUsableSegment);
            ASSERT_LT(LastUsableSegment, TrackSegmentCount);
            // Uneven edges and a forward direction that climbs, so that the minimum and the flattening show.
            struct Shape {
                int32_t segment;
                int16_t left, right;
                float forward[3];
            };
            // Worked example: at the first segment, edges -300 and 420 give min(300, 420) = 300.
            // The forward (0.48, 0.6, -0.64) with y dropped becomes (0.48, -0.64), of length 0.8,
            // which normalises to (0.6, -0.8).
            for (const Shape& sh : {Shape{FirstUsableSegment, -300, 420, {0.48f, 0.6f, -0.64f}},
                                    Shape{LastUsableSegment, -700, 200, {-0.64f, -0.6f, 0.48f}}}) {
                TrackSegment& s = TrackSegments[size_t(sh.segment)];
                s.leftEdge = sh.left;
                s.rightEdge = sh.right;
                s.frame[2] = sh.forward[0];
                s.frame[5] = sh.forward[1];
                s.frame[8] = sh.forward[2];
            }
        }
        LookEverywhere();
        Frame();
        // The marker object's slot, under either name; the path object is queued too and is left out.
        const int32_t marker = ObjectTypes[content.objects.size() - 1].slot;
        ASSERT_GE(marker, 0);
        std::vector<const QueuedDraw*> gates;
        // A negative Value points to RenderQueue entry -1 - Value, so -1 is entry 0.
        for (const SortPair& entry : SceneryObjectList)
            if (entry.Value < 0 && RenderQueue[size_t(-1 - entry.Value)].object == marker)
                gates.push_back(&RenderQueue[size_t(-1 - entry.Value)]);
        const size_t expected = !c.startz ? 0 : open ? 2 : 1;
        ASSERT_EQ(gates.size(), expected) << "oval " << c.oval << " Startz " << c.startz;
        if (!expected) continue;
        if (!open) {
            const TrackSegment& s = TrackSegments[0];
            EXPECT_EQ(gates[0]->position[0], s.position[0]);
            EXPECT_EQ(gates[0]->position[2], s.position[2]);
            // A closed track's gate width is the narrower of the two road edges.
            const float width = float(std::min(-int32_t(s.leftEdge), int32_t(s.rightEdge)));
            EXPECT_NEAR(gates[0]->scale, (width * 0.1f + 12.5f) / 55.0f, 1e-6f);
            continue;
        }
        struct Gate {
            int32_t segment;
            float scale, forward[3];
        };
        // Expected scale is (width * 0.1 + 12.5) / 55: 300 gives (30 + 12.5) / 55 and 200 gives
        // (20 + 12.5) / 55.
        for (const Gate& g : {Gate{FirstUsableSegment, (30.0f + 12.5f) / 55.0f, {0.6f, 0.0f, -0.8f}},
                              Gate{LastUsableSegment, (20.0f + 12.5f) / 55.0f, {-0.8f, 0.0f, 0.6f}}}) {
            const TrackSegment& s = TrackSegments[size_t(g.segment)];
            const QueuedDraw* found = nullptr;
            // Gates are matched to segments by exact position, since their queue order is not
            // assumed.
            for (const QueuedDraw* q : gates)
                if (q->position[0] == s.position[0] && q->position[1] == s.position[1] &&
                    q->position[2] == s.position[2])
                    found = q;
            ASSERT_NE(found, nullptr) << "segment " << g.segment;
            EXPECT_EQ(found->object, StartMarkerObject);
            EXPECT_NEAR(found->scale, g.scale, 1e-6f) << "segment " << g.segment;
            EXPECT_EQ(found->shade, 0.0f);
            for (int k = 0; k < 3; ++k) {
                // Orientation column 2 must be the flattened forward and column 1 must point
                // straight up.
                EXPECT_NEAR(found->orientation[k * 3 + 2], g.forward[k], 1e-5f) << "segment " << g.segment;
                EXPECT_NEAR(found->orientation[k * 3 + 1], k == 1 ? 1.0f : 0.0f, 1e-5f);
                EXPECT_EQ(found->lampPosition[k], 0.0f);
            }
        }
    }
}

} // namespace
