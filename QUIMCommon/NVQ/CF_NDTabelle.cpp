/*
 * Implements a data table that keeps its columns in a map ordered by id, row operations that pad
 * the columns to one length before moving cells, and the binary record of the data-set file. One
 * instance, built through the private SharedTag constructor, stands for a missing table. Most
 * setters, stamping overrides and stream calls test m_shared first and do nothing on it, so that
 * object stays empty. The row operations take their bounds from GetMaxRowCount and
 * GetLastRowIndex. Write emits the tags in a fixed order and Read consumes them in that order,
 * peeking for the optional conditions block.
 */
#include "QUIMCommon/NVQ/CF_NDTabelle.h"

#include "QUIMCommon/NVQ/CF_Int.h"
#include "QUIMCommon/NVQ/CF_bool.h"
#include "QUIMCommon/NVQ/DataSetStream.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <ostream>
#include <utility>

namespace NVQ {

namespace {

// Smallest column record: tags, cell count, id, flag and five empty texts.
constexpr uint32_t kMinColumnRecord = 65;
// Smallest condition: an empty text field.
constexpr uint32_t kMinConditionRecord = 4;

} // namespace

uint16_t CF_NDTabelle::s_classToken = 0;

// m_shared is not copied and keeps its default false; this is what makes a copy of the shared
// empty table an ordinary one.
CF_NDTabelle::CF_NDTabelle(const CF_NDTabelle& other)
    : CF_ModStampedObject(other), m_columns(other.m_columns), m_id(other.m_id),
      m_isConstant(other.m_isConstant) {}

CF_NDTabelle& CF_NDTabelle::operator=(const CF_NDTabelle& other) {
    // Assigning into the shared empty table is refused, so writing a table into the lookup result
    // for a missing id changes nothing.
    if (this == &other || m_shared) return *this;
    CF_ModStampedObject::operator=(other);
    m_columns = other.m_columns;
    m_id = other.m_id;
    m_isConstant = other.m_isConstant;
    return *this;
}

CF_NDTabelle::CF_NDTabelle(CF_NDTabelle&& other)
    : CF_ModStampedObject(other), m_columns(std::move(other.m_columns)), m_id(other.m_id),
      m_isConstant(other.m_isConstant) {}

CF_NDTabelle& CF_NDTabelle::operator=(CF_NDTabelle&& other) {
    if (this == &other || m_shared) return *this;
    CF_ModStampedObject::operator=(other);
    m_columns = std::move(other.m_columns);
    m_id = other.m_id;
    m_isConstant = other.m_isConstant;
    return *this;
}

CF_NDTabelle& CF_NDTabelle::Empty() {
    // A function-local static, built once on the first call (thread-safe since C++11) and kept
    // until the program ends.
    static CF_NDTabelle empty{SharedTag{}};
    return empty;
}

void CF_NDTabelle::SetName(std::string name) {
    if (!m_shared) CF_ModStampedObject::SetName(std::move(name));
}

void CF_NDTabelle::SetParent(CF_NamedObject* parent) {
    if (!m_shared) CF_ModStampedObject::SetParent(parent);
}

bool CF_NDTabelle::RenameReferences(const std::string& oldName, const std::string& newName) {
    return !m_shared && CF_ModStampedObject::RenameReferences(oldName, newName);
}

void CF_NDTabelle::StoreBackup() {
    if (!m_shared) CF_ModStampedObject::StoreBackup();
}

void CF_NDTabelle::ReleaseOwned() {
    if (!m_shared) CF_ModStampedObject::ReleaseOwned();
}

void CF_NDTabelle::Touch() {
    if (!m_shared) CF_ModStampedObject::Touch();
}

void CF_NDTabelle::StampCreated() {
    if (!m_shared) CF_ModStampedObject::StampCreated();
}

void CF_NDTabelle::StampModified() {
    if (!m_shared) CF_ModStampedObject::StampModified();
}

CF_Flags& CF_NDTabelle::Conditions() {
    if (!m_shared) return CF_ModStampedObject::Conditions();
    // thread_local gives each thread its own scratch set, so insertions on one thread cannot show
    // up on another.
    thread_local CF_Flags scratch;
    scratch.entries.clear();
    return scratch;
}

void CF_NDTabelle::Reset() {
    if (m_shared) return;
    // The base's Reset is not called, so conditions and name stay as well.
    m_columns.clear();
    m_id = 0xFFFFFFFFu;
}

std::ostream& CF_NDTabelle::WriteProperties(std::ostream& os, int level) {
    CF_ModStampedObject::WriteProperties(os, level);
    // The signed cast prints the unset id 0xFFFFFFFF as -1.
    CF_Int("ID", static_cast<int32_t>(m_id)).Print(os, level + 1);
    CF_bool("IsConstant", m_isConstant != 0).Print(os, level + 1);
    CF_Int("Groesse", static_cast<int32_t>(m_columns.size())).Print(os, level + 1);
    // Every other column's rows carry the text of column 0's row as a comment.
    const auto first = m_columns.find(0);
    // Column 0 itself is given null below, so it gets no comments; without a column 0, no column
    // does.
    const TableColumn* column0 = first != m_columns.end() ? &first->second : nullptr;
    for (const auto& [id, column] : m_columns) {
        WriteIndent(os, level + 1) << "Spalte " << column.GetLabel() << "\n";
        WriteIndent(os, level + 1) << "{\n";
        column.WriteBody(os, level + 1, id != 0 ? column0 : nullptr);
        WriteIndent(os, level + 1) << "}\n";
        os << "\n";
    }
    return os;
}

TokenPtr CF_NDTabelle::Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context) {
    if (*pos == *end) return *pos;
    return CF_ModStampedObject::Extract(tokens, pos, end, context);
}

