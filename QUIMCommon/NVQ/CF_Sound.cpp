/*
 * Drives the front end's global sound system through the id this resource holds, where 0 means
 * nothing is loaded. Play loads on demand, and Unload and Stop do nothing without an id.
 */
#include "QUIMCommon/NVQ/CF_Sound.h"

#include "player/QUIMPlayer.h"

namespace NVQ {

uint16_t CF_Sound::s_classToken = 0;

void CF_Sound::RegisterKeywords() {
    if (s_classToken == 0) s_classToken = GetClassToken();
}

CF_NamedObject& CF_Sound::AssignFrom(const CF_NamedObject& other) {
    auto* resource = dynamic_cast<const CF_Ressource*>(&other);
    // Releases the old id before the base copies a different path; with the same path the loaded
    // sound stays.
    if (resource && resource != this && resource->GetPfad() != GetPfad()) Unload();
    CF_Playable::AssignFrom(other);
    return *this;
}

bool CF_Sound::Load() {
    // An existing id is reused, so repeated Load or Play calls load the file only once.
    if (m_soundId != 0) return true;
    m_soundId = g_SoundSystem.LoadSound(ResolvePath().c_str());
    return m_soundId != 0;
}

bool CF_Sound::Unload() {
    if (m_soundId == 0) return true;
    g_SoundSystem.UnloadSound(m_soundId);
    m_soundId = 0;
    return true;
}

bool CF_Sound::Play() {
    if (!Load()) return false;
    // A nonzero result from the sound system counts as success.
    return g_SoundSystem.PlaySound(m_soundId) != 0;
}

bool CF_Sound::Stop() {
    if (m_soundId == 0) return true;
    return g_SoundSystem.StopSound(m_soundId) != 0;
}

} // namespace NVQ
