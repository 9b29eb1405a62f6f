// Rows, columns and whole tables: add, insert, erase and copy rows; copy columns and tables; reset,
// resize and sum; rewrite the texts of a column.
#include "QUIMCommon/NVQ/TableCommands.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace NVQ::TableCommands {

namespace {

// Selects which table call RowCommand makes after the address and row parsing that all three
// operations share.
enum class RowOperation { Add, Insert, Erase };

// Parses a table address, then for Insert and Erase an optional ", row" operand. Add never reads a
// row. Returns kFailed on a parse error and NotFound's result when the address names no table.
int32_t RowCommand(TableCommandRun& run, RowOperation operation) {
    CellAddress address;
    if (!run.ParseAddress(address)) return TableCommandRun::kFailed;
    CF_NDTabelle& table = run.set.GetTable(address);
    if (table.IsEmptyTable()) return run.NotFound(": Tabelle nicht gefunden: ", address);
    int32_t row = 0;
    // Testing OperandFollows first keeps the row optional; without it the row stays 0.
    if (operation != RowOperation::Add && run.OperandFollows()) {
        if (!run.Comma()) return TableCommandRun::kFailed;
        row = run.Row();
    }
    switch (operation) {
    case RowOperation::Add:
        table.AppendRow();
        break;
    case RowOperation::Insert:
        table.InsertRow(row);
        break;
    case RowOperation::Erase:
        table.EraseRow(row);
        break;
    }
    return TableCommandRun::kOk;
}

// Copies the source column into the target column row by row. It stops at the first empty cell on
// either side. An indirect flag replaces that side's cell with the one ResolveAddress gives for
// the same table, column and row, so the copy can read or land elsewhere.
int32_t ColumnCopy(TableCommandRun& run, bool indirectTarget, bool indirectSource) {
    const CellAddress targetAddress = run.Address();
    TableColumn& target = run.set.GetColumnAt(targetAddress);
    if (target.IsEmptyColumn())
        return run.NotFound(": tk_op_col_gleich_col: Target column not found uid=", targetAddress);
    if (!run.Comma()) return TableCommandRun::kFailed;
    const CellAddress sourceAddress = run.Address();
    TableColumn& source = run.set.GetColumnAt(sourceAddress);
    if (source.IsEmptyColumn())
        return run.NotFound(": tk_op_col_gleich_col: Source column not found uid=", sourceAddress);
    // Row 0 is skipped and the shorter column bounds the loop: with 5 target rows and 3 source
    // rows, only rows 1 and 2 are copied.
    for (int32_t r = 1; r < target.GetRowCount() && r < source.GetRowCount(); ++r) {
        CellValue* to = &target.GetCell(r);
        CellValue* from = &source.GetCell(r);
        if (to->IsEmptyValue() || from->IsEmptyValue()) break;
        if (indirectTarget) {
            CellAddress resolved;
            run.set.ResolveAddress(resolved, CellAddress(targetAddress.table, targetAddress.column, r));
            to = &run.set.GetCell(resolved);
        }
        if (indirectSource) {
            CellAddress resolved;
            run.set.ResolveAddress(resolved, CellAddress(sourceAddress.table, sourceAddress.column, r));
            from = &run.set.GetCell(resolved);
        }
        // Checked again because a resolved cell can be empty even when the direct cell was not.
        if (to->IsEmptyValue() || from->IsEmptyValue()) break;
        *to = CellValue(*from);
    }
    return TableCommandRun::kOk;
}

// Target and source tables of Kopiere and KopiereInhalte; null with the failure written.
bool TwoTables(TableCommandRun& run, CF_NDTabelle** target, CF_NDTabelle** source) {
    // Both addresses and the comma are parsed before either table is looked up. Running out of
    // operands returns false without a not-found message.
    const CellAddress targetAddress = run.Address();
    if (run.AtEnd() || !run.Comma()) return false;
    const CellAddress sourceAddress = run.Address();
    if (run.AtEnd()) return false;
    *target = &run.set.GetTable(targetAddress);
    if ((*target)->IsEmptyTable()) {
        run.NotFound(": tk_copy/tk_copy_content: Target Table not found uid=", targetAddress);
        return false;
    }
    *source = &run.set.GetTable(sourceAddress);
    if ((*source)->IsEmptyTable()) {
        run.NotFound(": tk_copy/tk_copy_content: Source Table not found uid=", sourceAddress);
        return false;
    }
    return true;
}

// The column of Ersetze, CutStringsSpalte and AddStringsSpalte, then the required ",".
TableColumn* TextColumn(TableCommandRun& run) {
    const CellAddress address = run.Address();
    TableColumn& column = run.set.GetColumnAt(address);
    if (column.IsEmptyColumn()) {
        run.NotFound(": tk_ersetze: Target column not found uid=", address);
        return nullptr;
    }
    if (!run.Comma()) return nullptr;
    return &column;
}

} // namespace

