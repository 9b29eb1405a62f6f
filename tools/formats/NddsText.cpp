/*
 * Reads the text form of an NDDataSet into a CF_NDDataSet. The Parser constructor first splits the
 * text into numbered lines, strips their leading blanks and drops the blank ones. Parse then
 * consumes these lines through Next in a descent over nested blocks: the data set holds NDTabelle
 * blocks and statements, a table holds Spalte blocks and statements, and a column holds statements
 * and Data blocks of cells. Every check fails through Fail, which stores the line number and
 * message in errorLine and message for ReadNddsText to pass on. Tables, columns and cells are
 * stored as soon as each is parsed, so after a failure the earlier ones remain in the data set.
 */
#include "tools/formats/NddsText.h"

#include "QUIMCommon/NVQ/DataSetStream.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// The word before a literal text cell's text.
const std::string kLiteral = "literal";

using NVQ::CF_NDDataSet;
using NVQ::CF_NDTabelle;

struct Line {
    int number = 0;
    // Without its leading blanks and a trailing carriage return.
    std::string text;
};

// An empty prefix always matches; compare limits the count to the text's length, so a text shorter
// than the prefix simply fails.
bool StartsWith(const std::string& text, const std::string& prefix) {
    return text.compare(0, prefix.size(), prefix) == 0;
}

// Only blanks and tabs at both ends are removed: "  a b \t" gives "a b", and an all-blank text
// gives "".
std::string Trim(const std::string& text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos) return "";
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// An optionally signed run of decimal digits and nothing else.
bool ParseInteger(const std::string& text, int64_t& value) {
    size_t i = 0;
    bool negative = false;
    // The sign is taken first, so a lone "+" or "-" then fails the length check.
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    if (i == text.size()) return false;
    int64_t number = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        number = number * 10 + (text[i] - '0');
        // The magnitude is capped at 2^33 so the running value cannot overflow int64. The cap is
        // still above every int32, so a caller can tell a digit run out of int32 range, such as
        // "3000000000", from text that is not an integer.
        if (number > (int64_t{1} << 33)) return false;
    }
    value = negative ? -number : number;
    return true;
}

// Narrows ParseInteger's result to INT32_MIN..INT32_MAX: "2147483648" fails and "-2147483648"
// passes.
bool ParseInt32(const std::string& text, int32_t& value) {
    int64_t number = 0;
    if (!ParseInteger(text, number) || number < INT32_MIN || number > INT32_MAX) return false;
    value = static_cast<int32_t>(number);
    return true;
}

// A float as the text forms write it: the stream's default format, with ".0" behind a whole number.
bool ParseFloat(const std::string& text, float& value) {
    if (text.empty()) return false;
    errno = 0;
    char* end = nullptr;
    const float number = std::strtof(text.c_str(), &end);
    // rest is whatever strtof did not consume, such as "abc" in "1.5abc".
    const std::string rest(end);
    if (end == text.c_str()) return false;
    if (!rest.empty()) {
        // "1.23457e+06.0": the whole-number mark behind an exponent.
        const std::string read = text.substr(0, static_cast<size_t>(end - text.c_str()));
        // Only ".0" may follow, and only after a number with an exponent: "1e+06.0" gives 1e6,
        // while "1.5.0" is refused because strtof stops at the second point and "1.5" has no
        // exponent.
        if (rest != ".0" || read.find_first_of("eE") == std::string::npos) return false;
    }
    value = number;
    return true;
}

// A double-quoted text from text[pos] with the escapes \t \n \r \" \\; pos moves behind the closing quote.
bool ParseQuoted(const std::string& text, size_t& pos, std::string& out, std::string& error) {
    out.clear();
    if (pos >= text.size() || text[pos] != '"') {
        error = "expected a text in double quotes";
        return false;
    }
    // Plain characters are copied and each backslash escape becomes its character, so the quoted
    // input a\tb yields a, a tab and b, with pos left just after the closing quote.
    for (size_t i = pos + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '"') {
            pos = i + 1;
            return true;
        }
        if (c != '\\') {
            out += c;
            continue;
        }
        // A backslash as the last character leaves the loop and is reported as a text without its
        // closing quote.
        if (++i == text.size()) break;
        switch (text[i]) {
        case 't':
            out += '\t';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case '"':
            out += '"';
            break;
        case '\\':
            out += '\\';
            break;
        default:
            error = std::string("unknown escape \\") + text[i];
            return false;
        }
    }
    error = "text without its closing double quote";
    return false;
}

