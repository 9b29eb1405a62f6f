#pragma once
// The keywords of the script language, registered by the script process class (in red, after its class
// token) in this order. The interpreter recognises a statement by comparing the type of its first token with
// these words; script write-back needs two of them: a blank is written after "goto" and "global".
#include <cstdint>

namespace NVQ {

// True when the keyword word id is registered (not 0) and equals the token type.
inline bool IsKeyword(uint16_t type, uint16_t id) {
    return id != 0 && type == id;
}

struct ScriptKeywords {
    static uint16_t OpenDialog;              // "OpenDialog"
    static uint16_t OpenModal;               // "OpenModal"
    static uint16_t CloseDialog;             // "CloseDialog"
    static uint16_t ChangeDialog;            // "ChangeDialog"
    static uint16_t Exit;                    // "Exit"
    static uint16_t Wait;                    // "Wait"
    static uint16_t EndProcess;              // "EndProcess"
    static uint16_t CreateProcess;           // "CreateProcess"
    static uint16_t Return;                  // "return"
    static uint16_t Goto;                    // "goto"
    static uint16_t Owner;                   // "owner"
    static uint16_t Caller;                  // "caller"
    static uint16_t Break;                   // "break"
    static uint16_t Log;                     // "Log"
    static uint16_t ScreenShot;              // "ScreenShot"
    static uint16_t SpringeWennGleich;       // "SpringeWennGleich"
    static uint16_t SpringeWennUngleich;     // "SpringeWennUngleich"
    static uint16_t SpringeWennKleiner;      // "SpringeWennKleiner"
    static uint16_t SpringeWennGroesser;     // "SpringeWennGroesser"
    static uint16_t SpringeWennGleichNull;   // "SpringeWennGleichNull"
    static uint16_t SpringeWennUngleichNull; // "SpringeWennUngleichNull"
    static uint16_t SetzeFokus;              // "SetzeFokus"
    static uint16_t StoreBackup;             // "Store_Backup"
    static uint16_t RecallBackup;            // "Recall_Backup"
    static uint16_t ReleaseBackup;           // "Release_Backup"
    static uint16_t GetNextSibling;          // "GetNextSibling"
    static uint16_t GetFirstChild;           // "GetFirstChild"
    static uint16_t GetParent;               // "GetParent"
    static uint16_t GetAnyNext;              // "GetAnyNext"
    static uint16_t ExecEngine;              // "ExecEngine"
    static uint16_t SetCaller;               // "SetCaller"
    static uint16_t UnloadRessources;        // "UnloadRessources"
    static uint16_t FilterPorts;             // "FilterPorts"
    static uint16_t SignalSet;               // "SignalSet"
    static uint16_t SignalWait;              // "SignalWait"
    static uint16_t ScriptWennGleich;        // "ScriptWennGleich"
    static uint16_t ScriptWennGroesser;      // "ScriptWennGroesser"
    static uint16_t ScriptWennKleiner;       // "ScriptWennKleiner"
    static uint16_t ScriptWennUngleich;      // "ScriptWennUngleich"
    static uint16_t Global;                  // "global"
    static uint16_t DumpVars;                // "DumpVars"
    static uint16_t ControllerInputEnable;   // "ControllerInputEnable"
    static uint16_t Trace;                   // "Trace"
    static uint16_t EditInit;                // "Edit_Init"
    static uint16_t EditFilterInit;          // "EditFilter_Init"
    static uint16_t EditInsert;              // "Edit_Insert"
    static uint16_t EditOkay;                // "Edit_Okay"
    static uint16_t EditCancel;              // "Edit_Cancel"
    static uint16_t CursorBackspace;         // "Cursor_Backspace"
    static uint16_t CursorDelete;            // "Cursor_Delete"
    static uint16_t CursorNext;              // "Cursor_Next"
    static uint16_t CursorPrevious;          // "Cursor_Previous"
    static uint16_t CursorPos1;              // "Cursor_Pos1"
    static uint16_t CursorEnd;               // "Cursor_End"
    static uint16_t EditClear;               // "Edit_Clear"
    static uint16_t Ahne;                    // "Ahne"

    // Registers the 56 keywords once (a zero word means not yet registered).
    static void Register();
};

} // namespace NVQ
