#pragma once
// A data table: columns keyed by column id, a table id (its key in the data set), a label (the object's
// name) and the stamped object's conditions. Row 0 of every column is a header row; the row operations
// (swap, sort, insert, erase) work on rows 1 to the last and leave row 0 alone.
//
// Lookups never fail: a missing column is TableColumn::Empty, a missing row the shared empty cell. The data
// set hands out the one shared empty table (CF_NDTabelle::Empty) for a missing table id; every operation
// that would change it does nothing.
#include "QUIMCommon/NVQ/CF_ModStampedObject.h"
#include "QUIMCommon/NVQ/CellAddress.h"
#include "QUIMCommon/NVQ/TableColumn.h"

#include <cstdint>
#include <iosfwd>
#include <list>
#include <map>

namespace NVQ {

// One criterion of a sort: the column to compare and the direction.
struct SortCriterion {
    uint32_t column = 0;
    uint8_t ascending = 1;
};
using SortCriteria = std::list<SortCriterion>;

class CF_NDTabelle : public CF_ModStampedObject {
    NVQ_OBJECT_CLASS(CF_NDTabelle)

public:
    using ColumnMap = std::map<uint32_t, TableColumn>;

    CF_NDTabelle() = default;
    // The stamped-object part, the columns, the id and the constant flag; a copy of the shared empty table
    // is an ordinary table.
    CF_NDTabelle(const CF_NDTabelle& other);
    CF_NDTabelle& operator=(const CF_NDTabelle& other);
    // The same, taking over the columns instead of copying them.
    CF_NDTabelle(CF_NDTabelle&& other);
    CF_NDTabelle& operator=(CF_NDTabelle&& other);

    // The shared empty table, built on first use.
    static CF_NDTabelle& Empty();
    bool IsEmptyTable() const { return m_shared; }

    // Removes all columns and sets the id to -1; the name, the constant flag and the stamps stay.
    void Reset() override;
    // The stamped object's properties, "ID", "IsConstant", "Groesse", then every column with its rows.
    std::ostream& WriteProperties(std::ostream& os, int level) override;
    // A table has no statements of its own; a non-empty range goes to the stamped object.
    TokenPtr Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context) override;
    // The class token "NDTabelle", once.
    void RegisterKeywords() override;
    // The stamped-object part, and from another table its id and constant flag (not its columns).
    CF_NamedObject& AssignFrom(const CF_NamedObject& other) override;

    // The named and stamped object's changes, refused by the shared empty table: nothing set through a
    // missing table id shows on a later lookup of one.
    void SetName(std::string name) override;
    void SetParent(CF_NamedObject* parent) override;
    bool RenameReferences(const std::string& oldName, const std::string& newName) override;
    void StoreBackup() override;
    void ReleaseOwned() override;
    void Touch() override;
    void StampCreated() override;
    void StampModified() override;
    // The shared empty table hands out a set emptied on every call, so conditions added through it are
    // dropped.
    CF_Flags& Conditions() override;
    using CF_ModStampedObject::Conditions;

    uint32_t GetId() const { return m_id; }
    void SetId(uint32_t id);
    uint8_t GetIsConstant() const { return m_isConstant; }
    void SetIsConstant(uint8_t flag);

    // The column with the id, else TableColumn::Empty.
    TableColumn& GetColumn(uint32_t id);
    const TableColumn& GetColumn(uint32_t id) const;
    // The first column in id order whose label equals the text exactly, else TableColumn::Empty.
    TableColumn& GetColumnByLabel(const std::string& label);
    // When the id is 0 or more (signed) and the column is not the shared empty one, the column with that id
    // becomes a copy of it (created when missing); otherwise nothing.
    void SetColumn(uint32_t id, const TableColumn& column);
    void SetColumn(uint32_t id, TableColumn&& column);
    // Column iteration in ascending id order, and removal of one column.
    const ColumnMap& GetColumns() const { return m_columns; }
    ColumnMap::iterator FirstColumn() { return m_columns.begin(); }
    ColumnMap::iterator EndColumn() { return m_columns.end(); }
    ColumnMap::iterator EraseColumn(ColumnMap::iterator position);

    CellValue& GetCell(uint32_t column, int32_t row);
    // Uses the address's column and row words.
    CellValue& GetCell(const CellAddress& address);

    // The largest row count of the columns (0 without columns).
    int32_t GetMaxRowCount() const;
    // GetMaxRowCount minus 1, or 0 when that is 0: the number of data rows and the index of the last.
    int32_t GetLastRowIndex() const;
    // Resizes every column to count rows; returns count (0 for the shared empty table).
    int32_t SetRowCount(int32_t count);
    void ResetCells();

    // Exchanges rows a and b in every column; nothing when a equals b or either lies outside 1..last.
    void SwapRows(int32_t a, int32_t b);
    // Sorts rows from..to by the criteria with pairwise exchanges (equal rows may change places); from
    // equal to to sorts all data rows. Nothing for an empty list or a criterion naming a missing column.
    void Sort(const SortCriteria& criteria, int32_t from, int32_t to);
    // Brings every column to the largest row count plus 1.
    void AppendRow();
    // Inserts, before a data row, a zeroed copy of each column's cell at that row (after padding the
    // columns to the same length); any other row appends one.
    void InsertRow(int32_t row);
    // Removes a data row from every column (after padding the columns to the same length).
    void EraseRow(int32_t row);

    // The binary table record of the data-set file with its columns (see TableColumn). Read replaces this
    // table; false for the shared empty table, a failed stream, a short record, or a count larger than the
    // rest of the stream can hold.
    bool Write(std::ostream& out) const;
    bool Read(std::istream& in);

    static uint16_t ClassToken() { return s_classToken; }

private:
    struct SharedTag {};
    explicit CF_NDTabelle(SharedTag) : m_shared(true) {}

    // Pads every column to the largest row count.
    void EqualizeRows();

    ColumnMap m_columns;
    uint32_t m_id = 0xFFFFFFFFu;
    uint8_t m_isConstant = 1;
    // Set only on the shared empty table.
    bool m_shared = false;

    static uint16_t s_classToken;
};

} // namespace NVQ