class Parser {
public:
    // The loop runs while start <= size, so the empty piece after a final newline is numbered too:
    // "a\nb\n" keeps "a" and "b" and sets m_lastLine to 3, and an empty text sets it to 1.
    explicit Parser(const std::string& text) {
        size_t start = 0;
        int number = 0;
        while (start <= text.size()) {
            size_t stop = text.find('\n', start);
            if (stop == std::string::npos) stop = text.size();
            std::string line = text.substr(start, stop - start);
            // The CR is removed before the blank test, so a line holding only a CR counts as
            // blank. Trailing blanks stay in the stored text.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const size_t first = line.find_first_not_of(" \t");
            ++number;
            if (first != std::string::npos) m_lines.push_back({number, line.substr(first)});
            start = stop + 1;
        }
        m_lastLine = number;
    }

    bool Parse(CF_NDDataSet& dataSet) {
        const Line* head = Next();
        // The header line is "NDDataSet" alone or "NDDataSet" followed by a blank and anything; an
        // empty text also fails here and is reported at the last line number.
        if (!head || !(head->text == "NDDataSet" || StartsWith(head->text, "NDDataSet ")))
            return Fail(head, "expected \"NDDataSet\"");
        if (!ExpectOpen()) return false;
        for (;;) {
            const Line* line = Next();
            if (!line) return Fail(line, "missing \"}\" of the data set");
            if (line->text == "}") break;
            if (line->text == "NDTabelle" || StartsWith(line->text, "NDTabelle ")) {
                CF_NDTabelle table;
                if (!ParseTable(*line, table)) return false;
                // Table ids must be unique within the data set. A table's id is known only after
                // its whole block has been read, so a duplicate is reported on the table's first
                // line.
                if (dataSet.GetTables().count(table.GetId()) != 0)
                    return Fail(line, "table " + std::to_string(table.GetId()) + " appears twice");
                dataSet.SetTable(table.GetId(), table);
                continue;
            }
            std::string name, value;
            if (!SplitProperty(*line, name, value)) return false;
            if (name == "StandardUID") {
                CellAddress address;
                if (!ParseAddress(*line, value, address)) return false;
                dataSet.SetStandardAddress(address);
            } else if (name == "Autoupdate") {
                bool flag = false;
                if (!ParseBool(*line, value, flag)) return false;
                dataSet.SetAutoupdate(flag ? 1 : 0);
            } else {
                return Fail(line, "unknown statement \"" + name + "\" in the data set");
            }
        }
        // After the closing brace only blank lines may follow.
        if (const Line* rest = Next()) return Fail(rest, "text behind the end of the data set");
        return true;
    }

    // Set by Fail: the 1-based line of the error and its text.
    int errorLine = 0;
    std::string message;

private:
    // Returns each stored line once, in order, and nullptr once all of them have been used.
    const Line* Next() { return m_next < m_lines.size() ? &m_lines[m_next++] : nullptr; }

    bool Fail(const Line* line, const std::string& text) {
        // A null line means the text ended too early, and the error is then placed on the last
        // line number, which counts a trailing empty piece.
        errorLine = line ? line->number : m_lastLine;
        message = text;
        return false;
    }

    bool ExpectOpen() {
        const Line* line = Next();
        // A block's opening brace must stand alone on the next nonblank line after its header.
        if (!line || line->text != "{") return Fail(line, "expected \"{\"");
        return true;
    }

    // "name( value );" with the value between the brackets, without the blanks around it.
    bool SplitProperty(const Line& line, std::string& name, std::string& value) {
        const std::string text = Trim(line.text);
        const size_t open = text.find('(');
        // open == 0 refuses a statement without a name. The size test keeps "(" before the closing
        // ");", so the value length computed below cannot go negative. "ID( 7 );" gives name "ID"
        // and value "7"; "x();" gives an empty value.
        if (open == std::string::npos || open == 0 || text.size() < open + 3 ||
            text.compare(text.size() - 2, 2, ");") != 0)
            return Fail(&line, "expected a statement name( value );");
        name = Trim(text.substr(0, open));
        value = Trim(text.substr(open + 1, text.size() - 2 - (open + 1)));
        return true;
    }

