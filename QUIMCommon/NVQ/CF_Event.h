#pragma once
// An event handler of a script owner: binds one event id to the script it starts. Written in the project
// text as an "Event" block inside its owner's block:
//     Event 7::OnConfirm
//     {
//       Launch( 3::Confirm );
//       EventID(4,13,2);
//     }
#include "QUIMCommon/NVQ/CF_NamedObject.h"
#include "QUIMCommon/NVQ/CellAddress.h"
#include "QUIMCommon/NVQ/EventId.h"

namespace NVQ {

class CF_Event : public CF_NamedObject {
    NVQ_OBJECT_CLASS(CF_Event)

public:
    CF_Event() = default;
    CF_Event(const CF_Event&) = default;
    CF_Event& operator=(const CF_Event&) = default;

    // Launch "", Enable true, EventID {0,0,0}, UID (-1,-1,-1), then the name part.
    void Reset() override;
    // Launch (when set), Enable (when false), UID (when it names a cell), and always "EventID(a,b,c);".
    std::ostream& WriteProperties(std::ostream& os, int indent) override;
    // One statement of the event's block: Launch, Enable, UID or EventID; anything else goes to the base.
    TokenPtr Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context) override;
    // The class token "Event" and the keywords "Launch", "Enable", "EventID".
    void RegisterKeywords() override;
    // A Launch naming oldName names newName afterwards; true when it changed.
    bool RenameReferences(const std::string& oldName, const std::string& newName) override;
    // From another event: Launch, Enable, EventID and UID (name and parent stay).
    CF_NamedObject& AssignFrom(const CF_NamedObject& other) override;
    virtual void SetEnabled(bool enabled) { Enable = enabled; }
    virtual bool IsEnabled() const { return Enable; }

    static uint16_t ClassToken() { return s_classToken; }

    std::string Launch; // the script the event starts
    bool Enable = true; // a disabled event is skipped
    EventId EventID;    // the event id it answers to
    CellAddress UID;    // when it names a cell, that cell's text replaces Launch

private:
    // The "EventID" statement from its keyword at *pos. The bytes are stored only when the whole statement
    // was read; a failure returns *end.
    TokenPtr ExtractEventId(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end);

    static uint16_t s_classToken;
    static uint16_t s_launch;
    static uint16_t s_enable;
    static uint16_t s_eventId;
};

} // namespace NVQ
