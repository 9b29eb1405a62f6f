#pragma once
// How a property parsed inside a running script reads a data-table cell named in its text: through the
// script's context, whose objects include the data set. The data tables install the reader; until then,
// and whenever the context holds no data set or the cell is missing, a cell reads as 0.
#include "QUIMCommon/NVQ/CellAddress.h"
#include "QUIMCommon/NVQ/IContext.h"

namespace NVQ {

// Returns the cell's value as a float (its GetFloat), 0 when it cannot be read.
using ContextCellReader = float (*)(IContext* context, const CellAddress& address);

// Installs the reader (null removes it) and returns the one it replaces. Meant to be set once at start-up.
ContextCellReader SetContextCellReader(ContextCellReader reader);
// The installed reader's answer, or 0 without a reader or context.
float ReadContextCell(IContext* context, const CellAddress& address);

} // namespace NVQ
