/*
 * Parses and writes the cell address property. ExtractValue reads table, column and row into value
 * as three optionally signed integers separated by colons, and WriteValue prints them through
 * CellAddress::Format. RegisterKeywords fetches the class token once and keeps it in a static
 * shared by all instances.
 */
#include "QUIMCommon/NVQ/CF_UID.h"

#include "QUIMCommon/NVQ/TokenTable.h"

namespace NVQ {

uint16_t CF_UID::s_classToken = 0;

CF_UID::CF_UID(const std::string& name, const CellAddress& value) : value(value) {
    SetName(name);
}

void CF_UID::Reset() {
    CF_Property::Reset();
    value = CellAddress();
}

CF_NamedObject& CF_UID::AssignFrom(const CF_NamedObject& other) {
    CF_Property::AssignFrom(other);
    // The self check skips a needless copy; an object of another class gets only the base part
    // assigned.
    if (auto* same = dynamic_cast<const CF_UID*>(&other); same && same != this) value = same->value;
    return *this;
}

void CF_UID::RegisterKeywords() {
    if (s_classToken == 0) s_classToken = GetClassToken();
}

TokenPtr CF_UID::ExtractValue(const TokenSequence& tokens, TokenPtr p, TokenPtr end, IContext*) {
    static const char kWhere[] = "CF_UID::ExtractValue";
    // Cleared first, so a parse that stops early leaves kNone in every word not yet read.
    value = CellAddress();
    if (p == end) return p;
    uint32_t* const words[3] = {&value.table, &value.column, &value.row};
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            if (p == end) return p;
            if (TokenTable::TypeOf(*p) != TT_COLON) {
                ReportScriptError(":", tokens, &p, &end, kWhere);
                return p;
            }
            ++p;
        }
        const int32_t sign = ReadSign(p, end);
        if (p == end) return p;
        if (TokenTable::TypeOf(*p) != TT_INTEGER) {
            ReportScriptError("NUMBER", tokens, &p, &end, kWhere);
            return p;
        }
        *words[i] = static_cast<uint32_t>(TokenTable::Lookup(*p).GetLong() * sign);
        ++p;
    }
    return p;
}

void CF_UID::WriteValue(std::ostream& os) {
    char text[CellAddress::kTextSize];
    value.Format(text);
    os << text;
}

} // namespace NVQ
