#pragma once
// The statements of one Step call of a process: the walk over the current script's tokens and one
// operation per statement. Lives for one Step call; holds the script context of that call.
#include "QUIMCommon/NVQ/CF_Process.h"
#include "QUIMCommon/NVQ/CScriptContext.h"
#include "QUIMCommon/NVQ/TokenTypes.h"

#include <string>

class CellValue;

namespace NVQ {

class CF_Identifier;
class CF_ParsableObject;
class CF_Project;

// What a statement leaves the loop to do: go on, yield for this frame, stop the front end, or go on in a
// script just entered.
enum class Flow { Next, Yield, Exit, Called };

class ProcessStatements {
public:
    ProcessStatements(CF_Process& process, CF_Project& project, CF_Processor& processor);

    bool Step();
    // Pops the top scope and returns to the saved position: false when none is left (the process ends) or
    // the process has ended.
    bool LeaveScript();
    // Evaluates one expression from *p and pushes its value on the auto stack of the top scope.
    void EvalExpr(TokenPtr* p, TokenPtr end);

private:
    void Load();
    void Save();
    uint16_t Type(TokenPtr p) const;
    std::string Text(TokenPtr p) const;
    bool Expect(uint16_t type);
    bool ExpectClose();
    TokenPtr StatementEnd(TokenPtr from) const;
    Flow Fail();
    Flow SyntaxError(const std::string& expected, const std::string& context);
    CScope& Top();
    CF_Identifier* FindVariable(const std::string& name);
    std::string Resolve(const std::string& name);
    // Pops the auto stack's value into *value; false (after the error text, process ended) when it holds
    // none. prefix goes before the error texts.
    bool PopValue(std::string* value, const char* prefix = "");

    Flow Statement(uint16_t type, TokenPtr start);
    Flow Call(CF_Script& script);
    Flow Jump(const std::string& label, TokenPtr start);
    Flow HandTo(CF_ParsableObject& object);

    // Operands read with the property parsers, from the keyword at m_p.
    template <class P> P ReadProperty();
    std::string ReadIdentifier();
    std::string ReadString();
    bool ReadBool();
    void SkipProperty();
    // A string constant's text, or else the text of the cell whose address follows.
    std::string ReadTextOperand();

    Flow Declare(bool global);
    Flow TableCommand();
    Flow Backup(uint16_t type);
    Flow CreateProcess();
    Flow EditFilterInit(bool filter);
    Flow EditInsert();
    Flow EditCommand(uint16_t type);
    Flow Wait();
    bool Log();
    bool DumpVars();
    Flow ExecEngineStatement();
    Flow DialogStatement(uint16_t type);
    Flow SetzeFokus();
    Flow Switch(uint16_t type);
    Flow Signal(uint16_t type);
    Flow Compare(uint16_t type, TokenPtr start, bool call);
    Flow JumpIfEmpty(uint16_t type, TokenPtr start);
    Flow ObjectStatement(uint16_t type);
    // The comparison value of the conditional statements; false (process ended) on failure.
    bool ReadComparison(CellValue* value, const char* what);

    CF_Process& m_process;
    CF_Project& m_project;
    CF_Processor& m_processor;
    CScriptContext m_context;
    const TokenSequence* m_tokens = nullptr;
    TokenPtr m_base = nullptr;
    TokenPtr m_p = nullptr;
    TokenPtr m_end = nullptr;
};

} // namespace NVQ
