/*
 * Implements the scripted backend: one process-wide HeadlessInput holds devices, key bits, mouse
 * motion and focus, which the setters change and the InputBackend reads return. Setters address
 * devices by their index in devices_; backend calls address them by instance GUID. Effects live in
 * effects_ at the index that is their id, and they are never removed, only marked released, so ids
 * never shift. Every force-feedback, auto-centre and rumble call appends a Record for tests to
 * inspect.
 */
#include "platform/input/HeadlessInput.h"
#include "platform/input/InputGuid.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace {

// A zero GUID marks an id that has not been assigned yet.
bool IsZero(const GUID& g) {
    return g == GUID{};
}

} // namespace

DIJOYSTATE RestingJoyState() {
    DIJOYSTATE s{};
    // Treats lX and the fields after it as kInputAxes consecutive LONGs. Buttons are already zero
    // from the value-initialisation.
    LONG* axes = &s.lX;
    for (int i = 0; i < kInputAxes; ++i)
        axes[i] = kAxisCentre;
    for (DWORD& pov : s.rgdwPOV)
        pov = kPovCentred;
    return s;
}

void AssignInputDeviceIds(std::vector<InputDeviceInfo>& devices) {
    // These flags track only the keyboard and mouse given system ids during this call.
    bool keyboard = false, mouse = false;
    for (size_t i = 0; i < devices.size(); ++i) {
        InputDeviceInfo& d = devices[i];
        // Devices that already have an instance GUID keep both of their ids.
        if (!IsZero(d.instance)) continue;
        if (d.deviceClass == InputDeviceClass::Keyboard && !keyboard) {
            keyboard = true;
            d.instance = d.productGuid = GUID_SysKeyboard;
            continue;
        }
        if (d.deviceClass == InputDeviceClass::Mouse && !mouse) {
            mouse = true;
            d.instance = d.productGuid = GUID_SysMouse;
            continue;
        }
        // The key is the class number and the product name: a Gamepad named "Pad" gives "3:Pad".
        std::string key = std::to_string(int(d.deviceClass)) + ":" + d.product;
        d.productGuid = HashGuid(key.data(), key.size());
        // The ordinal counts earlier entries with the same product GUID, so two identical pads get
        // ordinals 0 and 1 and different instance GUIDs.
        int32_t ordinal = 0;
        for (size_t j = 0; j < i; ++j)
            if (devices[j].productGuid == d.productGuid) ++ordinal;
        d.instance = DeviceInstanceGuid(d.productGuid, "", ordinal);
    }
}

HeadlessInput& GetHeadlessInput() {
    static HeadlessInput input;
    return input;
}

std::shared_ptr<InputBackend> HeadlessInputBackend() {
    // The deleter does nothing, because the object is a function-local static and must not be
    // deleted when the last pointer goes.
    return std::shared_ptr<InputBackend>(&GetHeadlessInput(), [](InputBackend*) {});
}

void HeadlessInput::Reset() {
    devices_.clear();
    // Clearing effects_ makes effect ids start again from 0.
    effects_.clear();
    records_.clear();
    keys_.fill(0);
    mouseX_ = mouseY_ = 0;
    mouseButtons_ = 0;
    focused_ = true;
}

int32_t HeadlessInput::AddDevice(InputDeviceInfo info) {
    // Ids are derived over the full list so that ordinals count the earlier devices. Those devices
    // already have nonzero ids and pass through unchanged; only the new entry's result is kept.
    std::vector<InputDeviceInfo> all;
    for (const Device& d : devices_)
        all.push_back(d.info);
    all.push_back(std::move(info));
    AssignInputDeviceIds(all);
    devices_.push_back(Device{all.back(), RestingJoyState()});
    // The returned index is the device number the setters take.
    return int32_t(devices_.size()) - 1;
}

HeadlessInput::Device* HeadlessInput::Find(const GUID& guid) {
    for (Device& d : devices_)
        if (d.info.instance == guid) return &d;
    return nullptr;
}

HeadlessInput::Device* HeadlessInput::At(int32_t device) {
    return device >= 0 && device < int32_t(devices_.size()) ? &devices_[size_t(device)] : nullptr;
}

HeadlessInput::Effect* HeadlessInput::FindEffect(int32_t effect) {
    // A released effect is treated like an id that never existed.
    if (effect < 0 || effect >= int32_t(effects_.size()) || effects_[size_t(effect)].released) return nullptr;
    return &effects_[size_t(effect)];
}

void HeadlessInput::SetKey(uint8_t code, bool down) {
    // 0x80 is the pressed bit of a DirectInput key byte.
    keys_[code] = down ? 0x80 : 0;
}

void HeadlessInput::SetAxis(int32_t device, int32_t axis, LONG value) {
    Device* d = At(device);
    // The axis must be present in the device's bit mask: axes 0x03 accepts only axes 0 and 1.
    // Out-of-range values are dropped rather than clamped.
    if (!d || axis < 0 || axis >= kInputAxes || !(d->info.axes & (1u << axis)) || value < 0 || value > 65535)
        return;
    (&d->state.lX)[axis] = value;
}

void HeadlessInput::SetButton(int32_t device, int32_t button, bool down) {
    Device* d = At(device);
    if (!d || button < 0 || button >= d->info.buttons) return;
    d->state.rgbButtons[button] = down ? 0x80 : 0;
}

