/*
 * Tests the scenery object pass that merges placed objects, way points and queued draws into
 * SceneryObjectList and draws them far to near. SetUp loads the generated scenario, empties every
 * cell's object lists, marks every cell visible with no offset, sets a camera at (0, 50, 0)
 * looking along +z and begins a scene. Place appends objects to cell 0 only. Pass runs
 * DrawSceneryObjects between BeginObjectRender and EndObjectRender and returns only the draws it
 * added. The tests cover the queue's size and ordering, triangle budgets, distance and count
 * limits by scenario name and quality, repeated edge cells, way points, billboards, sway and the
 * DistanceKey clamp.
 */
#include "engine/scenery/SceneryObjectPass.h"

#include "engine/Direct3DDevice.h"
#include "engine/EngineMath.h"
#include "engine/ObjectRender.h"
#include "engine/RenderView.h"
#include "engine/ViewProjection.h"
#include "engine/scenery/SceneryVisibility.h"
#include "platform/d3d8/headless/HeadlessDevice.h"
#include "tests/support/ScenarioFixtures.h"
#include "tests/support/IdentityMatrix.h"

#include <cmath>
#include <cstring>

namespace {

// ObjectType indices of the generated scenario.
constexpr int16_t kHouse = 0, kBush = 1, kPalm = 2, kMast = 3;

class SceneryObjectPassTest : public test_support::ScenarioFixture {
protected:
    void SetUp() override {
        ScenarioFixture::SetUp();
        ASSERT_TRUE(Load(Content()));
        headless = AsHeadlessDevice(g_Device);
        ASSERT_NE(headless, nullptr);
        EngineState = 0;
        SceneClock = 0.0f;
        EmptyRenderQueue();
        SetCamera(0.0f, 50.0f, 0.0f);
        // Only the objects a test places: every cell's own lists are emptied, all cells are visible.
        for (GridCell& cell : GridCells)
            cell.objPosCount = cell.trackObjectCount = 0;
        // Every grid cell is visible, with zero offsets, so placed objects are never culled by
        // cell.
        VisibleCellCount = int32_t(GridCells.size());
        for (int32_t i = 0; i < VisibleCellCount; ++i) {
            VisibleCells[i] = {0, (i << 16) | i};
            CellOffsets[i][0] = CellOffsets[i][1] = 0.0f;
        }
        g_Device->BeginScene();
    }
    void TearDown() override {
        g_Device->EndScene();
        EmptyRenderQueue();
        VisibleCellCount = 0;
        g_CurrentView = nullptr;
        GameMode = 0;
        ViewRangeQuality = 0;
        ScenarioFixture::TearDown();
    }
    // Camera at (x, y, z) looking along +z.
    static void SetCamera(float x, float y, float z) {
        RenderView& v = g_RenderViews[0];
        v = RenderView{};
        v.Camera.Position[0] = x;
        v.Camera.Position[1] = y;
        v.Camera.Position[2] = z;
        std::memcpy(v.Camera.Frame, test_support::kIdentity3x3, sizeof test_support::kIdentity3x3);
        v.FocalFactor = 1.25f;
        v.BaseWidthFactor = 1.5f;
        v.ViewW = v.ScreenW = v.ViewH = v.ScreenH = 64.0f;
        float projection[16];
        // The projection is set up before the frustum planes are computed from the same view.
        SetupProjection(projection, v, 1);
        ComputeFrustumPlanes(v);
        g_CurrentView = &v;
    }
    // Adds a placed object to cell 0's list; its index.
    static int32_t Place(int16_t type, float x, float z, float scale = 1.0f, float heading = 0.0f) {
        GridCell& cell = GridCells[0];
        // Cell 0's objects must be contiguous, so its first index is fixed at the first placement
        // and later ones are appended right after it.
        if (cell.objPosCount == 0) cell.firstObjPos = int16_t(ObjPositions.size());
        ObjPos p;
        p.type = type;
        p.position[0] = x;
        p.position[2] = z;
        p.scale = scale;
        p.heading = heading;
        ObjPositions.push_back(p);
        // ObjPosBBs is kept the same length as ObjPositions.
        ObjPosBBs.push_back(ObjPosBB{});
        ++cell.objPosCount;
        return int32_t(ObjPositions.size() - 1);
    }
    static int32_t Slot(int16_t type) { return ObjectTypes[size_t(type)].slot; }
    // Runs the pass inside the object renderer; the draws it made.
    std::vector<D3D8DrawRecord> Pass() {
        // The count before the pass is taken so that earlier frame draws are dropped from the
        // result.
        const size_t before = headless->FrameDraws().size();
        BeginObjectRender();
        DrawSceneryObjects();
        EndObjectRender();
        auto draws = headless->FrameDraws();
        return {draws.begin() + std::ptrdiff_t(before), draws.end()};
    }
    // World z of each draw.
    static std::vector<float> DrawnZ(const std::vector<D3D8DrawRecord>& draws) {
        std::vector<float> z;
        for (const D3D8DrawRecord& d : draws)
            z.push_back(d.state.transforms[D3DTS_WORLD].m[3][2]);
        return z;
    }
    // Entries with a nonzero Key are counted as skipped, as the budget tests use them.
    static size_t Skipped() {
        size_t n = 0;
        for (const SortPair& e : SceneryObjectList)
            n += e.Key != 0 ? 1 : 0;
        return n;
    }

