#pragma once
// The keyword types of CF_Element (0 until CF_Element::RegisterKeywords has run), shared by the files that
// implement the element.
#include "QUIMCommon/NVQ/ScriptKeywords.h"

#include <cstdint>

namespace NVQ {

struct ElementKeywords {
    uint16_t position, positionX, positionY, moveDeltaX, moveDeltaY, farbe, alpha, sichtbar, verlauf,
        verlaufsRichtung, zweiteFarbe, schatten, schattenOffset, schattenAlpha, schattenFarbe, tabstop,
        moveDelta, animiere, animiereDelta;
};

extern ElementKeywords g_elementKeywords;

} // namespace NVQ
