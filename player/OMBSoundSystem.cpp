#include "player/OMBSoundSystem.h"
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "engine/SharedCells.h"
#include "engine/UserMessage.h"
#include "player/QUIMPlayer.h"
#include "player/SimpleFile.h"
#include "race/audio/SoundOutput.h"

#include <algorithm>
#include <cmath>
#include <cstring>

COMBSoundSystem g_SoundSystem;

namespace {

constexpr uint32_t kWavHeaderBytes = 44;
constexpr DWORD kSoundBufferFlags = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLPAN | DSBCAPS_CTRLVOLUME; // 0xE0

bool ReadTag(CSimpleFile& file, const char* tag, uint32_t length) {
    char bytes[8];
    return file.Read(bytes, length) == length && std::memcmp(bytes, tag, length) == 0;
}

uint16_t U16(const uint8_t* p) {
    return uint16_t(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p) {
    return uint32_t(U16(p)) | (uint32_t(U16(p + 2)) << 16);
}

// The volume step of a cell value: clamped to the table, so no value reads past it.
uint8_t VolumeStepOf(int32_t value) {
    return uint8_t(std::clamp<int32_t>(value, 0, 100));
}

// Fills the locked buffer from the file; false when the lock or unlock fails.
bool FillBuffer(IDirectSoundBuffer* buffer, CSimpleFile& file, DWORD bytes) {
    void* first = nullptr;
    void* second = nullptr;
    DWORD firstBytes = 0, secondBytes = 0;
    if (FAILED(buffer->Lock(0, bytes, &first, &firstBytes, &second, &secondBytes, 0))) return false;
    file.Read(first, firstBytes);
    if (second && secondBytes) file.Read(second, secondBytes);
    return SUCCEEDED(buffer->Unlock(first, firstBytes, second, secondBytes));
}

} // namespace

COMBSoundSystem::~COMBSoundSystem() {
    ReleaseAll();
}

const std::array<int32_t, 101>& COMBSoundSystem::VolumeTable() {
    static const std::array<int32_t, 101> table = [] {
        std::array<int32_t, 101> t{};
        t[0] = DSBVOLUME_MIN;
        for (int32_t i = 1; i <= 100; ++i)
            t[size_t(i)] = int32_t(std::lround(1000.0 * std::log2(i / 100.0)));
        return t;
    }();
    return table;
}

uint32_t COMBSoundSystem::Init(HWND) {
    m_VolumeStep = 100;
    if (!EngineDirectSound) {
        ReleaseAll(); // what an earlier Init took is let go, not kept while not ready
        return 0;
    }
    if (m_DirectSound != EngineDirectSound) {
        EngineDirectSound->AddRef();
        if (m_DirectSound) m_DirectSound->Release();
        m_DirectSound = EngineDirectSound;
    }
    m_Ready = 1;
    return 1;
}

uint32_t COMBSoundSystem::NextFreeId() const {
    uint32_t id = 1;
    while (m_Sounds.count(id))
        ++id;
    return id;
}

uint32_t COMBSoundSystem::LoadSound(const char* path) {
    if (!m_Ready || !path) return 0;
    const uint32_t id = ReadSound(path);
    // The menus go on without the sound; a sound played often is named only once (a missing one in the log).
    if (id == 0) NoteFileGoneWithout(path, "the menus play without this sound");
    return id;
}

uint32_t COMBSoundSystem::ReadSound(const char* path) {
    const uint32_t id = NextFreeId();
    CSimpleFile file;
    if (!file.Open(path, 1)) return 0;
    // "RIFF", its size, "WAVEfmt ", a fmt chunk of exactly 16 bytes, then "data" at once: other encodings
    // (longer fmt chunks) and files with further chunks are refused.
    uint8_t riff[8], fmt[16];
    if (file.Read(riff, 8) != 8 || std::memcmp(riff, "RIFF", 4) != 0 || !ReadTag(file, "WAVEfmt ", 8) ||
        file.ReadU32() != 16 || file.Read(fmt, 16) != 16)
        return 0;
    WAVEFORMATEX format{};
    format.wFormatTag = WAVE_FORMAT_PCM; // the buffer always plays the samples as PCM
    format.nChannels = U16(fmt + 2);
    format.nSamplesPerSec = U32(fmt + 4);
    format.nBlockAlign = U16(fmt + 12);
    format.wBitsPerSample = U16(fmt + 14);
    format.nAvgBytesPerSec = uint32_t(uint64_t(format.nBlockAlign) * format.nSamplesPerSec);
    format.cbSize = 0;
    if (!ReadTag(file, "data", 4)) return 0;
    const uint32_t declared = file.ReadU32();
    // The buffer holds what the file really has after the header, never more than it declares.
    const uint32_t end = file.Seek(0, FILE_END);
    if (end == 0xFFFFFFFFu || file.Seek(int32_t(kWavHeaderBytes), FILE_BEGIN) != kWavHeaderBytes) return 0;
    const uint32_t bytes = std::min(declared, end > kWavHeaderBytes ? end - kWavHeaderBytes : 0u);
    if (bytes == 0) return 0;

    auto record = std::make_unique<SoundRecord>();
    DSBUFFERDESC1 desc{sizeof(DSBUFFERDESC1), kSoundBufferFlags, bytes, 0, &format};
    if (FAILED(m_DirectSound->CreateSoundBuffer(reinterpret_cast<const DSBUFFERDESC*>(&desc), &record->buffer,
                                                nullptr)) ||
        !record->buffer)
        return 0;
    if (!FillBuffer(record->buffer, file, bytes)) {
        record->buffer->Release();
        return 0;
    }
    file.Close();
    record->path = path;
    m_Sounds[id] = std::move(record);
    return id;
}

uint32_t COMBSoundSystem::PlaySound(uint32_t id) {
    if (!m_Ready) return 0;
    auto it = m_Sounds.find(id);
    if (it == m_Sounds.end()) return 0;
    SoundRecord* record = it->second.get();
    if (!record || !record->buffer) return 1;
    // The volume step is the effects volume option.
    m_VolumeStep = VolumeStepOf(g_Player.GetDataSet().CopyCell(cells::kEffectsVolume).GetLong());
    IDirectSoundBuffer* buffer = record->buffer;
    DWORD status = 0;
    if (FAILED(buffer->GetStatus(&status))) return 0;
    if (status & (DSBSTATUS_PLAYING | DSBSTATUS_LOOPING)) buffer->Stop();
    buffer->SetCurrentPosition(0);
    buffer->SetVolume(VolumeTable()[m_VolumeStep]);
    buffer->Play(0, 0, 0);
    if (m_PlayObserver) m_PlayObserver(record->path, VolumeTable()[m_VolumeStep], m_PlayObserverUser);
    return 1;
}

uint32_t COMBSoundSystem::StopSound(uint32_t id) {
    if (!m_Ready) return 0;
    auto it = m_Sounds.find(id);
    if (it == m_Sounds.end()) return 0;
    SoundRecord* record = it->second.get();
    if (!record) return 1;
    record->flags &= ~1u;
    if (record->buffer) record->buffer->Stop();
    return 1;
}

uint32_t COMBSoundSystem::UnloadSound(uint32_t id) {
    auto it = m_Sounds.find(id);
    if (it == m_Sounds.end()) return 1;
    if (SoundRecord* record = it->second.get(); record && record->buffer) {
        DWORD status = 0;
        // A buffer whose status cannot be read is released all the same, so none is leaked.
        if (SUCCEEDED(record->buffer->GetStatus(&status)) &&
            (status & (DSBSTATUS_PLAYING | DSBSTATUS_LOOPING)))
            record->buffer->Stop();
        record->buffer->Release();
        record->buffer = nullptr;
    }
    m_Sounds.erase(it);
    return 1;
}

uint32_t COMBSoundSystem::ReleaseAll() {
    if (!m_Ready) return 1;
    m_Ready = 0;
    while (!m_Sounds.empty())
        UnloadSound(m_Sounds.begin()->first);
    if (m_DirectSound) m_DirectSound->Release();
    m_DirectSound = nullptr;
    return 1;
}

IDirectSoundBuffer* COMBSoundSystem::GetBuffer(uint32_t id) const {
    auto it = m_Sounds.find(id);
    return it != m_Sounds.end() && it->second ? it->second->buffer : nullptr;
}
