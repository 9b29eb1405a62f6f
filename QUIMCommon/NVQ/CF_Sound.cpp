#include "QUIMCommon/NVQ/CF_Sound.h"

namespace NVQ {

uint16_t CF_Sound::s_classToken = 0;

void CF_Sound::RegisterKeywords() {
    if (s_classToken == 0) s_classToken = GetClassToken();
}

CF_NamedObject& CF_Sound::AssignFrom(const CF_NamedObject& other) {
    auto* resource = dynamic_cast<const CF_Ressource*>(&other);
    if (resource && resource != this && resource->GetPfad() != GetPfad()) Unload();
    CF_Playable::AssignFrom(other);
    return *this;
}

bool CF_Sound::Load() {
    if (m_soundId != 0) return true;
    return false;
}

bool CF_Sound::Unload() {
    m_soundId = 0;
    return true;
}

bool CF_Sound::Play() {
    if (!Load()) return false;
    return false;
}

bool CF_Sound::Stop() {
    if (m_soundId == 0) return true;
    return false;
}

} // namespace NVQ
