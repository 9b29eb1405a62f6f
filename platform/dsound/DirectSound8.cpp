// The device object: capabilities, co-operative level and buffer creation on the chosen backend.
#include "platform/ComObject.h"
#include "platform/Environment.h"
#include "platform/dsound/DSoundBackend.h"
#include "platform/dsound/DSoundDevice.h"
#include "platform/dsound/DSoundSdl.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <new>
#include <string>
#include <vector>

namespace {

// Guards g_soundBackend and g_headless. DirectSoundCreate8 reads both through the locked getters,
// and the headless object copies its settings when it is built, so later changes only affect
// objects created afterwards.
std::mutex g_settingsMutex;
DSoundBackendKind g_soundBackend = DSoundBackendKind::Default;
DSoundHeadlessSettings g_headless;
// Atomic rather than under g_settingsMutex, because CreateSoundBuffer checks it on every call; it
// can be switched while devices exist.
std::atomic<bool> g_refuseBuffers{false};

class DirectSoundObject final : public ComObject<IDirectSound8, IID_IDirectSound8> {
public:
    // Headless object.
    DirectSoundObject(const DSoundHeadlessSettings& settings)
        : device_(std::make_shared<DSoundDevice>(settings.manualRender, settings.renderRate, 0)),
          maxRate_(settings.maxSecondaryRate), emulated_(settings.emulated),
          manualRender_(settings.manualRender) {}
    // SDL object.
    explicit DirectSoundObject(std::unique_ptr<DSoundSdlOutput> sdl)
        : device_(sdl->Device()), sdl_(std::move(sdl)), maxRate_(sdl_->Rate()) {}

    // Rejects aggregation. While refusal is on, it nulls the out pointer (when one is given) and
    // reports DSERR_ALLOCATED without touching the device.
    HRESULT CreateSoundBuffer(const DSBUFFERDESC* desc, IDirectSoundBuffer** buffer,
                              IUnknown* outer) override {
        if (outer) return DSERR_INVALIDPARAM;
        if (g_refuseBuffers.load()) {
            if (buffer) *buffer = nullptr;
            return DSERR_ALLOCATED;
        }
        return DSoundCreateBuffer(device_, desc, buffer);
    }

    HRESULT GetCaps(DSCAPS* caps) override {
        if (!caps || caps->dwSize != sizeof(DSCAPS)) return DSERR_INVALIDPARAM;
        // Clears everything after the leading DWORD, so the size the caller checked survives and
        // every count not set below reads as zero.
        std::memset(reinterpret_cast<uint8_t*>(caps) + sizeof(DWORD), 0, sizeof(DSCAPS) - sizeof(DWORD));
        caps->dwFlags = DSCAPS_PRIMARYMONO | DSCAPS_PRIMARYSTEREO | DSCAPS_PRIMARY8BIT | DSCAPS_PRIMARY16BIT |
                        DSCAPS_CONTINUOUSRATE | DSCAPS_SECONDARYMONO | DSCAPS_SECONDARYSTEREO |
                        DSCAPS_SECONDARY8BIT | DSCAPS_SECONDARY16BIT | (emulated_ ? DSCAPS_EMULDRIVER : 0);
        caps->dwMinSecondarySampleRate = DSBFREQUENCY_MIN;
        caps->dwMaxSecondarySampleRate = maxRate_;
        caps->dwPrimaryBuffers = 1;
        return DS_OK;
    }

    // The range test takes DSSCL_NORMAL..DSSCL_WRITEPRIMARY as one contiguous span of levels. The
    // window is ignored and the level is only stored.
    HRESULT SetCooperativeLevel(void* /*window*/, DWORD level) override {
        if (level < DSSCL_NORMAL || level > DSSCL_WRITEPRIMARY) return DSERR_INVALIDPARAM;
        level_.store(level);
        return DS_OK;
    }