    HeadlessDevice* headless = nullptr;
};

TEST_F(SceneryObjectPassTest, QueueHolds256AndDrawsFarToNearByTheRewrittenKey) {
    // The queue takes kRenderQueueSize entries, each returning its index, and then refuses the
    // next one with -1.
    for (int32_t i = 0; i < kRenderQueueSize; ++i)
        ASSERT_EQ(QueueObjectDraw(0, 0, 300.0f + float(i), 1, test_support::kIdentity3x3, -1, 0, 0, nullptr),
                  i);
    EXPECT_EQ(QueueObjectDraw(0, 0, 200, 1, test_support::kIdentity3x3, Slot(kHouse), 0, 0, nullptr), -1);
    EXPECT_EQ(QueuedDrawCount, kRenderQueueSize);
    EmptyRenderQueue();

    const float lamp[3] = {1, 2, 3};
    const int32_t a = QueueObjectDraw(0, 0, 300, 1, test_support::kIdentity3x3, Slot(kHouse), 0, 0, lamp);
    const int32_t b = QueueObjectDraw(0, 0, 600, 1, test_support::kIdentity3x3, Slot(kHouse), 0, 0, nullptr);
    const int32_t c = QueueObjectDraw(0, 0, 900, 1, test_support::kIdentity3x3, Slot(kHouse), 0, 0, nullptr);
    // From (0, 50, 0) to (0, 0, 300) the distance is sqrt(90000 + 2500) = 304.14, which truncates
    // to 304.
    EXPECT_EQ(RenderQueue[a].distanceKey, 304); // truncated distance from (0, 50, 0): 304.1
    EXPECT_EQ(RenderQueue[b].lampPosition[0], 0.0f);
    EXPECT_EQ(RenderQueue[a].lampPosition[2], 3.0f);
    EXPECT_EQ(DrawnZ(Pass()), (std::vector<float>{900, 600, 300}));
    // The caller's order key: the nearest entry made the farthest is drawn first.
    RenderQueue[a].distanceKey = 5000;
    (void)c;
    EXPECT_EQ(DrawnZ(Pass()), (std::vector<float>{300, 900, 600}));
    EXPECT_EQ(SceneryObjectsDrawn, 3);
}

TEST_F(SceneryObjectPassTest, BudgetsSkipFarEntriesButNeverNearOnesOrQueuedDraws) {
    PoolObject(Slot(kHouse))->triangleCount = 30000; // x weight 2 = 60000, over the plain budget of 45000
    // Placed at 400, 450, 600 and 700, with one queued at 800. The budget skips the two farthest
    // placed houses, but never the queued draw or the near ones.
    for (float z : {400.0f, 450.0f, 600.0f, 700.0f})
        Place(kHouse, 0.0f, z);
    QueueObjectDraw(0, 0, 800, 1, test_support::kIdentity3x3, Slot(kHouse), 0, 0, nullptr);
    EXPECT_EQ(DrawnZ(Pass()), (std::vector<float>{800, 450, 400}));
    ASSERT_EQ(SceneryObjectList.size(), 5u);
    EXPECT_EQ(Skipped(), 2u);
}

TEST_F(SceneryObjectPassTest, DistanceLimitedObjectsDependOnScenarioAndKickClass) {
    struct Case {
        const char* scenario;
        int16_t kick;
        float distance;
        bool listed;
    };
    // Alpen reaches 850 but not 950 by default, and 1450 but not 1550 with kick class 0. The name
    // is matched without regard to case: "verirezav" and "VErirEzav" share the limit of 2650 to
    // 2750, and kick class 3 extends it to between 4450 and 4550.
    const Case cases[] = {
        {"Alpen", -1, 850, true},     {"Alpen", -1, 950, false},     {"Alpen", 0, 1450, true},
        {"Alpen", 0, 1550, false},    {"verirezav", -1, 2650, true}, {"VErirEzav", -1, 2750, false},
        {"VErirEzav", 3, 4450, true}, {"VErirEzav", 3, 4550, false},
    };
    Place(kMast, 0.0f, 0.0f);
    for (const Case& c : cases) {
        std::snprintf(ScenarioName, sizeof ScenarioName, "%s", c.scenario);
        ObjectTypes[kMast].kickClass = c.kick;
        // At the camera's height, the distance equals the z position.
        ObjPositions.back().position[1] = 50.0f;
        ObjPositions.back().position[2] = c.distance;
        Pass();
        EXPECT_EQ(SceneryObjectList.size(), c.listed ? 1u : 0u) << c.scenario << " " << c.distance;
    }
}

TEST_F(SceneryObjectPassTest, EdgeCellsRepeatedOutsideTheGridListTheirObjectsOnce) {
    Place(kHouse, -1800.0f, -1800.0f);
    Place(kHouse, -1700.0f, -1800.0f);
    // A camera beyond the grid's corner sees cell 0 three times: inside and translated outward.
    VisibleCellCount = 3;
    for (int32_t i = 0; i < 3; ++i) {
        VisibleCells[i] = {i, i << 16};
        CellOffsets[i][0] = -1024.0f * float(i);
        CellOffsets[i][1] = 0.0f;
    }
    Pass();
    EXPECT_EQ(SceneryObjectList.size(), 2u);
}

TEST_F(SceneryObjectPassTest, CountLimitByScenarioAndQuality) {
    struct Case {
        const char* scenario;
        int32_t quality;
        int32_t limit;
    };
    const Case cases[] = {{"Alpen", 0, 2500},    {"Alpen", 1, 1250},   {"Alpen", 2, 800},
                          {"STADT", 0, 1250},    {"Stadt", 2, 800},    {"VErirEzav", 0, 1000},
                          {"VErirEzav", 1, 666}, {"VErirEzav", 2, 500}};
    // 1200 houses in a 40-by-30 grid starting 300 ahead of the camera.
    for (int32_t i = 0; i < 1200; ++i)
        Place(kHouse, float(i % 40) * 10.0f - 200.0f, 300.0f + float(i / 40) * 10.0f);
    for (const Case& c : cases) {
        std::snprintf(ScenarioName, sizeof ScenarioName, "%s", c.scenario);
        ViewRangeQuality = c.quality;
        Pass();
        EXPECT_EQ(SceneryObjectCountLimit, c.limit) << c.scenario << " " << c.quality;
        // The collection limit (3000, 1500 in the city or at quality 1, 1000 at quality 2) then the count.
        const size_t collected = c.quality == 2 ? 1001u : 1200u;
        // At quality 2, collection stops at 1001. Otherwise all 1200 are collected, and the count
        // limit then cuts the list.
        EXPECT_EQ(SceneryObjectList.size(), std::min(collected, size_t(c.limit))) << c.scenario;
    }
}

TEST_F(SceneryObjectPassTest, WayPointsOnlyInWayPointModeAndMoreThanPlacedObjects) {
    Place(kHouse, 0.0f, 300.0f);
    // 3000 way points with identity frames stand along +z from 200.
    WayPointList.assign(3000, WaterRecord{});
    for (size_t i = 0; i < WayPointList.size(); ++i) {
        WayPointList[i].objectType = kHouse;
        std::memcpy(WayPointList[i].frame, test_support::kIdentity3x3, sizeof test_support::kIdentity3x3);
        WayPointList[i].position[2] = 200.0f + float(i);
    }
    WayPointList[5].objectType = 999; // no such type: listed, never drawn
    Pass();
    EXPECT_EQ(SceneryObjectList.size(), 1u);
    // Outside mode 4 way points are ignored, so the only entry is the placed object.
    EXPECT_EQ(SceneryObjectList[0].Value, ObjPositions.size() - 1);

    GameMode = 4;
    Pass();
    // Every way point, then the placed object that passed the collection limit, cut to the count limit.
    ASSERT_EQ(SceneryObjectList.size(), 2500u);
    size_t wayPoints = 0;
    for (const SortPair& e : SceneryObjectList)
        wayPoints += (e.Value & kWayPointEntry) ? 1 : 0;
    EXPECT_EQ(wayPoints, 2499u);
    EXPECT_EQ(Skipped(), 0u);
}

TEST_F(SceneryObjectPassTest, BillboardsFaceThePointBehindTheCameraAndPlainObjectsRestoreTheirStates) {
    // The generated scenario's bush is a billboard: take one with its melted triangles.
    int32_t bush = -1;
    for (size_t i = 0; i < ObjPositions.size() && bush < 0; ++i)
        if (ObjPositions[i].type == kBush && ObjPosBBs[i].triangleCount > 0) bush = int32_t(i);
    ASSERT_GE(bush, 0);
    GridCells[0].firstObjPos = int16_t(bush);
    GridCells[0].objPosCount = 1;
    ObjPositions[size_t(bush)].position[0] = 300.0f;
    ObjPositions[size_t(bush)].position[1] = 0.0f;
    ObjPositions[size_t(bush)].position[2] = 500.0f;
    QueueObjectDraw(0, 0, 900, 1, test_support::kIdentity3x3, Slot(kHouse), 0, 0, nullptr);
    QueueObjectDraw(0, 0, 200, 1, test_support::kIdentity3x3, Slot(kHouse), 0, 0, nullptr);

    auto draws = Pass();
    ASSERT_EQ(draws.size(), 3u);
    // Draw order is the queued draw at 900, then the billboard at about 583, then the queued draw
    // at 200.
    const D3D8DrawRecord& billboard = draws[1];
    // The billboard draws 32-byte vertices with blending on and depth writes off.
    EXPECT_EQ(billboard.stride, 32u);
    EXPECT_EQ(billboard.state.RenderState(D3DRS_ALPHABLENDENABLE), DWORD(TRUE));
    EXPECT_EQ(billboard.state.RenderState(D3DRS_ZWRITEENABLE), DWORD(FALSE));
    // Its forward axis runs from (0, -100) behind the camera to the billboard: (300, 600) normalised.
    const D3DMATRIX& w = billboard.state.transforms[D3DTS_WORLD];
    const float length = std::sqrt(300.0f * 300.0f + 600.0f * 600.0f);
    EXPECT_NEAR(w.m[2][0], 300.0f / length, 1e-5f);
    EXPECT_NEAR(w.m[2][2], 600.0f / length, 1e-5f);
    // The up axis stays vertical.
    EXPECT_NEAR(w.m[1][1], 1.0f, 1e-6f);
    // The plain object after it sets its own blending and depth writes again, though the one before it
    // had set the same.
    EXPECT_EQ(draws[2].state.RenderState(D3DRS_ZWRITEENABLE), DWORD(TRUE));
    EXPECT_EQ(draws[2].state.RenderState(D3DRS_ALPHABLENDENABLE), DWORD(FALSE));
    EXPECT_EQ(SceneryObjectsDrawn, 3);

    // At the point behind the camera it has no direction to face and is left out.
    ObjPositions[size_t(bush)].position[0] = 0.0f;
    ObjPositions[size_t(bush)].position[2] = -100.0f;
    EmptyRenderQueue();
    QueueObjectDraw(0, 0, 200, 1, test_support::kIdentity3x3, Slot(kHouse), 0, 0, nullptr);
    draws = Pass();
    // Only the queued draw remains once the billboard has no direction to face.
    EXPECT_EQ(draws.size(), 1u);
    EXPECT_EQ(SceneryObjectsDrawn, 1);
}

TEST_F(SceneryObjectPassTest, SwayingAndPlainObjectsTurnByHeadingAndSceneClock) {
    SceneClock = 2.0f;
    Place(kPalm, 10.25f, 600.5f, 2.0f, 0.5f);
    Place(kHouse, -20.0f, 300.0f, 1.0f, 1.25f);
    const auto draws = Pass();
    ASSERT_EQ(draws.size(), 2u);
    float sway[9], plain[9];
    // The expected matrices are built from the same helpers. The palm's angles come from sines of
    // SceneClock = 2 and its heading of 0.5, and the house turns only by its heading of 1.25.
    MatrixFromAngles(sway, 0.06f * std::sin(3.25f * 2.0f * 0.7f), 0.5f,
                     0.08f * std::sin(std::fmod(3.5f * 2.0f, 6.2831853f)));
    MatrixFromAngles(plain, 0.0f, 1.25f, 0.0f);
    float expected[2][16];
    BuildWorldMatrix(expected[0], 10.25f, 0.0f, 600.5f, 2.0f, sway);
    BuildWorldMatrix(expected[1], -20.0f, 0.0f, 300.0f, 1.0f, plain);
    for (int d = 0; d < 2; ++d)
        for (int k = 0; k < 16; ++k)
            EXPECT_NEAR((&draws[size_t(d)].state.transforms[D3DTS_WORLD].m[0][0])[k], expected[d][k], 1e-4f)
                << d << " " << k;
}

TEST(SceneryObjectDistanceKey, NaNAndHugeDistancesGoLast) {
    // The distance is truncated toward zero and negatives become 0. NaN, huge and infinite values
    // become INT32_MAX, so they sort last.
    EXPECT_EQ(DistanceKey(12.9f), 12);
    EXPECT_EQ(DistanceKey(-3.0f), 0);
    EXPECT_EQ(DistanceKey(std::nanf("")), INT32_MAX);
    EXPECT_EQ(DistanceKey(1e20f), INT32_MAX);
    EXPECT_EQ(DistanceKey(INFINITY), INT32_MAX);
}

} // namespace