    bool ParseInt(const Line& line, const std::string& value, int32_t& out) {
        if (!ParseInt32(value, out)) return Fail(&line, "expected an integer, found \"" + value + "\"");
        return true;
    }

    // Accepts "true", "false" or any int32, where nonzero means true: "2" gives true, "0" gives
    // false and "yes" fails.
    bool ParseBool(const Line& line, const std::string& value, bool& out) {
        int32_t number = 0;
        if (value == "true") {
            out = true;
        } else if (value == "false") {
            out = false;
        } else if (ParseInt32(value, number)) {
            out = number != 0;
        } else {
            return Fail(&line, "expected true or false, found \"" + value + "\"");
        }
        return true;
    }

    // A text of a table or column record: quoted, and no longer than the file format reads back.
    bool ParseRecordText(const Line& line, const std::string& value, std::string& out) {
        size_t pos = 0;
        std::string error;
        if (!ParseQuoted(value, pos, out, error)) return Fail(&line, error);
        // The value must be exactly one quoted text; anything after the closing quote fails.
        if (pos != value.size()) return Fail(&line, "text behind the closing double quote");
        return CheckLength(line, out);
    }

    bool CheckLength(const Line& line, const std::string& text) {
        // The length is checked on the unescaped text, so each escape counts as one character.
        if (text.size() > DataSetStream::kMaxRecordText)
            return Fail(&line,
                        "text longer than " + std::to_string(DataSetStream::kMaxRecordText) + " characters");
        return true;
    }

    // Three numbers as floats; each must be a whole number that fits an address word (written signed).
    bool ParseAddress(const Line& line, const std::string& value, CellAddress& out) {
        uint32_t words[3] = {0, 0, 0};
        size_t start = 0;
        for (int i = 0; i < 3; ++i) {
            // The first two numbers end at commas and the third runs to the end of the value, so
            // an extra comma leaves the third part unparsable.
            const size_t comma = i < 2 ? value.find(',', start) : value.size();
            if (comma == std::string::npos) return Fail(&line, "expected three numbers");
            const std::string part = Trim(value.substr(start, comma - start));
            char* end = nullptr;
            const double number = part.empty() ? NAN : std::strtod(part.c_str(), &end);
            // Each word must be a finite whole number in -2147483648..4294967295: "1.5" and "1e10"
            // fail, while "1e3" passes as 1000.
            if (part.empty() || *end != '\0' || !std::isfinite(number) || std::trunc(number) != number ||
                number < -2147483648.0 || number > 4294967295.0)
                return Fail(&line, "expected a cell address word, found \"" + part + "\"");
            // Going through int64, a negative number becomes its 32-bit two's complement: "0, 1,
            // -1" gives the words 0, 1 and 4294967295.
            words[i] = static_cast<uint32_t>(static_cast<int64_t>(number));
            start = comma + 1;
        }
        out = CellAddress(words[0], words[1], words[2]);
        return true;
    }

    bool ParseTable(const Line& head, CF_NDTabelle& table) {
        // "NDTabelle " is 10 characters, so the label is everything after the first blank,
        // trailing blanks included; a bare "NDTabelle" line gives an empty label.
        const std::string label = head.text.size() > 10 ? head.text.substr(10) : "";
        if (!CheckLength(head, label)) return false;
        table.SetName(label);
        if (!ExpectOpen()) return false;
        bool hasId = false;
        // -1 marks an absent Groesse. columns counts the accepted Spalte blocks, to be compared
        // with Groesse at the end.
        int32_t declaredColumns = -1;
        int32_t columns = 0;
        for (;;) {
            const Line* line = Next();
            if (!line) return Fail(line, "missing \"}\" of table \"" + label + "\"");
            if (line->text == "}") break;
            if (line->text == "Spalte" || StartsWith(line->text, "Spalte ")) {
                TableColumn column;
                if (!ParseColumn(*line, column)) return false;
                if (table.GetColumns().count(column.GetId()) != 0)
                    return Fail(line, "column " + std::to_string(column.GetId()) + " appears twice");
                table.SetColumn(column.GetId(), column);
                ++columns;
                continue;
            }
            std::string name, value;
            if (!SplitProperty(*line, name, value)) return false;
            int32_t number = 0;
            bool flag = false;
            if (name == "ID") {
                if (!ParseInt(*line, value, number)) return false;
                // Ids are read as int32 and must not be negative, so the largest id accepted is
                // 2147483647.
                if (number < 0) return Fail(line, "a table id must be 0 or more");
                // A later ID statement replaces the id set by an earlier one.
                table.SetId(static_cast<uint32_t>(number));
                hasId = true;
            } else if (name == "IsConstant") {
                if (!ParseBool(*line, value, flag)) return false;
                table.SetIsConstant(flag ? 1 : 0);
            } else if (name == "Groesse") {
                if (!ParseInt(*line, value, declaredColumns)) return false;
            } else if (name == "conditions") {
                if (!ParseConditions(*line, value, table)) return false;
            } else {
                return Fail(line, "unknown statement \"" + name + "\" in a table");
            }
        }
        if (!hasId) return Fail(&head, "table \"" + label + "\" has no ID");
        // A negative Groesse is treated like an absent one and skips the check. Otherwise
        // "Groesse( 2 )" with three Spalte blocks fails, reported on the table's header line.
        if (declaredColumns >= 0 && declaredColumns != columns)
            return Fail(&head, "table \"" + label + "\": Groesse( " + std::to_string(declaredColumns) +
                                   " ) but " + std::to_string(columns) + " columns");
        return true;
    }

