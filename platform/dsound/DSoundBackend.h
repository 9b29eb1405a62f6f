#pragma once
// Which backend DirectSoundCreate8 uses, and the controls of the headless backend.
#include "platform/dsound/DSound.h"

#include <cstdint>
#include <string>

enum class DSoundBackendKind {
    Default,  // headless when the environment variable DRAVO_HEADLESS is set (not "0"), else SDL
    Headless, // no sound card: cursors move with the platform clock (timeGetTime), output can be read back
    Sdl,      // SDL2 audio: the callback mixes every playing buffer into the sound card's stream
};

// Why the last DirectSoundCreate8 that failed with DSERR_NODRIVER found no sound device, for the player.
std::string DSoundNoDeviceReason();

// Chooses the backend for the following DirectSoundCreate8 calls.
void DSoundSelectBackend(DSoundBackendKind kind);
// The backend DirectSoundCreate8 would use now (Default resolved).
DSoundBackendKind DSoundActiveBackend();

struct DSoundHeadlessSettings {
    bool noDevice = false;           // DirectSoundCreate8 fails with DSERR_NODRIVER
    bool emulated = false;           // the capabilities carry DSCAPS_EMULDRIVER
    DWORD maxSecondaryRate = 192000; // dwMaxSecondarySampleRate of the capabilities
    bool manualRender = false;       // cursors move only through DSoundHeadlessRender, not with the clock
    DWORD renderRate = 48000;        // output rate of DSoundHeadlessRender
};

// Settings for headless device objects created from now on.
void DSoundHeadlessConfigure(const DSoundHeadlessSettings& settings);
DSoundHeadlessSettings DSoundHeadlessCurrentSettings();

// Mixes every playing buffer of a device object into `frames` interleaved stereo 16-bit frames at the
// render rate, with each buffer's volume, pan and frequency, and advances their cursors, exactly as the SDL
// callback does. Only for headless objects created with manualRender; false otherwise.
bool DSoundHeadlessRender(IDirectSound8* directSound, int16_t* out, uint32_t frames);

// While set, CreateSoundBuffer of every device object (headless or not) fails with DSERR_ALLOCATED, as a
// device out of buffers does.
void DSoundRefuseBuffers(bool refuse);
// Secondary buffers alive now, on every device object.
int32_t DSoundLiveBufferCount();
