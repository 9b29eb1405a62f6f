#include "QUIMCommon/NVQ/CF_Dialog.h"

namespace NVQ {

uint16_t CF_Dialog::s_classToken = 0;

void CF_Dialog::Reset() {
    m_modal = 0;
    CF_ScriptOwner::Reset();
}

void CF_Dialog::RegisterKeywords() {
    if (s_classToken == 0) s_classToken = GetClassToken();
}

CF_NamedObject& CF_Dialog::AssignFrom(const CF_NamedObject& other) {
    CF_ScriptOwner::AssignFrom(other);
    if (auto* same = dynamic_cast<const CF_Dialog*>(&other); same && same != this) m_modal = same->m_modal;
    return *this;
}

} // namespace NVQ
