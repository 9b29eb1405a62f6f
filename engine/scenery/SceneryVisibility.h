#pragma once
// The cells a view sees: the scenery frame fills the list; the object pass walks it.
#include "engine/PairSort.h"

#include <cstdint>

constexpr int32_t kMaxVisibleCells = 961; // 31 x 31

// Accepted cells of the current view after the load-budget cut, nearest rings first. Key: squared cell
// distance; value: (acceptance number << 16) | cell index.
extern SortPair VisibleCells[kMaxVisibleCells];
extern int32_t VisibleCellCount;
// Per acceptance number, the x and z translation of an edge cell repeated outside the grid (0 inside).
extern float CellOffsets[kMaxVisibleCells][2];
