#include "engine/scenery/SceneryVisibility.h"

SortPair VisibleCells[kMaxVisibleCells];
int32_t VisibleCellCount = 0;
float CellOffsets[kMaxVisibleCells][2];
