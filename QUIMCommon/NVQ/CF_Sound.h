#pragma once
// A sound resource: a sound file in the front end's sound table, known by its id there (0: not loaded). A
// reset keeps the id.
#include "QUIMCommon/NVQ/CF_Playable.h"

namespace NVQ {

class CF_Sound : public CF_Playable {
    NVQ_OBJECT_CLASS(CF_Sound)

public:
    CF_Sound() = default;
    // The resource's copy; no sound id.
    CF_Sound(const CF_Sound& other) : CF_Playable(other) {}

    // The class token only.
    void RegisterKeywords() override;
    // The resource's assignment; when the path changed, this sound's own id is unloaded first.
    CF_NamedObject& AssignFrom(const CF_NamedObject& other) override;

    // An id held: true. Otherwise the sound table loads the resolved path; true when that gave an id. No
    // sound table is bound to the front end's objects here, so the id stays 0.
    bool Load() override;
    // Releases the id (when there is one); true.
    bool Unload() override;
    // Load, then play the id; false when either fails.
    bool Play() override;
    // No id: true. Otherwise whether the sound table stopped it.
    bool Stop() override;

    uint32_t GetSoundId() const { return m_soundId; }
    void SetSoundId(uint32_t id) { m_soundId = id; }

    static uint16_t ClassToken() { return s_classToken; }

private:
    uint32_t m_soundId = 0;

    static uint16_t s_classToken;
};

} // namespace NVQ
