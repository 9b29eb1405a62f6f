/*
 * Implements a table column as one vector of cells indexed by row, where row 0 is the header, plus
 * an id, a label, four source texts and a flag. Every mutator checks m_shared first, so the single
 * instance returned by Empty can stand for any missing column and never changes. Resize and
 * InsertCell shape the vector, and Sum adds rows 1 onward. Write and Read produce and consume the
 * same fixed sequence of tagged fields followed by each cell's record. WriteBody, WriteRows and
 * WriteValue give the readable text form that Print also uses.
 */
#include "QUIMCommon/NVQ/TableColumn.h"

#include "QUIMCommon/NVQ/CF_Int.h"
#include "QUIMCommon/NVQ/CF_Object.h"
#include "QUIMCommon/NVQ/CF_String.h"
#include "QUIMCommon/NVQ/DataSetStream.h"

#include <algorithm>
#include <cmath>
#include <istream>
#include <new>
#include <ostream>
#include <stdexcept>
#include <utility>

namespace {

// Smallest cell record: the type byte and four bytes.
constexpr uint32_t kMinCellRecord = 5;

} // namespace

// m_shared is not copied, so copying the shared empty column yields an ordinary writable column.
TableColumn::TableColumn(const TableColumn& other)
    : m_cells(other.m_cells), m_id(other.m_id), m_label(other.m_label), m_sourceMdb(other.m_sourceMdb),
      m_sourceTable(other.m_sourceTable), m_sourceIndexColumn(other.m_sourceIndexColumn),
      m_sourceColumn(other.m_sourceColumn), m_userdefined(other.m_userdefined) {}

TableColumn::TableColumn(TableColumn&& other) noexcept
    : m_cells(std::move(other.m_cells)), m_id(other.m_id), m_label(std::move(other.m_label)),
      m_sourceMdb(std::move(other.m_sourceMdb)), m_sourceTable(std::move(other.m_sourceTable)),
      m_sourceIndexColumn(std::move(other.m_sourceIndexColumn)),
      m_sourceColumn(std::move(other.m_sourceColumn)), m_userdefined(other.m_userdefined) {}

// Assigning into the shared empty column is ignored, which keeps it empty for everyone else who
// holds it.
TableColumn& TableColumn::operator=(TableColumn&& other) noexcept {
    if (this == &other || m_shared) return *this;
    m_cells = std::move(other.m_cells);
    m_id = other.m_id;
    m_label = std::move(other.m_label);
    m_sourceMdb = std::move(other.m_sourceMdb);
    m_sourceTable = std::move(other.m_sourceTable);
    m_sourceIndexColumn = std::move(other.m_sourceIndexColumn);
    m_sourceColumn = std::move(other.m_sourceColumn);
    m_userdefined = other.m_userdefined;
    return *this;
}

TableColumn& TableColumn::operator=(const TableColumn& other) {
    if (this == &other || m_shared) return *this;
    m_cells = other.m_cells;
    m_id = other.m_id;
    m_label = other.m_label;
    m_sourceMdb = other.m_sourceMdb;
    m_sourceTable = other.m_sourceTable;
    m_sourceIndexColumn = other.m_sourceIndexColumn;
    m_sourceColumn = other.m_sourceColumn;
    m_userdefined = other.m_userdefined;
    return *this;
}

// A function-local static, built on the first call; every caller gets the same instance.
TableColumn& TableColumn::Empty() {
    static TableColumn empty{SharedTag{}};
    return empty;
}

void TableColumn::SetId(uint32_t id) {
    if (!m_shared) m_id = id;
}

void TableColumn::SetLabel(const char* label) {
    if (!m_shared && label) m_label = label;
}

void TableColumn::SetSourceMdb(const std::string& text) {
    if (!m_shared) m_sourceMdb = text;
}

void TableColumn::SetSourceTable(const std::string& text) {
    if (!m_shared) m_sourceTable = text;
}

void TableColumn::SetSourceIndexColumn(const std::string& text) {
    if (!m_shared) m_sourceIndexColumn = text;
}

void TableColumn::SetSourceColumn(const std::string& text) {
    if (!m_shared) m_sourceColumn = text;
}

void TableColumn::SetUserdefined(uint8_t flag) {
    if (!m_shared) m_userdefined = flag;
}

