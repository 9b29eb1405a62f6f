/*
 * Parses a truth value property. It accepts the keyword tokens true and false, which
 * RegisterKeywords registers with the class token on its first call, or an optionally signed
 * integer where any non-zero value means true.
 */
#include "QUIMCommon/NVQ/CF_bool.h"

#include "QUIMCommon/NVQ/TokenTable.h"

namespace NVQ {

uint16_t CF_bool::s_classToken = 0;
uint16_t CF_bool::s_true = 0;
uint16_t CF_bool::s_false = 0;

CF_bool::CF_bool(const std::string& name, const bool& value) : value(value) {
    SetName(name);
}

void CF_bool::Reset() {
    CF_Property::Reset();
    value = false;
}

CF_NamedObject& CF_bool::AssignFrom(const CF_NamedObject& other) {
    CF_Property::AssignFrom(other);
    if (auto* same = dynamic_cast<const CF_bool*>(&other); same && same != this) value = same->value;
    return *this;
}

void CF_bool::RegisterKeywords() {
    if (s_classToken != 0) return;
    s_classToken = GetClassToken();
    RegisterKeyword(s_true, "true", 0, 0, 255);
    RegisterKeyword(s_false, "false", 0, 0, 255);
}

TokenPtr CF_bool::ExtractValue(const TokenSequence& tokens, TokenPtr p, TokenPtr end, IContext*) {
    value = false;
    if (p == end) return p;
    const uint16_t type = TokenTable::TypeOf(*p);
    // The zero test keeps a token of type 0 from matching before the keywords are registered.
    if (s_true != 0 && type == s_true) {
        value = true;
    } else if (s_false != 0 && type == s_false) {
        value = false;
    } else {
        ReadSign(p, end);
        if (p == end) return p;
        // The sign cannot change whether the number is 0.
        if (TokenTable::TypeOf(*p) == TT_INTEGER)
            value = TokenTable::Lookup(*p).GetLong() != 0;
        else
            ReportScriptError("INTEGER", tokens, &p, &end, "CF_bool::ExtractValue");
    }
    // Steps past the value token in every case, a reported one included, unless the range has
    // ended.
    if (p != end) ++p;
    return p;
}

} // namespace NVQ
