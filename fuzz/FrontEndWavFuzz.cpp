// WAV files as the front end's sound table loads them onto the headless sound device, each played once
// and mixed for a moment.
#include "fuzz/FuzzSupport.h"
#include "platform/dsound/DSoundBackend.h"
#include "player/OMBSoundSystem.h"
#include "race/audio/SoundOutput.h"

#include <cstdlib>

namespace {
IDirectSound8* OpenSound() {
    DSoundSelectBackend(DSoundBackendKind::Headless);
    DSoundHeadlessSettings settings;
    settings.manualRender = true;
    settings.renderRate = 22050;
    DSoundHeadlessConfigure(settings);
    IDirectSound8* device = nullptr;
    if (DirectSoundCreate8(nullptr, &device, nullptr) != DS_OK || !device) std::abort();
    return device;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::ScratchFolder scratch;
    static IDirectSound8* const device = OpenSound();
    if (!fuzz::WriteScratchFile("s.wav", data, size)) return 0;
    EngineDirectSound = device;
    if (g_SoundSystem.Init(nullptr) != 1) std::abort();
    const uint32_t id = g_SoundSystem.LoadSound("s.wav");
    if (id) {
        g_SoundSystem.PlaySound(id);
        int16_t out[2 * 256];
        DSoundHeadlessRender(device, out, 256);
        g_SoundSystem.StopSound(id);
    }
    // Every input starts with an empty table.
    g_SoundSystem.ReleaseAll();
    EngineDirectSound = nullptr;
    return 0;
}
