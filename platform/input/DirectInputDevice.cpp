/*
 * Implements IDirectInputDevice8 for one device on a shared InputBackend, with the three fixed
 * data formats it accepts. The device keeps its own format, window, co-operative level,
 * acquisition flag and joystick dead zone; the backend answers attachment, focus, opening, reads,
 * auto-centre and rumble for the device's instance GUID. ReadyToRead gates every read and poll,
 * dropping acquisition when the device is unplugged or a foreground window loses focus, so callers
 * must call Acquire again. Joystick reads pass through ApplyDeadZone before returning.
 */
#include "platform/input/DirectInputDevice.h"
#include "platform/input/InputObjects.h"

#include <cstdio>
#include <cstring>
#include <new>

// dwDataSize is the exact size GetDeviceState demands for the buffer.
const DIDATAFORMAT c_dfDIKeyboard = {sizeof(DIDATAFORMAT), 0, 256};
const DIDATAFORMAT c_dfDIMouse = {sizeof(DIDATAFORMAT), 0, sizeof(DIMOUSESTATE)};
const DIDATAFORMAT c_dfDIJoystick = {sizeof(DIDATAFORMAT), 0, sizeof(DIJOYSTATE)};

namespace {

// The format a device class reads.
const DIDATAFORMAT* FormatOfClass(InputDeviceClass c) {
    // Every class that is neither keyboard nor mouse reads the joystick format.
    if (c == InputDeviceClass::Keyboard) return &c_dfDIKeyboard;
    if (c == InputDeviceClass::Mouse) return &c_dfDIMouse;
    return &c_dfDIJoystick;
}

} // namespace

DirectInputDevice::DirectInputDevice(std::shared_ptr<InputBackend> backend, const InputDeviceInfo& info)
    : backend_(std::move(backend)), info_(info) {}

HRESULT DirectInputDevice::GetCapabilities(DIDEVCAPS* caps) {
    if (!caps || caps->dwSize != sizeof(DIDEVCAPS)) return DIERR_INVALIDPARAM;
    std::memset(caps, 0, sizeof *caps);
    caps->dwSize = sizeof(DIDEVCAPS);
    caps->dwDevType = InputDeviceType(info_);
    // Attachment is queried live, so the flag can differ between calls.
    if (backend_->Attached(info_.instance)) caps->dwFlags |= DIDC_ATTACHED;
    if (IsJoystickClass(info_.deviceClass)) caps->dwFlags |= DIDC_POLLEDDEVICE;
    if (info_.forceFeedback) caps->dwFlags |= DIDC_FORCEFEEDBACK;
    CountInputObjects(info_, &caps->dwAxes, &caps->dwButtons, &caps->dwPOVs);
    return DI_OK;
}

HRESULT DirectInputDevice::GetObjectInfo(DIDEVICEOBJECTINSTANCE* info, DWORD object, DWORD how) {
    if (!info || info->dwSize != sizeof(DIDEVICEOBJECTINSTANCE)) return DIERR_INVALIDPARAM;
    // Object lookup works by offset only, and only once a data format is set.
    if (how != DIPH_BYOFFSET) return DIERR_UNSUPPORTED;
    if (!format_) return DIERR_INVALIDPARAM;
    return FindInputObject(info_, object, info) ? DI_OK : DIERR_OBJECTNOTFOUND;
}

