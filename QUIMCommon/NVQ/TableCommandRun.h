#pragma once
// One table command statement being run: the data set, the calling process, the token range from the
// command's first operand to the statement end, and the operand readers the commands share.
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "QUIMCommon/NVQ/TableCommandProcess.h"
#include "QUIMCommon/NVQ/TokenTypes.h"

#include <cstdint>
#include <string>

namespace NVQ {

class CF_ParsableObject;

class TableCommandRun {
public:
    static constexpr int32_t kOk = 0;
    static constexpr int32_t kFailed = CF_NDDataSet::kCommandFailed;

    TableCommandRun(CF_NDDataSet& set, TableCommandProcess* process, CF_ParsableObject& owner,
                    const TokenSequence& tokens, TokenPtr* pos, TokenPtr end)
        : set(set), process(process), owner(owner), tokens(tokens), pos(pos), end(end) {}

    CF_NDDataSet& set;
    // Null when the caller is no script process.
    TableCommandProcess* process;
    // The object on whose behalf token errors are reported.
    CF_ParsableObject& owner;
    const TokenSequence& tokens;
    TokenPtr* pos;
    TokenPtr end;

    bool AtEnd() const { return *pos == end; }
    // The type of the current token; TT_NONE at the end.
    uint16_t Type() const;
    uint16_t TypeAt(int32_t ahead) const;
    const char* Text() const;
    bool HasProcessor() const { return process && process->HasProcessor(); }

    // Steps over a token of the type, reporting a script error naming expected when it differs.
    bool StepOver(uint16_t type, const char* expected);
    // Steps over a token of the type without any report; false when it differs.
    bool Skip(uint16_t type);
    // A "," written between operands, reported when missing.
    bool Comma() { return StepOver(TT_COMMA, ","); }
    // An optional operand follows when the next token is not ")".
    bool OperandFollows() const { return !AtEnd() && Type() != TT_RPAREN; }

    // Writes Describe() + message + "table:column:row\n" to the object log and returns kFailed.
    int32_t NotFound(const char* message, const CellAddress& address);
    // The error protocol: with a processor, its last error becomes (code, text), the engine event 33 is
    // posted, the process ends and the position moves to the statement end. Returns kFailed.
    int32_t ErrorProtocol(int32_t code, const std::string& text);

    // ExtractCellAddress.
    CellAddress Address();
    // ParseCellRef; false with the position unchanged.
    bool ParseAddress(CellAddress& out);

    // A value operand: a string constant, a signed number, or a number followed by ":" read as a source
    // address. sourceAddress receives the source's address, (-1, -1, -1) for a constant. False when the
    // command must fail (the lines are written). Any other token yields the long 0 and is not consumed.
    bool Value(CellValue& out, CellAddress& sourceAddress);
    // A file name: a string constant, else an address whose cell text (references expanded) is taken.
    std::string FileText();
    // A text operand of the save-game and listing commands: a signed address (its cell must exist, else
    // the line with missingMessage) or a string constant; false when neither.
    bool TextOperand(std::string& out, const char* missingMessage);
    // A text operand of the column text commands: an address (its cell must exist) or, when anyToken is
    // set, the current token's text whatever its type, else a string constant. *literal (when given) tells
    // whether the text came from a literal cell.
    bool ColumnTextOperand(std::string& out, const char* missingMessage, bool anyToken,
                           bool* literal = nullptr);
    // An integer constant (with an optional sign), as an integer property reads it.
    int32_t Integer();
    // A row: an address whose cell's long is the row, else an integer constant.
    int32_t Row();
    // A truth value, as a bool property reads it.
    bool Flag();
};

// A command's operand reading and effect: kOk or kFailed.
using TableCommandHandler = int32_t (*)(TableCommandRun& run);

} // namespace NVQ