void HeadlessInput::SetPov(int32_t device, int32_t hat, DWORD angle) {
    Device* d = At(device);
    // The angle must be 0..35999 hundredths of a degree, or kPovCentred.
    if (!d || hat < 0 || hat >= d->info.povs || (angle >= 36000 && angle != kPovCentred)) return;
    d->state.rgdwPOV[hat] = angle;
}

void HeadlessInput::MoveMouse(int32_t dx, int32_t dy, uint32_t buttons) {
    auto add = [](int32_t a, int32_t b) {
        // Adds in 64 bits and clamps, so accumulated motion stops at the int32 limits instead of
        // wrapping.
        return int32_t(std::clamp<int64_t>(int64_t(a) + b, INT32_MIN, INT32_MAX));
    };
    mouseX_ = add(mouseX_, dx);
    mouseY_ = add(mouseY_, dy);
    // Only the four low bits are kept, one per mouse button.
    mouseButtons_ = buttons & 0xF;
}

void HeadlessInput::SetAttached(int32_t device, bool attached) {
    if (Device* d = At(device)) d->info.attached = attached;
}

void HeadlessInput::SetFocus(bool focused) {
    focused_ = focused;
}

std::vector<InputDeviceInfo> HeadlessInput::Devices() {
    std::vector<InputDeviceInfo> out;
    for (const Device& d : devices_)
        out.push_back(d.info);
    return out;
}

bool HeadlessInput::Focused(HWND) {
    return focused_;
}

bool HeadlessInput::Attached(const GUID& device) {
    Device* d = Find(device);
    return d && d->info.attached;
}

bool HeadlessInput::Open(const GUID& device) {
    return Attached(device);
}

bool HeadlessInput::ReadKeyboard(const GUID& device, BYTE keys[256]) {
    if (!Attached(device)) return false;
    std::memcpy(keys, keys_.data(), keys_.size());
    return true;
}

bool HeadlessInput::ReadMouse(const GUID& device, DIMOUSESTATE* state) {
    if (!Attached(device)) return false;
    *state = DIMOUSESTATE{mouseX_, mouseY_, 0, {}};
    for (int i = 0; i < 4; ++i)
        state->rgbButtons[i] = (mouseButtons_ >> i) & 1 ? 0x80 : 0;
    mouseX_ = mouseY_ = 0;
    return true;
}

bool HeadlessInput::ReadJoystick(const GUID& device, DIJOYSTATE* state) {
    Device* d = Find(device);
    if (!d || !d->info.attached) return false;
    *state = d->state;
    return true;
}

bool HeadlessInput::SetAutoCenter(const GUID& device, bool on) {
    // The call is recorded even when the device is missing or unplugged; the return value reports
    // only whether it is attached.
    Record r{Record::Kind::AutoCenter, device};
    r.on = on;
    records_.push_back(r);
    return Attached(device);
}

int32_t HeadlessInput::CreateEffect(const GUID& device, const InputEffectParams& params) {
    Device* d = Find(device);
    // Attachment is not required, so an effect can be created on an unplugged force-feedback
    // device. Only an unknown or non-force-feedback device fails, and it leaves no record.
    if (!d || !d->info.forceFeedback) return -1;
    effects_.push_back(Effect{device});
    Record r{Record::Kind::CreateEffect, device, int32_t(effects_.size()) - 1};
    r.params = params;
    records_.push_back(r);
    return r.effect;
}

bool HeadlessInput::UpdateEffect(int32_t effect, const InputEffectParams& params) {
    Effect* e = FindEffect(effect);
    if (!e) return false;
    Record r{Record::Kind::UpdateEffect, e->device, effect};
    r.params = params;
    records_.push_back(r);
    return Attached(e->device);
}

bool HeadlessInput::StartEffect(int32_t effect, DWORD iterations) {
    Effect* e = FindEffect(effect);
    if (!e) return false;
    Record r{Record::Kind::StartEffect, e->device, effect};
    r.iterations = iterations;
    records_.push_back(r);
    // A start is recorded either way, but the effect counts as playing only while its device is
    // attached.
    e->playing = Attached(e->device);
    return e->playing;
}

bool HeadlessInput::StopEffect(int32_t effect) {
    Effect* e = FindEffect(effect);
    if (!e) return false;
    records_.push_back(Record{Record::Kind::StopEffect, e->device, effect});
    e->playing = false;
    return Attached(e->device);
}

int32_t HeadlessInput::EffectPlaying(int32_t effect) {
    Effect* e = FindEffect(effect);
    // An unplugged device reports -1 even if the playing flag is still set.
    if (!e || !Attached(e->device)) return -1;
    return e->playing ? 1 : 0;
}

bool HeadlessInput::UnloadEffect(int32_t effect) {
    Effect* e = FindEffect(effect);
    if (!e) return false;
    records_.push_back(Record{Record::Kind::UnloadEffect, e->device, effect});
    e->playing = false;
    // Unloading succeeds for any live effect, whether or not its device is attached.
    return true;
}

void HeadlessInput::ReleaseEffect(int32_t effect) {
    Effect* e = FindEffect(effect);
    if (!e) return;
    records_.push_back(Record{Record::Kind::ReleaseEffect, e->device, effect});
    // The entry stays in effects_ so later ids keep their places; any further call with this id
    // fails.
    e->released = true;
}

bool HeadlessInput::Rumble(const GUID& device, float low, float high) {
    Device* d = Find(device);
    // Rumble is recorded only for a known, rumble-capable, attached device.
    if (!d || !d->info.rumble || !d->info.attached) return false;
    Record r{Record::Kind::Rumble, device};
    r.low = low;
    r.high = high;
    records_.push_back(r);
    return true;
}
