// Index cells: stepping an index over the filled rows of a column, and checking that it names one.
#include "QUIMCommon/NVQ/TableCommands.h"
#include "QUIMCommon/NVQ/TokenTable.h"

#include <cstring>

namespace NVQ::TableCommands {

namespace {

enum class Edge { Wrap, Stop };

// Whether the column's cell at the row exists and holds a non-empty text. Row 0, the header row, counts
// like any other: an index check keeps an index of 0 whose header cell is filled.
bool Filled(TableColumn& column, int64_t row) {
    if (row < 0 || row > column.GetLastRowIndex()) return false;
    const CellValue& cell = column.GetCell(static_cast<int32_t>(row));
    const char* text = cell.GetText();
    return !cell.IsEmptyValue() && text && text[0] != '\0';
}

void WriteIndex(CellValue& index, int64_t row) {
    if (index.GetType() == CellValue::kFloat)
        index.SetFloat(static_cast<float>(row));
    else if (index.GetType() == CellValue::kLong)
        index.SetLong(static_cast<int32_t>(row));
}

// Moves from start to the next (or previous) filled row and writes it. With Edge::Stop the search ends
// at the column's end and writes start back. At most n steps are taken, so a start outside 1..n in a
// column without filled rows leaves the index as it is.
void Search(CellValue& index, TableColumn& column, int64_t start, bool up, Edge edge) {
    const int64_t n = column.GetLastRowIndex();
    int64_t i = start;
    for (int64_t steps = 0; steps < n; ++steps) {
        i += up ? 1 : -1;
        if (up) {
            if (i > n) {
                if (edge == Edge::Stop) {
                    WriteIndex(index, start);
                    return;
                }
                i = 1;
            }
            if (i < 1) i = 1;
        } else {
            if (i < 1) {
                if (edge == Edge::Stop) {
                    WriteIndex(index, start);
                    return;
                }
                i = n;
            }
            if (i > n) i = n;
        }
        if (i == start) return;
        if (Filled(column, i)) {
            WriteIndex(index, i);
            return;
        }
    }
}

// The index cell and, after ",", the column; null with the command's failure in *result.
CellValue* IndexAndColumn(TableCommandRun& run, TableColumn** column, int32_t* result, bool check) {
    const CellAddress indexAddress = run.Address();
    CellValue& index = run.set.GetCell(indexAddress);
    *result = TableCommandRun::kFailed;
    if (index.IsEmptyValue()) {
        run.NotFound(check ? ": tk_indexcheck...: Target cell not found uid="
                           : ": inkrementiereindex/dekrementiereindex...: Target cell not found uid=",
                     indexAddress);
        return nullptr;
    }
    if (index.GetType() == CellValue::kText) {
        run.set.ReportError(check ? "tk_indexcheck...: Target Cell is not long"
                                  : "inkrementiereindex/dekrementiereindex: Target Cell is not long");
        return nullptr;
    }
    if (!run.Comma()) return nullptr;
    const CellAddress columnAddress = run.Address();
    *column = &run.set.GetColumnAt(columnAddress);
    if ((*column)->IsEmptyColumn()) {
        run.NotFound(": tk_inkrementiereindex/tk_dekrementiereindex: Target column not found uid=",
                     columnAddress);
        return nullptr;
    }
    if ((*column)->GetLastRowIndex() <= 0) {
        if (check)
            run.set.ReportError("tk_inkrementiereindex/tk_dekrementiereindex: Target column ist leer");
        else
            run.NotFound(": tk_inkrementiereindex/tk_dekrementiereindex: Target column ist leer uid=",
                         columnAddress);
        return nullptr;
    }
    *result = TableCommandRun::kOk;
    return &index;
}

int32_t StepIndex(TableCommandRun& run, bool up, Edge edge) {
    TableColumn* column = nullptr;
    int32_t result = 0;
    CellValue* index = IndexAndColumn(run, &column, &result, false);
    if (index) Search(*index, *column, index->GetLong(), up, edge);
    return result;
}

int32_t CheckIndex(TableCommandRun& run, bool up) {
    TableColumn* column = nullptr;
    int32_t result = 0;
    CellValue* index = IndexAndColumn(run, &column, &result, true);
    if (!index) return result;
    const int32_t i = index->GetLong();
    if (!Filled(*column, i)) Search(*index, *column, i, up, Edge::Wrap);
    return TableCommandRun::kOk;
}

} // namespace

int32_t InkrementiereIndex(TableCommandRun& run) {
    return StepIndex(run, true, Edge::Wrap);
}
int32_t DekrementiereIndex(TableCommandRun& run) {
    return StepIndex(run, false, Edge::Wrap);
}
int32_t InkrementiereIndexMax(TableCommandRun& run) {
    return StepIndex(run, true, Edge::Stop);
}
int32_t DekrementiereIndexMin(TableCommandRun& run) {
    return StepIndex(run, false, Edge::Stop);
}
int32_t IndexCheckInkrement(TableCommandRun& run) {
    return CheckIndex(run, true);
}
int32_t IndexCheckDekrement(TableCommandRun& run) {
    return CheckIndex(run, false);
}

int32_t IndexCheckGleich(TableCommandRun& run) {
    TableColumn* column = nullptr;
    int32_t result = 0;
    CellValue* index = IndexAndColumn(run, &column, &result, true);
    if (!index) return result;
    const int32_t i = index->GetLong();
    if (!run.Comma() || run.Type() != TT_INTEGER) return TableCommandRun::kFailed;
    const int32_t value = TokenTable::Lookup(**run.pos).GetLong();
    ++*run.pos;
    if (!Filled(*column, i)) WriteIndex(*index, value);
    return TableCommandRun::kOk;
}

} // namespace NVQ::TableCommands
