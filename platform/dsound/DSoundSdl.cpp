#include "platform/dsound/DSoundSdl.h"

#include <SDL.h>
#include <dlfcn.h>
#include <mutex>

namespace {

std::mutex g_failureMutex;
std::string g_failure;

void SetFailure(const char* text) {
    std::lock_guard lock(g_failureMutex);
    g_failure = text && *text ? text : "no audio device";
}

// ALSA prints every step of a failed device search to standard error (eight lines when a machine has no
// sound card). While SDL looks for the device, ALSA's own error handler takes the lines instead; SDL's
// error text keeps the reason, which the game reports once. Without libasound nothing changes.
using AlsaErrorHandler = void (*)(const char*, int, const char*, int, const char*, ...);
void IgnoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

class QuietAlsa {
public:
    QuietAlsa() {
        library_ = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
        if (!library_) return;
        set_ = reinterpret_cast<int (*)(AlsaErrorHandler)>(dlsym(library_, "snd_lib_error_set_handler"));
        if (set_) set_(&IgnoreAlsaError);
    }
    ~QuietAlsa() {
        if (set_) set_(nullptr); // ALSA's default handler again
        if (library_) dlclose(library_);
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
    void* library_ = nullptr;
    int (*set_)(AlsaErrorHandler) = nullptr;
};

} // namespace

std::string DSoundSdlOutput::LastFailure() {
    std::lock_guard lock(g_failureMutex);
    return g_failure;
}

std::unique_ptr<DSoundSdlOutput> DSoundSdlOutput::Open() {
    QuietAlsa quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        SetFailure(SDL_GetError());
        return nullptr;
    }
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
        if (id == 0)
            SetFailure(SDL_GetError());
        else
            SetFailure(("the audio device runs at " + std::to_string(have.freq) + " Hz only").c_str());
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
