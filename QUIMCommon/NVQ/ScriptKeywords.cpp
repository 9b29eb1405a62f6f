/*
 * Defines the storage for every keyword id of the script language and fills the ids in through
 * Register. Each id starts at 0, and IsKeyword rejects a 0 id, so no token matches a keyword until
 * Register has run. Register walks one fixed table that pairs the address of each id with its
 * spelling in script text. Only ids that are still 0 go to CF_ParsableObject::RegisterKeyword, so
 * a word with a non-zero id is not registered again. The table order is the order in which the
 * words are registered.
 */
#include "QUIMCommon/NVQ/ScriptKeywords.h"

#include "QUIMCommon/NVQ/CF_ParsableObject.h"

namespace NVQ {

// Every id starts at 0, the value IsKeyword treats as not registered, so no comparison against
// these words can succeed before Register.
uint16_t ScriptKeywords::OpenDialog = 0;
uint16_t ScriptKeywords::OpenModal = 0;
uint16_t ScriptKeywords::CloseDialog = 0;
uint16_t ScriptKeywords::ChangeDialog = 0;
uint16_t ScriptKeywords::Exit = 0;
uint16_t ScriptKeywords::Wait = 0;
uint16_t ScriptKeywords::EndProcess = 0;
uint16_t ScriptKeywords::CreateProcess = 0;
uint16_t ScriptKeywords::Return = 0;
uint16_t ScriptKeywords::Goto = 0;
uint16_t ScriptKeywords::Owner = 0;
uint16_t ScriptKeywords::Caller = 0;
uint16_t ScriptKeywords::Break = 0;
uint16_t ScriptKeywords::Log = 0;
uint16_t ScriptKeywords::ScreenShot = 0;
uint16_t ScriptKeywords::SpringeWennGleich = 0;
uint16_t ScriptKeywords::SpringeWennUngleich = 0;
uint16_t ScriptKeywords::SpringeWennKleiner = 0;
uint16_t ScriptKeywords::SpringeWennGroesser = 0;
uint16_t ScriptKeywords::SpringeWennGleichNull = 0;
uint16_t ScriptKeywords::SpringeWennUngleichNull = 0;
uint16_t ScriptKeywords::SetzeFokus = 0;
uint16_t ScriptKeywords::StoreBackup = 0;
uint16_t ScriptKeywords::RecallBackup = 0;
uint16_t ScriptKeywords::ReleaseBackup = 0;
uint16_t ScriptKeywords::GetNextSibling = 0;
uint16_t ScriptKeywords::GetFirstChild = 0;
uint16_t ScriptKeywords::GetParent = 0;
uint16_t ScriptKeywords::GetAnyNext = 0;
uint16_t ScriptKeywords::ExecEngine = 0;
uint16_t ScriptKeywords::SetCaller = 0;
uint16_t ScriptKeywords::UnloadRessources = 0;
uint16_t ScriptKeywords::FilterPorts = 0;
uint16_t ScriptKeywords::SignalSet = 0;
uint16_t ScriptKeywords::SignalWait = 0;
uint16_t ScriptKeywords::ScriptWennGleich = 0;
uint16_t ScriptKeywords::ScriptWennGroesser = 0;
uint16_t ScriptKeywords::ScriptWennKleiner = 0;
uint16_t ScriptKeywords::ScriptWennUngleich = 0;
uint16_t ScriptKeywords::Global = 0;
uint16_t ScriptKeywords::DumpVars = 0;
uint16_t ScriptKeywords::ControllerInputEnable = 0;
uint16_t ScriptKeywords::Trace = 0;
uint16_t ScriptKeywords::EditInit = 0;
uint16_t ScriptKeywords::EditFilterInit = 0;
uint16_t ScriptKeywords::EditInsert = 0;
uint16_t ScriptKeywords::EditOkay = 0;
uint16_t ScriptKeywords::EditCancel = 0;
uint16_t ScriptKeywords::CursorBackspace = 0;
uint16_t ScriptKeywords::CursorDelete = 0;
uint16_t ScriptKeywords::CursorNext = 0;
uint16_t ScriptKeywords::CursorPrevious = 0;
uint16_t ScriptKeywords::CursorPos1 = 0;
uint16_t ScriptKeywords::CursorEnd = 0;
uint16_t ScriptKeywords::EditClear = 0;
uint16_t ScriptKeywords::Ahne = 0;

namespace {
// One row of the registration table: the address of a keyword id, through which the loop reads the
// id, and the spelling the script uses.
struct Entry {
    uint16_t* word;
    const char* text;
};
} // namespace

void ScriptKeywords::Register() {
    // The table is static and built once. The spelling can differ from the member name in case or
    // underscores: Return is written "return", Global is "global" and StoreBackup is
    // "Store_Backup".
    static const Entry kEntries[] = {
        {&OpenDialog, "OpenDialog"},
        {&OpenModal, "OpenModal"},
        {&CloseDialog, "CloseDialog"},
        {&ChangeDialog, "ChangeDialog"},
        {&Exit, "Exit"},
        {&Wait, "Wait"},
        {&EndProcess, "EndProcess"},
        {&CreateProcess, "CreateProcess"},
        {&Return, "return"},
        {&Goto, "goto"},
        {&Owner, "owner"},
        {&Caller, "caller"},
        {&Break, "break"},
        {&Log, "Log"},
        {&ScreenShot, "ScreenShot"},
        {&SpringeWennGleich, "SpringeWennGleich"},
        {&SpringeWennUngleich, "SpringeWennUngleich"},
        {&SpringeWennKleiner, "SpringeWennKleiner"},
        {&SpringeWennGroesser, "SpringeWennGroesser"},
        {&SpringeWennGleichNull, "SpringeWennGleichNull"},
        {&SpringeWennUngleichNull, "SpringeWennUngleichNull"},
        {&SetzeFokus, "SetzeFokus"},
        {&StoreBackup, "Store_Backup"},
        {&RecallBackup, "Recall_Backup"},
        {&ReleaseBackup, "Release_Backup"},
        {&GetNextSibling, "GetNextSibling"},
        {&GetFirstChild, "GetFirstChild"},
        {&GetParent, "GetParent"},
        {&GetAnyNext, "GetAnyNext"},
        {&ExecEngine, "ExecEngine"},
        {&SetCaller, "SetCaller"},
        {&UnloadRessources, "UnloadRessources"},
        {&FilterPorts, "FilterPorts"},
        {&SignalSet, "SignalSet"},
        {&SignalWait, "SignalWait"},
        {&ScriptWennGleich, "ScriptWennGleich"},
        {&ScriptWennGroesser, "ScriptWennGroesser"},
        {&ScriptWennKleiner, "ScriptWennKleiner"},
        {&ScriptWennUngleich, "ScriptWennUngleich"},
        {&Global, "global"},
        {&DumpVars, "DumpVars"},
        {&ControllerInputEnable, "ControllerInputEnable"},
        {&Trace, "Trace"},
        {&EditInit, "Edit_Init"},
        {&EditFilterInit, "EditFilter_Init"},
        {&EditInsert, "Edit_Insert"},
        {&EditOkay, "Edit_Okay"},
        {&EditCancel, "Edit_Cancel"},
        {&CursorBackspace, "Cursor_Backspace"},
        {&CursorDelete, "Cursor_Delete"},
        {&CursorNext, "Cursor_Next"},
        {&CursorPrevious, "Cursor_Previous"},
        {&CursorPos1, "Cursor_Pos1"},
        {&CursorEnd, "Cursor_End"},
        {&EditClear, "Edit_Clear"},
        {&Ahne, "Ahne"},
    };
    // An id that is already non-zero is skipped, so calling Register again leaves the words that
    // were registered earlier untouched.
    for (const Entry& e : kEntries)
        if (*e.word == 0) CF_ParsableObject::RegisterKeyword(*e.word, e.text, 255, 0, 0);
}

} // namespace NVQ