void CF_NDTabelle::RegisterKeywords() {
    // 0 means the token has not been fetched yet; later calls keep the cached value.
    if (s_classToken == 0) s_classToken = GetClassToken();
}

CF_NamedObject& CF_NDTabelle::AssignFrom(const CF_NamedObject& other) {
    if (m_shared) return *this;
    CF_ModStampedObject::AssignFrom(other);
    // dynamic_cast yields null for other classes, and self-assignment is skipped; columns are
    // never taken.
    if (auto* table = dynamic_cast<const CF_NDTabelle*>(&other); table && table != this) {
        m_id = table->m_id;
        m_isConstant = table->m_isConstant;
    }
    return *this;
}

void CF_NDTabelle::SetId(uint32_t id) {
    if (!m_shared) m_id = id;
}

void CF_NDTabelle::SetIsConstant(uint8_t flag) {
    if (!m_shared) m_isConstant = flag;
}

TableColumn& CF_NDTabelle::GetColumn(uint32_t id) {
    const auto it = m_columns.find(id);
    // The fallback is a reference to the shared empty column, so callers can use the result
    // without a check.
    return it != m_columns.end() ? it->second : TableColumn::Empty();
}

const TableColumn& CF_NDTabelle::GetColumn(uint32_t id) const {
    const auto it = m_columns.find(id);
    return it != m_columns.end() ? it->second : TableColumn::Empty();
}

TableColumn& CF_NDTabelle::GetColumnByLabel(const std::string& label) {
    // A linear scan in ascending id order; with duplicate labels the lowest id wins.
    for (auto& [id, column] : m_columns)
        if (column.GetLabel() == label) return column;
    return TableColumn::Empty();
}

void CF_NDTabelle::SetColumn(uint32_t id, const TableColumn& column) {
    // The signed cast rejects every id from 0x80000000 up (0xFFFFFFFF reads as -1); operator[]
    // inserts a new entry or overwrites an existing column with that id.
    if (m_shared || static_cast<int32_t>(id) < 0 || column.IsEmptyColumn()) return;
    m_columns[id] = column;
}

void CF_NDTabelle::SetColumn(uint32_t id, TableColumn&& column) {
    if (m_shared || static_cast<int32_t>(id) < 0 || column.IsEmptyColumn()) return;
    m_columns[id] = std::move(column);
}

CF_NDTabelle::ColumnMap::iterator CF_NDTabelle::EraseColumn(ColumnMap::iterator position) {
    return m_columns.erase(position);
}

CellValue& CF_NDTabelle::GetCell(uint32_t column, int32_t row) {
    return GetColumn(column).GetCell(row);
}

