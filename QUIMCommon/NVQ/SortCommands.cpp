// Sorting, filtering and exporting: the sort and export set-up lives in the data set between statements.
#include "QUIMCommon/NVQ/TableCommands.h"
#include "platform/LastError.h"
#include "player/QUIMPlayer.h"

#include <set>
#include <sstream>
#include <vector>

namespace NVQ::TableCommands {

namespace {

// The six comparisons Filter accepts. Each names the condition a row's cell must meet for the row
// to stay.
enum class Compare { Equal, LessEqual, GreaterEqual, NotEqual, Less, Greater };

// Reads the comparison of Filter from one or two tokens.
bool ReadComparison(TableCommandRun& run, Compare& out) {
    const uint16_t first = run.Type();
    // Two-token forms are an operator token followed by an equals token, consumed together. For
    // example, "<" then "=" gives LessEqual and moves pos on by 2.
    if (run.TypeAt(1) == TT_EQUALS) {
        bool two = true;
        switch (first) {
        case TT_EQUALS:
            out = Compare::Equal;
            break;
        case TT_LESS:
            out = Compare::LessEqual;
            break;
        case TT_GREATER:
            out = Compare::GreaterEqual;
            break;
        case TT_EXCLAMATION:
            out = Compare::NotEqual;
            break;
        default:
            // Any other first token followed by "=" is not a two-token form and falls through to
            // the one-token check below.
            two = false;
            break;
        }
        if (two) {
            *run.pos += 2;
            return true;
        }
    }
    // A lone "<" or ">" consumes one token. Anything else, such as a single "=" or "!", is refused
    // and leaves pos where it was.
    if (first == TT_LESS || first == TT_GREATER) {
        out = first == TT_LESS ? Compare::Less : Compare::Greater;
        ++*run.pos;
        return true;
    }
    return false;
}

// True when the row stays. The row's cell is compared with the filter value using CellValue's
// operators.
bool Keep(const CellValue& cell, const CellValue& value, Compare compare) {
    switch (compare) {
    case Compare::Equal:
        return cell == value;
    case Compare::LessEqual:
        return cell <= value;
    case Compare::GreaterEqual:
        return cell >= value;
    case Compare::NotEqual:
        return cell != value;
    case Compare::Less:
        return cell < value;
    case Compare::Greater:
        return cell > value;
    }
    // Not reached for the six enumerators; a value outside them keeps the row.
    return true;
}

void EraseRows(CF_NDTabelle& table, const std::vector<int32_t>& rows) {
    // Rows are erased from the highest down, so the row numbers still waiting keep pointing at the
    // same rows. This needs rows in ascending order, as both callers collect them.
    for (auto it = rows.rbegin(); it != rows.rend(); ++it)
        table.EraseRow(*it);
}

} // namespace

// Resets the sort set-up by clearing the address and the criteria, then stores the address read
// from the statement as the table to sort.
int32_t Sort_Init(TableCommandRun& run) {
    run.set.SetSortAddress(CellAddress());
    run.set.GetSortCriteria().clear();
    run.set.SetSortAddress(run.Address());
    return TableCommandRun::kOk;
}

// Appends one criterion on the column of the address read. With no second operand the order is
// ascending; otherwise the flag after the comma chooses it, and true means ascending. Criteria
// accumulate in call order.
int32_t Sort_AddKrit(TableCommandRun& run) {
    const CellAddress address = run.Address();
    if (run.AtEnd()) return TableCommandRun::kFailed;
    bool ascending = true;
    if (run.Type() != TT_RPAREN) {
        if (!run.Comma()) return TableCommandRun::kFailed;
        ascending = run.Flag();
    }
    run.set.GetSortCriteria().push_back(
        SortCriterion{address.column, static_cast<uint8_t>(ascending ? 1 : 0)});
    return TableCommandRun::kOk;
}

// Sorts the table stored by Sort_Init with the accumulated criteria, from row 1 to the table's
// last row index by default. One integer sets only the start; two set start and end. For example,
// rows 0 to 10 with no operands sort 1 to 10, and "(3)" sorts 3 to 10.
int32_t Sort_Start(TableCommandRun& run) {
    const bool hasAddress = run.set.GetSortAddress() != CellAddress();
    int32_t from = 1;
    int32_t to = hasAddress ? run.set.GetTable(run.set.GetSortAddress()).GetLastRowIndex() : 0;
    if (run.AtEnd()) return TableCommandRun::kFailed;
    if (run.Type() != TT_RPAREN) {
        from = run.Integer();
        if (run.OperandFollows()) {
            if (!run.Comma()) return TableCommandRun::kFailed;
            to = run.Integer();
        }
    }
    // With no criteria or no stored address, nothing is sorted, yet the statement still succeeds.
    if (!run.set.GetSortCriteria().empty() && hasAddress)
        run.set.GetTable(run.set.GetSortAddress()).Sort(run.set.GetSortCriteria(), from, to);
    return TableCommandRun::kOk;
}

// Removes from the address's table every data row whose cell in the address's column fails the
// comparison with the value.
int32_t Filter(TableCommandRun& run) {
    const CellAddress address = run.Address();
    if (run.AtEnd()) return TableCommandRun::kFailed;
    CF_NDTabelle& table = run.set.GetTable(address);
    if (table.IsEmptyTable()) return run.NotFound(": tk_filter: Target Table not found uid=", address);
    TableColumn& column = run.set.GetColumnAt(address);
    if (column.IsEmptyColumn()) return run.NotFound(": tk_filter: Target Column not found uid=", address);
    // After the comma, at least two tokens must remain: one for the comparison and one for the
    // value.
    if (!run.Comma() || run.end - *run.pos < 2) return TableCommandRun::kFailed;
    Compare compare = Compare::Equal;
    if (!ReadComparison(run, compare) || !run.Comma()) return TableCommandRun::kFailed;
    CellValue value;
    CellAddress source;
    if (!run.Value(value, source)) return TableCommandRun::kFailed;
    // The table's row count is set to its maximum row count before the scan, so GetLastRowIndex
    // below is measured against that count.
    table.SetRowCount(table.GetMaxRowCount());
    std::vector<int32_t> drop;
    // Row 0, the header, is never tested. Rows are collected in ascending order, as EraseRows
    // needs.
    for (int32_t row = 1; row <= table.GetLastRowIndex(); ++row)
        if (!Keep(column.GetCell(row), value, compare)) drop.push_back(row);
    EraseRows(table, drop);
    return TableCommandRun::kOk;
}

// Keeps only the first row of each distinct text in the column, scanning from row 1 and stopping
// at the first empty cell. For example, a, b, a, empty, a drops only row 3.
int32_t FilterRegister(TableCommandRun& run) {
    const CellAddress address = run.Address();
    CF_NDTabelle& table = run.set.GetTable(address);
    if (table.IsEmptyTable()) return run.NotFound(": FilterRegister: Target Table not found uid=", address);
    TableColumn& column = run.set.GetColumnAt(address);
    if (column.IsEmptyColumn())
        return run.NotFound(": FilterRegister: Target column not found uid=", address);
    std::set<std::string> seen;
    std::vector<int32_t> drop;
    for (int32_t row = 1; row <= column.GetLastRowIndex(); ++row) {
        const CellValue& cell = column.GetCell(row);
        if (cell.IsEmptyValue()) break;
        const char* text = cell.GetText();
        // A cell without text counts as the empty string, so every such cell after the first is
        // dropped as a duplicate.
        if (!seen.insert(text ? text : "").second) drop.push_back(row);
    }
    EraseRows(table, drop);
    return TableCommandRun::kOk;
}

// Until tables are added, Export_Start keeps no table in the copy it writes.
int32_t Export_Init(TableCommandRun& run) {
    run.set.GetExportSelection().clear();
    return TableCommandRun::kOk;
}

int32_t Export_AddTable(TableCommandRun& run) {
    const CellAddress address = run.Address();
    CF_NDTabelle& table = run.set.GetTable(address);
    if (table.IsEmptyTable())
        return run.NotFound(": tk_export_addtable: Target table not found uid=", address);
    // An empty column set means the whole table. Adding a table that was already listed with
    // columns widens it back to all columns.
    run.set.GetExportSelection()[address.table].clear();
    return TableCommandRun::kOk;
}

int32_t Export_AddColumn(TableCommandRun& run) {
    const CellAddress address = run.Address();
    CF_NDTabelle& table = run.set.GetTable(address);
    if (table.IsEmptyTable())
        return run.NotFound(": tk_export_addcolumn: Target table not found uid=", address);
    if (run.set.GetColumnAt(address).IsEmptyColumn())
        return run.NotFound(": tk_export_addcolumn: Target column not found uid=", address);
    // An unlisted table starts with just this column. A listed table with an empty set already
    // exports every column and stays that way. Otherwise the column joins the set.
    auto& selection = run.set.GetExportSelection();
    auto entry = selection.find(address.table);
    if (entry == selection.end())
        selection[address.table].insert(address.column);
    else if (!entry->second.empty())
        entry->second.insert(address.column);
    return TableCommandRun::kOk;
}

// Writes a copy of the data set, cut down to the export selection, in its binary form to the file
// named by the statement; run.set itself is not changed.
int32_t Export_Start(TableCommandRun& run) {
    // Clears the processor's error text first, so a successful export leaves no earlier error
    // behind.
    if (run.HasProcessor()) run.process->SetLastError(0, "");
    const std::string name = run.FileText();
    CF_NDDataSet copy(run.set);
    const auto& selection = run.set.GetExportSelection();
    // Tables missing from the selection are erased from the copy. EraseTable returns the next
    // position, so only kept tables advance with ++table.
    for (auto table = copy.FirstTable(); table != copy.EndTable();) {
        auto entry = selection.find(table->first);
        if (entry == selection.end()) {
            table = copy.EraseTable(table);
            continue;
        }
        if (!entry->second.empty()) {
            CF_NDTabelle& kept = table->second;
            // Within a table that has a non-empty set, columns outside the set are erased the same
            // way.
            for (auto column = kept.FirstColumn(); column != kept.EndColumn();)
                column = entry->second.count(column->first) ? std::next(column) : kept.EraseColumn(column);
        }
        ++table;
    }
    std::ostringstream stream;
    copy.WriteToStream(stream);
    const std::string bytes = stream.str();
    const auto* first = reinterpret_cast<const uint8_t*>(bytes.data());
    ::SetLastError(ERROR_SUCCESS);
    if (g_FileUtil.WriteWholeFile(name, first, first + bytes.size())) return TableCommandRun::kOk;
    // The file and why it was not written, to the player and to the scripts' error text (the menus show it):
    // the old file stays as it was.
    const DWORD error = ::GetLastError();
    // A failure that left the freshly cleared last error at ERROR_SUCCESS gets the fixed reason
    // text instead of a system message.
    const std::string why =
        error != ERROR_SUCCESS ? LastErrorReason(error) : "the game does not write that name";
    FileUtil::NoteNotSaved(name, why);
    // With a processor, the failure goes to ErrorProtocol with code 1 and "name: reason". Without
    // one, the statement still reports success.
    if (run.HasProcessor()) return run.ErrorProtocol(1, name + ": " + why);
    return TableCommandRun::kOk;
}

} // namespace NVQ::TableCommands
