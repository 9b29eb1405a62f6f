// Sample slots: loading WAV and complex sounds into the next free slot, reloading a slot, and releasing
// every sample at the end of a race or replay.
#include "race/audio/Mixer.h"
#include "race/audio/SoundFiles.h"
#include "race/audio/SoundOutput.h"

#include "engine/EngineDebugPrint.h"
#include "engine/UserMessage.h"

#include <new>
#include <string>

namespace {

bool LoadInto(SampleSlot& slot, const char* name, int32_t type) {
    std::shared_ptr<std::vector<int16_t>> data;
    try {
        data = std::make_shared<std::vector<int16_t>>();
    } catch (const std::bad_alloc&) {
        return false;
    }
    uint32_t length = 0;
    const bool ok = type >= 2 ? LoadComplexSound(name, *data, length) : LoadWav(name, *data, length, type);
    if (!ok) {
        EngineDebugPrint("Loading \"%s\" failed !\n", name);
        // The race goes on without the sound (a complex engine sound falls back to the engine's plain one):
        // a missing file is named in the log, a damaged one to the player too, once each.
        const bool complex = type >= 2;
        const std::string path = complex ? std::string("Motoren\\") + name + ".csx" : std::string(name);
        NoteFileGoneWithout(path, complex ? "the engine plays its plain sound" : "not heard");
        return false;
    }
    slot.data = std::move(data);
    slot.length = length;
    slot.baseRate = kSampleBaseRate;
    return true;
}

} // namespace

int32_t LoadSample(const char* name, int32_t type) {
    if (!SoundOn || !name) return -1;
    if (SampleCount >= kSampleSlots) {
        EngineDebugPrint("Loading \"%s\" failed !\n", name);
        return -1;
    }
    if (!LoadInto(Samples[SampleCount], name, type)) return -1;
    return SampleCount++;
}

bool ReloadSample(const char* name, int32_t type, int32_t slot) {
    if (!SoundOn || slot < 0 || slot >= SampleCount || !name || !*name) return false;
    Samples[slot] = SampleSlot{};
    return LoadInto(Samples[slot], name, type);
}

void ReleaseSamples() {
    if (!SoundOn) return;
    for (SampleSlot& s : Samples)
        s = SampleSlot{};
    for (MixerVoice& v : Voices)
        v = MixerVoice{};
    if (SoundOutputBuffer) SoundOutputBuffer->Stop();
    SampleCount = 0;
    ActiveVoiceCount = 0;
    MixerCutFlag = 0;
}
