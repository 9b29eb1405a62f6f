/*
 * Sets up DirectSound with one looping 16-bit output buffer of kSoundBlockFrames frames, at the
 * configured rate lowered to the device maximum and refused below 22050 Hz. SoundOn becomes 1 only
 * after every step succeeds. A failing step goes through FailSetup, which tells the player,
 * releases whatever was created and leaves the game silent. RestartSoundOutput restores the set-up
 * rate and resets the mixer's timing state.
 */
#include "race/audio/SoundOutput.h"

#include "engine/shell/EngineConfig.h"
#include "engine/shell/ShellGlobals.h"
#include "engine/EngineDebugPrint.h"
#include "engine/UserMessage.h"
#include "platform/dsound/DSoundBackend.h"
#include "race/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <string>

IDirectSound8* EngineDirectSound = nullptr;
IDirectSoundBuffer8* SoundOutputBuffer = nullptr;
uint8_t SoundOn = 0;
int32_t SoundOutputRate = 48000;
int32_t SoundSetupRate = 48000;
uint8_t SoundSurround = 0;
uint8_t SoundQuadroOut = 0;
int32_t SoundOutputChannels = 2;
std::vector<int64_t> MixBuffer;
int32_t LastWritePos = -1;

namespace {

// The game goes on silently: the player is told once why.
bool FailSetup(const char* text, const std::string& why) {
    EngineDebugPrint("%s\n", text);
    ReportToUser("sound is off: %s", why.c_str());
    // Releases whatever partial set-up exists, so a failure at any step leaves no device or buffer
    // behind.
    ReleaseDirectSound();
    return false;
}

} // namespace

int32_t VolumeToDecibels(float volume) {
    // In single precision, so that 0.1 gives exactly -1500.
    const float v = volume > 0.000001f ? volume : 0.000001f;
    return int32_t(std::log10(v) * 1500.0f);
}

bool InitDirectSound() {
    SoundOn = g_Config.SoundEnable;
    // Sound disabled in the config is not a failure: the function returns true with SoundOn 0.
    // Otherwise SoundOn is held at 0 until the end.
    if (!SoundOn) return true;
    SoundOn = 0;
    SoundSurround = g_Config.Surround ? 1 : 0;
    SoundQuadroOut = (g_Config.Surround && g_Config.QuadroOut) ? 1 : 0;
    SoundOutputRate = g_Config.SampleRate;

    if (FAILED(DirectSoundCreate8(nullptr, &EngineDirectSound, nullptr))) {
        EngineDirectSound = nullptr;
        return FailSetup("DirectSoundCreate8 failed !", "no sound device (" + DSoundNoDeviceReason() + ")");
    }
    if (FAILED(EngineDirectSound->SetCooperativeLevel(g_MainWindow, DSSCL_PRIORITY)))
        return FailSetup("SetCooperativeLevel failed !", "the sound device refuses the game window");

    DSCAPS caps{};
    caps.dwSize = sizeof caps;
    if (FAILED(EngineDirectSound->GetCaps(&caps)))
        return FailSetup("GetCaps failed !", "the sound device's capabilities cannot be read");
    if (caps.dwFlags & DSCAPS_EMULDRIVER)
        return FailSetup("Emulated sound driver, no sound", "the sound device is only an emulated driver");
    // max with 0 stops a negative configured rate from becoming a huge DWORD before it is compared
    // with the device maximum.
    if (caps.dwMaxSecondarySampleRate < DWORD(std::max(SoundOutputRate, 0)))
        SoundOutputRate = int32_t(caps.dwMaxSecondarySampleRate);
    if (SoundOutputRate < kSoundMinRate) {
        return FailSetup("Sample rate below 22050, no sound",
                         "the sample rate " + std::to_string(SoundOutputRate) + " Hz is below 22050 Hz");
    }
    SoundSetupRate = SoundOutputRate;

    SoundOutputChannels = SoundQuadroOut ? 4 : 2;
    WAVEFORMATEXTENSIBLE format{};
    format.Format.wFormatTag = WAVE_FORMAT_EXTENSIBLE;
    format.Format.nChannels = WORD(SoundOutputChannels);
    format.Format.nSamplesPerSec = DWORD(SoundOutputRate);
    format.Format.wBitsPerSample = 16;
    // A frame is 4 bytes in stereo and 8 with four channels; at 48000 Hz stereo that is 192000
    // bytes per second.
    format.Format.nBlockAlign = WORD(SoundOutputChannels * 2);
    format.Format.nAvgBytesPerSec = format.Format.nBlockAlign * DWORD(SoundOutputRate);
    format.Format.cbSize = sizeof(WAVEFORMATEXTENSIBLE) - sizeof(WAVEFORMATEX);
    format.Samples.wValidBitsPerSample = 16;
    // 0x3 selects front left and right; 0x33 adds back left and right.
    format.dwChannelMask = SoundQuadroOut ? 0x33 : 0x3;
    format.SubFormat = KSDATAFORMAT_SUBTYPE_PCM;

    DSBUFFERDESC desc{};
    desc.dwSize = sizeof desc;
    desc.dwFlags = DSBCAPS_CTRLFREQUENCY | DSBCAPS_CTRLVOLUME;
    // 4096 frames give 16384 bytes in stereo.
    desc.dwBufferBytes = DWORD(kSoundBlockFrames) * format.Format.nBlockAlign;
    desc.lpwfxFormat = &format.Format;
    IDirectSoundBuffer* buffer = nullptr;
    if (FAILED(EngineDirectSound->CreateSoundBuffer(&desc, &buffer, nullptr)))
        return FailSetup("CreateSoundBuffer failed !", "the sound device gives no output buffer");
    const HRESULT hr =
        buffer->QueryInterface(IID_IDirectSoundBuffer8, reinterpret_cast<void**>(&SoundOutputBuffer));
    // QueryInterface holds its own reference on success, so the first interface is released either
    // way.
    buffer->Release();
    if (FAILED(hr)) {
        SoundOutputBuffer = nullptr;
        return FailSetup("No IDirectSoundBuffer8 !", "the sound device gives no output buffer");
    }

    ResetMixerState();
    LastWritePos = -1;
    try {
        // The accumulator width follows SoundSurround, not SoundQuadroOut, so a four-channel mix
        // can feed a two-channel output.
        MixBuffer.assign(size_t(kSoundBlockFrames) * (SoundSurround ? 4 : 2), 0);
    } catch (const std::bad_alloc&) {
        return FailSetup("No memory for the mix buffer !", "no memory for the mix buffer");
    }
    SoundOn = 1;
    return true;
}

