/*
 * Holds a 32-bit integer property, read as an optional sign followed by one integer token. The
 * value is reset to 0 first, so an empty or failed read leaves 0.
 */
#include "QUIMCommon/NVQ/CF_Int.h"

#include "QUIMCommon/NVQ/TokenTable.h"

namespace NVQ {

uint16_t CF_Int::s_classToken = 0;

CF_Int::CF_Int(const std::string& name, const int32_t& value) : value(value) {
    SetName(name);
}

void CF_Int::Reset() {
    CF_Property::Reset();
    value = 0;
}

CF_NamedObject& CF_Int::AssignFrom(const CF_NamedObject& other) {
    CF_Property::AssignFrom(other);
    if (auto* same = dynamic_cast<const CF_Int*>(&other); same && same != this) value = same->value;
    return *this;
}

void CF_Int::RegisterKeywords() {
    if (s_classToken == 0) s_classToken = GetClassToken();
}

TokenPtr CF_Int::ExtractValue(const TokenSequence& tokens, TokenPtr p, TokenPtr end, IContext*) {
    value = 0;
    if (p == end) return p;
    // The sign multiplies the token's number: for "-12" the integer token gives 12 and the result
    // is -12.
    const int32_t sign = ReadSign(p, end);
    if (p == end) return p;
    // Token texts hold digits only, so the clamped number can be negated safely.
    if (TokenTable::TypeOf(*p) == TT_INTEGER)
        value = TokenTable::Lookup(*p).GetLong() * sign;
    else
        ReportScriptError("INTEGER", tokens, &p, &end, "CF_Int::ExtractValue");
    // Steps past the number or the reported token, unless p is already at end.
    if (p != end) ++p;
    return p;
}

} // namespace NVQ
