/*
 * Reads, writes, resets and copies an event's statements, and renames the script the event
 * launches. RegisterKeywords sets the keyword ids once. Extract compares the first token of a
 * statement with those ids and with the UID class token. A matching statement is read by a typed
 * value helper starting one token past the keyword, while EventID is read by hand; anything else
 * goes to CF_NamedObject. WriteProperties writes the same statements back, skipping most members
 * that hold their Reset values.
 */
#include "QUIMCommon/NVQ/CF_Event.h"

#include "QUIMCommon/NVQ/CF_Identifier.h"
#include "QUIMCommon/NVQ/CF_UID.h"
#include "QUIMCommon/NVQ/CF_bool.h"
#include "QUIMCommon/NVQ/TokenTable.h"

namespace NVQ {

// These stay zero until RegisterKeywords runs; a zero id matches no token.
uint16_t CF_Event::s_classToken = 0;
uint16_t CF_Event::s_launch = 0;
uint16_t CF_Event::s_enable = 0;
uint16_t CF_Event::s_eventId = 0;

namespace {

bool Is(uint16_t type, uint16_t keyword) {
    // The zero check keeps tokens from matching keywords that have not been registered.
    return keyword != 0 && type == keyword;
}

} // namespace

void CF_Event::Reset() {
    Launch.clear();
    Enable = true;
    EventID = EventId();
    UID = CellAddress();
    CF_NamedObject::Reset();
}

std::ostream& CF_Event::WriteProperties(std::ostream& os, int indent) {
    CF_NamedObject::WriteProperties(os, indent);
    if (!Launch.empty()) CF_Identifier("Launch", Launch).Print(os, indent + 1);
    if (!Enable) CF_bool("Enable", false).Print(os, indent + 1);
    if (UID != CellAddress()) CF_UID("UID", UID).Print(os, indent + 1);
    // Each part is cast to unsigned so that a byte-sized value prints as a number rather than a
    // character.
    WriteIndent(os, indent + 1) << "EventID(" << unsigned(EventID.device) << "," << unsigned(EventID.code)
                                << "," << unsigned(EventID.state) << ");\n";
    return os;
}

TokenPtr CF_Event::Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context) {
    if (*pos < *end) {
        const uint16_t type = TokenTable::TypeOf(**pos);
        if (Is(type, s_launch)) {
            CF_Identifier value;
            // The value helper starts just past the keyword token, and the position it returns is
            // the statement's end.
            TokenPtr p = *pos + 1;
            const TokenPtr next = value.Extract(tokens, &p, end, context);
            Launch = value.value;
            return next;
        }
        if (Is(type, s_enable)) {
            CF_bool value;
            TokenPtr p = *pos + 1;
            const TokenPtr next = value.Extract(tokens, &p, end, context);
            Enable = value.value;
            return next;
        }
        if (Is(type, CF_UID::ClassToken())) {
            CF_UID value;
            TokenPtr p = *pos + 1;
            const TokenPtr next = value.Extract(tokens, &p, end, context);
            UID = value.value;
            return next;
        }
        if (Is(type, s_eventId)) return ExtractEventId(tokens, pos, end);
    }
    return CF_NamedObject::Extract(tokens, pos, end, context);
}

TokenPtr CF_Event::ExtractEventId(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end) {
    TokenPtr p = *pos;
    // A slot holding a non-integer token is still stepped over and leaves that byte 0.
    uint8_t bytes[3] = {0, 0, 0};
    // Steps past the "EventID" keyword.
    if (!NextToken(tokens, &p, end)) return *end;
    if (!StepOverToken(TT_LPAREN, "(", tokens, &p, end)) return *end;
    for (int i = 0; i < 3; ++i) {
        if (p < *end && TokenTable::TypeOf(*p) == TT_INTEGER)
            bytes[i] = static_cast<uint8_t>(static_cast<uint32_t>(TokenTable::Lookup(*p).GetLong()));
        if (!NextToken(tokens, &p, end)) return *end;
        if (i < 2) {
            if (!StepOverToken(TT_COMMA, ",", tokens, &p, end)) return *end;
        } else {
            if (!StepOverToken(TT_RPAREN, ")", tokens, &p, end)) return *end;
        }
    }
    if (!StepOverToken(TT_SEMICOLON, ";", tokens, &p, end)) return *end;
    // Assigned only here, so a statement that fails partway leaves the old id in place.
    EventID = EventId{bytes[0], bytes[1], bytes[2]};
    return p;
}

void CF_Event::RegisterKeywords() {
    // A second call returns at once, so the ids are registered only once.
    if (s_classToken != 0) return;
    s_classToken = GetClassToken();
    RegisterKeyword(s_launch, "Launch", 0, 0, 255);
    RegisterKeyword(s_enable, "Enable", 0, 0, 255);
    RegisterKeyword(s_eventId, "EventID", 0, 0, 255);
}

bool CF_Event::RenameReferences(const std::string& oldName, const std::string& newName) {
    bool changed = false;
    if (Launch == oldName) {
        Launch = newName;
        changed = true;
    }
    // The base call comes first in the expression, so it always runs even when Launch has already
    // changed.
    return CF_NamedObject::RenameReferences(oldName, newName) || changed;
}

CF_NamedObject& CF_Event::AssignFrom(const CF_NamedObject& other) {
    CF_NamedObject::AssignFrom(other);
    if (auto* same = dynamic_cast<const CF_Event*>(&other); same && same != this) {
        Launch = same->Launch;
        Enable = same->Enable;
        EventID = same->EventID;
        UID = same->UID;
    }
    return *this;
}

} // namespace NVQ