HRESULT DirectInputDevice::SetProperty(REFGUID property, const DIPROPHEADER* header) {
    // The record must be exactly a DIPROPDWORD, so the cast to read dwData stays inside it.
    if (!header || header->dwHeaderSize != sizeof(DIPROPHEADER) || header->dwSize != sizeof(DIPROPDWORD))
        return DIERR_INVALIDPARAM;
    const DWORD value = reinterpret_cast<const DIPROPDWORD*>(header)->dwData;
    if (property == DIPROP_DEADZONE) {
        // The dead zone is device-wide only, and only for joystick classes; 10000 means each axis'
        // whole half range.
        if (header->dwHow != DIPH_DEVICE || header->dwObj != 0) return DIERR_UNSUPPORTED;
        if (!IsJoystickClass(info_.deviceClass)) return DIERR_UNSUPPORTED;
        if (value > 10000) return DIERR_INVALIDPARAM;
        deadZone_ = value;
        return DI_OK;
    }
    if (property == DIPROP_AUTOCENTER) {
        // Auto-centre can change only while the device is not acquired, and only on force-feedback
        // devices.
        if (header->dwHow != DIPH_DEVICE || header->dwObj != 0) return DIERR_INVALIDPARAM;
        if (value != DIPROPAUTOCENTER_OFF && value != DIPROPAUTOCENTER_ON) return DIERR_INVALIDPARAM;
        if (!info_.forceFeedback) return DIERR_UNSUPPORTED;
        if (acquired_) return DIERR_ACQUIRED;
        backend_->SetAutoCenter(info_.instance, value == DIPROPAUTOCENTER_ON);
        return DI_OK;
    }
    return DIERR_UNSUPPORTED;
}

HRESULT DirectInputDevice::Acquire() {
    if (!format_) return DIERR_INVALIDPARAM;
    if (acquired_) return DI_NOEFFECT;
    // A foreground device can be acquired only while its window has focus; a backend that fails to
    // open the device reports lost input.
    if ((level_ & DISCL_FOREGROUND) && !backend_->Focused(window_)) return DIERR_OTHERAPPHASPRIO;
    if (!backend_->Open(info_.instance)) return DIERR_INPUTLOST;
    acquired_ = true;
    return DI_OK;
}

HRESULT DirectInputDevice::Unacquire() {
    // Clears the flag without closing anything in the backend.
    if (!acquired_) return DI_NOEFFECT;
    acquired_ = false;
    return DI_OK;
}

HRESULT DirectInputDevice::ReadyToRead() {
    // Checks detachment first, so an unplugged device reports DIERR_INPUTLOST even when it was
    // never acquired.
    if (!backend_->Attached(info_.instance)) {
        acquired_ = false;
        return DIERR_INPUTLOST;
    }
    if (!acquired_) return DIERR_NOTACQUIRED;
    if ((level_ & DISCL_FOREGROUND) && !backend_->Focused(window_)) {
        acquired_ = false; // focus lost: the device has to be acquired again
        return DIERR_NOTACQUIRED;
    }
    return DI_OK;
}

void DirectInputDevice::ApplyDeadZone(DIJOYSTATE* state) const {
    if (deadZone_ == 0) return;
    // Rescales so that values past the zone still reach the axis ends. With a dead zone of 2500,
    // the zone is a quarter of the centre distance, and an axis halfway from centre to an end
    // reads as about a third of the way.
    const int64_t zone = int64_t(deadZone_) * kAxisCentre / 10000;
    // Walks lX onward as kInputAxes consecutive LONGs.
    LONG* axes = &state->lX;
    for (int i = 0; i < kInputAxes; ++i) {
        int64_t v = int64_t(axes[i]) - kAxisCentre;
        int64_t m = v < 0 ? -v : v;
        if (m <= zone) {
            axes[i] = kAxisCentre;
            continue;
        }
        // The negative side spans kAxisCentre down to 0, while the positive side stops one short
        // of the same distance above the centre.
        int64_t range = v < 0 ? kAxisCentre : kAxisCentre - 1;
        // With a dead zone of 10000, zone reaches range, so any value outside the zone snaps to
        // that side's end instead of dividing by zero or going negative.
        int64_t scaled = zone >= range ? range : (m - zone) * range / (range - zone);
        axes[i] = LONG(kAxisCentre + (v < 0 ? -scaled : scaled));
    }
}

