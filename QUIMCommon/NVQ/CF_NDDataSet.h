#pragma once
// The data set: the one store of tables that the front end's scripts and the race engine share. It holds
// the tables by table id, the standard cell address that short cell references fall back on, the settings
// of the reference evaluator, and the working state of the sort and export table commands.
//
// Cell access always goes: build a CellAddress, ask GetCell, read or write the returned CellValue. No lookup
// returns null: a missing table, column or row gives the shared empty table, column or cell, and writes to
// those are dropped.
//
// Threads: the main thread holds GetLock() while it runs scripts and table commands and uses the references
// that the lookups return. Other threads use only the value-copying accessors (CopyCell, CopyCellText,
// CopyColumn, StoreCell), which take the lock for each access.
#include "QUIMCommon/NVQ/CF_NDTabelle.h"
#include "QUIMCommon/NVQ/CF_NamedObject.h"
#include "QUIMCommon/NVQ/CellAddress.h"
#include "QUIMCommon/NVQ/CellValue.h"
#include "QUIMCommon/NVQ/DataSetLock.h"
#include "QUIMCommon/NVQ/TableCommandProcess.h"
#include "QUIMCommon/NVQ/TableColumn.h"

#include <cstdint>
#include <iosfwd>
#include <map>
#include <set>
#include <string>
#include <string_view>

namespace NVQ {

class CF_Process;

class CF_NDDataSet : public CF_NamedObject {
    NVQ_OBJECT_CLASS(CF_NDDataSet)

public:
    using TableMap = std::map<uint32_t, CF_NDTabelle>;
    using ExportSelection = std::map<uint32_t, std::set<uint32_t>>;

    // The result code of a failed table command.
    static constexpr int32_t kCommandFailed = 0x40000000;
    static constexpr uint32_t kDefaultDepthLimit = 50;
    // Most references one top-level evaluation expands; later ones give the "<<Stack voll>>" marker, so a
    // text that refers to itself several times cannot expand without end.
    static constexpr uint32_t kMaxEvaluatedReferences = 10000;
    // Most bytes one top-level evaluation produces (its result and the texts of nested references together);
    // the result is cut there and ends with the "<<Stack voll>>" marker.
    static constexpr size_t kMaxExpandedText = size_t(1) << 20;

    CF_NDDataSet() = default;
    // Copies every field and the tables; the depth limit starts at 50 and the last resolved address at
    // (-1, -1, -1). The copies of the tables get this data set as their parent.
    CF_NDDataSet(const CF_NDDataSet& other);
    // Copies the name and every field but the last resolved address; keeps this data set's parent.
    CF_NDDataSet& operator=(const CF_NDDataSet& other);

    // Removes all tables and returns every setting to its default; the name, the parent and the last
    // resolved address stay.
    void Reset() override;
    // "StandardUID" (three floats), "Autoupdate", then every table as a whole object.
    std::ostream& WriteProperties(std::ostream& os, int level) override;
    // The data set has no statements of its own in the project text.
    TokenPtr Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context) override;
    // The class token "NDDataSet" and the 75 table command keywords after it, once per run.
    void RegisterKeywords() override;
    // From another data set: every setting and the sort and export state, not the tables.
    CF_NamedObject& AssignFrom(const CF_NamedObject& other) override;

    // Lookups.
    CF_NDTabelle& FindTable(uint32_t table);
    CF_NDTabelle& GetTable(const CellAddress& address) { return FindTable(address.table); }
    TableColumn& GetColumn(uint32_t table, uint32_t column);
    TableColumn& GetColumnAt(const CellAddress& address) { return GetColumn(address.table, address.column); }
    CellValue& GetCellAt(uint32_t table, uint32_t column, int32_t row);
    CellValue& GetCell(const CellAddress& address);
    // When the id is 0 or more (signed) and the table is not the shared empty one, the stored table with the
    // id becomes a copy of it (created when missing), with this data set as its parent.
    void SetTable(uint32_t id, const CF_NDTabelle& table);
    // The same, taking over the table's columns instead of copying them.
    void SetTable(uint32_t id, CF_NDTabelle&& table);
    // Table iteration in ascending id order, and removal of one table.
    const TableMap& GetTables() const { return m_tables; }
    TableMap::iterator FirstTable() { return m_tables.begin(); }
    TableMap::iterator EndTable() { return m_tables.end(); }
    TableMap::iterator EraseTable(TableMap::iterator position);

    // The cell's text with its bracketed references expanded (empty stays empty); a literal cell's text
    // (CellValue::IsLiteral) as it is, wherever the expansion reaches it.
    void GetCellText(std::string& out, const CellAddress& address);
    std::string GetCellText(const CellAddress& address);
    // The cell a reference in the cell's text names (see EvaluateReferences); the address itself when the
    // cell's text is empty or literal or names no other cell.
    void ResolveAddress(CellAddress& out, const CellAddress& address);
    // Expands the bracketed cell references of a text: [table:column:row], [row] and [column:row] of the
    // standard address, nested and recursive up to the depth limit. Callers start at depth 1. The result is
    // bounded (kMaxEvaluatedReferences, kMaxExpandedText): past a bound it ends with "<<Stack voll>>".
    void EvaluateReferences(std::string& out, const std::string& text, const CellAddress& context,
                            uint32_t depth);

    // A cell address written as script tokens (optionally signed integers separated by ":"): reads as far as
    // the tokens fit and leaves the words not read at -1, moving *pos over what it read.
    void ExtractCellAddress(CellAddress& out, TokenPtr* pos, TokenPtr end);
    // ExtractCellAddress, then the cell (the shared empty cell for no address).
    CellValue& GetCellFromTokens(TokenPtr* pos, TokenPtr end);
    // The same token form, all or nothing: false with *pos unchanged (and out (-1, -1, -1)) unless all
    // three numbers and both ":" are there; on success *pos stands behind the third number.
    static bool ParseCellRef(CellAddress& out, TokenPtr* pos, TokenPtr end);