    // Mixes interleaved stereo floats under the device mutex, then scales to 16-bit, so out must
    // hold frames * 2 samples; for example, 0.5 becomes 16383. SDL objects leave manualRender_
    // false and always get false.
    bool Render(int16_t* out, uint32_t frames) {
        if (!manualRender_) return false;
        std::vector<float> mix(size_t(frames) * 2);
        {
            std::lock_guard lock(device_->mutex);
            device_->Render(mix.data(), frames);
        }
        for (size_t i = 0; i < mix.size(); ++i)
            out[i] = int16_t(mix[i] * 32767.0f);
        return true;
    }

private:
    ~DirectSoundObject() override = default;

    std::shared_ptr<DSoundDevice> device_;
    std::unique_ptr<DSoundSdlOutput> sdl_; // closed before the device state goes
    DWORD maxRate_;
    bool emulated_ = false;
    bool manualRender_ = false;
    std::atomic<DWORD> level_{0};
};

} // namespace

void DSoundSelectBackend(DSoundBackendKind kind) {
    std::lock_guard lock(g_settingsMutex);
    g_soundBackend = kind;
}

// Default is resolved on each call rather than stored: an explicit selection wins, otherwise a
// headless request picks Headless and anything else picks SDL.
DSoundBackendKind DSoundActiveBackend() {
    std::lock_guard lock(g_settingsMutex);
    if (g_soundBackend != DSoundBackendKind::Default) return g_soundBackend;
    return HeadlessRequested() ? DSoundBackendKind::Headless : DSoundBackendKind::Sdl;
}

void DSoundHeadlessConfigure(const DSoundHeadlessSettings& settings) {
    std::lock_guard lock(g_settingsMutex);
    g_headless = settings;
}

void DSoundRefuseBuffers(bool refuse) {
    g_refuseBuffers.store(refuse);
}

DSoundHeadlessSettings DSoundHeadlessCurrentSettings() {
    std::lock_guard lock(g_settingsMutex);
    return g_headless;
}

bool DSoundHeadlessRender(IDirectSound8* directSound, int16_t* out, uint32_t frames) {
    // Non-null only for objects made by DirectSoundCreate8 here; any other IDirectSound8 gets
    // false.
    auto* object = dynamic_cast<DirectSoundObject*>(directSound);
    return object && out && object->Render(out, frames);
}

namespace {
std::mutex g_reasonMutex;
std::string g_noDeviceReason;

void SetNoDeviceReason(const std::string& reason) {
    std::lock_guard lock(g_reasonMutex);
    g_noDeviceReason = reason;
}
} // namespace

std::string DSoundNoDeviceReason() {
    std::lock_guard lock(g_reasonMutex);
    return g_noDeviceReason;
}

HRESULT DirectSoundCreate8(const GUID* device, IDirectSound8** directSound, IUnknown* outer) {
    if (!directSound) return DSERR_INVALIDPARAM;
    *directSound = nullptr;
    // Only the default device (a null GUID) is served.
    if (device || outer) return DSERR_INVALIDPARAM;
    if (DSoundActiveBackend() == DSoundBackendKind::Headless) {
        const DSoundHeadlessSettings settings = DSoundHeadlessCurrentSettings();
        // Each failure records its reason for DSoundNoDeviceReason; success leaves the last reason
        // in place.
        if (settings.noDevice) {
            SetNoDeviceReason("the headless sound backend has no device");
            return DSERR_NODRIVER;
        }
        *directSound = new (std::nothrow) DirectSoundObject(settings);
    } else {
        std::unique_ptr<DSoundSdlOutput> sdl = DSoundSdlOutput::Open();
        if (!sdl) {
            SetNoDeviceReason(DSoundSdlOutput::LastFailure());
            return DSERR_NODRIVER;
        }
        *directSound = new (std::nothrow) DirectSoundObject(std::move(sdl));
    }
    // nothrow new leaves a null pointer on allocation failure, which is reported as
    // DSERR_OUTOFMEMORY.
    return *directSound ? DS_OK : DSERR_OUTOFMEMORY;
}