CellValue& CF_NDTabelle::GetCell(const CellAddress& address) {
    return GetCell(address.column, static_cast<int32_t>(address.row));
}

int32_t CF_NDTabelle::GetMaxRowCount() const {
    // Starting at 0 means no columns give 0 and a negative count never wins.
    int32_t most = 0;
    for (const auto& [id, column] : m_columns)
        most = std::max(most, column.GetRowCount());
    return most;
}

int32_t CF_NDTabelle::GetLastRowIndex() const {
    const int32_t most = GetMaxRowCount();
    // Example: a longest column of 5 rows (the header plus 4) gives 4; a header-only column gives
    // 0, the same as no columns.
    return most > 0 ? most - 1 : 0;
}

int32_t CF_NDTabelle::SetRowCount(int32_t count) {
    // The count is passed on unchecked, so a smaller value shortens every column.
    if (m_shared) return 0;
    for (auto& [id, column] : m_columns)
        column.Resize(count);
    return count;
}

void CF_NDTabelle::ResetCells() {
    // The shared table needs no guard here: SetColumn, Read and assignment refuse it, so it never
    // holds columns.
    for (auto& [id, column] : m_columns)
        column.ResetCells();
}

void CF_NDTabelle::EqualizeRows() {
    SetRowCount(GetMaxRowCount());
}

void CF_NDTabelle::SwapRows(int32_t a, int32_t b) {
    const int32_t last = GetLastRowIndex();
    // Row 0 is the header and never moves; last comes from the longest column.
    if (a == b || a < 1 || a > last || b < 1 || b > last) return;
    // A column too short for one of the rows keeps its cells rather than losing one to the empty cell.
    for (auto& [id, column] : m_columns)
        if (b < column.GetRowCount() && a < column.GetRowCount())
            std::swap(column.GetCell(a), column.GetCell(b));
}

void CF_NDTabelle::Sort(const SortCriteria& criteria, int32_t from, int32_t to) {
    if (criteria.empty()) return;
    const int32_t last = GetLastRowIndex();
    // Both ends are clamped into 1..last. With last = 6, from 3 and to 10 give 3..6, and from 0
    // and to 0 give 1..1, which the equal case widens to 1..6. With no data rows both ends clamp
    // to 0, and the widened range 1..0 runs no pass.
    from = std::min(std::max(from, 1), last);
    to = std::min(std::max(to, 1), last);
    if (from > to) return;
    if (from == to) {
        from = 1;
        to = last;
    }
    // All criterion columns are checked before EqualizeRows, so a bad criterion leaves the table
    // unpadded and unchanged.
    for (const SortCriterion& criterion : criteria)
        if (m_columns.find(criterion.column) == m_columns.end()) return;
    EqualizeRows();
    // For each pair i < j the criteria are tried in order until one tells the rows apart. When row
    // i belongs after row j, the whole rows are exchanged, so after pass i row i holds the first
    // of the remaining rows. Rows equal on every criterion stay put.
    for (int32_t i = from; i < to; ++i) {
        for (int32_t j = i + 1; j <= to; ++j) {
            for (const SortCriterion& criterion : criteria) {
                const TableColumn& column = m_columns.find(criterion.column)->second;
                const CellValue& left = column.GetCell(i);
                const CellValue& right = column.GetCell(j);
                const bool before = criterion.ascending ? left > right : left < right;
                const bool after = criterion.ascending ? left < right : left > right;
                if (before) {
                    // After the swap, left and right refer to the exchanged contents, so the
                    // criteria loop stops and the next j compares afresh.
                    SwapRows(i, j);
                    break;
                }
                if (after) break;
            }
        }
    }
}

void CF_NDTabelle::AppendRow() {
    // Example: columns of 3 and 5 rows both end with 6.
    SetRowCount(GetMaxRowCount() + 1);
}

void CF_NDTabelle::InsertRow(int32_t row) {
    if (m_shared) return;
    // Row 0, rows past the last and any row of a table without data rows all append instead.
    if (row < 1 || row > GetLastRowIndex()) {
        AppendRow();
        return;
    }
    EqualizeRows();
    for (auto& [id, column] : m_columns) {
        // Padding first makes this cell exist in every column. Example: with rows 0..4, inserting
        // at 2 puts the zeroed cell at row 2 and moves the old rows 2..4 to 3..5.
        CellValue zero = column.GetCell(row);
        zero.ResetToZero();
        column.InsertCell(row, zero);
    }
}

