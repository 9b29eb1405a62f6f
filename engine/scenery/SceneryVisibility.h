#pragma once
// The cells a view sees: the scenery frame fills the list; the object pass walks it.
#include "engine/PairSort.h"
#include "engine/RenderView.h"

#include <cstdint>

constexpr int32_t kMaxVisibleCells = 961; // 31 x 31
// Load figures of the drawn cells add up to at most this per view.
constexpr int32_t kSceneryLoadBudget = 150000;

// Accepted cells of the current view after the load-budget cut, nearest rings first. Key: squared cell
// distance; value: (acceptance number << 16) | cell index.
extern SortPair VisibleCells[kMaxVisibleCells];
extern int32_t VisibleCellCount;
// Per acceptance number, the x and z translation of an edge cell repeated outside the grid (0 inside).
extern float CellOffsets[kMaxVisibleCells][2];
// The base cell radius of the view range quality: 15, 11 or 8.
extern int32_t SceneryCellRadius;

// The cell radius of a view: the quality's base, reduced for shared screens, the city and mirror views,
// at least 2, at most 5 in rain. Sets SceneryCellRadius.
int32_t ComputeCellRadius(const RenderView& view);
// Fills VisibleCells and CellOffsets with the grid cells within the radius whose spheres meet the view's
// five planes, edge cells repeated outward for positions beyond the grid; sorts them by distance and cuts
// the list at the load budget.
void CollectVisibleCells(const RenderView& view, int32_t radius);