// Row_Add, Row_Insert and Row_Erase differ only in the RowOperation they pass.
int32_t Row_Add(TableCommandRun& run) {
    return RowCommand(run, RowOperation::Add);
}
int32_t Row_Insert(TableCommandRun& run) {
    return RowCommand(run, RowOperation::Insert);
}
int32_t Row_Erase(TableCommandRun& run) {
    return RowCommand(run, RowOperation::Erase);
}

// Copies one row between tables by column label. For each target column, the source column with
// the same label supplies the cell at sourceRow. A target column with no match in the source is
// zeroed at targetRow instead. Cells that are empty on either side stay untouched.
int32_t Row_Copy(TableCommandRun& run) {
    CellAddress targetAddress, sourceAddress;
    if (!run.ParseAddress(targetAddress) || !run.Skip(TT_COMMA)) return TableCommandRun::kFailed;
    const int32_t targetRow = run.Row();
    if (!run.Skip(TT_COMMA) || !run.ParseAddress(sourceAddress) || !run.Skip(TT_COMMA))
        return TableCommandRun::kFailed;
    const int32_t sourceRow = run.Row();
    CF_NDTabelle& target = run.set.GetTable(targetAddress);
    if (target.IsEmptyTable()) return run.NotFound(": ZielTabelle nicht gefunden: ", targetAddress);
    CF_NDTabelle& source = run.set.GetTable(sourceAddress);
    if (source.IsEmptyTable()) return run.NotFound(": QuellTabelle nicht gefunden: ", sourceAddress);
    for (auto it = target.FirstColumn(); it != target.EndColumn(); ++it) {
        CellValue& to = it->second.GetCell(targetRow);
        TableColumn& match = source.GetColumnByLabel(it->second.GetLabel());
        if (!match.IsEmptyColumn()) {
            const CellValue& from = match.GetCell(sourceRow);
            if (!to.IsEmptyValue() && !from.IsEmptyValue()) to = CellValue(from);
        } else if (!to.IsEmptyValue()) {
            to.ResetToZero();
        }
    }
    return TableCommandRun::kOk;
}

// The four variants pass which sides are indirect: SpalteGleichSpalteInd resolves the source,
// SpalteIndGleichSpalte the target, and SpalteIndGleichSpalteInd both.
int32_t SpalteGleichSpalte(TableCommandRun& run) {
    return ColumnCopy(run, false, false);
}
int32_t SpalteGleichSpalteInd(TableCommandRun& run) {
    return ColumnCopy(run, false, true);
}
int32_t SpalteIndGleichSpalte(TableCommandRun& run) {
    return ColumnCopy(run, true, false);
}
int32_t SpalteIndGleichSpalteInd(TableCommandRun& run) {
    return ColumnCopy(run, true, true);
}

int32_t Kopiere(TableCommandRun& run) {
    CF_NDTabelle *target = nullptr, *source = nullptr;
    if (!TwoTables(run, &target, &source)) return TableCommandRun::kFailed;
    // The column map is copied before Reset, so copying a table onto itself still has its columns
    // to write back.
    const CF_NDTabelle::ColumnMap columns = source->GetColumns();
    // The id is saved before Reset and set again after it, so the target keeps its id.
    const uint32_t id = target->GetId();
    target->Reset();
    target->SetId(id);
    for (const auto& [columnId, column] : columns)
        target->SetColumn(columnId, column);
    return TableCommandRun::kOk;
}

// Copies contents only into target columns whose label matches a source column, resizing each to
// the source's row count and copying row 0 as well. Unmatched columns on either side are left
// alone.
int32_t KopiereInhalte(TableCommandRun& run) {
    CF_NDTabelle *target = nullptr, *source = nullptr;
    if (!TwoTables(run, &target, &source)) return TableCommandRun::kFailed;
    const CF_NDTabelle::ColumnMap columns = source->GetColumns();
    for (const auto& [columnId, from] : columns) {
        TableColumn& to = target->GetColumnByLabel(from.GetLabel());
        if (to.IsEmptyColumn()) continue;
        to.Resize(from.GetRowCount());
        for (int32_t row = 0; row < from.GetRowCount(); ++row)
            to.GetCell(row) = from.GetCell(row);
    }
    return TableCommandRun::kOk;
}

// Resets the cells of the addressed table; an address that names no table reports it and changes
// nothing.
int32_t ClearTabelle(TableCommandRun& run) {
    const CellAddress address = run.Address();
    CF_NDTabelle& table = run.set.GetTable(address);
    if (table.IsEmptyTable()) return run.NotFound(": ClearTabelle: Target Table not found uid=", address);
    table.ResetCells();
    return TableCommandRun::kOk;
}

int32_t ClearSpalte(TableCommandRun& run) {
    const CellAddress address = run.Address();
    TableColumn& column = run.set.GetColumnAt(address);
    if (column.IsEmptyColumn()) return run.NotFound(": ClearSpalte: Target column not found uid=", address);
    column.ResetCells();
    return TableCommandRun::kOk;
}

