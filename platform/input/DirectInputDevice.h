#pragma once
// One input device as IDirectInputDevice8, on a backend: data format, co-operative level, acquisition
// (lost to unplugging and, for foreground devices, to the window losing focus), state reads, objects,
// properties and force-feedback effects.
#include "platform/ComObject.h"
#include "platform/input/InputBackend.h"

class DirectInputDevice final : public ComObject<IDirectInputDevice8, IID_IDirectInputDevice8> {
public:
    DirectInputDevice(std::shared_ptr<InputBackend> backend, const InputDeviceInfo& info);

    HRESULT GetCapabilities(DIDEVCAPS* caps) override;
    HRESULT GetObjectInfo(DIDEVICEOBJECTINSTANCE* info, DWORD object, DWORD how) override;
    HRESULT SetProperty(REFGUID property, const DIPROPHEADER* header) override;
    HRESULT Acquire() override;
    HRESULT Unacquire() override;
    HRESULT GetDeviceState(DWORD size, void* data) override;
    HRESULT SetDataFormat(const DIDATAFORMAT* format) override;
    HRESULT SetCooperativeLevel(HWND window, DWORD flags) override;
    HRESULT CreateEffect(REFGUID effectType, const DIEFFECT* effect, IDirectInputEffect** out,
                         IUnknown* outer) override;
    HRESULT Poll() override;

    InputBackend& Backend() { return *backend_; }
    const InputDeviceInfo& Info() const { return info_; }
    // Acquired with the exclusive level, which effects need to play.
    bool ExclusivelyAcquired() const { return acquired_ && (level_ & DISCL_EXCLUSIVE); }

private:
    ~DirectInputDevice() override = default;
    // The result of a read or poll when the device cannot give input now, or DI_OK.
    HRESULT ReadyToRead();
    void ApplyDeadZone(DIJOYSTATE* state) const;

    std::shared_ptr<InputBackend> backend_;
    InputDeviceInfo info_;
    const DIDATAFORMAT* format_ = nullptr;
    HWND window_ = nullptr;
    DWORD level_ = DISCL_NONEXCLUSIVE | DISCL_BACKGROUND;
    bool acquired_ = false;
    DWORD deadZone_ = 0; // 0..10000 of each axis' half range
};

// The DIEFFECT fields this layer plays, read into parameters; false when the record is malformed.
bool ReadEffectParams(const DIEFFECT* effect, DWORD flags, InputEffectParams* params);
// An effect object playing on a device.
HRESULT CreateDirectInputEffect(DirectInputDevice* device, const InputEffectParams& params,
                                IDirectInputEffect** out);
