/*
 * Expands sparse table sources into the data set's full text form and, on request, into the data
 * set file's bytes. Expander parses each source in turn. The first source gives the head lines,
 * and every source adds its tables, columns and given rows; row order and table ids are checked
 * across all sources. Emit then writes the complete text with every row and counted Groesse lines,
 * and records for each output line the source line it came from. BuildSparseTables passes that
 * text to ReadNddsText and uses Where to map the reader's line number back to a source position.
 * It then has DataSetBytes save the data set through a temporary file.
 */
#include "demo/generators/DemoTables.h"

#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "tools/formats/NddsText.h"
#include "tools/common/TextArguments.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <unistd.h>

namespace {

struct Origin {
    size_t source = 0;
    int line = 0;
};

struct TableRow {
    int32_t row = 0;
    std::string value; // as written: a quoted text or a number
};

// A Spalte block. declaredRows stays -1 when no Groesse line is given. Once parsing succeeds, rows
// hold only the given rows, in strictly increasing order and starting at row 0.
struct TableColumn {
    std::string head;
    Origin origin;
    std::vector<std::pair<std::string, Origin>> statements; // everything but Groesse and Data
    int32_t declaredRows = -1;
    std::vector<TableRow> rows;
    Origin dataOrigin;
};

// A NDTabelle block. id stays -1 without an ID line, and such tables are never compared for
// duplicates. declaredColumns is read, but the output counts the columns instead.
struct Table {
    std::string head;
    Origin origin;
    std::vector<std::pair<std::string, Origin>> statements;
    int32_t declaredColumns = -1;
    std::vector<TableColumn> columns;
    int64_t id = -1;
};

bool StartsWith(const std::string& s, const char* prefix) {
    return s.rfind(prefix, 0) == 0;
}

// The number inside "Name( n );", or false.
bool StatementNumber(const std::string& line, const char* name, int64_t* number) {
    if (!StartsWith(line, name)) return false;
    const size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos || close < open) return false;
    const std::string inside = TrimLine(line.substr(open + 1, close - open - 1));
    if (inside.empty()) return false;
    char* end = nullptr;
    const long long value = std::strtoll(inside.c_str(), &end, 10);
    if (*end != '\0') return false;
    *number = value;
    return TrimLine(line.substr(0, open)) == name;
}

class Expander {
public:
    // Keeps a reference to the sources, so they must outlive the Expander; Fail and Where read
    // them later.
    explicit Expander(const std::vector<SparseSource>& sources) : sources_(sources) {}

    // Parses every source into head_ and tables_ before emitting. A failure stops at the first bad
    // source and copies error_ out, leaving *text untouched.
    bool Expand(std::string* text, std::string* error) {
        for (size_t s = 0; s < sources_.size(); ++s)
            if (!ParseSource(s)) {
                *error = error_;
                return false;
            }
        Emit(text);
        return true;
    }

    // Maps a line of the expanded text back to its source line.
    std::string Where(int line) const {
        const Origin o = line >= 1 && size_t(line) <= origins_.size() ? origins_[size_t(line) - 1] : Origin{};
        return sources_.empty() ? std::string("?") : sources_[o.source].name + ":" + std::to_string(o.line);
    }

private:
    bool Fail(const Origin& o, const std::string& message) {
        error_ = sources_[o.source].name + ":" + std::to_string(o.line) + ": " + message;
        return false;
    }

    // Lines are trimmed, and next skips blank lines and lines starting with //. When next runs out
    // of lines, it reports the source's last line as the failing position.
    bool ParseSource(size_t source) {
        std::istringstream in(sources_[source].text);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        size_t i = 0;
        const auto next = [&](std::string* line, Origin* o) {
            while (i < lines.size()) {
                *o = {source, int(i + 1)};
                *line = TrimLine(lines[i++]);
                if (!line->empty() && !StartsWith(*line, "//")) return true;
            }
            *o = {source, int(lines.size())};
            return false;
        };
        std::string line;
        Origin o;
        // Every source must open with NDDataSet and {. Only the first source's header and other
        // top-level lines go into head_; the other sources contribute only their tables.
        if (!next(&line, &o) || !StartsWith(line, "NDDataSet"))
            return Fail(o, "expected \"NDDataSet <name>\"");
        if (source == 0) head_.push_back({line, o});
        if (!next(&line, &o) || line != "{") return Fail(o, "expected \"{\"");
        if (source == 0) head_.push_back({line, o});
        for (;;) {
            if (!next(&line, &o)) return Fail(o, "missing \"}\" of the data set");
            if (line == "}") return true;
            if (StartsWith(line, "NDTabelle")) {
                Table table;
                table.head = line;
                table.origin = o;
                if (!ParseTable(next, &table)) return false;
                // A table id is checked against the tables of all earlier sources and those
                // earlier in this one.
                for (const Table& other : tables_)
                    if (other.id == table.id && table.id >= 0)
                        return Fail(table.origin, "table id " + std::to_string(table.id) +
                                                      " already given at " +
                                                      sources_[other.origin.source].name + ":" +
                                                      std::to_string(other.origin.line));
                tables_.push_back(std::move(table));
            } else if (source == 0) {
                head_.push_back({line, o});
            }
        }
    }