CellValue& TableColumn::GetCell(int32_t row) {
    // The row must lie between 0 and row count minus 1; any other row, or the shared column,
    // yields CellValue::Empty.
    if (m_shared || row < 0 || row >= GetRowCount()) return CellValue::Empty();
    return m_cells[static_cast<size_t>(row)];
}

const CellValue& TableColumn::GetCell(int32_t row) const {
    if (m_shared || row < 0 || row >= GetRowCount()) return CellValue::Empty();
    return m_cells[static_cast<size_t>(row)];
}

int32_t TableColumn::Resize(int32_t count) {
    if (m_shared) return 0;
    // Negative counts become 0, and shrinking simply cuts the vector.
    const size_t wanted = count > 0 ? static_cast<size_t>(count) : 0;
    if (wanted < m_cells.size()) {
        m_cells.resize(wanted);
    } else if (wanted > m_cells.size()) {
        // Reserving first means a failed allocation throws before any cell is added, so the old
        // rows stay and the old count is returned.
        try {
            m_cells.reserve(wanted);
        } catch (const std::bad_alloc&) {
            return GetRowCount();
        } catch (const std::length_error&) {
            return GetRowCount();
        }
        // A column of texts grows with empty texts, a float column with 0.0, an empty column with integers.
        CellValue zero;
        // The fill value takes the type of the last cell. For example, a float column of 3 cells
        // resized to 5 gains two 0.0 cells.
        if (!m_cells.empty()) {
            zero = m_cells.back();
            zero.ResetToZero();
        }
        m_cells.resize(wanted, zero);
    }
    return GetRowCount();
}

void TableColumn::InsertCell(int32_t row, const CellValue& value) {
    if (m_shared) return;
    // An out-of-range row appends, so both InsertCell(-1, v) and InsertCell(GetRowCount(), v) add
    // v at the end.
    if (row < 0 || row >= GetRowCount())
        m_cells.push_back(value);
    else
        m_cells.insert(m_cells.begin() + row, value);
}

void TableColumn::EraseCell(int32_t row) {
    if (m_shared || row < 0 || row >= GetRowCount()) return;
    m_cells.erase(m_cells.begin() + row);
}

// The shared column holds no cells, so this loop changes nothing there.
void TableColumn::ResetCells() {
    for (CellValue& cell : m_cells)
        cell.ResetToZero();
}

void TableColumn::Sum(CellValue& out) const {
    // Fewer than two cells means there are no data rows. Otherwise the sum starts as row 1 reset
    // to zero, taking row 1's type, and adds rows 1 onward. For example, header, 2, 3 gives 5.
    if (m_shared || m_cells.size() < 2) {
        out = CellValue();
        return;
    }
    CellValue sum = m_cells[1];
    sum.ResetToZero();
    for (size_t row = 1; row < m_cells.size(); ++row)
        sum += m_cells[row];
    out = sum;
}

bool TableColumn::Write(std::ostream& out) const {
    if (m_shared || !out) return false;
    using namespace DataSetStream;
    // This field order must match Read exactly: the two tags, the cell count, then id, label, flag
    // and the four source texts each behind its tag, then each cell's own record.
    WriteTag(out, "NDCO");
    WriteTag(out, "VAEn");
    WriteU32(out, static_cast<uint32_t>(m_cells.size()));
    WriteTag(out, "VAId");
    WriteU32(out, m_id);
    WriteTag(out, "VALb");
    WriteTextField(out, m_label);
    WriteTag(out, "VAiU");
    WriteU8(out, m_userdefined);
    WriteTag(out, "VASM");
    WriteTextField(out, m_sourceMdb);
    WriteTag(out, "VAST");
    WriteTextField(out, m_sourceTable);
    WriteTag(out, "VAIC");
    WriteTextField(out, m_sourceIndexColumn);
    WriteTag(out, "VASC");
    WriteTextField(out, m_sourceColumn);
    for (const CellValue& cell : m_cells)
        if (!cell.Write(out)) return false;
    return static_cast<bool>(out);
}

