#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "player/QUIMPlayer.h"
#include "race/frame/FrontEndCells.h"

int32_t CopyFrontEndCellLong(uint32_t table, uint32_t column, uint32_t row) {
    return g_Player.GetDataSet().CopyCell(CellAddress(table, column, row)).GetLong();
}

bool CopyFrontEndCellText(uint32_t table, uint32_t column, uint32_t row, std::string* text) {
    bool found = false;
    const CellValue value = g_Player.GetDataSet().CopyCell(CellAddress(table, column, row), &found);
    *text = found ? value.GetText() : "";
    return found;
}

FrontEndLockReleased::FrontEndLockReleased() : m_Levels(g_Player.GetDataSet().GetLock().ReleaseAll()) {}

FrontEndLockReleased::~FrontEndLockReleased() {
    g_Player.GetDataSet().GetLock().Reacquire(m_Levels);
}