    // Groesse lines are dropped here because Emit writes the counted value. An ID line is both
    // recorded as the id and kept as a statement, so it reappears in the output.
    template <class Next> bool ParseTable(Next& next, Table* table) {
        std::string line;
        Origin o;
        if (!next(&line, &o) || line != "{") return Fail(o, "expected \"{\" of table");
        for (;;) {
            if (!next(&line, &o)) return Fail(o, "missing \"}\" of table");
            if (line == "}") return true;
            int64_t number = 0;
            if (StartsWith(line, "Spalte")) {
                TableColumn column;
                column.head = line;
                column.origin = o;
                if (!ParseColumn(next, &column)) return false;
                table->columns.push_back(std::move(column));
            } else if (StatementNumber(line, "Groesse", &number)) {
                table->declaredColumns = int32_t(number);
            } else {
                if (StatementNumber(line, "ID", &number)) table->id = number;
                table->statements.push_back({line, o});
            }
        }
    }

    template <class Next> bool ParseColumn(Next& next, TableColumn* column) {
        std::string line;
        Origin o;
        if (!next(&line, &o) || line != "{") return Fail(o, "expected \"{\" of column");
        for (;;) {
            if (!next(&line, &o)) return Fail(o, "missing \"}\" of column");
            if (line == "}") break;
            int64_t number = 0;
            if (line == "Data") {
                column->dataOrigin = o;
                if (!ParseData(next, column)) return false;
            } else if (StatementNumber(line, "Groesse", &number)) {
                column->declaredRows = int32_t(number);
            } else {
                column->statements.push_back({line, o});
            }
        }
        // Row 0 is required so that missing rows can take its type. Groesse( 5 ) with rows 0 and 7
        // fails, because 8 rows are needed.
        if (column->rows.empty() || column->rows.front().row != 0)
            return Fail(column->origin, "row 0 is missing: it gives the type of the rows left out");
        const int32_t rows = column->rows.back().row + 1;
        if (column->declaredRows >= 0 && column->declaredRows < rows)
            return Fail(column->origin, "Groesse( " + std::to_string(column->declaredRows) + " ) but row " +
                                            std::to_string(rows - 1) + " is given");
        return true;
    }

    // Each line is "row, value". Rows must lie in 0..1000000 and strictly increase within the
    // column, including across a second Data block.
    template <class Next> bool ParseData(Next& next, TableColumn* column) {
        std::string line;
        Origin o;
        if (!next(&line, &o) || line != "{") return Fail(o, "expected \"{\" of Data");
        for (;;) {
            if (!next(&line, &o)) return Fail(o, "missing \"}\" of a Data block");
            if (line == "}") return true;
            const size_t comma = line.find(',');
            char* end = nullptr;
            const std::string number = comma == std::string::npos ? "" : TrimLine(line.substr(0, comma));
            const long long row = std::strtoll(number.c_str(), &end, 10);
            if (number.empty() || *end != '\0' || row < 0 || row > 1000000)
                return Fail(o, "expected a row: number, value");
            if (!column->rows.empty() && row <= column->rows.back().row)
                return Fail(o, "row " + std::to_string(row) + " does not follow row " +
                                   std::to_string(column->rows.back().row));
            // The value as written, without a trailing "," or comment.
            std::string value = TrimLine(line.substr(comma + 1));
            // Quoted text runs to the next unescaped quote, with a backslash skipping the
            // character after it. A trailing comma or comment after the closing quote is cut.
            if (!value.empty() && value[0] == '"') {
                size_t p = 1;
                while (p < value.size() && value[p] != '"')
                    p += value[p] == '\\' ? 2 : 1;
                if (p >= value.size()) return Fail(o, "text without its closing double quote");
                value = value.substr(0, p + 1);
            } else {
                // An unquoted value ends at the first comma, blank, tab or slash: "3.5, // x"
                // gives 3.5.
                value = value.substr(0, std::min(value.find_first_of(", \t/"), value.size()));
            }
            if (value.empty()) return Fail(o, "expected a value");
            column->rows.push_back({int32_t(row), value});
        }
    }

    // Each emitted line gets exactly one origin, which keeps origins_ aligned with the text lines
    // for Where.
    void Add(std::string* text, const std::string& line, const Origin& o) {
        *text += line + "\n";
        origins_.push_back(o);
    }

