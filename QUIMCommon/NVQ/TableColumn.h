#pragma once
// One column of a data table: a labelled vector of typed cells, indexed by row. Row 0 is the header row;
// data rows count from 1.
//
// Lookups never fail: a missing column is the one shared empty column (TableColumn::Empty), and a missing
// row is the shared empty cell (CellValue::Empty). Every change to the shared empty column is ignored.
#include "QUIMCommon/NVQ/CellValue.h"

#include <cstdint>
#include <iosfwd>
#include <string>
#include <vector>

class TableColumn {
public:
    TableColumn() = default;
    // Copies cells (texts duplicated), id, label, the source texts and the flag; a copy of the shared empty
    // column is an ordinary column.
    TableColumn(const TableColumn& other);
    TableColumn& operator=(const TableColumn& other);
    // The same, taking over the cells instead of copying them.
    TableColumn(TableColumn&& other) noexcept;
    TableColumn& operator=(TableColumn&& other) noexcept;

    // The shared empty column, built on first use.
    static TableColumn& Empty();
    bool IsEmptyColumn() const { return m_shared; }

    uint32_t GetId() const { return m_id; }
    void SetId(uint32_t id);
    const std::string& GetLabel() const { return m_label; }
    // A null text changes nothing.
    void SetLabel(const char* label);
    void SetLabel(const std::string& label) { SetLabel(label.c_str()); }
    // The four source texts and the flag are carried, stored and printed; nothing interprets them.
    const std::string& GetSourceMdb() const { return m_sourceMdb; }
    const std::string& GetSourceTable() const { return m_sourceTable; }
    const std::string& GetSourceIndexColumn() const { return m_sourceIndexColumn; }
    const std::string& GetSourceColumn() const { return m_sourceColumn; }
    uint8_t GetUserdefined() const { return m_userdefined; }
    void SetSourceMdb(const std::string& text);
    void SetSourceTable(const std::string& text);
    void SetSourceIndexColumn(const std::string& text);
    void SetSourceColumn(const std::string& text);
    void SetUserdefined(uint8_t flag);

    int32_t GetRowCount() const { return static_cast<int32_t>(m_cells.size()); }
    // Row count minus 1: the index of the last row (0 for the shared empty column).
    int32_t GetLastRowIndex() const { return m_shared ? 0 : GetRowCount() - 1; }
    // The cell at the row; the shared empty cell for a negative row, a row past the end or the empty column.
    CellValue& GetCell(int32_t row);
    const CellValue& GetCell(int32_t row) const;

    // Brings the column to count rows (a negative count counts as 0) and returns the new row count. New
    // rows are copies of the last cell reset to the zero of its type, or integer 0 in a column without
    // cells. When memory runs out the column stays as it was.
    int32_t Resize(int32_t count);
    // Inserts a copy of value before the row; a negative row or one at or past the end appends it.
    void InsertCell(int32_t row, const CellValue& value);
    // Removes the row when it exists; later rows move down.
    void EraseCell(int32_t row);
    // Every cell becomes the zero of its type.
    void ResetCells();
    // The sum of rows 1 to the last, in the type of row 1 (texts concatenate); integer 0 for a column
    // without data rows.
    void Sum(CellValue& out) const;

    // The binary column record of the data-set file with its cells. Write: false for the shared empty
    // column or a failed stream. Read: replaces this column; false for the shared empty column, a failed
    // stream, a short record, or a cell count larger than the rest of the stream can hold.
    bool Write(std::ostream& out) const;
    bool Read(std::istream& in);

    // The column's own text dump: "Spalte:" and the label, its properties and its rows, at the level.
    void Print(std::ostream& os, int level) const;
    // The properties and the "Data" block as the table's text form writes them; a row's line ends with the
    // text of commentColumn's row as a comment when commentColumn is given and has that row.
    void WriteBody(std::ostream& os, int level, const TableColumn* commentColumn) const;
    // A value as the text forms write it: an integer in decimal, a float in the stream's default format with
    // ".0" behind a whole number, a text in double quotes with its escapes (after "literal " for a literal
    // text); nothing for other types.
    static void WriteValue(std::ostream& os, const CellValue& value);

private:
    struct SharedTag {};
    explicit TableColumn(SharedTag) : m_shared(true) {}

    // The row lines of the "Data" block.
    void WriteRows(std::ostream& os, int level, const TableColumn* commentColumn) const;

    std::vector<CellValue> m_cells;
    uint32_t m_id = 0xFFFFFFFFu;
    std::string m_label;
    std::string m_sourceMdb;
    std::string m_sourceTable;
    std::string m_sourceIndexColumn;
    std::string m_sourceColumn;
    uint8_t m_userdefined = 1;
    // Set only on the shared empty column.
    bool m_shared = false;
};