bool TableColumn::Read(std::istream& in) {
    if (m_shared || !in) return false;
    using namespace DataSetStream;
    // Tags are read positionally and not checked.
    char tag[4];
    uint32_t count = 0;
    ReadTag(in, tag);
    ReadTag(in, tag);
    // Only the count is checked here; the later field reads are checked together through the
    // stream state below.
    if (!ReadU32(in, count)) return false;
    ReadTag(in, tag);
    ReadU32(in, m_id);
    ReadTag(in, tag);
    ReadTextField(in, m_label);
    ReadTag(in, tag);
    ReadU8(in, m_userdefined);
    ReadTag(in, tag);
    ReadTextField(in, m_sourceMdb);
    ReadTag(in, tag);
    ReadTextField(in, m_sourceTable);
    ReadTag(in, tag);
    ReadTextField(in, m_sourceIndexColumn);
    ReadTag(in, tag);
    ReadTextField(in, m_sourceColumn);
    if (!in) return false;
    // A cell count that the rest of the stream cannot hold is refused before anything is allocated.
    if (!HoldsRecords(in, count, kMinCellRecord)) {
        in.setstate(std::ios::failbit);
        return false;
    }
    // Clearing before Resize makes every new cell a default cell, since Resize copies a type only
    // from a non-empty column.
    m_cells.clear();
    // A count above INT32_MAX is clamped and so fails the comparison, as does a Resize cut short
    // by memory; either way the read fails.
    if (Resize(static_cast<int32_t>(std::min<uint32_t>(count, INT32_MAX))) != static_cast<int64_t>(count))
        return false;
    for (CellValue& cell : m_cells)
        if (!cell.Read(in) || !in) return false;
    return true;
}

void TableColumn::WriteValue(std::ostream& os, const CellValue& value) {
    switch (value.GetType()) {
    case CellValue::kLong:
        os << value.GetLong();
        break;
    case CellValue::kFloat: {
        const float number = value.GetFloat();
        os << number;
        // A whole finite float gets ".0", so 3.0f prints as "3.0" and 2.5f as "2.5". Infinities
        // and NaN stay as the stream writes them.
        if (std::isfinite(number) && std::trunc(number) == number) os << ".0";
        break;
    }
    case CellValue::kText:
        if (value.IsLiteral()) os << "literal ";
        NVQ::CF_String::WriteQuoted(os, value.GetText());
        break;
    default:
        break;
    }
}

void TableColumn::WriteRows(std::ostream& os, int level, const TableColumn* commentColumn) const {
    const int32_t count = GetRowCount();
    // One line per row, including row 0: indent, row number, comma and the value, with a comma
    // after every row but the last. Two rows 5 and 7 give "0, 5," and "1, 7".
    for (int32_t row = 0; row < count; ++row) {
        NVQ::CF_Object::WriteIndent(os, level) << row << ", ";
        WriteValue(os, m_cells[static_cast<size_t>(row)]);
        if (row + 1 < count) os << ",";
        // Rows past the end of the comment column get no comment, and a cell without text gives an
        // empty quoted comment.
        if (commentColumn && row < commentColumn->GetRowCount()) {
            const char* text = commentColumn->GetCell(row).GetText();
            os << " // \"" << NVQ::CF_String::EscapeString(text ? text : "") << "\"";
        }
        os << "\n";
    }
}

void TableColumn::WriteBody(std::ostream& os, int level, const TableColumn* commentColumn) const {
    // The id is printed as a signed integer, so the default 0xFFFFFFFF shows as -1.
    NVQ::CF_Int("ID", static_cast<int32_t>(m_id)).Print(os, level);
    NVQ::CF_Int("Userdefined", m_userdefined).Print(os, level);
    NVQ::CF_String("Source_MDB", m_sourceMdb).Print(os, level);
    NVQ::CF_String("Source_Table", m_sourceTable).Print(os, level);
    NVQ::CF_String("Source_Column", m_sourceColumn).Print(os, level);
    NVQ::CF_String("Source_IndexColumn", m_sourceIndexColumn).Print(os, level);
    // Groesse is the full row count including the header, matching the lines WriteRows prints.
    NVQ::CF_Int("Groesse", GetRowCount()).Print(os, level);
    NVQ::CF_Object::WriteIndent(os, level) << "Data\n";
    NVQ::CF_Object::WriteIndent(os, level) << "{\n";
    WriteRows(os, level + 1, commentColumn);
    NVQ::CF_Object::WriteIndent(os, level) << "}\n";
}

void TableColumn::Print(std::ostream& os, int level) const {
    // The label line and the properties both sit at level + 1, and the rows at level + 2, with no
    // comment column.
    NVQ::CF_Object::WriteIndent(os, level + 1) << "Spalte:" << m_label << "\n";
    WriteBody(os, level + 1, nullptr);
}
