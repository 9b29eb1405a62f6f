#pragma once
// Builders of cells and columns shared by the data-set tests.
#include "QUIMCommon/NVQ/CellValue.h"
#include "QUIMCommon/NVQ/TableColumn.h"

#include <cstdint>
#include <vector>

namespace cell_test {

inline CellValue Long(int32_t v) {
    CellValue c;
    c.SetLong(v);
    return c;
}
inline CellValue Float(float v) {
    CellValue c;
    c.SetFloat(v);
    return c;
}
inline CellValue Text(const char* v) {
    CellValue c;
    c.SetText(v);
    return c;
}

// A column with its id, label and cells in order.
inline TableColumn Column(uint32_t id, const char* label, const std::vector<CellValue>& cells) {
    TableColumn column;
    column.SetId(id);
    column.SetLabel(label);
    for (const CellValue& cell : cells)
        column.InsertCell(-1, cell);
    return column;
}

} // namespace cell_test
