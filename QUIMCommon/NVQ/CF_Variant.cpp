/*
 * Parses a variant property into a CellValue: a string token becomes text, an optionally signed
 * integer becomes a long, and an optionally signed float becomes a float. WriteValue prints the
 * cell's text when GetText gives one.
 */
#include "QUIMCommon/NVQ/CF_Variant.h"

#include "QUIMCommon/NVQ/TokenTable.h"

namespace NVQ {

uint16_t CF_Variant::s_classToken = 0;

void CF_Variant::Reset() {
    CF_Property::Reset();
    value = CellValue();
}

CF_NamedObject& CF_Variant::AssignFrom(const CF_NamedObject& other) {
    CF_Property::AssignFrom(other);
    if (auto* same = dynamic_cast<const CF_Variant*>(&other); same && same != this) value = same->value;
    return *this;
}

void CF_Variant::RegisterKeywords() {
    if (s_classToken == 0) s_classToken = GetClassToken();
}

TokenPtr CF_Variant::ExtractValue(const TokenSequence& tokens, TokenPtr p, TokenPtr end, IContext*) {
    // Reset before parsing, so any early return leaves an empty cell.
    value = CellValue();
    if (p == end) return p;
    uint16_t type = TokenTable::TypeOf(*p);
    if (type == TT_STRING) {
        value.SetText(TokenTable::TextOf(*p));
        return p + 1;
    }
    // Sign tokens pass this check so that ReadSign can consume them; a string is never signed.
    if (type != TT_INTEGER && type != TT_FLOAT && type != TT_PLUS && type != TT_MINUS)
        return ReportScriptError("Variant (int, float oder string) ", tokens, &p, &end,
                                 "CF_Variant::ExtractValue");
    const int32_t sign = ReadSign(p, end);
    // A sign at the end of the range has no number after it, so the base's unexpected-end handling
    // takes over.
    if (p == end) return OnUnexpectedEnd(&end);
    type = TokenTable::TypeOf(*p);
    if (type == TT_INTEGER)
        value.SetLong(TokenTable::Lookup(*p).GetLong() * sign);
    else if (type == TT_FLOAT)
        value.SetFloat(static_cast<float>(TokenTable::Lookup(*p).GetDouble() * sign));
    else
        return p; // a sign before something else: left to the suffix to report
    return p + 1;
}

void CF_Variant::WriteValue(std::ostream& os) {
    if (const char* text = value.GetText()) os << text;
}

} // namespace NVQ
