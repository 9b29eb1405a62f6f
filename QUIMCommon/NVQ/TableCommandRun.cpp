/*
 * Reads a table command's operands from a shared token position. Every reader moves *pos, which
 * the caller sees afterwards, and none reads past end. Token types and texts come from the global
 * TokenTable, and cells and addresses come from the data set. Token errors are reported through
 * owner, and missing cells are logged to g_ObjectLog. ErrorProtocol ends the calling process and
 * sets the position to end, so any later reader finds AtEnd true.
 */
#include "QUIMCommon/NVQ/TableCommandRun.h"

#include "QUIMCommon/NVQ/CF_Int.h"
#include "QUIMCommon/NVQ/CF_ParsableObject.h"
#include "QUIMCommon/NVQ/CF_bool.h"
#include "QUIMCommon/NVQ/ObjectLog.h"
#include "QUIMCommon/NVQ/TokenTable.h"

#include <cstdlib>

namespace NVQ {

uint16_t TableCommandRun::Type() const {
    return AtEnd() ? static_cast<uint16_t>(TT_NONE) : TokenTable::TypeOf(**pos);
}

// end - *pos is the number of tokens left. With 3 left, ahead 0 to 2 read tokens and ahead 3 gives
// TT_NONE.
uint16_t TableCommandRun::TypeAt(int32_t ahead) const {
    if (end - *pos <= ahead) return static_cast<uint16_t>(TT_NONE);
    return TokenTable::TypeOf((*pos)[ahead]);
}

const char* TableCommandRun::Text() const {
    return AtEnd() ? "" : TokenTable::TextOf(**pos);
}

// A copy of end is passed, so whatever StepOverToken writes through its last pointer leaves this
// run's end unchanged.
bool TableCommandRun::StepOver(uint16_t type, const char* expected) {
    TokenPtr stop = end;
    return owner.StepOverToken(type, expected, tokens, pos, &stop);
}

// Type() is already TT_NONE at the end. The AtEnd test matters only when TT_NONE itself is asked
// for: it keeps the position from moving past end.
bool TableCommandRun::Skip(uint16_t type) {
    if (Type() != type || AtEnd()) return false;
    ++*pos;
    return true;
}

// The formatted address goes into a stack buffer of CellAddress::kTextSize. Returning kFailed lets
// a handler write "return run.NotFound(...)".
int32_t TableCommandRun::NotFound(const char* message, const CellAddress& address) {
    char text[CellAddress::kTextSize];
    address.Format(text);
    g_ObjectLog << set.Describe() << message << text << "\n";
    return kFailed;
}

// Without a processor nothing is recorded and the position stays where it is, though kFailed is
// still returned. With one, the error is stored before the event is posted, and the process is
// ended last.
int32_t TableCommandRun::ErrorProtocol(int32_t code, const std::string& text) {
    if (!HasProcessor()) return kFailed;
    process->SetLastError(code, text);
    process->PostErrorEvent();
    process->EndProcess();
    *pos = end;
    return kFailed;
}

CellAddress TableCommandRun::Address() {
    CellAddress address;
    set.ExtractCellAddress(address, pos, end);
    return address;
}

bool TableCommandRun::ParseAddress(CellAddress& out) {
    return CF_NDDataSet::ParseCellRef(out, pos, end);
}

// The outputs are reset first, so every early return leaves a long 0 and a default address unless
// a later step set them.
bool TableCommandRun::Value(CellValue& out, CellAddress& sourceAddress) {
    out = CellValue();
    out.SetLong(0);
    sourceAddress = CellAddress();
    const uint16_t type = Type();
    if (type == TT_STRING) {
        out.SetText(Text());
        ++*pos;
        return true;
    }
    if (type != TT_PLUS && type != TT_MINUS && type != TT_INTEGER && type != TT_FLOAT) return true;
    const TokenPtr start = *pos;
    int32_t sign = 1;
    if (type == TT_PLUS || type == TT_MINUS) {
        sign = type == TT_MINUS ? -1 : 1;
        ++*pos;
        if (AtEnd()) {
            owner.OnUnexpectedEnd(&end);
            return false;
        }
        // A sign followed by anything but a number fails without a report, with the sign already
        // consumed.
        if (Type() != TT_INTEGER && Type() != TT_FLOAT) return false;
    }
    const TokenEntry& number = TokenTable::Lookup(**pos);
    ++*pos;
    // A number that is the last token counts as an unexpected end, even though the value is
    // complete.
    if (AtEnd()) {
        owner.OnUnexpectedEnd(&end);
        return false;
    }
    // A number followed by ":" is the start of an address. The position returns to start, sign
    // token included, and Address() reads it from there.
    if (Type() == TT_COLON) {
        *pos = start;
        sourceAddress = Address();
        const CellValue& source = set.GetCell(sourceAddress);
        // The source fails with a log line when the extracted address equals a default-constructed
        // one or when its cell holds no value.
        if (sourceAddress == CellAddress() || source.IsEmptyValue()) {
            NotFound(": Var +-*/=: Source cell not found uid=", sourceAddress);
            return false;
        }
        out = source;
        return true;
    }
    // The product is taken in uint32_t. For "-", "5": 5 * 0xFFFFFFFF wraps to 0xFFFFFFFB, which
    // reads back as the long -5.
    if (number.GetType() == TT_INTEGER)
        out.SetLong(
            static_cast<int32_t>(static_cast<uint32_t>(number.GetLong()) * static_cast<uint32_t>(sign)));
    else
        out.SetFloat(static_cast<float>(std::atof(number.GetText())) * static_cast<float>(sign));
    return true;
}

// A string constant is consumed here. Otherwise Address() reads the address and moves the position
// past it.
std::string TableCommandRun::FileText() {
    if (Type() == TT_STRING) {
        std::string text = Text();
        ++*pos;
        return text;
    }
    return set.GetCellText(Address());
}

bool TableCommandRun::TextOperand(std::string& out, const char* missingMessage) {
    return ColumnTextOperand(out, missingMessage, false);
}

bool TableCommandRun::ColumnTextOperand(std::string& out, const char* missingMessage, bool anyToken,
                                        bool* literal) {
    if (literal) *literal = false;
    CellAddress address;
    // An address is tried before anything else, and on failure the position is unchanged. So a
    // string is taken only when no address parses.
    if (ParseAddress(address)) {
        const CellValue& cell = set.GetCell(address);
        if (cell.IsEmptyValue()) {
            NotFound(missingMessage, address);
            return false;
        }
        if (literal) *literal = cell.IsLiteral();
        out = set.GetCellText(address);
        return true;
    }
    // With anyToken set, even "," or ")" becomes the text and is consumed.
    if (AtEnd() || (!anyToken && Type() != TT_STRING)) return false;
    out = Text();
    ++*pos;
    return true;
}

// ExtractValue returns the position after the value, which becomes the shared position.
int32_t TableCommandRun::Integer() {
    CF_Int property;
    *pos = property.ExtractValue(tokens, *pos, end, nullptr);
    return property.value;
}

int32_t TableCommandRun::Row() {
    CellAddress address;
    // The address form wins. Only when no address parses is an integer constant read.
    if (ParseAddress(address)) return set.GetCell(address).GetLong();
    return Integer();
}

bool TableCommandRun::Flag() {
    CF_bool property;
    *pos = property.ExtractValue(tokens, *pos, end, nullptr);
    return property.value;
}

} // namespace NVQ
