#include "QUIMCommon/NVQ/CF_Video.h"

namespace NVQ {

uint16_t CF_Video::s_classToken = 0;

void CF_Video::RegisterKeywords() {
    if (s_classToken == 0) s_classToken = GetClassToken();
}

} // namespace NVQ