    // Runs one table command of a script statement: *pos stands on the command keyword, statementEnd just
    // past the statement's ";". Token errors are reported on behalf of owner. 0 when the command ran and
    // its ")" and ";" were found, else kCommandFailed. context and reserved are not used.
    virtual int32_t Process(CF_Process* process, IContext* context, CF_ParsableObject* owner,
                            const TokenSequence& tokens, TokenPtr* pos, TokenPtr statementEnd,
                            uint32_t reserved = 0);
    // Runs one table command statement: *pos stands on the command keyword, end just behind the
    // statement's ";". Returns 0 when the command ran and its ")" and ";" followed, else kCommandFailed.
    // process is the calling script process (null for none); owner reports token errors (null: this).
    int32_t RunTableCommand(TableCommandProcess* process, CF_ParsableObject* owner,
                            const TokenSequence& tokens, TokenPtr* pos, TokenPtr end);
    // The token type registered for table command index (0 to 74); 0 before RegisterKeywords.
    static uint16_t CommandId(size_t index);

    // Returns kCommandFailed; the message is not written anywhere.
    int32_t ReportError(const std::string& message);

    // Files (game paths, relative to the working directory). See the binary data-set file format in
    // TableColumn, CF_NDTabelle and WriteToStream.
    // Reads the header and stores every table of the file whole, replacing stored tables with the same id.
    bool LoadFile(const std::string& path);
    // ReadFromStream on the file; false when it cannot be opened.
    bool MergeFile(const std::string& path);
    // The header replaces the standard address and autoupdate; a new table is inserted, and for a stored
    // table each column of the file replaces the stored column with its id. Tables with negative ids are
    // dropped. False for a failed stream, a short header or a table that fails to read (tables read before
    // it stay).
    bool ReadFromStream(std::istream& in);
    // Reset, then MergeFile.
    bool ClearAndLoad(const std::string& path);
    // WriteToStream into the file, created or replaced whole through a temporary file beside it
    // (WriteAllBytes): false when any step of the write fails, and the old file is then as it was.
    bool SaveFile(const std::string& path);
    bool WriteToStream(std::ostream& out);
    // The text form (Print at level 0) into a text file (created or truncated); nothing when it cannot be
    // opened.
    void SaveText(const std::string& path);

    // Value-copying accessors for threads other than the main thread: each takes the lock for the access.
    // found (when given) tells whether the cell exists; a missing cell copies as the empty value's text.
    CellValue CopyCell(const CellAddress& address, bool* found = nullptr);
    std::string CopyCellText(const CellAddress& address);
    TableColumn CopyColumn(uint32_t table, uint32_t column);
    // The column's row count (header row included); 0 for a missing column.
    int32_t CopyRowCount(uint32_t table, uint32_t column);
    // Assigns the value to the cell; dropped when the cell is missing.
    void StoreCell(const CellAddress& address, const CellValue& value);
    DataSetLock& GetLock() { return m_lock; }

    const CellAddress& GetStandardAddress() const { return m_standardAddress; }
    void SetStandardAddress(const CellAddress& address) { m_standardAddress = address; }
    uint8_t GetAutoupdate() const { return m_autoupdate; }
    void SetAutoupdate(uint8_t flag) { m_autoupdate = flag; }
    uint32_t GetDepthLimit() const { return m_depthLimit; }
    void SetDepthLimit(uint32_t limit) { m_depthLimit = limit; }
    const CellAddress& GetLastResolvedAddress() const { return m_lastResolved; }
    uint8_t GetErrorMarkers() const { return m_errorMarkers; }
    void SetErrorMarkers(uint8_t flag) { m_errorMarkers = flag; }
    SortCriteria& GetSortCriteria() { return m_sortCriteria; }
    const CellAddress& GetSortAddress() const { return m_sortAddress; }
    void SetSortAddress(const CellAddress& address) { m_sortAddress = address; }
    ExportSelection& GetExportSelection() { return m_exportSelection; }

    static uint16_t ClassToken() { return s_classToken; }

private:
    // Reads the header; false (nothing stored) when it is not all there.
    bool ReadHeader(std::istream& in, uint32_t& tableCount);
    // What one top-level evaluation may still expand: references and bytes of text.
    struct ExpansionBudget {
        uint32_t references = kMaxEvaluatedReferences;
        size_t bytes = kMaxExpandedText;
        bool full = false; // the byte bound was reached: nothing more is expanded
    };
    // One top-level evaluation of a text (a literal one is taken as it is, within the same bounds).
    void Expand(std::string& out, std::string_view text, const CellAddress& context, uint32_t depth,
                bool literal);
    // One level of EvaluateReferences, appending to out; a literal text is appended as it is.
    void Evaluate(std::string& out, std::string_view text, const CellAddress& context, uint32_t depth,
                  ExpansionBudget& budget, bool literal = false);
    // Appends text to out within the budget's byte bound.
    static void AppendBounded(std::string& out, std::string_view text, ExpansionBudget& budget);
    // Points every stored table's parent at this data set.
    void AdoptTables();

    TableMap m_tables;
    CellAddress m_standardAddress;
    uint8_t m_autoupdate = 0;
    uint32_t m_depthLimit = kDefaultDepthLimit;
    CellAddress m_lastResolved;
    uint8_t m_errorMarkers = 1;
    SortCriteria m_sortCriteria;
    CellAddress m_sortAddress;
    ExportSelection m_exportSelection;
    DataSetLock m_lock;

    static uint16_t s_classToken;
};

} // namespace NVQ
