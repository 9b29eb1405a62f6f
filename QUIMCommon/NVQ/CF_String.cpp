/*
 * Reads and writes the text value of a string property. ExtractValue takes one string token as the
 * text, and WriteValue writes it quoted through EscapeString.
 */
#include "QUIMCommon/NVQ/CF_String.h"

#include "QUIMCommon/NVQ/TokenTable.h"

namespace NVQ {

uint16_t CF_String::s_classToken = 0;

// The property's base is default-constructed, so the name is set afterwards.
CF_String::CF_String(const std::string& name, const std::string& value) : value(value) {
    SetName(name);
}

void CF_String::Reset() {
    CF_Property::Reset();
    value.clear();
}

CF_NamedObject& CF_String::AssignFrom(const CF_NamedObject& other) {
    CF_Property::AssignFrom(other);
    // Only another CF_String supplies a text; for any other property only the base part is copied.
    if (auto* same = dynamic_cast<const CF_String*>(&other); same && same != this) value = same->value;
    return *this;
}

void CF_String::RegisterKeywords() {
    if (s_classToken == 0) s_classToken = GetClassToken();
}

TokenPtr CF_String::ExtractValue(const TokenSequence& tokens, TokenPtr p, TokenPtr end, IContext*) {
    // Cleared first, so a missing or wrong token leaves the text empty.
    value.clear();
    if (p == end) return p;
    // Any token that is not a string is reported instead of read.
    if (TokenTable::TypeOf(*p) == TT_STRING)
        value = TokenTable::TextOf(*p);
    else
        ReportScriptError("string", tokens, &p, &end, "CF_String::ExtractValue");
    // One token is consumed either way, unless the end was reached, so parsing goes on after a bad
    // value.
    if (p != end) ++p;
    return p;
}

std::string CF_String::EscapeString(const std::string& text) {
    std::string escaped;
    // The input size is only a lower bound, because each escaped character adds one byte. Example:
    // a"b becomes a\"b.
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '\t':
            escaped += "\\t";
            break;
        case '\n':
            escaped += "\\n";
            break;
        case '\r':
            escaped += "\\r";
            break;
        case '"':
            escaped += "\\\"";
            break;
        case '\\':
            escaped += "\\\\";
            break;
        default:
            escaped += c;
            break;
        }
    }
    return escaped;
}

void CF_String::WriteQuoted(std::ostream& os, const std::string& text) {
    os << '"' << EscapeString(text) << '"';
}

void CF_String::WriteValue(std::ostream& os) {
    WriteQuoted(os, value);
}

} // namespace NVQ
