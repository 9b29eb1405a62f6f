#pragma once
// Cells of the player's data set for the engine's tests: made on demand (table, column and rows), read
// back as numbers or texts.
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "player/QUIMPlayer.h"

#include <string>

inline CellValue& MakeCell(uint32_t table, uint32_t column, int32_t row) {
    NVQ::CF_NDDataSet& ds = g_Player.GetDataSet();
    if (ds.FindTable(table).IsEmptyTable()) {
        NVQ::CF_NDTabelle t;
        t.SetId(table);
        ds.SetTable(table, t);
    }
    NVQ::CF_NDTabelle& t = ds.FindTable(table);
    if (t.GetColumn(column).IsEmptyColumn()) {
        TableColumn c;
        c.SetId(column);
        t.SetColumn(column, c);
    }
    TableColumn& c = t.GetColumn(column);
    if (c.GetRowCount() <= row) c.Resize(row + 1);
    return c.GetCell(row);
}

inline void SetCell(uint32_t table, uint32_t column, int32_t row, int32_t value) {
    MakeCell(table, column, row).SetLong(value);
}

inline void SetCellText(uint32_t table, uint32_t column, int32_t row, const std::string& text) {
    MakeCell(table, column, row).SetText(text);
}

inline int32_t CellLong(uint32_t table, uint32_t column, int32_t row) {
    return g_Player.GetDataSet().GetCellAt(table, column, row).GetLong();
}

inline std::string CellText(uint32_t table, uint32_t column, int32_t row) {
    const char* text = g_Player.GetDataSet().GetCellAt(table, column, row).GetText();
    return text ? text : "";
}

// The lock of the player's data set, which the race and the menu viewer take across threads.
inline DataSetLock& PlayerDataLock() {
    return g_Player.GetDataSet().GetLock();
}
