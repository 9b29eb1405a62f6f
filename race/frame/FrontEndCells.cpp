/*
 * Reads the front end's data set from outside the menu: each read copies one cell by address. The
 * release scope keeps the level count that ReleaseAll returns and hands it back to Reacquire when
 * it ends.
 */
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "race/FrontEnd.h"
#include "race/frame/FrontEndCells.h"

int32_t CopyFrontEndCellLong(uint32_t table, uint32_t column, uint32_t row) {
    return FrontEndDataSet().CopyCell(CellAddress(table, column, row)).GetLong();
}

bool CopyFrontEndCellText(uint32_t table, uint32_t column, uint32_t row, std::string* text) {
    bool found = false;
    const CellValue value = FrontEndDataSet().CopyCell(CellAddress(table, column, row), &found);
    *text = found ? value.GetText() : "";
    return found;
}

FrontEndLockReleased::FrontEndLockReleased() : m_Levels(FrontEndDataSet().GetLock().ReleaseAll()) {}

FrontEndLockReleased::~FrontEndLockReleased() {
    FrontEndDataSet().GetLock().Reacquire(m_Levels);
}
