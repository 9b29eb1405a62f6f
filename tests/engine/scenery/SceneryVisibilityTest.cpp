/*
 * Checks which scenery cells get drawn and how far out they reach. It covers the cell radius
 * picked from quality, scenario name, rain, mirror and shared-screen settings, the sorted list of
 * visible cells collected for a camera, and the draw-cost budget that cuts that list. Each test
 * sets the engine's globals directly and loads the generated 4 x 4 cell scenario through the
 * fixture before collecting cells for `view`. A visible entry packs a number in its upper 16 bits,
 * which indexes CellOffsets, and a grid cell index in its lower 16 bits.
 */
#include "engine/scenery/SceneryVisibility.h"

#include "engine/Direct3DDevice.h"
#include "engine/scenery/SceneryChunks.h"
#include "engine/scenery/SceneryFrame.h"
#include "platform/d3d8/headless/HeadlessDevice.h"
#include "tests/support/SceneryFixture.h"
#include "tools/harness/SceneryRender.h"

#include <cmath>
#include <cstring>

namespace {

class SceneryVisibilityTest : public test_support::SceneryFixture {};

// Traced numbers: qualities 0, 1 and 2 give 15, 11 and 8. The shared-screen rows scale 15 by 2/6
// for four views (5) and by 4/6 for two (10). "stadt" and "Stadt" both count as the city, so the
// name comparison ignores case.
TEST_F(SceneryVisibilityTest, CellRadiusRules) {
    struct Case {
        int32_t quality;
        const char* scenario;
        uint8_t mirror, rain, shared;
        int32_t views;
        int32_t radius;
    };
    const Case cases[] = {
        {0, "Alpen", 0, 0, 0, 1, 15}, {1, "Alpen", 0, 0, 0, 1, 11}, {2, "Alpen", 0, 0, 0, 1, 8},
        {0, "Alpen", 0, 1, 0, 1, 5},  // rain caps a quality-0 race at 5
        {2, "stadt", 1, 0, 0, 1, 2},  // 8 -> 5 (city) -> 1 (mirror) -> 2 (minimum)
        {0, "Alpen", 0, 0, 1, 4, 5},  // four shared views: 15 x 2 / 6
        {0, "Alpen", 0, 0, 1, 2, 10}, // two shared views: 15 x 4 / 6
        {0, "Stadt", 0, 0, 0, 1, 10}, {0, "Alpen", 1, 0, 0, 1, 4},  {2, "Stadt", 0, 1, 1, 4, 2},
    };
    // Every case sets all five inputs, so no setting leaks in from the case before it.
    for (const Case& c : cases) {
        ViewRangeQuality = c.quality;
        std::strcpy(ScenarioName, c.scenario);
        RainActive = c.rain;
        SharedScreenReduction = c.shared;
        ViewCount = c.views;
        RenderView v;
        v.Mirror = c.mirror;
        EXPECT_EQ(ComputeCellRadius(v), c.radius)
            << c.quality << " " << c.scenario << " mirror " << int(c.mirror) << " rain " << int(c.rain);
    }
    // After ten calls the global radius still reads 8, so ComputeCellRadius hands back its result
    // without storing it there.
    EXPECT_EQ(SceneryCellRadius, 8);
}

TEST_F(SceneryVisibilityTest, CameraFarOutsideDrawsEdgeCellsTranslated) {
    ASSERT_TRUE(Load(Content()));
    // 20 cells east of the grid's east edge (4 x 4 cells: x from -2048 to 2048), looking back west.
    const float eye[3] = {2048.0f + 20.0f * 1024.0f + 512.0f, 50.0f, 0.0f}, west[3] = {-1, 0, 0};
    Look(eye, west);
    CollectVisibleCells(view, 15);
    ASSERT_GT(VisibleCellCount, 0);
    for (int32_t i = 0; i < VisibleCellCount; ++i) {
        const int32_t number = VisibleCells[i].Value >> 16, cell = VisibleCells[i].Value & 0xFFFF;
        EXPECT_EQ(cell % GridColumns, GridColumns - 1) << "only the east edge column repeats outward";
        // The offsets move that edge cell east by whole 1024-unit cells in x, and by whole cells
        // in z.
        const float ox = CellOffsets[number][0], oz = CellOffsets[number][1];
        EXPECT_GT(ox, 0.0f);
        EXPECT_EQ(std::fmod(ox, 1024.0f), 0.0f);
        EXPECT_EQ(std::fmod(std::fabs(oz), 1024.0f), 0.0f);
        if (i > 0) {
            // Entries must come sorted by ascending Key.
            EXPECT_LE(VisibleCells[i - 1].Key, VisibleCells[i].Key);
        }
    }
    // Looking away from the grid sees nothing behind the camera.
    const float east[3] = {1, 0, 0};
    Look(eye, east);
    CollectVisibleCells(view, 15);
    for (int32_t i = 0; i < VisibleCellCount; ++i)
        EXPECT_LT(VisibleCells[i].Key, 15 * 15 + 1);
    const float far[3] = {1.0e30f, 0.0f, -1.0e30f};
    Look(far, east);
    CollectVisibleCells(view, 15); // no overflow on the way
}

TEST_F(SceneryVisibilityTest, ListStopsAt961Cells) {
    ASSERT_TRUE(Load(Content()));
    const float eye[3] = {0, 0, 0}, north[3] = {0, 0, 1};
    Look(eye, north);
    std::memset(view.Planes, 0, sizeof view.Planes); // nothing is rejected
    CollectVisibleCells(view, 20);
    // With every plane zeroed nothing is culled, so 961 is the list's cap, not the size of the
    // area asked for.
    EXPECT_EQ(VisibleCellCount, 961);
}

TEST_F(SceneryVisibilityTest, LoadBudgetCutsTheSortedList) {
    ScenarioContent c = Content();
    for (ScenarioFileCell& cell : c.cells)
        cell.drawCost = 60000; // two cells fit the budget of 150000
    ASSERT_TRUE(Load(c));
    const float eye[3] = {100, 50, -100}, north[3] = {0, 0, 1};
    Look(eye, north);
    CollectVisibleCells(view, 15);
    // A third cell would bring the total to 180000, over the budget.
    ASSERT_EQ(VisibleCellCount, 2);
    EXPECT_EQ(VisibleCells[0].Key, 0);

    // The first cell alone exceeds the budget: no terrain at all.
    for (GridCell& cell : GridCells)
        cell.drawCost = 150001;
    const SceneryFigures f = DrawSceneryFrame();
    EXPECT_EQ(f.cells, 0);
    EXPECT_EQ(f.chunks, 0);
    EXPECT_EQ(f.drawCalls, 0);
    for (const D3D8DrawRecord& d : headless->FrameDraws())
        EXPECT_NE(d.indexBuffer, SceneryIndexBuffer);
    // The clear still paints the fog colour.
    ASSERT_FALSE(headless->FrameClears().empty());
    // Only the low 24 bits are compared, so the alpha byte of the clear colour plays no part.
    EXPECT_EQ(headless->FrameClears().back().color & 0xFFFFFFu, FogColourInForce());
}

} // namespace
