/*
 * Reads and holds a single identifier as a property value. Parsing accepts one identifier token or
 * an immediate closing bracket and reports anything else. Assignment copies the value only from
 * another identifier property.
 */
#include "QUIMCommon/NVQ/CF_Identifier.h"

#include "QUIMCommon/NVQ/TokenTable.h"

namespace NVQ {

uint16_t CF_Identifier::s_classToken = 0;

CF_Identifier::CF_Identifier(const std::string& name, const std::string& value) : value(value) {
    SetName(name);
}

void CF_Identifier::Reset() {
    CF_Property::Reset();
    value.clear();
}

CF_NamedObject& CF_Identifier::AssignFrom(const CF_NamedObject& other) {
    CF_Property::AssignFrom(other);
    if (auto* same = dynamic_cast<const CF_Identifier*>(&other); same && same != this) value = same->value;
    return *this;
}

void CF_Identifier::RegisterKeywords() {
    if (s_classToken == 0) s_classToken = GetClassToken();
}

TokenPtr CF_Identifier::ExtractValue(const TokenSequence& tokens, TokenPtr p, TokenPtr end, IContext*) {
    // The value is cleared first, so a missing or wrong token leaves the empty name.
    value.clear();
    if (p == end) return p;
    const uint16_t type = TokenTable::TypeOf(*p);
    if (type == TT_RPAREN) return p; // empty name; the suffix finds the ")"
    if (type == TT_IDENTIFIER)
        value = TokenTable::TextOf(*p);
    else
        ReportScriptError("IDENTIFIER", tokens, &p, &end, "CF_Identifier::ExtractValue");
    // Steps past the identifier, or past the reported token, unless p has already reached end.
    if (p != end) ++p;
    return p;
}

} // namespace NVQ
