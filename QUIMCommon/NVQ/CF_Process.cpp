/*
 * Implements the per-frame life of one script process: its name, reset and copy, the waits checked
 * before each Step, entering a script by name, and the error report. Run first counts down a
 * pending timer, then checks the signal wait, then the edit wait, and reaches Step only when none
 * of them holds. The parent processor supplies the script index, the signal set and the edit
 * control. If a wait finds no processor, the process ends.
 */
#include "QUIMCommon/NVQ/CF_Process.h"

#include "QUIMCommon/NVQ/CF_Processor.h"
#include "QUIMCommon/NVQ/CF_Script.h"
#include "QUIMCommon/NVQ/CF_ScriptOwner.h"
#include "QUIMCommon/NVQ/ObjectLog.h"
#include "QUIMCommon/NVQ/ScriptKeywords.h"
#include "QUIMCommon/NVQ/TokenTable.h"
#include "platform/Time.h"

#include <cstdio>

namespace NVQ {

uint16_t CF_Process::s_classToken = 0;

CF_Process::CF_Process() {
    // Adding the tick count to the name gives different names to processes created at the same
    // address at different times.
    char name[64];
    std::snprintf(name, sizeof name, "P%llxT%lx",
                  static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(this)),
                  static_cast<unsigned long>(GetTickCount()));
    SetName(name);
}

void CF_Process::Reset() {
    m_scopes.clear();
    m_returns.clear();
    m_position = Position();
    m_caller.clear();
    m_timer = 0;
    m_flags.reset();
    m_signalKey = 0;
    // The process's own state is cleared before the name part resets.
    CF_NamedObject::Reset();
}

TokenPtr CF_Process::Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context) {
    if (*pos == *end) return *pos;
    return CF_NamedObject::Extract(tokens, pos, end, context);
}

void CF_Process::RegisterKeywords() {
    if (s_classToken != 0) return;
    s_classToken = GetClassToken();
    ScriptKeywords::Register();
}

CF_NamedObject& CF_Process::AssignFrom(const CF_NamedObject& other) {
    CF_NamedObject::AssignFrom(other);
    // Only another CF_Process copies the script state. From any other named object only the name
    // part is taken, and self-assignment skips the member copies.
    if (auto* same = dynamic_cast<const CF_Process*>(&other); same && same != this) {
        m_caller = same->m_caller;
        m_scopes = same->m_scopes;
        m_position = same->m_position;
        m_returns = same->m_returns;
        m_timer = same->m_timer;
        m_flags = same->m_flags;
        m_signalKey = same->m_signalKey;
    }
    return *this;
}

CF_Processor* CF_Process::GetProcessor() const {
    return dynamic_cast<CF_Processor*>(GetParent());
}

// Returns result unchanged so that callers can end and return in one step, as in return End(true).
bool CF_Process::End(bool result) {
    m_flags.set(kEnded);
    return result;
}

bool CF_Process::FindScript(const std::string& name) {
    CF_Processor* processor = GetProcessor();
    auto* script = processor ? dynamic_cast<CF_Script*>(processor->FindIndexed(name)) : nullptr;
    auto* owner = script ? dynamic_cast<CF_ScriptOwner*>(script->GetParent()) : nullptr;
    if (!owner) {
        FrontEndDebugLog("Script '" + name + "' wurde nicht gefunden!\n");
        // An unknown script ends the process but still returns true.
        return End(true);
    }
    // Starts at token 0 of the script, with a fresh scope on top for its locals.
    m_position = Position{script, owner, 0, -1};
    m_scopes.push_front(CScope());
    return true;
}

bool CF_Process::Run(CF_Project* project, uint32_t elapsed) {
    // A running timer uses up the frame. For example, timer 250 with elapsed 100 leaves 150;
    // elapsed 300 clears it. In both cases Step waits until the next frame.
    if (m_timer > 0) {
        if (static_cast<float>(elapsed) > m_timer)
            m_timer = 0;
        else
            m_timer -= static_cast<float>(elapsed);
        return true;
    }
    if (m_flags.test(kSignalWait)) {
        CF_Processor* processor = GetProcessor();
        if (!processor) {
            FrontEndDebugLog(Describe() + ": Habe keinen Prozessor!");
            return End(true);
        }
        // The process waits while the key is still in the processor's signal set. Once the key is
        // removed, the flag clears and Step can run in this same frame.
        if (processor->GetSignals().count(m_signalKey)) return true;
        m_flags.reset(kSignalWait);
    }
    if (m_flags.test(kEditWait)) {
        CF_Processor* processor = GetProcessor();
        if (!processor) {
            FrontEndDebugLog(Describe() + ": Habe keinen Prozessor!");
            return End(true);
        }
        // The same pattern applies to the edit wait: the process holds while editing and clears
        // the flag in the frame editing has stopped.
        if (processor->GetEditControl().IsEditing()) return true;
        m_flags.reset(kEditWait);
    }
    return Step(project);
}

void CF_Process::ReportError(const std::string& text) {
    std::string report = Describe() + ": Fehler in Script '";
    report += m_position.script ? m_position.script->GetName() : std::string();
    report += "'  von Objekt '";
    report += m_position.owner ? m_position.owner->GetName() : std::string();
    report += "'  Token: \"";
    TokenId id = 0;
    // The index is checked against the token count, so a position past the end reports token id 0.
    if (m_position.script && m_position.index < m_position.script->GetTokens().size())
        id = m_position.script->GetTokens()[m_position.index];
    report += TokenTable::TextOf(id);
    report += "\" (" + std::to_string(TokenTable::TypeOf(id)) + ")\": " + text + "\n";
    FrontEndDebugLog(report);
}

} // namespace NVQ
