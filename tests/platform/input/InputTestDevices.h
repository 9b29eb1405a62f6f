/*
 * Gives the input tests a short path from a device description to readable state. The backend is
 * chosen before the root interface is created. Enumeration fills a list of instances whose GUIDs
 * are used to open devices. An opened device gets its cooperative level and data format before it
 * is acquired. Failures are reported through gtest EXPECT checks, so the helpers carry on and
 * return whatever they got, possibly null, and the calling test decides whether to stop.
 */
#pragma once
// Helpers for input tests: DirectInput on a chosen backend, enumeration into a list, and devices made
// ready to read.
#include "platform/input/DInput.h"
#include "platform/input/InputBackend.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

// A device description for the headless backend or a virtual SDL device.
inline InputDeviceInfo TestDeviceInfo(InputDeviceClass c, const std::string& name, uint8_t axes = 0,
                                      int32_t buttons = 0, int32_t povs = 0) {
    InputDeviceInfo info;
    info.deviceClass = c;
    // The name doubles as the product.
    info.name = info.product = name;
    info.axes = axes;
    info.buttons = buttons;
    info.povs = povs;
    return info;
}

inline IDirectInput8* CreateTestInput(InputBackendKind kind) {
    // The backend must be chosen before DirectInput8Create. The check does not stop the helper, so
    // a failed create returns null for the caller's ASSERT to catch.
    InputSelectBackend(kind);
    void* object = nullptr;
    EXPECT_EQ(DirectInput8Create(nullptr, DIRECTINPUT_VERSION, IID_IDirectInput8, &object, nullptr), DI_OK);
    return static_cast<IDirectInput8*>(object);
}

inline std::vector<DIDEVICEINSTANCE> EnumerateTestDevices(IDirectInput8* input,
                                                          DWORD devClass = DI8DEVCLASS_ALL,
                                                          DWORD flags = DIEDFL_ATTACHEDONLY) {
    std::vector<DIDEVICEINSTANCE> list;
    // The callback copies each instance into the vector passed as context. A failing EnumDevices
    // is reported, and the list gathered so far is still returned.
    EXPECT_EQ(input->EnumDevices(
                  devClass,
                  [](LPCDIDEVICEINSTANCE d, void* context) {
                      static_cast<std::vector<DIDEVICEINSTANCE>*>(context)->push_back(*d);
                      return DIENUM_CONTINUE;
                  },
                  &list, flags),
              DI_OK);
    return list;
}

// A device created, set to a format and a level, and acquired.
inline IDirectInputDevice8* OpenTestDevice(IDirectInput8* input, const GUID& instance,
                                           const DIDATAFORMAT& format,
                                           DWORD level = DISCL_EXCLUSIVE | DISCL_FOREGROUND) {
    IDirectInputDevice8* device = nullptr;
    EXPECT_EQ(input->CreateDevice(instance, &device, nullptr), DI_OK);
    // Null comes back only when creation gave no device. Later failures are reported, but the
    // device is still returned, and the caller must release it.
    if (!device) return nullptr;
    // The level and format come first: Acquire is refused while no data format is set.
    EXPECT_EQ(device->SetCooperativeLevel(nullptr, level), DI_OK);
    EXPECT_EQ(device->SetDataFormat(&format), DI_OK);
    EXPECT_EQ(device->Acquire(), DI_OK);
    return device;
}

inline HRESULT ReadJoystick(IDirectInputDevice8* device, DIJOYSTATE* state) {
    // A lost or unacquired device is reported by Poll, and the state read is then skipped.
    HRESULT hr = device->Poll();
    if (FAILED(hr)) return hr;
    return device->GetDeviceState(sizeof *state, state);
}
