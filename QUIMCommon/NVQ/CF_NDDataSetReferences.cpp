// Cell references: bracketed references inside cell texts, and cell addresses written as script tokens.
#include "QUIMCommon/NVQ/CF_NDDataSet.h"

#include "QUIMCommon/NVQ/CellRefTokens.h"
#include "QUIMCommon/NVQ/ExtractSignedNumber.h"
#include "QUIMCommon/NVQ/TextNumbers.h"
#include "QUIMCommon/NVQ/TokenTable.h"

#include <algorithm>
#include <string_view>

namespace NVQ {

namespace {

const char kStackFull[] = "<<Stack voll>>";

// The text of a reference piece is cut at its matching ']' (nesting counted), or runs to the end of the text.
size_t ReferenceEnd(std::string_view text, size_t start, size_t& next) {
    // depth starts at 1 for the '[' already passed. For "[1:[2]:3]x" with start 1, the '[' at 3
    // raises it to 2, the ']' at 5 lowers it to 1 and the ']' at 8 lowers it to 0, so the function
    // returns 8 and next is 9.
    int depth = 1;
    for (size_t i = start; i < text.size(); ++i) {
        if (text[i] == '[') {
            ++depth;
        } else if (text[i] == ']' && --depth == 0) {
            next = i + 1;
            return i;
        }
    }
    next = text.size();
    return text.size();
}

} // namespace

void CF_NDDataSet::GetCellText(std::string& out, const CellAddress& address) {
    const CellValue& cell = GetCell(address);
    const char* text = cell.GetText();
    out.clear();
    // A null or empty text leaves out empty and starts no expansion, so m_lastResolved is not
    // touched.
    if (!text || !*text) return;
    Expand(out, text, address, 1, cell.IsLiteral());
}

std::string CF_NDDataSet::GetCellText(const CellAddress& address) {
    std::string text;
    GetCellText(text, address);
    return text;
}

void CF_NDDataSet::ResolveAddress(CellAddress& out, const CellAddress& address) {
    const CellValue& cell = GetCell(address);
    const char* text = cell.GetText();
    if (!text || !*text) {
        out = address;
        return;
    }
    std::string expanded;
    // The expanded text is thrown away; the call is made for the m_lastResolved it leaves behind.
    Expand(expanded, text, address, 1, cell.IsLiteral());
    out = m_lastResolved;
}

void CF_NDDataSet::EvaluateReferences(std::string& out, const std::string& text, const CellAddress& context,
                                      uint32_t depth) {
    Expand(out, text, context, depth, false);
}

void CF_NDDataSet::Expand(std::string& out, std::string_view text, const CellAddress& context, uint32_t depth,
                          bool literal) {
    out.clear();
    ExpansionBudget budget;
    Evaluate(out, text, context, depth, budget, literal);
    // Past the byte bound the text is cut and ends with the marker, as when references run out.
    if (budget.full && m_errorMarkers) out += kStackFull;
}

void CF_NDDataSet::AppendBounded(std::string& out, std::string_view text, ExpansionBudget& budget) {
    if (budget.full) return;
    // With 5 bytes left, "abcdefg" appends "abcde", leaves 0 and sets full. A text exactly the
    // size of what is left fits without setting full.
    if (text.size() > budget.bytes) {
        text = text.substr(0, budget.bytes);
        budget.full = true;
    }
    out.append(text);
    budget.bytes -= text.size();
}

void CF_NDDataSet::Evaluate(std::string& out, std::string_view text, const CellAddress& context,
                            uint32_t depth, ExpansionBudget& budget, bool literal) {
    // With the default limit of 50 and callers starting at 1, depths 1 to 50 expand and the 51st
    // nested level gives the marker.
    if (depth > m_depthLimit) {
        if (m_errorMarkers) AppendBounded(out, kStackFull, budget);
        return;
    }
    // Each level first records its own context, so a level that resolves no reference leaves that
    // address.
    m_lastResolved = context;
    if (literal) {
        // Data, not a template: its brackets name no cell.
        AppendBounded(out, text, budget);
        return;
    }

    const auto marker = [this, &out, &budget](const std::string& markerText) {
        if (m_errorMarkers) AppendBounded(out, markerText, budget);
    };
    // Appends the cell's text, evaluated one level deeper, straight into out.
    const auto appendCell = [this, &out, &budget, depth](const CellAddress& address) {
        const CellValue& cell = GetCell(address);
        const char* cellText = cell.GetText();
        if (!cellText) return;
        if (cell.GetType() == CellValue::kText) {
            // A text cell's own storage: nothing the evaluation does changes it.
            Evaluate(out, cellText, address, depth + 1, budget, cell.IsLiteral());
        } else {
            // Texts of numbers live in a per-thread buffer that nested conversions would overwrite.
            const std::string number(cellText);
            // The literal flag is not passed here, so a number's text is always read as a
            // template.
            Evaluate(out, number, address, depth + 1, budget);
        }
    };

    size_t pos = 0;
    while (pos < text.size() && !budget.full) {
        if (text[pos] != '[') {
            const size_t next = std::min(text.find('[', pos), text.size());
            AppendBounded(out, text.substr(pos, next - pos), budget);
            pos = next;
            continue;
        }
        size_t next = 0;
        const size_t close = ReferenceEnd(text, pos + 1, next);
        std::string reference(text.substr(pos + 1, close - (pos + 1)));
        pos = next;

        // Every reference counts against the budget of the top-level call, so that texts referring to
        // themselves several times stay bounded.
        if (budget.references == 0) {
            marker(kStackFull);
            continue;
        }
        // The count is checked before the decrement, so exactly kMaxEvaluatedReferences references
        // expand; each one after that only adds the marker.
        --budget.references;

        // A nested reference is expanded first, in the same context. If [2] resolves to the text
        // "7", then "1:[2]:3" becomes "1:7:3".
        if (reference.find('[') != std::string::npos) {
            std::string inner;
            Evaluate(inner, reference, context, depth + 1, budget);
            if (budget.full) return;
            reference = std::move(inner);
        }

        const size_t colons = static_cast<size_t>(std::count(reference.begin(), reference.end(), ':'));
        if (colons > 2) {
            marker("<<Referenzfehler:[" + reference + "](zu viele ':')>>");
        } else if (CellAddress::IsAddressText(reference.c_str())) {
            const CellAddress address(reference.c_str());
            // The table must be stored; only its id is checked here, not the column or the row.
            if (FindTable(address.table).IsEmptyTable()) {
                marker("<<Referenzfehler:[" + reference + "](Tabellen-ID nicht gefunden)>>");
            } else {
                appendCell(address);
                // This is set after appendCell, so it names this reference's cell even when that
                // cell's text resolved deeper ones.
                m_lastResolved = address;
            }
        } else if (colons == 0) {
            const int32_t row = TextToLong(reference.c_str());
            // Rows of 0 or below, such as [0] or [-3], are not looked up.
            if (row <= 0) {
                marker("<<Unklare Referenz:[" + reference + "]>>");
                continue;
            }
            const CellAddress address(m_standardAddress.table, m_standardAddress.column,
                                      static_cast<uint32_t>(row));
            if (GetCell(address).IsEmptyValue()) {
                marker("<<Referenzfehler:[" + reference + "](Zelle nicht gefunden)>>");
            } else {
                appendCell(address);
                m_lastResolved = address;
            }
        } else {
            // [column:row] (or with a second ':') in the standard address's table; an empty side keeps the
            // standard address's word.
            CellAddress address = m_standardAddress;
            const size_t colon = reference.find(':');
            const std::string columnText = reference.substr(0, colon);
            // rowText is everything after the first ':', a second ':' included. With a standard
            // address of (4, 1, 1), "[:7]" gives (4, 1, 7) and "[3:]" gives (4, 3, 1).
            const std::string rowText = reference.substr(colon + 1);
            if (!columnText.empty()) address.column = static_cast<uint32_t>(TextToLong(columnText.c_str()));
            if (!rowText.empty()) address.row = static_cast<uint32_t>(TextToLong(rowText.c_str()));
            if (GetCell(address).IsEmptyValue()) {
                marker("<<Referenzfehler:[" + reference + "](Tabellenname nicht gefunden)>>");
            } else {
                // This is set before appendCell, so references inside that cell's text can leave
                // m_lastResolved at a deeper cell.
                m_lastResolved = address;
                appendCell(address);
            }
        }
    }
}

void CF_NDDataSet::ExtractCellAddress(CellAddress& out, TokenPtr* pos, TokenPtr end) {
    // For the tokens "2 : 5 ;" the table is 2 and the column 5. The row stays -1 because ';' is
    // not a colon, and *pos is left on the ';'.
    out = CellAddress();
    uint32_t* const words[3] = {&out.table, &out.column, &out.row};
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (*pos == end || TokenTable::TypeOf(**pos) != TT_COLON) return;
            ++*pos;
        }
        int32_t number = -1;
        if (!ExtractSignedNumber(number, pos, end)) return;
        *words[i] = static_cast<uint32_t>(number);
    }
}

CellValue& CF_NDDataSet::GetCellFromTokens(TokenPtr* pos, TokenPtr end) {
    CellAddress address;
    ExtractCellAddress(address, pos, end);
    // Only an address equal to the default, as when nothing was read, gets the empty cell here; a
    // partly read address is still looked up.
    if (address == CellAddress()) return CellValue::Empty();
    return GetCell(address);
}

bool CF_NDDataSet::ParseCellRef(CellAddress& out, TokenPtr* pos, TokenPtr end) {
    return ParseCellRefTokens(out, pos, end);
}

} // namespace NVQ
