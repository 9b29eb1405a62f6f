#include "QUIMCommon/NVQ/ScriptKeywords.h"

#include "QUIMCommon/NVQ/CF_ParsableObject.h"

namespace NVQ {

uint16_t ScriptKeywords::Goto = 0;
uint16_t ScriptKeywords::Global = 0;

void ScriptKeywords::Register() {
    if (Goto == 0) CF_ParsableObject::RegisterKeyword(Goto, "goto", 255, 0, 0);
    if (Global == 0) CF_ParsableObject::RegisterKeyword(Global, "global", 255, 0, 0);
}

} // namespace NVQ
