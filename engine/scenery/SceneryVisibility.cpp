/*
 * Chooses which scenery grid cells each render view draws. ComputeCellRadius turns the view-range
 * quality and current conditions into a scan radius in cells, and also stores the quality's base
 * radius in SceneryCellRadius. CollectVisibleCells walks a disc of the given radius around the
 * camera's cell and tests each cell's bounding sphere against the view planes. It records accepted
 * cells in the shared VisibleCells and CellOffsets arrays, sorts them by squared distance, then
 * drops the tail once summed draw cost passes the budget.
 */
#include "engine/scenery/SceneryVisibility.h"

#include "engine/Vec3.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/Weather.h"
#include "race/RaceServices.h"

#include <cmath>
#include <strings.h>

SortPair VisibleCells[kMaxVisibleCells];
int32_t VisibleCellCount = 0;
float CellOffsets[kMaxVisibleCells][2];
int32_t SceneryCellRadius = 15;

namespace {

// Cell coordinate of a world coordinate, kept in a range where the scan's arithmetic cannot overflow;
// positions that far out see only the edge cells anyway.
int32_t CellCoordinate(float world, int32_t count) {
    // floor rather than truncation, so a position half a cell below zero lands in cell -1, not 0.
    const float cell = std::floor(world / float(kGridCellSize));
    const float limit = 1.0e6f;
    // A NaN coordinate is treated as cell 0, which is the grid's middle once the half count is
    // added.
    const float clamped = std::isnan(cell) ? 0.0f : std::fmax(-limit, std::fmin(limit, cell));
    // World cell 0 sits at the grid centre: with 40 columns it becomes column 20.
    return int32_t(clamped) + count / 2;
}

// Clamps a cell coordinate into 0..count-1; the translation of the repeated edge cell, in world units.
int32_t ClampCell(int32_t c, int32_t count, float* offset) {
    *offset = 0.0f;
    // Example with 40 columns: c = -2 gives column 0 with an offset of -2 cells, and c = 42 gives
    // column 39 with +3 cells.
    if (c < 0) {
        *offset = float(c) * float(kGridCellSize);
        return 0;
    }
    if (c >= count) {
        *offset = float(c - count + 1) * float(kGridCellSize);
        return count - 1;
    }
    return c;
}

} // namespace

int32_t ComputeCellRadius(const RenderView& view) {
    // Index 0 is also used for any quality outside 0..2.
    static const int32_t kBase[3] = {15, 11, 8};
    const int32_t quality = ViewRangeQuality;
    SceneryCellRadius = kBase[quality >= 0 && quality <= 2 ? quality : 0];
    int32_t r = SceneryCellRadius;
    // Shared screens shrink by sixths per view: two views turn 15 into (4 * 15) / 6 = 10. Six or
    // more views drive r to zero or below, which the floor of 2 then catches.
    if (SharedScreenReduction) r = ((6 - ViewCount) * r) / 6;
    // The comparison ignores case. It cuts 15 to 10.
    if (strcasecmp(ScenarioName, "Stadt") == 0) r = (2 * r) / 3;
    // Mirror views keep about a quarter, rounded: 15 becomes 17 / 4 = 4.
    if (view.Mirror) r = (r + 2) / 4;
    if (r < 2) r = 2;
    // The rain cap comes after the floor, so rain never raises r.
    if (RainActive && r > 5) r = 5;
    return r;
}

void CollectVisibleCells(const RenderView& view, int32_t radius) {
    VisibleCellCount = 0;
    // A grid without enough cells for its stated size yields an empty list.
    if (GridColumns <= 0 || GridRows <= 0 || GridCells.size() < size_t(GridColumns) * size_t(GridRows))
        return;
    const float* eye = view.Camera.Position;
    const int32_t cx = CellCoordinate(eye[0], GridColumns);
    const int32_t cz = CellCoordinate(eye[2], GridRows);
    bool full = false;
    for (int32_t dz = -radius; dz <= radius && !full; ++dz) {
        for (int32_t dx = -radius; dx <= radius && !full; ++dx) {
            // The radius test makes the scan a disc rather than a square.
            if (dx * dx + dz * dz > radius * radius) continue;
            float offsetX = 0.0f, offsetZ = 0.0f;
            const int32_t column = ClampCell(cx + dx, GridColumns, &offsetX);
            const int32_t row = ClampCell(cz + dz, GridRows, &offsetZ);
            const int32_t index = row * GridColumns + column;
            // The list keeps 16 bits of cell index: cells beyond them are not drawn.
            if (index > 0xFFFF) continue;
            const GridCell& cell = GridCells[size_t(index)];
            // The sphere centre is shifted by the edge offset, so repeated edge cells are tested
            // where they will be drawn.
            const float rel[3] = {cell.sphere[0] + offsetX - eye[0], cell.sphere[1] - eye[1],
                                  cell.sphere[2] + offsetZ - eye[2]};
            bool inside = true;
            // Only three plane components are used, so each plane passes through the eye. A cell
            // is dropped when its whole sphere lies behind any single plane.
            for (const float* n : view.Planes)
                if (Dot3(rel, n) < -cell.sphere[3]) inside = false;
            if (!inside) continue;
            const int32_t number = VisibleCellCount++;
            // The acceptance number in the high bits stays valid after sorting, so it still
            // indexes CellOffsets, which is never reordered.
            VisibleCells[number] = {dx * dx + dz * dz, (number << 16) | index};
            CellOffsets[number][0] = offsetX;
            CellOffsets[number][1] = offsetZ;
            // The scan stops once all 961 slots are filled.
            full = VisibleCellCount > kMaxVisibleCells - 1;
        }
    }
    QuickSortPairs(VisibleCells, VisibleCellCount);
    int64_t load = 0;
    // The cell whose cost crosses the budget is dropped too. With 60000 per cell, the third cell
    // gives 180000 and the count becomes 2.
    for (int32_t i = 0; i < VisibleCellCount; ++i) {
        load += GridCells[size_t(VisibleCells[i].Value & 0xFFFF)].drawCost;
        if (load > kSceneryLoadBudget) {
            VisibleCellCount = i;
            break;
        }
    }
}