HRESULT DirectInputDevice::GetDeviceState(DWORD size, void* data) {
    if (!data || !format_ || size != format_->dwDataSize) return DIERR_INVALIDPARAM;
    if (HRESULT hr = ReadyToRead(); hr != DI_OK) return hr;
    bool ok;
    switch (info_.deviceClass) {
    case InputDeviceClass::Keyboard:
        ok = backend_->ReadKeyboard(info_.instance, static_cast<BYTE*>(data));
        break;
    case InputDeviceClass::Mouse:
        ok = backend_->ReadMouse(info_.instance, static_cast<DIMOUSESTATE*>(data));
        break;
    default:
        ok = backend_->ReadJoystick(info_.instance, static_cast<DIJOYSTATE*>(data));
        // Only joystick reads get the dead zone; a failed read of any class drops acquisition
        // below.
        if (ok) ApplyDeadZone(static_cast<DIJOYSTATE*>(data));
        break;
    }
    if (!ok) {
        acquired_ = false;
        return DIERR_INPUTLOST;
    }
    return DI_OK;
}

HRESULT DirectInputDevice::SetDataFormat(const DIDATAFORMAT* format) {
    if (!format) return DIERR_INVALIDPARAM;
    if (acquired_) return DIERR_ACQUIRED;
    // Any other pointer is unsupported; one of the three that does not fit the device's class is
    // invalid.
    if (format != &c_dfDIKeyboard && format != &c_dfDIMouse && format != &c_dfDIJoystick)
        return DIERR_UNSUPPORTED;
    if (format != FormatOfClass(info_.deviceClass)) return DIERR_INVALIDPARAM;
    format_ = format;
    return DI_OK;
}

HRESULT DirectInputDevice::SetCooperativeLevel(HWND window, DWORD flags) {
    const DWORD known =
        DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_BACKGROUND | DISCL_NOWINKEY;
    // True when exactly one of the pair is set: 0x03 (both set) or 0 (neither) fails.
    const bool oneAccess = !(flags & DISCL_EXCLUSIVE) != !(flags & DISCL_NONEXCLUSIVE);
    const bool oneFocus = !(flags & DISCL_FOREGROUND) != !(flags & DISCL_BACKGROUND);
    if ((flags & ~known) || !oneAccess || !oneFocus) return DIERR_INVALIDPARAM;
    if ((flags & DISCL_NOWINKEY) && info_.deviceClass != InputDeviceClass::Keyboard)
        return DIERR_INVALIDPARAM;
    if (acquired_) return DIERR_ACQUIRED;
    window_ = window;
    level_ = flags;
    return DI_OK;
}

HRESULT DirectInputDevice::CreateEffect(REFGUID effectType, const DIEFFECT* effect, IDirectInputEffect** out,
                                        IUnknown* outer) {
    if (!out) return DIERR_INVALIDPARAM;
    *out = nullptr;
    if (outer) return DIERR_INVALIDPARAM;
    if (!info_.forceFeedback) return DIERR_UNSUPPORTED;
    InputEffectParams params;
    if (effectType == GUID_ConstantForce)
        params.kind = InputEffectParams::Kind::Constant;
    else if (effectType == GUID_Sine)
        params.kind = InputEffectParams::Kind::Sine;
    else
        return DIERR_DEVICENOTREG;
    // Reads every field (all flags set); a null effect keeps the default parameters.
    if (effect && !ReadEffectParams(effect, ~DWORD(0), &params)) return DIERR_INVALIDPARAM;
    return CreateDirectInputEffect(this, params, out);
}

HRESULT DirectInputDevice::Poll() {
    if (HRESULT hr = ReadyToRead(); hr != DI_OK) return hr;
    // Non-joysticks return DI_NOEFFECT once readiness passes. Update can detect an unplug, so
    // attachment is checked again after it.
    if (!IsJoystickClass(info_.deviceClass)) return DI_NOEFFECT;
    backend_->Update();
    return backend_->Attached(info_.instance) ? DI_OK : DIERR_INPUTLOST;
}

bool SetRumble(IDirectInputDevice8* device, float lowMotor, float highMotor) {
    auto* d = dynamic_cast<DirectInputDevice*>(device);
    if (!d || !d->Info().rumble) return false;
    // Limits each motor to 0..1: 1.5 becomes 1 and -0.2 becomes 0.
    auto limit = [](float v) { return v > 1.0f ? 1.0f : (v > 0.0f ? v : 0.0f); }; // NaN reads as 0
    return d->Backend().Rumble(d->Info().instance, limit(lowMotor), limit(highMotor));
}