    // Row 0's value decides the filler. Quoted text gives an empty string, a value containing .,
    // e, E, i or n gives 0.0, and any other gives 0. For example, 1.5 gives 0.0 and 42 gives 0.
    static std::string EmptyOfType(const std::string& value) {
        if (value[0] == '"') return "\"\"";
        return value.find_first_of(".eEin") == std::string::npos ? "0" : "0.0";
    }

    // Rebuilds the whole text from the parsed parts: the first source's head lines, then each
    // table with its kept statements and a Groesse equal to its column count. Each column follows
    // with its statements, a row count and a Data block listing every row. The closing brace takes
    // the position of the first head line.
    void Emit(std::string* text) {
        text->clear();
        origins_.clear();
        const Origin top = head_.empty() ? Origin{} : head_.front().second;
        for (const auto& [line, o] : head_)
            Add(text, line, o);
        for (const Table& table : tables_) {
            Add(text, "  " + table.head, table.origin);
            Add(text, "  {", table.origin);
            for (const auto& [line, o] : table.statements)
                Add(text, "    " + line, o);
            Add(text, "    Groesse( " + std::to_string(table.columns.size()) + " );", table.origin);
            for (const TableColumn& column : table.columns) {
                Add(text, "      " + column.head, column.origin);
                Add(text, "      {", column.origin);
                for (const auto& [line, o] : column.statements)
                    Add(text, "        " + line, o);
                // Rows run to the larger of the declared size and the last given row plus one.
                // Rows 0 and 3 with Groesse( 6 ) give six lines, with rows 1, 2, 4 and 5 as
                // filler.
                const int32_t rows = std::max(column.declaredRows, column.rows.back().row + 1);
                Add(text, "        Groesse( " + std::to_string(rows) + " );", column.origin);
                Add(text, "        Data", column.dataOrigin);
                Add(text, "        {", column.dataOrigin);
                const std::string empty = EmptyOfType(column.rows.front().value);
                size_t given = 0;
                for (int32_t r = 0; r < rows; ++r) {
                    // given walks the sorted given rows alongside r, so each given row is used
                    // exactly once.
                    const bool present = given < column.rows.size() && column.rows[given].row == r;
                    const std::string value = present ? column.rows[given++].value : empty;
                    // Every row line except the last ends with a comma.
                    Add(text, "          " + std::to_string(r) + ", " + value + (r + 1 < rows ? "," : ""),
                        column.dataOrigin);
                }
                Add(text, "        }", column.dataOrigin);
                Add(text, "      }", column.origin);
            }
            Add(text, "  }", table.origin);
        }
        Add(text, "}", top);
    }

    const std::vector<SparseSource>& sources_;
    std::vector<std::pair<std::string, Origin>> head_;
    std::vector<Table> tables_;
    std::vector<Origin> origins_;
    std::string error_;
};

} // namespace

// An empty source list is rejected with a message in the same file:line form as parse errors.
bool ExpandSparseTables(const std::vector<SparseSource>& sources, std::string* text, std::string* error) {
    if (sources.empty()) {
        *error = "?:0: no source";
        return false;
    }
    Expander expander(sources);
    return expander.Expand(text, error);
}

// A reader error's line number refers to the expanded text, so Where maps it back to the source
// line that produced it.
bool BuildSparseTables(const std::vector<SparseSource>& sources, std::string* bytes, std::string* text,
                       std::string* error) {
    if (sources.empty()) {
        *error = "?:0: no source";
        return false;
    }
    Expander expander(sources);
    if (!expander.Expand(text, error)) return false;
    NVQ::CF_NDDataSet dataSet;
    int line = 0;
    std::string message;
    if (!ReadNddsText(*text, dataSet, &line, &message)) {
        *error = expander.Where(line) + ": " + message;
        return false;
    }
    if (!DataSetBytes(dataSet, bytes)) {
        *error = sources.front().name + ":0: cannot build the data set";
        return false;
    }
    return true;
}

// mkstemp creates a uniquely named empty file by replacing the X's in pattern, so pattern must be
// a writable buffer. The descriptor is closed at once because SaveFile opens the file by name. If
// temp_directory_path fails, it yields an empty path and the file lands in the working directory.
// The bytes are read and the file removed even when saving failed; the return value reports only
// SaveFile.
bool DataSetBytes(NVQ::CF_NDDataSet& dataSet, std::string* bytes) {
    // The data set writes itself only to a file: a private temporary one.
    std::error_code error;
    std::string pattern = (std::filesystem::temp_directory_path(error) / "dravo-demo-XXXXXX").string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0) return false;
    close(fd);
    const bool saved = dataSet.SaveFile(pattern);
    std::ifstream in(pattern, std::ios::binary);
    bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    std::filesystem::remove(pattern, error);
    return saved;
}