    // The condition names, separated by ",".
    bool ParseConditions(const Line& line, const std::string& value, CF_NDTabelle& table) {
        size_t start = 0;
        // start <= size keeps the last piece even when it is empty: "a, ,b," yields a and b. Empty
        // pieces are skipped but still go through the length check.
        while (start <= value.size()) {
            size_t comma = value.find(',', start);
            if (comma == std::string::npos) comma = value.size();
            const std::string name = Trim(value.substr(start, comma - start));
            if (!CheckLength(line, name)) return false;
            if (!name.empty()) table.Conditions().entries.insert(name);
            start = comma + 1;
        }
        return true;
    }

    bool ParseColumn(const Line& head, TableColumn& column) {
        // "Spalte " is 7 characters; the label is taken and checked the same way as a table's.
        const std::string label = head.text.size() > 7 ? head.text.substr(7) : "";
        if (!CheckLength(head, label)) return false;
        column.SetLabel(label);
        if (!ExpectOpen()) return false;
        bool hasId = false;
        int32_t declaredRows = -1;
        for (;;) {
            const Line* line = Next();
            if (!line) return Fail(line, "missing \"}\" of column \"" + label + "\"");
            if (line->text == "}") break;
            // Only a line that is exactly "Data" opens a cell block, and one column may hold more
            // than one such block.
            if (line->text == "Data") {
                if (!ParseData(column)) return false;
                continue;
            }
            std::string name, value, text;
            if (!SplitProperty(*line, name, value)) return false;
            int32_t number = 0;
            if (name == "ID") {
                if (!ParseInt(*line, value, number)) return false;
                if (number < 0) return Fail(line, "a column id must be 0 or more");
                column.SetId(static_cast<uint32_t>(number));
                hasId = true;
            } else if (name == "Userdefined") {
                if (!ParseInt(*line, value, number)) return false;
                // Userdefined is stored in 8 bits, hence the range 0..255.
                if (number < 0 || number > 255) return Fail(line, "Userdefined must lie in 0..255");
                column.SetUserdefined(static_cast<uint8_t>(number));
            } else if (name == "Groesse") {
                if (!ParseInt(*line, value, declaredRows)) return false;
            } else if (name == "Source_MDB" || name == "Source_Table" || name == "Source_Column" ||
                       name == "Source_IndexColumn") {
                // All four Source_ statements take a single quoted text within the record text
                // limit.
                if (!ParseRecordText(*line, value, text)) return false;
                if (name == "Source_MDB")
                    column.SetSourceMdb(text);
                else if (name == "Source_Table")
                    column.SetSourceTable(text);
                else if (name == "Source_Column")
                    column.SetSourceColumn(text);
                else
                    column.SetSourceIndexColumn(text);
            } else {
                return Fail(line, "unknown statement \"" + name + "\" in a column");
            }
        }
        if (!hasId) return Fail(&head, "column \"" + label + "\" has no ID");
        // The declared row count is compared with the column's row count after all of its Data
        // blocks have been read.
        if (declaredRows >= 0 && declaredRows != column.GetRowCount())
            return Fail(&head, "column \"" + label + "\": Groesse( " + std::to_string(declaredRows) +
                                   " ) but " + std::to_string(column.GetRowCount()) + " rows");
        return true;
    }

