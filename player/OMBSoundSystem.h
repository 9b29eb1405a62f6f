#pragma once
// COMBSoundSystem: the front end's table of short sounds (menu clicks, confirmations). Each loaded WAV file
// gets one secondary buffer on the engine's DirectSound object and a numeric id; sounds play at the volume
// step kept in data-set cell (64, 1, 13). Main thread only.
#include "platform/WinUser.h"
#include "platform/dsound/DSound.h"

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <string>

struct SoundRecord {
    std::string path; // exactly as LoadSound received it
    IDirectSoundBuffer* buffer = nullptr;
    uint32_t flags = 0; // bit 0 is cleared by StopSound
};

class COMBSoundSystem {
public:
    COMBSoundSystem() = default;
    virtual ~COMBSoundSystem();
    COMBSoundSystem(const COMBSoundSystem&) = delete;
    COMBSoundSystem& operator=(const COMBSoundSystem&) = delete;

    // Takes the engine's DirectSound object with one added reference; 0 (not ready) without one.
    uint32_t Init(HWND window);
    // Loads a PCM WAV file (plain 44-byte header: "fmt " of 16 bytes directly followed by "data") into a
    // new buffer; its id, or 0 on failure.
    uint32_t LoadSound(const char* path);
    // Plays the sound once from its start at the data set's volume step.
    uint32_t PlaySound(uint32_t id);
    uint32_t StopSound(uint32_t id);
    // Stops, releases and forgets the sound; 1 always.
    uint32_t UnloadSound(uint32_t id);
    // Unloads every sound and lets the DirectSound object go; 1.
    uint32_t ReleaseAll();
    // The smallest id from 1 up that no loaded sound holds.
    uint32_t NextFreeId() const;

    // The sound's buffer (null for an unknown id), the step of the last PlaySound and readiness.
    IDirectSoundBuffer* GetBuffer(uint32_t id) const;
    uint8_t GetVolumeStep() const { return m_VolumeStep; }
    bool IsReady() const { return m_Ready != 0; }

    // Called after every PlaySound that played its buffer, with the path as loaded and the volume set.
    using PlayObserver = void (*)(const std::string& path, int32_t volume, void* user);
    void SetPlayObserver(PlayObserver observer, void* user) {
        m_PlayObserver = observer;
        m_PlayObserverUser = user;
    }

    // DirectSound volume per step 0..100: silence, then 1000 x log2(step / 100) rounded.
    static const std::array<int32_t, 101>& VolumeTable();

private:
    // LoadSound's reading and buffer making: the new id, or 0.
    uint32_t ReadSound(const char* path);

    uint32_t m_Ready = 0;
    IDirectSound8* m_DirectSound = nullptr;
    uint8_t m_VolumeStep = 100;
    std::map<uint32_t, std::unique_ptr<SoundRecord>> m_Sounds;
    PlayObserver m_PlayObserver = nullptr;
    void* m_PlayObserverUser = nullptr;
};

// The front end's one sound table.
extern COMBSoundSystem g_SoundSystem;
