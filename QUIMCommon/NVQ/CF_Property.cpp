/*
 * The shared base for statements of the form "name( value );". Printing runs WriteHead,
 * WriteProperties and WriteTail, with the value text coming from the overridable WriteValue.
 * Reading runs Extract, which chains ExtractPrefix, ExtractValue and ExtractSuffix over the same
 * position, and a derived class overrides ExtractValue. The class token is held in a static that
 * RegisterKeywords fills on its first call.
 */
#include "QUIMCommon/NVQ/CF_Property.h"

#include "QUIMCommon/NVQ/TokenTable.h"

namespace NVQ {

// Zero means the class token has not been fetched yet.
uint16_t CF_Property::s_classToken = 0;

void CF_Property::Reset() {
    CF_NamedObject::Reset();
}

std::ostream& CF_Property::WriteHead(std::ostream& os, int indent) {
    return WriteIndent(os, indent) << GetName() << "( ";
}

std::ostream& CF_Property::WriteProperties(std::ostream& os, int indent) {
    // The name part's own output comes before the value text.
    CF_NamedObject::WriteProperties(os, indent);
    WriteValue(os);
    return os;
}

std::ostream& CF_Property::WriteTail(std::ostream& os, int) {
    return os << " );\n";
}

// Each stage starts from the position the previous one returned. The range running out before any
// stage ends the parse there, so a truncated statement never reads past *end.
TokenPtr CF_Property::Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context) {
    TokenPtr p = *pos;
    if (p == *end) return p;
    p = ExtractPrefix(tokens, p, *end);
    if (p == *end) return p;
    p = ExtractValue(tokens, p, *end, context);
    if (p == *end) return p;
    return ExtractSuffix(tokens, p, *end);
}

void CF_Property::RegisterKeywords() {
    // Only the first call fetches the token; later calls keep it.
    if (s_classToken == 0) s_classToken = GetClassToken();
}

TokenPtr CF_Property::ExtractPrefix(const TokenSequence& tokens, TokenPtr p, TokenPtr end) {
    if (p == end) return p;
    // ReportScriptError takes p and end by address and may move them, so the step below checks p
    // against end again before advancing.
    if (TokenTable::TypeOf(*p) != TT_LPAREN)
        ReportScriptError("(", tokens, &p, &end, "CF_Property::ExtractPrefix");
    if (p != end) ++p;
    return p;
}

TokenPtr CF_Property::ExtractSuffix(const TokenSequence& tokens, TokenPtr p, TokenPtr end) {
    if (p == end) return p;
    if (TokenTable::TypeOf(*p) != TT_RPAREN)
        ReportScriptError(")", tokens, &p, &end, "CF_Property::ExtractSuffix");
    if (p != end) ++p;
    if (p == end) return p;
    if (TokenTable::TypeOf(*p) != TT_SEMICOLON)
        ReportScriptError(";", tokens, &p, &end, "CF_Property::ExtractSuffix");
    if (p != end) ++p;
    return p;
}

// Consumes nothing and returns p unchanged.
TokenPtr CF_Property::ExtractValue(const TokenSequence&, TokenPtr p, TokenPtr, IContext*) {
    return p;
}

// For tokens "- 5", p is moved past "-" and -1 is returned. For "5", p stays and 1 is returned. At
// the end of the range, 1 is returned.
int32_t CF_Property::ReadSign(TokenPtr& p, TokenPtr end) {
    if (p == end) return 1;
    const uint16_t type = TokenTable::TypeOf(*p);
    if (type == TT_PLUS) {
        ++p;
    } else if (type == TT_MINUS) {
        ++p;
        return -1;
    }
    return 1;
}

} // namespace NVQ