    // The rows of a "Data" block: "row, value" with an optional "," and an optional // comment.
    bool ParseData(TableColumn& column) {
        if (!ExpectOpen()) return false;
        for (;;) {
            const Line* line = Next();
            if (!line) return Fail(line, "missing \"}\" of a Data block");
            if (line->text == "}") return true;
            const std::string& text = line->text;
            const size_t comma = text.find(',');
            int32_t row = 0;
            // The row number is the trimmed text before the first comma and must fit an int32.
            if (comma == std::string::npos || !ParseInt32(Trim(text.substr(0, comma)), row))
                return Fail(line, "expected a row: number, value");
            // A row must carry a number equal to GetRowCount() before its cell is inserted; any
            // other number fails, and the message names the expected row.
            if (row != column.GetRowCount())
                return Fail(line, "expected row " + std::to_string(column.GetRowCount()) + ", found row " +
                                      std::to_string(row));
            size_t pos = text.find_first_not_of(" \t", comma + 1);
            if (pos == std::string::npos) pos = text.size();
            CellValue value;
            // "literal" before a text marks the cell literal.
            const bool literal = text.compare(pos, kLiteral.size(), kLiteral) == 0 &&
                                 pos + kLiteral.size() < text.size() &&
                                 (text[pos + kLiteral.size()] == ' ' || text[pos + kLiteral.size()] == '\t');
            // pos now points at the first character after the blanks, or is npos when nothing
            // follows, which the quote test below treats as no text.
            if (literal) pos = text.find_first_not_of(" \t", pos + kLiteral.size());
            if (pos < text.size() && text[pos] == '"') {
                std::string quoted, error;
                if (!ParseQuoted(text, pos, quoted, error)) return Fail(line, error);
                value.SetText(quoted);
                value.SetLiteral(literal);
            } else if (literal) {
                return Fail(line, "expected a text in double quotes behind \"literal\"");
            } else {
                // An unquoted value ends at a comma, blank, tab or slash, so in "0, 5// note" the
                // token is "5".
                const size_t stop = std::min(text.find_first_of(", \t/", pos), text.size());
                const std::string token = text.substr(pos, stop - pos);
                int32_t number = 0;
                float real = 0.0f;
                int64_t wide = 0;
                if (token.empty()) return Fail(line, "a value without a type cannot be built");
                // A digit run that ParseInteger accepts but that misses the int32 range, such as
                // 3000000000, is refused here instead of being read as a float.
                if (ParseInteger(token, wide) && !ParseInt32(token, number))
                    return Fail(line, "integer \"" + token + "\" outside the 32-bit range");
                // Integers are tried before floats: "3" becomes a long cell, while "3.0" and "1e3"
                // become float cells.
                if (ParseInt32(token, number))
                    value.SetLong(number);
                else if (ParseFloat(token, real))
                    value.SetFloat(real);
                else
                    return Fail(line, "expected an integer, a float or a text in double quotes, found \"" +
                                          token + "\"");
                pos = stop;
            }
            // What may follow the value: blanks, one ",", blanks, a // comment.
            std::string rest = Trim(text.substr(pos));
            // One trailing comma is allowed, then only a // comment: "0, 5, // x" passes and "0, 5
            // 6" fails.
            if (!rest.empty() && rest[0] == ',') rest = Trim(rest.substr(1));
            if (!rest.empty() && !StartsWith(rest, "//")) return Fail(line, "text behind the value");
            column.InsertCell(-1, value);
        }
    }

    // m_lines holds the nonblank lines with their 1-based numbers, m_next is the index of the next
    // one Next returns, and m_lastLine is the number of the final line, used for errors past the
    // end.
    std::vector<Line> m_lines;
    size_t m_next = 0;
    int m_lastLine = 0;
};

} // namespace

// line and message may be null and are written only on failure; dataSet may already hold the
// tables parsed before the error.
bool ReadNddsText(const std::string& text, CF_NDDataSet& dataSet, int* line, std::string* message) {
    Parser parser(text);
    if (parser.Parse(dataSet)) return true;
    if (line) *line = parser.errorLine;
    if (message) *message = parser.message;
    return false;
}
