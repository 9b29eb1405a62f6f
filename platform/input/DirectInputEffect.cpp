// Force-feedback effects: a constant force or a sine on one axis, played by the device's backend.
#include "platform/input/DirectInputDevice.h"

#include <algorithm>

namespace {

// A COM effect object tied to one backend effect id. It calls AddRef on its device when built and
// Release when destroyed, so the device object lives at least as long as any effect made on it.
class DirectInputEffect final : public ComObject<IDirectInputEffect, IID_IDirectInputEffect> {
public:
    DirectInputEffect(DirectInputDevice* device, int32_t id, const InputEffectParams& params)
        : device_(device), id_(id), params_(params) {
        device_->AddRef();
    }

    // A zero iteration count is refused, and the flags argument is ignored. Playing needs
    // exclusive acquisition, and a failed backend call is reported as lost input.
    HRESULT Start(DWORD iterations, DWORD) override {
        if (iterations == 0) return DIERR_INVALIDPARAM;
        if (!device_->ExclusivelyAcquired()) return DIERR_NOTEXCLUSIVEACQUIRED;
        return device_->Backend().StartEffect(id_, iterations) ? DI_OK : DIERR_INPUTLOST;
    }
    HRESULT Stop() override {
        if (!device_->ExclusivelyAcquired()) return DIERR_NOTEXCLUSIVEACQUIRED;
        return device_->Backend().StopEffect(id_) ? DI_OK : DIERR_INPUTLOST;
    }
    // The backend answers 1, 0 or -1. On -1 the call returns DIERR_INPUTLOST and leaves *status
    // unchanged.
    HRESULT GetEffectStatus(DWORD* status) override {
        if (!status) return DIERR_INVALIDPARAM;
        int32_t playing = device_->Backend().EffectPlaying(id_);
        if (playing < 0) return DIERR_INPUTLOST;
        *status = playing ? DIEGES_PLAYING : 0;
        return DI_OK;
    }
    HRESULT SetParameters(const DIEFFECT* effect, DWORD flags) override {
        // The record is parsed into a copy, so a rejected record leaves params_ exactly as it was.
        InputEffectParams params = params_;
        if (!ReadEffectParams(effect, flags, &params)) return DIERR_INVALIDPARAM;
        params_ = params;
        // Parameters of a device that is not exclusively acquired are kept for the next start.
        if ((flags & DIEP_NODOWNLOAD) || !device_->ExclusivelyAcquired()) return DI_OK;
        return device_->Backend().UpdateEffect(id_, params_) ? DI_OK : DIERR_INPUTLOST;
    }
    HRESULT Unload() override {
        // The backend's result is ignored, so Unload reports DI_OK even when the id is unknown to
        // the backend.
        device_->Backend().UnloadEffect(id_);
        return DI_OK;
    }

private:
    // The destructor is private, so the object ends only through Release. The backend effect is
    // released before the device reference, because that call still goes through device_.
    ~DirectInputEffect() override {
        device_->Backend().ReleaseEffect(id_);
        device_->Release();
    }

    DirectInputDevice* device_;
    int32_t id_;
    InputEffectParams params_;
};

} // namespace

// Copies only the fields that flags select and leaves the rest of *params alone. Flags of all ones
// mean a whole record at creation: it must name a coordinate system and at least one axis, and
// because every bit is set, gain, direction and type-specific data are read too. It can return
// false after some earlier fields were already written.
bool ReadEffectParams(const DIEFFECT* effect, DWORD flags, InputEffectParams* params) {
    if (!effect || effect->dwSize != sizeof(DIEFFECT)) return false;
    if (flags == ~DWORD(0)) { // a whole record: effect creation
        if (!(effect->dwFlags & (DIEFF_CARTESIAN | DIEFF_POLAR | DIEFF_SPHERICAL))) return false;
        if (effect->cAxes == 0 || !effect->rgdwAxes) return false;
        params->durationMicros = effect->dwDuration;
    }
    if (flags & DIEP_DURATION) params->durationMicros = effect->dwDuration;
    // Gain is capped, not rejected: 15000 becomes 10000.
    if (flags & DIEP_GAIN) params->gain = std::min<DWORD>(effect->dwGain, DI_FFNOMINALMAX);
    if (flags & DIEP_DIRECTION) {
        if (effect->cAxes == 0 || !effect->rglDirection) return false;
        // Only the first direction value is kept, because the effect acts on one axis.
        params->direction = effect->rglDirection[0];
    }
    if (flags & DIEP_TYPESPECIFICPARAMS) {
        if (!effect->lpvTypeSpecificParams) return false;
        // The kind already in *params chooses which structure is expected, so the caller must set
        // kind before asking for type-specific data.
        if (params->kind == InputEffectParams::Kind::Constant) {
            if (effect->cbTypeSpecificParams != sizeof(DICONSTANTFORCE)) return false;
            LONG m = static_cast<const DICONSTANTFORCE*>(effect->lpvTypeSpecificParams)->lMagnitude;
            params->magnitude = std::clamp<LONG>(m, -DI_FFNOMINALMAX, DI_FFNOMINALMAX);
        } else {
            if (effect->cbTypeSpecificParams != sizeof(DIPERIODIC)) return false;
            const auto* p = static_cast<const DIPERIODIC*>(effect->lpvTypeSpecificParams);
            // A periodic magnitude is unsigned, so only its upper bound needs capping. A constant
            // force is clamped on both sides.
            params->magnitude = LONG(std::min<DWORD>(p->dwMagnitude, DI_FFNOMINALMAX));
            params->periodMicros = p->dwPeriod;
        }
    }
    return true;
}

HRESULT CreateDirectInputEffect(DirectInputDevice* device, const InputEffectParams& params,
                                IDirectInputEffect** out) {
    int32_t id = device->Backend().CreateEffect(device->Info().instance, params);
    // When the backend fails, *out is not written.
    if (id < 0) return DIERR_INPUTLOST;
    *out = new (std::nothrow) DirectInputEffect(device, id, params);
    if (!*out) {
        // If allocation fails, the backend effect is released so that no id is left without an
        // object.
        device->Backend().ReleaseEffect(id);
        return DIERR_OUTOFMEMORY;
    }
    return DI_OK;
}