void CF_NDTabelle::EraseRow(int32_t row) {
    // Padding first makes each column lose the same index; erasing row 2 of rows 0..4 leaves rows
    // 0..3.
    if (m_shared || row < 1 || row > GetLastRowIndex()) return;
    EqualizeRows();
    for (auto& [id, column] : m_columns)
        column.EraseCell(row);
}

bool CF_NDTabelle::Write(std::ostream& out) const {
    if (m_shared || !out) return false;
    using namespace DataSetStream;
    // The layout is NDTB, then VAEn and the column count, VAId and the id, VAiC and one flag byte,
    // VALb and the name, an optional Cond block, then the columns in ascending id order; Read
    // relies on this order.
    WriteTag(out, "NDTB");
    WriteTag(out, "VAEn");
    WriteU32(out, static_cast<uint32_t>(m_columns.size()));
    WriteTag(out, "VAId");
    WriteU32(out, m_id);
    WriteTag(out, "VAiC");
    WriteU8(out, m_isConstant);
    WriteTag(out, "VALb");
    WriteTextField(out, GetName());
    const std::set<std::string>& conditions = Conditions().entries;
    if (!conditions.empty()) {
        WriteTag(out, "Cond");
        WriteU32(out, static_cast<uint32_t>(conditions.size()));
        for (const std::string& condition : conditions)
            WriteTextField(out, condition);
    }
    for (const auto& [id, column] : m_columns)
        if (!column.Write(out)) return false;
    return static_cast<bool>(out);
}

bool CF_NDTabelle::Read(std::istream& in) {
    if (m_shared || !in) return false;
    using namespace DataSetStream;
    // Reset runs before anything is read, so after a failed read the old columns are gone.
    Reset();
    // Tags are read positionally and not checked, except the optional "Cond".
    char tag[4];
    uint32_t columnCount = 0;
    std::string text;
    ReadTag(in, tag);
    ReadTag(in, tag);
    ReadU32(in, columnCount);
    ReadTag(in, tag);
    ReadU32(in, m_id);
    ReadTag(in, tag);
    ReadU8(in, m_isConstant);
    ReadTag(in, tag);
    ReadTextField(in, text);
    if (!in) return false;
    SetName(text);

    // The conditions are there only when the next tag is "Cond"; otherwise those four bytes begin the first
    // column and are read again. At the end of the stream (a last table without columns) nothing follows.
    const std::streampos beforeTag = in.tellg();
    if (ReadTag(in, tag) && std::memcmp(tag, "Cond", 4) == 0) {
        uint32_t conditionCount = 0;
        if (!ReadU32(in, conditionCount)) return false;
        // Each condition takes at least 4 bytes, so a count of 1000 needs 4000 bytes left; a
        // larger count fails before the loop.
        if (!HoldsRecords(in, conditionCount, kMinConditionRecord)) {
            in.setstate(std::ios::failbit);
            return false;
        }
        for (uint32_t i = 0; i < conditionCount; ++i) {
            if (!ReadTextField(in, text)) return false;
            // Empty texts are skipped and duplicates collapse in the set; nothing here clears
            // existing conditions, so the read ones are added to them.
            if (!text.empty()) Conditions().entries.insert(text);
        }
    } else if (in) {
        in.seekg(beforeTag);
    }

    // The same guard for columns at 65 bytes or more each: 100 columns need 6500 bytes left.
    if (columnCount > 0 && !HoldsRecords(in, columnCount, kMinColumnRecord)) {
        in.setstate(std::ios::failbit);
        return false;
    }
    for (uint32_t i = 0; i < columnCount; ++i) {
        TableColumn column;
        if (!column.Read(in)) return false;
        // A column with a negative signed id is still read, which keeps the stream in step, and
        // then dropped; a repeated id replaces the earlier column.
        if (static_cast<int32_t>(column.GetId()) >= 0) SetColumn(column.GetId(), std::move(column));
    }
    return true;
}

} // namespace NVQ
