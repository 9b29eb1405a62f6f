/*
 * Parses a real number property from an optional sign and an integer or float token, stored as
 * float; RegisterKeywords records the class token once.
 */
#include "QUIMCommon/NVQ/CF_float.h"

#include "QUIMCommon/NVQ/TokenTable.h"

namespace NVQ {

uint16_t CF_float::s_classToken = 0;

void CF_float::Reset() {
    CF_Property::Reset();
    value = 0.0f;
}

CF_NamedObject& CF_float::AssignFrom(const CF_NamedObject& other) {
    CF_Property::AssignFrom(other);
    if (auto* same = dynamic_cast<const CF_float*>(&other); same && same != this) value = same->value;
    return *this;
}

void CF_float::RegisterKeywords() {
    if (s_classToken == 0) s_classToken = GetClassToken();
}

TokenPtr CF_float::ExtractValue(const TokenSequence& tokens, TokenPtr p, TokenPtr end, IContext*) {
    // Reset first, so an empty range or a wrong token leaves 0.
    value = 0.0f;
    if (p == end) return p;
    const int32_t sign = ReadSign(p, end);
    if (p == end) return p;
    const uint16_t type = TokenTable::TypeOf(*p);
    if (type == TT_INTEGER)
        value = static_cast<float>(TokenTable::Lookup(*p).GetLong() * sign);
    else if (type == TT_FLOAT)
        value = static_cast<float>(TokenTable::Lookup(*p).GetDouble() * sign);
    else
        ReportScriptError("FLOAT oder INT", tokens, &p, &end, "CF_float::ExtractValue");
    // Steps one token on after a value or a report, unless the range has ended.
    if (p != end) ++p;
    return p;
}

} // namespace NVQ
