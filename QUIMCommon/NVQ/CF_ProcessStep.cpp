// The interpreter: Step runs a process's statements until it yields, waits or ends.
#include "QUIMCommon/NVQ/CF_Dialog.h"
#include "QUIMCommon/NVQ/CF_Identifier.h"
#include "QUIMCommon/NVQ/CF_List.h"
#include "QUIMCommon/NVQ/CF_Process.h"
#include "QUIMCommon/NVQ/CF_ProcessStatements.h"
#include "QUIMCommon/NVQ/CF_Processor.h"
#include "QUIMCommon/NVQ/CF_Project.h"
#include "QUIMCommon/NVQ/CF_Script.h"
#include "QUIMCommon/NVQ/CF_String.h"
#include "QUIMCommon/NVQ/CF_bool.h"
#include "QUIMCommon/NVQ/ScriptKeywords.h"
#include "QUIMCommon/NVQ/TokenTable.h"
#include "player/QUIMPlayer.h"
#include "race/RaceServices.h"

namespace NVQ {

namespace {
using K = ScriptKeywords;
} // namespace

// The context starts with the project's data set inserted and its word set to 0. The token cursor
// stays null until Load runs.
ProcessStatements::ProcessStatements(CF_Process& process, CF_Project& project, CF_Processor& processor)
    : m_process(process), m_project(project), m_processor(processor) {
    m_context.Insert(&project.GetDataSet());
    m_context.SetWord(0);
}

// Rebuilds the token view from the process's saved position. The index is clamped to the token
// count, so an index past the end leaves m_p at m_end and the script's loop ends at once. Load
// must run again after anything changes m_process.m_position, as Call and LeaveScript do.
void ProcessStatements::Load() {
    const CF_Process::Position& position = m_process.m_position;
    m_tokens = &position.script->GetTokens();
    m_base = m_tokens->data();
    m_end = m_base + m_tokens->size();
    m_p = m_base + std::min(position.index, m_tokens->size());
}

// Stores the cursor as an offset into the script's tokens so the next Step call can resume there.
// For example, m_p three tokens past m_base stores 3.
void ProcessStatements::Save() {
    m_process.m_position.index = static_cast<size_t>(m_p - m_base);
}

// Past the end this yields TT_NONE instead of reading a token. The Step loop treats TT_NONE at a
// statement start as a syntax error.
uint16_t ProcessStatements::Type(TokenPtr p) const {
    return p < m_end ? TokenTable::TypeOf(*p) : static_cast<uint16_t>(TT_NONE);
}

std::string ProcessStatements::Text(TokenPtr p) const {
    return p < m_end ? TokenTable::TextOf(*p) : "";
}

// The token is consumed only on a match. On a mismatch m_p stays on the offending token for the
// caller's error report.
bool ProcessStatements::Expect(uint16_t type) {
    if (Type(m_p) != type) return false;
    ++m_p;
    return true;
}

// Evaluation short-circuits: without the ')' the ';' is not tested and the cursor does not move.
bool ProcessStatements::ExpectClose() {
    return Expect(TT_RPAREN) && Expect(TT_SEMICOLON);
}

// Ends the process but returns Next, so the Step loop still saves the position and its while
// condition stops on IsEnded.
Flow ProcessStatements::Fail() {
    m_process.End(true);
    return Flow::Next;
}

// The origin is context + script name + ", " + owner name + "]". The owner gets copies of m_p and
// m_end, so its report cannot move the cursor.
Flow ProcessStatements::SyntaxError(const std::string& expected, const std::string& context) {
    CF_ScriptOwner* owner = m_process.m_position.owner;
    const std::string origin =
        context + m_process.m_position.script->GetName() + ", " + owner->GetName() + "]";
    TokenPtr pos = m_p, end = m_end;
    owner->ReportScriptError(expected, *m_tokens, &pos, &end, origin);
    return Fail();
}

// Call pushes scopes at the front and LeaveScript pops them there, so the front is the innermost
// scope. The list must not be empty.
CScope& ProcessStatements::Top() {
    return m_process.m_scopes.front();
}

// The innermost scope is searched first, then the processor's global scope. A name found in the
// top scope whose object is not a CF_Identifier gives null and is not looked up globally.
CF_Identifier* ProcessStatements::FindVariable(const std::string& name) {
    if (!m_process.m_scopes.empty()) {
        auto it = Top().variables.find(name);
        if (it != Top().variables.end()) return dynamic_cast<CF_Identifier*>(it->second);
    }
    auto it = m_processor.GetScope().variables.find(name);
    return it == m_processor.GetScope().variables.end() ? nullptr : dynamic_cast<CF_Identifier*>(it->second);
}

// An unknown name resolves to itself, so a plain word passes through unchanged.
std::string ProcessStatements::Resolve(const std::string& name) {
    const CF_Identifier* variable = FindVariable(name);
    return variable ? variable->value : name;
}

// Returns the token after the next ';', or m_end when no ';' follows.
TokenPtr ProcessStatements::StatementEnd(TokenPtr from) const {
    while (from < m_end && Type(from) != TT_SEMICOLON)
        ++from;
    return from < m_end ? from + 1 : m_end;
}

// Each pass of the outer loop runs one script level. When its tokens run out, LeaveScript restores
// the caller's position and the loop reloads from it. Step returns false only for an Exit
// statement or through End when no scope is left.
bool ProcessStatements::Step() {
    for (;;) {
        if (m_process.m_scopes.empty()) {
            FrontEndDebugLog(m_process.Describe() + ": Habe kein Scope!\n");
            return m_process.End(true);
        }
        Load();
        while (m_p < m_end && !m_process.IsEnded()) {
            const TokenPtr start = m_p;
            const uint16_t type = Type(m_p);
            // The trace prints the statement's tokens up to and including its ';'.
            if (m_processor.trace && type != TT_LINEBREAK && type != TT_COMMENT) {
                std::string statement;
                for (TokenPtr t = m_p; t < StatementEnd(m_p); ++t)
                    statement += Text(t);
                FrontEndDebugLog(statement + "\n");
            }
            Flow flow;
            if (type == TT_LINEBREAK || type == TT_COMMENT) {
                ++m_p;
                flow = Flow::Next;
            } else if (type == TT_NONE || type == TT_INTEGER || type == TT_FLOAT || type == TT_STRING ||
                       type == TT_OTHER) {
                flow = SyntaxError("Sinnvolles Token", "Unerwartetes Schl\xFCsselwort]\n[Script: ");
            } else {
                flow = Statement(type, start);
            }
            // Exit returns before Save, so the position is not stored.
            if (flow == Flow::Exit) return false;
            if (flow == Flow::Called) continue; // Load done by the call
            // The position is saved before a yield so the next Step call resumes at m_p.
            Save();
            if (flow == Flow::Yield) return true;
        }
        // When no caller is left, the process has ended; Step still returns true.
        if (!LeaveScript()) return true;
    }
}

// Leaving the outermost script ends the process because no return entry is left. Otherwise the
// position that Call saved is restored, and the outer Step loop reloads tokens from it.
bool ProcessStatements::LeaveScript() {
    if (!m_process.m_scopes.empty()) m_process.m_scopes.pop_front();
    if (m_process.m_returns.empty()) {
        m_process.End(true);
        return false;
    }
    m_process.m_position = m_process.m_returns.back();
    m_process.m_returns.pop_back();
    return !m_process.IsEnded();
}

Flow ProcessStatements::Call(CF_Script& script) {
    // More than kMaxReturnEntries saved returns ends the process instead of nesting deeper.
    if (m_process.m_returns.size() > CF_Process::kMaxReturnEntries) return Fail();
    auto* owner = dynamic_cast<CF_ScriptOwner*>(script.GetParent());
    if (!owner) return Fail();
    // Saving first makes the return entry record the current cursor, where execution resumes after
    // the callee finishes.
    Save();
    m_process.m_returns.push_back(m_process.m_position);
    // The callee starts at token 0 with a fresh empty scope in front. Load switches the token
    // view, so the Step loop goes on in the callee.
    m_process.m_position = CF_Process::Position{&script, owner, 0, -1};
    m_process.m_scopes.push_front(CScope());
    Load();
    return Flow::Called;
}

// The label index is a token offset in the current script. A target at or before the statement
// start counts as backward and yields, so a loop gives up the frame once per pass. For example,
// with start 40, a label at 12 yields and a label at 55 goes on.
Flow ProcessStatements::Jump(const std::string& label, TokenPtr start) {
    const std::ptrdiff_t index = m_process.m_position.script->FindLabel(label);
    if (index < 0) {
        m_process.ReportError("Unbekanntes Label \"" + label + "\"");
        return Fail();
    }
    const TokenPtr target = m_base + index;
    const bool backward = target - start < 1;
    m_p = target;
    return backward ? Flow::Yield : Flow::Next;
}

// Keywords are tested in order. Identifiers, Caller and Owner go to ObjectStatement, and any other
// token is parsed by the current script owner.
Flow ProcessStatements::Statement(uint16_t type, TokenPtr start) {
    if (IsKeyword(type, K::Global)) return Declare(true);
    if (IsKeyword(type, CF_Identifier::ClassToken())) return Declare(false);
    if (IsKeyword(type, CF_NDDataSet::ClassToken())) return TableCommand();
    if (IsKeyword(type, K::StoreBackup) || IsKeyword(type, K::RecallBackup) ||
        IsKeyword(type, K::ReleaseBackup))
        return Backup(type);
    if (IsKeyword(type, K::CreateProcess)) return CreateProcess();
    if (IsKeyword(type, K::EditFilterInit)) return EditFilterInit(true);
    if (IsKeyword(type, K::EditInit)) return EditFilterInit(false);
    if (IsKeyword(type, K::EditInsert)) return EditInsert();
    if (IsKeyword(type, K::EditOkay) || IsKeyword(type, K::EditCancel) ||
        IsKeyword(type, K::CursorBackspace) || IsKeyword(type, K::CursorDelete) ||
        IsKeyword(type, K::CursorNext) || IsKeyword(type, K::CursorPrevious) ||
        IsKeyword(type, K::CursorPos1) || IsKeyword(type, K::CursorEnd) || IsKeyword(type, K::EditClear))
        return EditCommand(type);
    if (IsKeyword(type, K::Ahne)) {
        SkipProperty();
        return Flow::Next;
    }
    if (IsKeyword(type, K::Wait)) return Wait();
    // Exit is the only end here with End(false), and it makes Step return false.
    if (IsKeyword(type, K::Exit)) {
        m_process.End(false);
        return Flow::Exit;
    }
    if (IsKeyword(type, K::EndProcess) || IsKeyword(type, K::Break)) return Fail();
    // Moving to the end of the tokens makes the Step loop leave the script, and LeaveScript
    // resumes the caller.
    if (IsKeyword(type, K::Return)) {
        m_p = m_end;
        return Flow::Next;
    }
    if (IsKeyword(type, K::Log)) return Log() ? Flow::Next : Fail();
    if (IsKeyword(type, K::DumpVars)) return DumpVars() ? Flow::Next : Fail();
    if (IsKeyword(type, K::ExecEngine)) return ExecEngineStatement();
    if (IsKeyword(type, CF_Project::MausObjektToken())) return HandTo(m_project);
    if (IsKeyword(type, K::SetCaller)) {
        m_process.m_caller = ReadIdentifier();
        return Flow::Next;
    }
    if (IsKeyword(type, K::ChangeDialog) || IsKeyword(type, K::OpenDialog) || IsKeyword(type, K::OpenModal) ||
        IsKeyword(type, K::CloseDialog))
        return DialogStatement(type);
    if (IsKeyword(type, K::SetzeFokus)) return SetzeFokus();
    if (IsKeyword(type, K::FilterPorts) || IsKeyword(type, K::Trace) ||
        IsKeyword(type, K::ControllerInputEnable))
        return Switch(type);
    if (IsKeyword(type, K::UnloadRessources) || IsKeyword(type, K::ScreenShot)) {
        // Both statements read a string operand and do not use it.
        ReadString();
        if (IsKeyword(type, K::ScreenShot)) {
            FrontEndDebugLog("BAUSTELLE: Speichern von Screenshot \"");
            g_Player.SaveScreenshot();
        } else {
            m_processor.ReleaseAllResources();
        }
        return Flow::Next;
    }
    if (IsKeyword(type, K::Goto)) {
        // The keyword is skipped and the label token is read but not consumed, because Jump sets
        // m_p itself.
        ++m_p;
        if (Type(m_p) != TT_IDENTIFIER) {
            m_process.ReportError("Unbekanntes Label \"" + Text(m_p) + "\"");
            return Fail();
        }
        return Jump(Text(m_p), start);
    }
    if (IsKeyword(type, K::SignalSet) || IsKeyword(type, K::SignalWait)) return Signal(type);
    if (IsKeyword(type, K::SpringeWennGleich) || IsKeyword(type, K::SpringeWennUngleich) ||
        IsKeyword(type, K::SpringeWennKleiner) || IsKeyword(type, K::SpringeWennGroesser))
        return Compare(type, start, false);
    if (IsKeyword(type, K::ScriptWennGleich) || IsKeyword(type, K::ScriptWennUngleich) ||
        IsKeyword(type, K::ScriptWennKleiner) || IsKeyword(type, K::ScriptWennGroesser))
        return Compare(type, start, true);
    if (IsKeyword(type, K::SpringeWennUngleichNull) || IsKeyword(type, K::SpringeWennGleichNull))
        return JumpIfEmpty(type, start);
    if (type == TT_IDENTIFIER || IsKeyword(type, K::Caller) || IsKeyword(type, K::Owner))
        return ObjectStatement(type);
    return HandTo(*m_process.m_position.owner);
}

// The object parses from copies of the cursor and returns where it stopped. A result that does not
// advance or lies past m_end is replaced by m_p + 1, so each call moves at least one token.
Flow ProcessStatements::HandTo(CF_ParsableObject& object) {
    TokenPtr pos = m_p, end = m_end;
    const TokenPtr next = object.Extract(*m_tokens, &pos, &end, &m_context);
    m_p = next > m_p && next <= m_end ? next : m_p + 1;
    return Flow::Next;
}

} // namespace NVQ

// The process ends when its position, processor or project is missing. An ended process that still
// has scopes pops one scope per call through LeaveScript.
bool NVQ::CF_Process::Step(CF_Project* project) {
    if (!m_position.owner || !m_position.script) return End(true);
    CF_Processor* processor = GetProcessor();
    if (!processor) {
        FrontEndDebugLog(Describe() + ": Habe keinen Prozessor!\n");
        return End(true);
    }
    if (!project) {
        FrontEndDebugLog(Describe() + ": Habe keine Projekt!\n");
        return End(true);
    }
    // The statements object, with its script context, lives only for this call.
    ProcessStatements statements(*this, *project, *processor);
    if (IsEnded()) {
        if (m_scopes.empty()) return true;
        statements.LeaveScript();
        return true;
    }
    return statements.Step();
}
