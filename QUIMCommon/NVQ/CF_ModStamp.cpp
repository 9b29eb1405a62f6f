/*
 * Records a time text and a user text as a property, read as two strings separated by a comma and
 * written back quoted the same way. StampTime fills the time from the local clock as
 * day.month.year hour:minute:second. StampUser asks the system for the current user name.
 */
#include "QUIMCommon/NVQ/CF_ModStamp.h"

#include "QUIMCommon/NVQ/CF_String.h"
#include "QUIMCommon/NVQ/TokenTable.h"
#include "platform/SystemInfo.h"
#include "platform/Time.h"

#include <cstring>
#include <iomanip>
#include <sstream>

namespace NVQ {

uint16_t CF_ModStamp::s_classToken = 0;

void CF_ModStamp::Reset() {
    CF_Property::Reset();
    time.clear();
    user.clear();
}

CF_NamedObject& CF_ModStamp::AssignFrom(const CF_NamedObject& other) {
    CF_Property::AssignFrom(other);
    if (auto* same = dynamic_cast<const CF_ModStamp*>(&other); same && same != this) {
        time = same->time;
        user = same->user;
    }
    return *this;
}

void CF_ModStamp::RegisterKeywords() {
    if (s_classToken == 0) s_classToken = GetClassToken();
}

TokenPtr CF_ModStamp::ExtractValue(const TokenSequence& tokens, TokenPtr p, TokenPtr end, IContext*) {
    static const char kWhere[] = "CF_ModStamp::ExtractValue";
    // Both texts are cleared before parsing, so an incomplete read keeps nothing from the earlier
    // value.
    time.clear();
    user.clear();
    if (p == end) return p;
    if (TokenTable::TypeOf(*p) == TT_STRING)
        time = TokenTable::TextOf(*p);
    else
        ReportScriptError("string", tokens, &p, &end, kWhere);
    if (p == end) return p;
    // Moves past the first string, or past the reported token.
    ++p;
    if (p == end) return p;
    if (TokenTable::TypeOf(*p) == TT_COMMA)
        ++p;
    else
        ReportScriptError(",", tokens, &p, &end, kWhere);
    if (p == end) return p;
    if (TokenTable::TypeOf(*p) == TT_STRING)
        user = TokenTable::TextOf(*p);
    else
        ReportScriptError("string", tokens, &p, &end, kWhere);
    if (p != end) ++p;
    return p;
}

void CF_ModStamp::StampNow() {
    StampTime();
    StampUser();
}

void CF_ModStamp::StampTime() {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    std::ostringstream text;
    // The fill character persists but the width applies only to the next field, so each field is
    // padded to two digits and the year prints in full. For example, day 5, month 3, hour 9,
    // minute 4 and second 7 give 05.03.… 09:04:07.
    text << std::setfill('0') << std::setw(2) << now.wDay << "." << std::setw(2) << now.wMonth << "."
         << std::setw(2) << now.wYear << " " << std::setw(2) << now.wHour << ":" << std::setw(2)
         << now.wMinute << ":" << std::setw(2) << now.wSecond;
    time = text.str();
}

void CF_ModStamp::StampUser() {
    char buffer[260] = {};
    DWORD size = sizeof buffer;
    // On failure the user text stays empty; strnlen keeps the length within the buffer even if no
    // terminator was written.
    user = GetUserNameA(buffer, &size) ? std::string(buffer, strnlen(buffer, sizeof buffer)) : std::string();
}

void CF_ModStamp::WriteValue(std::ostream& os) {
    CF_String::WriteQuoted(os, time);
    os << ", ";
    CF_String::WriteQuoted(os, user);
}

} // namespace NVQ
