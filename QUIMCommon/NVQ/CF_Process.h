#pragma once
// One running script: the position in a script's tokens, the scopes and saved positions of called scripts,
// a wait timer and the edit-wait, ended and signal-wait flags. The scheduler owns every process, runs it
// once a frame and deletes it after the frame in which it ended.
#include "QUIMCommon/NVQ/CF_NamedObject.h"
#include "QUIMCommon/NVQ/CScope.h"
#include "QUIMCommon/NVQ/ObjectLog.h"

#include <bitset>
#include <cstdint>
#include <list>
#include <string>

namespace NVQ {

class CF_Processor;
class CF_Project;
class CF_Script;
class CF_ScriptOwner;
class CScriptContext;

// Sends "--luadh:log_style(<style>,[[<text>]])" to the log window of that title and class; never blocks.
// False when title or class is missing or no such window exists.
bool SendToLogWindow(int32_t style, const std::string& text, uint32_t wParam, const char* title,
                     const char* windowClass);

class CF_Process : public CF_NamedObject {
    NVQ_OBJECT_CLASS(CF_Process)

public:
    static constexpr size_t kEditWait = 0, kEnded = 1, kSignalWait = 2;
    // Deepest nesting of script calls; a call beyond it ends the process.
    static constexpr size_t kMaxReturnEntries = 50;

    // The script being run, its owner and the index of the next token; mark is -1 whenever it is set.
    struct Position {
        CF_Script* script = nullptr;
        CF_ScriptOwner* owner = nullptr;
        size_t index = 0;
        int32_t mark = -1;
    };

    // Named "P" + own address in hex + "T" + tick count in hex.
    CF_Process();
    CF_Process(const CF_Process&) = default;
    CF_Process& operator=(const CF_Process&) = default;

    // Empties both stacks, clears position, caller, timer, flags and signal key, then the name part.
    void Reset() override;
    // An empty range returns its begin; anything else as the name part parses it.
    TokenPtr Extract(const TokenSequence& tokens, TokenPtr* pos, TokenPtr* end, IContext* context) override;
    // The class token "Process" and the script keywords, once.
    void RegisterKeywords() override;
    CF_NamedObject& AssignFrom(const CF_NamedObject& other) override;

    // One frame: timer, signal and edit waits, then Step. False when the script stopped the front end.
    virtual bool Run(CF_Project* project, uint32_t elapsed);
    // Interprets statements until the process yields, waits or ends.
    virtual bool Step(CF_Project* project);
    // Sets the ended flag and returns result.
    virtual bool End(bool result);

    bool IsEnded() const { return m_flags.test(kEnded); }
    CF_Processor* GetProcessor() const;
    // Enters the script of that name in the scheduler's index; otherwise reports and ends (returning true).
    bool FindScript(const std::string& name);
    // The script error report of the process, to the front-end debug log.
    void ReportError(const std::string& text);

    void SetCaller(const std::string& name) { m_caller = name; }
    const std::string& GetCaller() const { return m_caller; }
    const Position& GetPosition() const { return m_position; }
    const std::list<CScope>& GetScopes() const { return m_scopes; }
    std::list<CScope>& GetScopes() { return m_scopes; }
    const std::list<Position>& GetReturnStack() const { return m_returns; }
    void ClearReturnStack() { m_returns.clear(); }
    // Moves the position to a token index of the current script (table commands skip a failed statement).
    void SetTokenIndex(size_t index) { m_position.index = index; }
    float GetTimer() const { return m_timer; }
    void SetTimer(float ms) { m_timer = ms; }
    bool GetFlag(size_t bit) const { return bit < 3 && m_flags.test(bit); }
    void SetFlag(size_t bit, bool on) {
        if (bit < 3) m_flags.set(bit, on);
    }
    int32_t GetSignalKey() const { return m_signalKey; }

    static uint16_t ClassToken() { return s_classToken; }

private:
    friend class ProcessStatements;

    std::string m_caller;
    std::list<CScope> m_scopes; // the top at the front
    Position m_position;
    std::list<Position> m_returns;
    float m_timer = 0;
    std::bitset<3> m_flags;
    int32_t m_signalKey = 0;

    static uint16_t s_classToken;
};

} // namespace NVQ
