#pragma once
// The keyword types of CF_Element (0 until CF_Element::RegisterKeywords has run), shared by the files that
// implement the element.
#include <cstdint>

namespace NVQ {

struct ElementKeywords {
    uint16_t position, positionX, positionY, moveDeltaX, moveDeltaY, farbe, alpha, sichtbar, verlauf,
        verlaufsRichtung, zweiteFarbe, schatten, schattenOffset, schattenAlpha, schattenFarbe, tabstop,
        moveDelta, animiere, animiereDelta;
};

extern ElementKeywords g_elementKeywords;

// True when id is registered and equals type.
inline bool IsKeyword(uint16_t type, uint16_t id) {
    return id != 0 && type == id;
}

} // namespace NVQ
