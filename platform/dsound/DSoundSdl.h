#pragma once
// The SDL2 audio output behind a device object: one sound-card stream fed by the device's software mix.
#include "platform/dsound/DSoundDevice.h"

#include <memory>
#include <string>

class DSoundSdlOutput {
public:
    // Opens the default audio device and starts feeding it from a new device state; null when SDL has no
    // audio device (SDL's dummy driver only when SDL_AUDIODRIVER asks for it).
    static std::unique_ptr<DSoundSdlOutput> Open();
    // Why the last Open found no device (SDL's error text).
    static std::string LastFailure();
    ~DSoundSdlOutput();

    const std::shared_ptr<DSoundDevice>& Device() const { return device_; }
    DWORD Rate() const { return rate_; }

private:
    DSoundSdlOutput() = default;
    static void Callback(void* self, uint8_t* stream, int bytes);

    std::shared_ptr<DSoundDevice> device_;
    uint32_t deviceId_ = 0;
    DWORD rate_ = 0;
};