void ReleaseDirectSound() {
    SoundOn = 0;
    // Swapping with an empty vector frees the memory, not just the contents.
    std::vector<int64_t>().swap(MixBuffer);
    if (SoundOutputBuffer) {
        SoundOutputBuffer->Stop();
        SoundOutputBuffer->Release();
        SoundOutputBuffer = nullptr;
    }
    if (EngineDirectSound) {
        EngineDirectSound->Release();
        EngineDirectSound = nullptr;
    }
}

void RestartOutputBufferAt(int32_t rate) {
    SoundOutputBuffer->Stop();
    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    // Locking the entire buffer may return two regions, and both are zeroed.
    if (SUCCEEDED(SoundOutputBuffer->Lock(0, 0, &p1, &n1, &p2, &n2, DSBLOCK_ENTIREBUFFER))) {
        std::memset(p1, 0, n1);
        if (p2) std::memset(p2, 0, n2);
        SoundOutputBuffer->Unlock(p1, n1, p2, n2);
    }
    SoundOutputBuffer->Play(0, 0, DSBPLAY_LOOPING);
    SoundOutputBuffer->SetFrequency(DWORD(rate));
}

bool RestartSoundOutput() {
    // Without sound there is nothing to restart; with sound on but no buffer, the restart fails.
    if (!SoundOn) return true;
    if (!SoundOutputBuffer) return false;
    SoundOutputRate = SoundSetupRate;
    RestartOutputBufferAt(SoundOutputRate);
    // Volume 0 also undoes a mute. Clearing the lateness and last-call state and setting the cut
    // flag makes the mixer start over.
    SoundOutputBuffer->SetVolume(0);
    MixerLateness = 0;
    MixerHasLastCall = 0;
    MixerCutFlag = 1;
    return true;
}

void SetSoundOutputMute(bool mute) {
    if (!SoundOutputBuffer) return;
    // DSBVOLUME_MIN is silence, and 0 is the buffer's full volume.
    SoundOutputBuffer->SetVolume(mute ? DSBVOLUME_MIN : 0);
}
