#pragma once
// Running table command statements in tests: a script process with scheduler fields that records the
// error protocol, a script runner that hands each "NDDataSet." statement to the data set as the
// interpreter does, and builders of small data sets.
#include "CellTestSupport.h"
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "QUIMCommon/NVQ/CF_Tokenizer.h"
#include "QUIMCommon/NVQ/ObjectLog.h"
#include "QUIMCommon/NVQ/RegisterAllKeywords.h"
#include "QUIMCommon/NVQ/TokenTable.h"
#include "QUIMCommon/NVQ/TokenizerTestHooks.h"

#include <string>
#include <utility>
#include <vector>

namespace table_test {

using namespace NVQ;

class RecordingProcess : public TableCommandProcess {
public:
    bool HasProcessor() const override { return hasProcessor; }
    int32_t GetInUsePort() const override { return inUsePort; }
    uint32_t GetLaunchInfo() const override { return launchInfo; }
    int32_t GetLastError() const override { return lastError; }
    std::string GetLastErrorText() const override { return lastErrorText; }
    void SetLastError(int32_t code, const std::string& text) override {
        lastError = code;
        lastErrorText = text;
    }
    void PostErrorEvent() override { ++errorEvents; }
    void EndProcess() override { ended = true; }

    bool hasProcessor = true;
    int32_t inUsePort = 2;
    uint32_t launchInfo = 0xFFFFFFF0u;
    int32_t lastError = -7;
    std::string lastErrorText = "old";
    int errorEvents = 0;
    bool ended = false;
};

// The results of the statements that ran, in order. Statements run until the process has ended.
inline std::vector<int32_t> RunScript(CF_NDDataSet& set, const std::string& script,
                                      RecordingProcess* process = nullptr) {
    RegisterAllKeywords();
    ResetTokenizerForTests();
    CF_Tokenizer tokenizer(false);
    TokenSequence tokens = tokenizer.TokenizeToSequence(script);
    tokenizer.RemoveComments(tokens);
    tokenizer.RemoveLineBreaks(tokens);
    std::vector<int32_t> results;
    TokenPtr pos = tokens.data();
    const TokenPtr end = tokens.data() + tokens.size();
    while (pos != end && !(process && process->ended)) {
        TokenPtr stop = pos;
        while (stop != end && TokenTable::TypeOf(*stop) != TT_SEMICOLON)
            ++stop;
        if (stop != end) ++stop;
        if (end - pos > 2 && TokenTable::TypeOf(pos[0]) == CF_NDDataSet::ClassToken() &&
            TokenTable::TypeOf(pos[1]) == TT_DOT) {
            TokenPtr at = pos + 2;
            results.push_back(set.RunTableCommand(process, nullptr, tokens, &at, stop));
        }
        pos = stop;
    }
    return results;
}

inline int32_t RunOne(CF_NDDataSet& set, const std::string& statement, RecordingProcess* process = nullptr) {
    std::vector<int32_t> results = RunScript(set, statement, process);
    return results.empty() ? -1 : results.front();
}

// Adds a table with its columns to the set.
inline void AddTable(CF_NDDataSet& set, uint32_t id, const std::vector<TableColumn>& columns,
                     const char* label = "") {
    CF_NDTabelle table;
    table.SetId(id);
    table.SetName(label);
    for (const TableColumn& column : columns)
        table.SetColumn(column.GetId(), column);
    set.SetTable(id, table);
}

// A column of longs after an integer header row 0.
inline TableColumn Longs(uint32_t id, const std::vector<int32_t>& values, const char* label = "") {
    std::vector<CellValue> cells{cell_test::Long(0)};
    for (int32_t v : values)
        cells.push_back(cell_test::Long(v));
    return cell_test::Column(id, label, cells);
}

// A column of texts after an empty text header row 0.
inline TableColumn Texts(uint32_t id, const std::vector<const char*>& values, const char* label = "") {
    std::vector<CellValue> cells{cell_test::Text("")};
    for (const char* v : values)
        cells.push_back(cell_test::Text(v));
    return cell_test::Column(id, label, cells);
}

inline std::string TextAt(CF_NDDataSet& set, uint32_t table, uint32_t column, int32_t row) {
    const char* text = set.GetCell(CellAddress(table, column, static_cast<uint32_t>(row))).GetText();
    return text ? text : "";
}

inline int32_t LongAt(CF_NDDataSet& set, uint32_t table, uint32_t column, int32_t row) {
    return set.GetCell(CellAddress(table, column, static_cast<uint32_t>(row))).GetLong();
}

// The texts of the column's rows 1..last joined by "," ("?" for a cell without text).
inline std::string ColumnText(CF_NDDataSet& set, uint32_t table, uint32_t column) {
    std::string out;
    TableColumn& c = set.GetColumn(table, column);
    for (int32_t row = 1; row <= c.GetLastRowIndex(); ++row) {
        const char* text = c.GetCell(row).GetText();
        out += (row > 1 ? "," : "") + std::string(text ? text : "?");
    }
    return out;
}

// Captures the object log for the lifetime of the object.
class LogCapture {
public:
    LogCapture() { g_ObjectLog.SetCapture(&text); }
    ~LogCapture() { g_ObjectLog.SetCapture(nullptr); }
    std::string text;
};

} // namespace table_test
