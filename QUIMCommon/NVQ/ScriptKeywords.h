#pragma once
// The keywords of the script language that the script process class registers (in red, after its class
// token). Script write-back needs two of them already: a blank is written after "goto" and "global".
#include <cstdint>

namespace NVQ {

struct ScriptKeywords {
    static uint16_t Goto;   // "goto": jump to a label
    static uint16_t Global; // "global": declare a global variable

    // Registers the keywords once (a zero word means not yet registered).
    static void Register();
};

} // namespace NVQ
