#include "platform/dsound/DSoundSdl.h"

#include <SDL.h>

std::unique_ptr<DSoundSdlOutput> DSoundSdlOutput::Open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return nullptr;
    std::unique_ptr<DSoundSdlOutput> out(new DSoundSdlOutput());
    SDL_AudioSpec want{}, have{};
    want.freq = 48000;
    want.format = AUDIO_F32SYS;
    want.channels = 2;
    want.samples = 1024;
    want.callback = &DSoundSdlOutput::Callback;
    want.userdata = out.get();
    const SDL_AudioDeviceID id =
        SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (id == 0 || have.freq < int(DSBFREQUENCY_MIN)) {
        if (id != 0) SDL_CloseAudioDevice(id);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    out->deviceId_ = id;
    out->rate_ = DWORD(have.freq);
    // The write cursor stays one device period ahead of the play cursor: that much is already on its way.
    out->device_ = std::make_shared<DSoundDevice>(true, out->rate_, have.samples);
    SDL_PauseAudioDevice(id, 0);
    return out;
}

DSoundSdlOutput::~DSoundSdlOutput() {
    if (deviceId_ == 0) return;
    SDL_CloseAudioDevice(deviceId_); // returns after the last callback
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void DSoundSdlOutput::Callback(void* self, uint8_t* stream, int bytes) {
    auto* out = static_cast<DSoundSdlOutput*>(self);
    const uint32_t frames = uint32_t(bytes) / (2 * sizeof(float));
    std::lock_guard lock(out->device_->mutex);
    out->device_->Render(reinterpret_cast<float*>(stream), frames);
}
