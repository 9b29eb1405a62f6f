#pragma once
// The focus of one controller port (five in the scheduler, ports 0 to 4; port 0 also serves the mouse).
#include "QUIMCommon/NVQ/tCTriple.h"

#include <string>

namespace NVQ {

class CF_Element;

struct PortFocus {
    std::string focus;         // the focused element's name, "" for none
    std::string previousFocus; // the focus name at the start of the current message pass
    tCTriple<float> focusPoint;
    CF_Element* focusElement = nullptr; // resolved each frame; null when none
    std::string text;                   // the name of the focused element's dialog
};

} // namespace NVQ
