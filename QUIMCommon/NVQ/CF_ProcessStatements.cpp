// The statement operations of the interpreter (see CF_ProcessStep.cpp for the loop).
#include "QUIMCommon/NVQ/CF_ProcessStatements.h"

#include "QUIMCommon/NVQ/CF_Identifier.h"
#include "QUIMCommon/NVQ/CF_Int.h"
#include "QUIMCommon/NVQ/CF_List.h"
#include "QUIMCommon/NVQ/CF_Processor.h"
#include "QUIMCommon/NVQ/CF_Project.h"
#include "QUIMCommon/NVQ/CF_Script.h"
#include "QUIMCommon/NVQ/CF_String.h"
#include "QUIMCommon/NVQ/CF_Text.h"
#include "QUIMCommon/NVQ/CF_bool.h"
#include "QUIMCommon/NVQ/ScriptKeywords.h"
#include "QUIMCommon/NVQ/SendToDebugHost.h"
#include "QUIMCommon/NVQ/TokenTable.h"
#include "player/QUIMPlayer.h"
#include "race/RaceServices.h"

#include <cstdlib>
#include <sstream>

namespace NVQ {

namespace {
using K = ScriptKeywords;
// Formats a cell address as table:column:row, for example 2:5:10, for the not-found messages.
std::string AddressText(const CellAddress& a) {
    return std::to_string(a.table) + ":" + std::to_string(a.column) + ":" + std::to_string(a.row);
}
const char kUnknownObject[] = "Unerwartetes Schl\xFCsselwort/Unbekanntes Objekt]\n[Script: ";
} // namespace

// Only a null title or class is refused here. Everything else is passed to SendToDebugHost.
bool SendToLogWindow(int32_t style, const std::string& text, uint32_t wParam, const char* title,
                     const char* windowClass) {
    if (!title || !windowClass) return false;
    return SendToDebugHost(WrapForDebugHost(style, text), wParam, title, windowClass);
}

// Takes the value that EvalExpr left on the top scope's stack. Any missing scope, empty stack,
// null top or non-identifier top logs prefix plus the cause, ends the process and returns false
// without touching value.
bool ProcessStatements::PopValue(std::string* value, const char* prefix) {
    const char* error = nullptr;
    CF_NamedObject* top = nullptr;
    if (m_process.m_scopes.empty() || Top().empty())
        error = "Fehler nach EvalExpr - Autostack leer!\n";
    else if (!(top = Top().top()))
        error = "Fehler nach EvalExpr - pScope->top() ist 0!\n";
    else if (!dynamic_cast<CF_Identifier*>(top))
        error = "Fehler nach EvalExpr - pScope->top() ist kein CF_Identifier!\n";
    if (error) {
        FrontEndDebugLog(std::string(prefix) + error);
        m_process.End(true);
        return false;
    }
    *value = static_cast<CF_Identifier*>(top)->value; // copied before pop deletes it
    Top().pop();
    return true;
}

// Evaluates an identifier or a navigation call and, on success, pushes one CF_Identifier holding
// the result. For example, GetParent(GetFirstChild(x)) recurses twice: it pushes x's resolved
// value, replaces it by the first child's name, then replaces that by the parent's name.
void ProcessStatements::EvalExpr(TokenPtr* p, TokenPtr end) {
    // With no scope there is no stack to push to, so nothing happens and the caller's PopValue
    // reports it.
    if (*p >= end || m_process.m_scopes.empty()) return;
    const uint16_t type = Type(*p);
    if (type == TT_IDENTIFIER) {
        const std::string value = Resolve(Text(*p));
        Top().push(new CF_Identifier("", value));
        FrontEndDebugLog("Pushing idT:'" + value + "'\n");
        ++*p;
        return;
    }
    // Each navigation keyword selects a CF_Project member that maps one object name to another. An
    // unknown token pushes nothing, so the following PopValue fails.
    std::string (CF_Project::*navigate)(const std::string&) const = nullptr;
    if (IsKeyword(type, K::GetNextSibling)) navigate = &CF_Project::GetNextSibling;
    if (IsKeyword(type, K::GetFirstChild)) navigate = &CF_Project::GetFirstChild;
    if (IsKeyword(type, K::GetParent)) navigate = &CF_Project::GetParentOf;
    if (IsKeyword(type, K::GetAnyNext)) navigate = &CF_Project::GetAnyNext;
    if (!navigate) {
        FrontEndDebugLog("CF_Process::EvalExpr - unbekanntes token!\n");
        return;
    }
    ++*p;
    // The brackets are optional: '(' and ')' are stepped over only when present.
    if (*p < end && Type(*p) == TT_LPAREN) ++*p;
    EvalExpr(p, end);
    std::string inner;
    if (!PopValue(&inner, "EvalExpr ")) return;
    if (*p < end && Type(*p) == TT_RPAREN) ++*p;
    const std::string name = (m_project.*navigate)(inner);
    Top().push(new CF_Identifier("", name));
    FrontEndDebugLog("Pushing get:'" + name + "'\n");
}

// Parses one property statement from a copy of the position. If the property did not advance, m_p
// still moves one token, so the interpreter cannot stall on the same token.
template <class P> P ProcessStatements::ReadProperty() {
    P property;
    TokenPtr pos = m_p, end = m_end;
    const TokenPtr next = property.ExtractStatement(*m_tokens, &pos, &end, &m_context);
    m_p = next > m_p ? next : m_p + 1;
    return property;
}

std::string ProcessStatements::ReadIdentifier() {
    return ReadProperty<CF_Identifier>().value;
}

std::string ProcessStatements::ReadString() {
    return ReadProperty<CF_String>().value;
}

bool ProcessStatements::ReadBool() {
    return ReadProperty<CF_bool>().value;
}

void ProcessStatements::SkipProperty() {
    ReadProperty<CF_Property>();
}

// A string literal is used as it stands. Anything else is read as a cell address, and that cell's
// text is returned.
std::string ProcessStatements::ReadTextOperand() {
    if (Type(m_p) == TT_STRING) return Text(m_p++);
    CellAddress address;
    m_project.GetDataSet().ExtractCellAddress(address, &m_p, m_end);
    return m_project.GetDataSet().GetCellText(address);
}

// Declares a variable: a global goes to the processor's scope, a local to the top scope. An
// existing name keeps its object and value; this is logged for a local and ignored for a global.
Flow ProcessStatements::Declare(bool global) {
    ++m_p;
    // A global declaration may name the identifier class before the variable name.
    if (global && IsKeyword(Type(m_p), CF_Identifier::ClassToken())) ++m_p;
    if (Type(m_p) != TT_IDENTIFIER) {
        if (global) return SyntaxError("Variablenname", "Unerwartetes Schl\xFCsselwort\n[Script: ");
        m_process.ReportError("idT fehlt\n");
        return Fail();
    }
    const std::string name = Text(m_p++);
    CScope::VariableMap& map = global ? m_processor.GetScope().variables : Top().variables;
    if (!map.count(name))
        map[name] = new CF_Identifier(name, "");
    else if (!global)
        FrontEndDebugLog("Die lokale Variable " + name + " gibt's schon\n");
    // A declaration must end with ';' and leave at least one token after it.
    if (!Expect(TT_SEMICOLON) || m_p == m_end) return Fail();
    return Flow::Next;
}

// Hands the statement after the '.' to the data set, bounded by the statement end. A negative
// result fails the statement. A failed command is logged and skipped to the statement end.
// Otherwise the data set's position is taken when it advanced and stayed in range, else the
// statement end.
Flow ProcessStatements::TableCommand() {
    ++m_p;
    if (!Expect(TT_DOT)) return Fail();
    const TokenPtr statementEnd = StatementEnd(m_p);
    TokenPtr pos = m_p;
    const int32_t result = m_project.GetDataSet().Process(&m_process, &m_context, m_process.m_position.owner,
                                                          *m_tokens, &pos, statementEnd);
    if (result < 0) {
        FrontEndDebugLog(m_process.Describe() + ": Fataler Fehler bei Lib-Bearbeitung! Abbruch");
        return Fail();
    }
    if (result & CF_NDDataSet::kCommandFailed) {
        FrontEndDebugLog(m_process.Describe() + ": Fehler bei Lib-Bearbeitung!");
        m_p = statementEnd;
        return Flow::Next;
    }
    m_p = pos > m_p && pos <= m_end ? pos : statementEnd;
    return Flow::Next;
}

// Applies one action to the named object and to every object CollectSubtreeObjects adds for that
// name. Any keyword other than StoreBackup and RecallBackup calls ReleaseOwned.
Flow ProcessStatements::Backup(uint16_t type) {
    const std::string name = ReadIdentifier();
    std::vector<CF_NamedObject*> objects;
    if (CF_NamedObject* object = m_project.FindObject(name)) objects.push_back(object);
    m_project.CollectSubtreeObjects(name, objects);
    for (CF_NamedObject* object : objects) {
        if (IsKeyword(type, K::StoreBackup))
            object->StoreBackup();
        else if (IsKeyword(type, K::RecallBackup))
            object->RecallBackup();
        else
            object->ReleaseOwned();
    }
    return Flow::Next;
}

// Starts a process on the named script, parented to this processor, with the current owner's name
// as its caller. If allocation fails, the statement is passed over. The process is launched even
// when FindScript has already ended it.
Flow ProcessStatements::CreateProcess() {
    const std::string name = ReadIdentifier();
    auto* process = new (std::nothrow) CF_Process();
    if (!process) return Flow::Next;
    process->SetParent(&m_processor);
    process->SetCaller(m_process.m_position.owner->GetName());
    process->FindScript(name);
    Save();
    m_processor.LaunchProcess(&m_project, process);
    return Flow::Next;
}

// Starts editing a text element named by Caller, Owner or an expression. An optional integer after
// a comma sets the character limit, which defaults to 16; for example, (Owner, 8) gives 8. The
// filtered form then reads a filter operand.
Flow ProcessStatements::EditFilterInit(bool filtered) {
    ++m_p;
    if (!Expect(TT_LPAREN)) return Fail();
    std::string name;
    if (IsKeyword(Type(m_p), K::Caller)) {
        name = m_process.m_caller;
        ++m_p;
    } else if (IsKeyword(Type(m_p), K::Owner)) {
        name = m_process.m_position.owner->GetName();
        ++m_p;
    } else {
        if (m_process.m_scopes.empty()) {
            FrontEndDebugLog(m_process.Describe() + ": Habe kein Scope!\n");
            return Fail();
        }
        EvalExpr(&m_p, m_end);
        if (!PopValue(&name)) return Flow::Next;
    }
    int32_t limit = 16;
    if (Type(m_p) == TT_COMMA && Type(m_p + 1) == TT_INTEGER) {
        limit = static_cast<int32_t>(std::atol(Text(m_p + 1).c_str()));
        m_p += 2;
    }
    std::string filter;
    if (filtered) {
        if (m_p < m_end) ++m_p; // the "," before the filter
        filter = ReadTextOperand();
    }
    if (!ExpectClose() || m_p == m_end) return Fail();
    CF_NamedObject* object = m_processor.FindIndexed(name);
    if (!object) {
        FrontEndDebugLog("CF_Process::do_EditFilter_Init - Textelement-ID ist leer!\n");
        return Fail();
    }
    // Only CF_Text objects can be edited. Any other object that is found fails the statement.
    if (!dynamic_cast<CF_Text*>(object)) return Fail();
    m_processor.GetEditControl().Init(object, limit, filter);
    return Flow::Next;
}

Flow ProcessStatements::EditInsert() {
    ++m_p;
    if (!Expect(TT_LPAREN)) return Fail();
    m_processor.GetEditControl().InsertText(ReadTextOperand());
    return ExpectClose() ? Flow::Next : Fail();
}

// The keyword's own statement is skipped first. Then each keyword maps to its one edit-control
// action.
Flow ProcessStatements::EditCommand(uint16_t type) {
    SkipProperty();
    CEditControl& edit = m_processor.GetEditControl();
    if (IsKeyword(type, K::EditOkay)) edit.Okay();
    if (IsKeyword(type, K::EditCancel)) edit.Cancel();
    if (IsKeyword(type, K::CursorBackspace)) edit.Backspace();
    if (IsKeyword(type, K::CursorDelete)) edit.Delete();
    if (IsKeyword(type, K::CursorNext)) edit.Next();
    if (IsKeyword(type, K::CursorPrevious)) edit.Previous();
    if (IsKeyword(type, K::CursorPos1)) edit.Pos1();
    if (IsKeyword(type, K::CursorEnd)) edit.End();
    if (IsKeyword(type, K::EditClear)) edit.Clear();
    return Flow::Next;
}

// Converts seconds to milliseconds: an argument of 1.5 sets the timer to 1500, which Run counts
// down before the next Step. A non-number leaves the timer unchanged. A well-formed statement
// yields.
Flow ProcessStatements::Wait() {
    ++m_p;
    if (!Expect(TT_LPAREN)) return Fail();
    if (Type(m_p) == TT_INTEGER || Type(m_p) == TT_FLOAT)
        m_process.m_timer = static_cast<float>(std::atof(Text(m_p).c_str()) * 1000.0);
    if (m_p < m_end) ++m_p;
    if (!ExpectClose()) return Fail();
    return Flow::Yield;
}

// Sends the string plus a line break to the log window in style 1. A missing '(' or string makes
// it return false.
bool ProcessStatements::Log() {
    ++m_p;
    if (!Expect(TT_LPAREN) || Type(m_p) != TT_STRING) return false;
    SendToLogWindow(1, Text(m_p) + "\n", 0, "DebugHost", "#32770");
    ++m_p;
    return ExpectClose();
}

// Dumps the global variables first, then the top scope's locals, each as its properties followed
// by its class name.
bool ProcessStatements::DumpVars() {
    ++m_p;
    if (!Expect(TT_LPAREN)) return false;
    std::ostringstream os;
    auto dump = [&os](const CScope::VariableMap& map) {
        for (const auto& [name, object] : map)
            if (auto* property = dynamic_cast<CF_Property*>(object)) {
                property->WriteProperties(os, 0);
                os << " " << property->GetClassName() << "\n";
            }
    };
    dump(m_processor.GetScope().variables);
    if (!m_process.m_scopes.empty()) dump(Top().variables);
    FrontEndDebugLog(os.str());
    return ExpectClose();
}

// Both log lines frame the engine call, so a command that never returns leaves only the START
// line.
Flow ProcessStatements::ExecEngineStatement() {
    ++m_p;
    if (!Expect(TT_LPAREN) || Type(m_p) != TT_STRING) return Fail();
    const std::string command = Text(m_p++);
    FrontEndDebugLog("ExecEngine( \"" + command + "\" ); START...\n");
    ::ExecEngine(command.c_str());
    FrontEndDebugLog("ExecEngine( \"" + command + "\" ); FERTIG!\n");
    return ExpectClose() ? Flow::Next : Fail();
}

// Reads the dialog name and saves the position before running the dialog action that matches the
// keyword.
Flow ProcessStatements::DialogStatement(uint16_t type) {
    const std::string name = ReadIdentifier();
    Save();
    if (IsKeyword(type, K::ChangeDialog)) m_processor.ChangeDialog(name);
    if (IsKeyword(type, K::OpenDialog)) m_processor.RunObjectScript(name, false);
    if (IsKeyword(type, K::OpenModal)) m_processor.RunObjectScript(name, true);
    if (IsKeyword(type, K::CloseDialog)) m_processor.CloseDialog(name);
    return Flow::Next;
}

// The focus target is the token's text, or the caller or owner name for those keywords, then
// resolved. An optional comma and a possibly negative integer give the port; for example, ", -2"
// gives -2. The closing ';' is optional, and an unknown name ends the statement without a focus
// change.
Flow ProcessStatements::SetzeFokus() {
    ++m_p;
    if (!Expect(TT_LPAREN)) return Fail();
    std::string name = Text(m_p);
    if (m_p < m_end) ++m_p;
    if (IsKeyword(Type(m_p - 1), K::Caller)) name = m_process.m_caller;
    if (IsKeyword(Type(m_p - 1), K::Owner)) name = m_process.m_position.owner->GetName();
    name = Resolve(name);
    int32_t port = 0;
    if (Expect(TT_COMMA)) {
        const bool negative = Expect(TT_MINUS);
        if (Type(m_p) == TT_INTEGER) port = static_cast<int32_t>(std::atol(Text(m_p++).c_str()));
        if (negative) port = -port;
    }
    if (!Expect(TT_RPAREN)) return Fail();
    Expect(TT_SEMICOLON);
    Save();
    if (m_processor.FindIndexed(name)) m_processor.ChangeFocus(name, port);
    return Flow::Next;
}

Flow ProcessStatements::Switch(uint16_t type) {
    const bool value = ReadBool();
    const std::string text = value ? "1" : "0";
    // The input repeaters are cleared only when the filter setting actually changes.
    if (IsKeyword(type, K::FilterPorts)) {
        m_processor.portFilter = value;
        if (PadInput::g_PortsFiltered != static_cast<uint8_t>(value)) PadInput::g_ClearRepeaters = 1;
        PadInput::g_PortsFiltered = value;
        FrontEndDebugLog("FilterPorts ist jetzt '" + text + "', alle repeater l\xF6schen\n");
    } else if (IsKeyword(type, K::Trace)) {
        m_processor.trace = value;
        FrontEndDebugLog("Trace ist jetzt '" + text + "'\n");
    } else {
        // Any other switch keyword sets the global front-end input enable.
        g_FrontEndInputEnable = value;
        FrontEndDebugLog("bFrontEndInputEnable ist jetzt '" + text + "'\n");
    }
    return Flow::Next;
}

// SignalWait(key) stores the key, sets the wait flag and yields; Run then holds the process while
// the key stays in the processor's signal set. The other form takes a key and an on value, and
// adds or removes that key.
Flow ProcessStatements::Signal(uint16_t type) {
    ++m_p;
    if (!Expect(TT_LPAREN)) return Fail();
    int32_t key = 0;
    if (IsKeyword(type, K::SignalWait)) {
        if (Type(m_p) == TT_INTEGER) key = static_cast<int32_t>(std::atol(Text(m_p).c_str()));
        if (m_p < m_end) ++m_p;
        if (!ExpectClose()) return Fail();
        m_process.m_signalKey = key;
        m_process.m_flags.set(CF_Process::kSignalWait);
        return Flow::Yield;
    }
    if (Type(m_p) != TT_INTEGER) return Fail();
    key = static_cast<int32_t>(std::atol(Text(m_p++).c_str()));
    if (!Expect(TT_COMMA)) return Fail();
    bool on;
    // For example, (4, 0) removes key 4, while (4, 1) or (4, true) adds it.
    if (Text(m_p) == "true" || Text(m_p) == "false")
        on = Text(m_p) == "true";
    else if (Type(m_p) == TT_INTEGER)
        on = std::atol(Text(m_p).c_str()) != 0;
    else
        return Fail();
    ++m_p;
    if (!ExpectClose()) return Fail();
    if (on)
        m_processor.GetSignals().insert(key);
    else
        m_processor.GetSignals().erase(key);
    return Flow::Next;
}

// Reads the value to compare against: a string, a signed number, or a cell address. A sign before
// a non-number calls the owner's OnUnexpectedEnd. Any non-number or an empty cell (logged with
// what and the address) ends the process and returns false.
bool ProcessStatements::ReadComparison(CellValue* value, const char* what) {
    if (Type(m_p) == TT_STRING) {
        *value = CellValue(Text(m_p++).c_str());
        return true;
    }
    const TokenPtr start = m_p;
    int sign = 1;
    if (Type(m_p) == TT_PLUS || Type(m_p) == TT_MINUS) {
        if (Type(m_p) == TT_MINUS) sign = -1;
        ++m_p;
    }
    const uint16_t type = Type(m_p);
    if (type != TT_INTEGER && type != TT_FLOAT) {
        if (start != m_p) {
            TokenPtr end = m_end;
            m_process.m_position.owner->OnUnexpectedEnd(&end);
        }
        m_process.End(true);
        return false;
    }
    // An integer followed by ':' begins a cell address, so the position goes back to start and the
    // data set parses the address.
    if (type == TT_INTEGER && Type(m_p + 1) == TT_COLON) {
        m_p = start;
        CellAddress address;
        m_project.GetDataSet().ExtractCellAddress(address, &m_p, m_end);
        const CellValue& cell = m_project.GetDataSet().GetCell(address);
        if (cell.IsEmptyValue()) {
            FrontEndDebugLog(m_process.Describe() + what + AddressText(address));
            m_process.End(true);
            return false;
        }
        *value = cell;
        return true;
    }
    // For example, "-3" gives the long value -3, and "-2.5" gives the float -2.5.
    if (type == TT_INTEGER)
        value->SetLong(static_cast<int32_t>(std::atol(Text(m_p).c_str()) * sign));
    else
        value->SetFloat(static_cast<float>(std::atof(Text(m_p).c_str()) * sign));
    ++m_p;
    return true;
}

// Handles the statement (name, cell, value). A jump needs a known label; a call needs a resolvable
// object. The tested cell is compared with the value by the keyword's relation, and any keyword
// not matched earlier tests greater-than. When the relation holds, a jump goes to the label, and a
// call enters the object only if it is a script whose parent owns scripts.
Flow ProcessStatements::Compare(uint16_t type, TokenPtr start, bool call) {
    ++m_p;
    if (!Expect(TT_LPAREN)) return Fail();
    const std::string name = Text(m_p);
    CF_NamedObject* target = nullptr;
    if (call) {
        target = m_processor.FindIndexed(Resolve(name));
        if (!target) return SyntaxError("Bekanntes Objekt", kUnknownObject);
    } else if (m_process.m_position.script->FindLabel(name) < 0) {
        m_process.ReportError("Unbekanntes Label \"" + name + "\"");
        return Fail();
    }
    if (m_p < m_end) ++m_p;
    if (!Expect(TT_COMMA)) return Fail();
    CellAddress address;
    m_project.GetDataSet().ExtractCellAddress(address, &m_p, m_end);
    const CellValue& cell = m_project.GetDataSet().GetCell(address);
    const char* tag = call ? ": tk_scriptwenn...: " : ": tk_springe_wenn...: ";
    if (cell.IsEmptyValue()) {
        FrontEndDebugLog(m_process.Describe() + tag +
                         "Zu testende Zelle not found uid=" + AddressText(address));
        return Fail();
    }
    const CellValue tested = cell;
    if (!Expect(TT_COMMA)) return Fail();
    CellValue value;
    const std::string what = std::string(tag) + (call ? "Vergleichswert-Zelle not found uid="
                                                      : "Vergleichswert/Zelle not found uid=");
    if (!ReadComparison(&value, what.c_str())) return Flow::Next;
    if (!ExpectClose()) return Fail();
    bool holds;
    if (IsKeyword(type, K::SpringeWennGleich) || IsKeyword(type, K::ScriptWennGleich))
        holds = tested == value;
    else if (IsKeyword(type, K::SpringeWennUngleich) || IsKeyword(type, K::ScriptWennUngleich))
        holds = tested != value;
    else if (IsKeyword(type, K::SpringeWennKleiner) || IsKeyword(type, K::ScriptWennKleiner))
        holds = tested < value;
    else
        holds = tested > value;
    if (!holds) return Flow::Next;
    if (!call) return Jump(name, start);
    auto* script = dynamic_cast<CF_Script*>(target);
    if (!script || !dynamic_cast<CF_ScriptOwner*>(script->GetParent())) return Flow::Next;
    return Call(*script);
}

// Jumps to the label when the expression before ';' evaluates to an empty string, or to a
// non-empty one for SpringeWennUngleichNull. Tokens between the label and ',' are passed over.
Flow ProcessStatements::JumpIfEmpty(uint16_t type, TokenPtr start) {
    ++m_p;
    if (!Expect(TT_LPAREN)) return Fail();
    const std::string label = Text(m_p);
    if (m_process.m_position.script->FindLabel(label) < 0) {
        m_process.ReportError("Unbekanntes Label \"" + label + "\"");
        return Fail();
    }
    while (m_p < m_end && Type(m_p) != TT_COMMA && Type(m_p) != TT_SEMICOLON)
        ++m_p;
    if (!Expect(TT_COMMA)) return Fail();
    TokenPtr semicolon = m_p;
    while (semicolon < m_end && Type(semicolon) != TT_SEMICOLON)
        ++semicolon;
    EvalExpr(&m_p, semicolon);
    std::string value;
    if (!PopValue(&value)) return Flow::Next;
    // A missing ';' fails only after the value is popped, so the stack gets no leftover entry.
    if (semicolon == m_end) return Fail();
    m_p = semicolon + 1;
    const bool jump = IsKeyword(type, K::SpringeWennUngleichNull) ? !value.empty() : value.empty();
    return jump ? Jump(label, start) : Flow::Next;
}

// Interprets a statement that begins with an identifier, Caller or any other token, which is taken
// as the owner. "label:" is passed over, and "var = expr;" assigns. Otherwise the name (or a
// variable's value in its place) is looked up, and the statement becomes a script call, a call of
// one of an owner's scripts, an application to a list's entries, or a hand-over to the object.
Flow ProcessStatements::ObjectStatement(uint16_t type) {
    if (type == TT_IDENTIFIER && Type(m_p + 1) == TT_COLON) {
        m_p += 2;
        return Flow::Next;
    }
    std::string name;
    if (type == TT_IDENTIFIER) {
        name = Text(m_p);
        if (CF_Identifier* variable = FindVariable(name)) {
            if (Type(m_p + 1) == TT_EQUALS) {
                m_p += 2;
                TokenPtr semicolon = m_p;
                while (semicolon < m_end && Type(semicolon) != TT_SEMICOLON)
                    ++semicolon;
                EvalExpr(&m_p, semicolon);
                std::string value;
                if (!PopValue(&value)) return Flow::Next;
                variable = FindVariable(name); // still the same scope; looked up again after the evaluation
                if (variable) variable->value = value;
                // Without a ';', the rest of the range is consumed.
                m_p = semicolon < m_end ? semicolon + 1 : m_end;
                return Flow::Next;
            }
            name = variable->value;
        }
    } else if (IsKeyword(type, K::Caller)) {
        name = m_process.m_caller;
    } else {
        name = m_process.m_position.owner->GetName();
    }
    CF_NamedObject* object = m_processor.FindIndexed(name);
    if (!object) return SyntaxError("Bekanntes Objekt", kUnknownObject);
    ++m_p;
    if (auto* script = dynamic_cast<CF_Script*>(object);
        script && dynamic_cast<CF_ScriptOwner*>(script->GetParent())) {
        // A direct script call skips the rest of the statement before entering the script.
        m_p = StatementEnd(m_p);
        return Call(*script);
    }
    if (!Expect(TT_DOT)) return SyntaxError(".", kUnknownObject);
    if (auto* owner = dynamic_cast<CF_ScriptOwner*>(object); owner && Type(m_p) == TT_IDENTIFIER) {
        auto it = owner->GetScripts().find(Text(m_p));
        if (it != owner->GetScripts().end()) {
            m_p = StatementEnd(m_p);
            return Call(it->second);
        }
    }
    if (auto* list = dynamic_cast<CF_List*>(object)) {
        TokenPtr pos = m_p, end = StatementEnd(m_p);
        list->ApplyToEntries(*m_tokens, &pos, &end, m_processor.GetIndex(), &m_context);
        m_p = end;
        return Flow::Next;
    }
    // Any other object receives the statement through HandTo.
    return HandTo(*object);
}

} // namespace NVQ