// The operand counts the rows after row 0, and the table gets one more. A negative count becomes
// 0, and INT32_MAX is lowered by one so that rows + 1 cannot overflow. For example, 5 gives
// SetRowCount(6) and -3 gives SetRowCount(1).
int32_t SetTableSize(TableCommandRun& run) {
    const CellAddress address = run.Address();
    CF_NDTabelle& table = run.set.GetTable(address);
    if (table.IsEmptyTable()) return run.NotFound(": SetTableSize: Target Table not found uid=", address);
    if (!run.Comma()) return TableCommandRun::kFailed;
    int32_t rows = run.Integer();
    if (rows < 0) rows = 0;
    if (rows == INT32_MAX) --rows;
    table.SetRowCount(rows + 1);
    return TableCommandRun::kOk;
}

// Writes the column's sum into a single cell. The target cell is checked before the column is
// parsed, and the sum is built in a fresh CellValue that is assigned only once both operands are
// found.
int32_t SummeSpalte(TableCommandRun& run) {
    const CellAddress targetAddress = run.Address();
    CellValue& target = run.set.GetCell(targetAddress);
    if (target.IsEmptyValue())
        return run.NotFound(": SummeSpalte: Target Cell not found uid=", targetAddress);
    if (!run.Comma()) return TableCommandRun::kFailed;
    const CellAddress columnAddress = run.Address();
    TableColumn& column = run.set.GetColumnAt(columnAddress);
    if (column.IsEmptyColumn())
        return run.NotFound(": SummeSpalte: Source column not found uid=", columnAddress);
    CellValue sum;
    column.Sum(sum);
    target = sum;
    return TableCommandRun::kOk;
}

// From row 1 to the last row index, every cell whose whole text equals the search text is set from
// the replacement, converted by the cell's own type. Cells of any other type, and cells with a
// null text, are left as they are.
int32_t Ersetze(TableCommandRun& run) {
    TableColumn* column = TextColumn(run);
    std::string search, replacement;
    bool literal = false;
    if (!column || !run.ColumnTextOperand(search, ": tk_ersetze - Cell1 nicht gefunden uid=", false) ||
        !run.Skip(TT_COMMA) ||
        !run.ColumnTextOperand(replacement, ": tk_ersetze - Cell2 nicht gefunden uid=", false, &literal))
        return TableCommandRun::kFailed;
    for (int32_t row = 1; row <= column->GetLastRowIndex(); ++row) {
        CellValue& cell = column->GetCell(row);
        const char* text = cell.GetText();
        if (!text || search != text) continue;
        switch (cell.GetType()) {
        case CellValue::kLong:
            // A replacement that is not a number sets 0, since atoi and atof return 0 for such
            // text.
            cell.SetLong(std::atoi(replacement.c_str()));
            break;
        case CellValue::kFloat:
            cell.SetFloat(static_cast<float>(std::atof(replacement.c_str())));
            break;
        case CellValue::kText:
            // A literal cell's text stays literal where it goes.
            cell.SetText(replacement);
            // The literal flag comes from the replacement operand, not from the cell's previous
            // state.
            cell.SetLiteral(literal);
            break;
        default:
            break;
        }
    }
    return TableCommandRun::kOk;
}

// Cuts every text cell from row 1 to the length given by the operand's text. Longer texts are cut
// and shorter or equal ones are skipped: length 3 turns "abcdef" into "abc". A negative length
// changes nothing.
int32_t CutStringsSpalte(TableCommandRun& run) {
    TableColumn* column = TextColumn(run);
    std::string text;
    if (!column || !run.ColumnTextOperand(text, ": tk_ersetze - Cell1 nicht gefunden uid=", true))
        return TableCommandRun::kFailed;
    // A non-numeric operand gives 0 through atol, which empties every non-empty text cell.
    const long length = std::atol(text.c_str());
    if (length < 0) return TableCommandRun::kOk;
    for (int32_t row = 1; row <= column->GetLastRowIndex(); ++row) {
        CellValue& cell = column->GetCell(row);
        if (cell.GetType() != CellValue::kText || !cell.GetText()) continue;
        const std::string current = cell.GetText();
        if (current.size() <= static_cast<unsigned long>(length)) continue;
        // The literal flag is read before SetText and set again after it, so it stays as it was
        // whatever SetText does to it.
        const bool literal = cell.IsLiteral();
        cell.SetText(current.substr(0, length));
        cell.SetLiteral(literal);
    }
    return TableCommandRun::kOk;
}

// Appends the operand text to every text cell from row 1, so "ab" with "cd" becomes "abcd".
// Non-text cells and cells with a null text are skipped, and the literal flag is kept as in
// CutStringsSpalte.
int32_t AddStringsSpalte(TableCommandRun& run) {
    TableColumn* column = TextColumn(run);
    std::string text;
    if (!column || !run.ColumnTextOperand(text, ": tk_ersetze - Cell1 nicht gefunden uid=", true))
        return TableCommandRun::kFailed;
    for (int32_t row = 1; row <= column->GetLastRowIndex(); ++row) {
        CellValue& cell = column->GetCell(row);
        if (cell.GetType() != CellValue::kText || !cell.GetText()) continue;
        const bool literal = cell.IsLiteral();
        cell.SetText(std::string(cell.GetText()) + text);
        cell.SetLiteral(literal);
    }
    return TableCommandRun::kOk;
}

} // namespace NVQ::TableCommands
