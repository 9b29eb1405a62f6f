// CtrlMappings.ini read at input start-up for a keyboard, a gamepad and a wheel, then every port polled
// and evaluated with all inputs at rest and then all pressed, and the bindings' names built. (Saving is left
// out: it writes each key through a synced file replacement, which would make a run slow.)
#include "QUIMCommon/NVQ/CF_Processor.h"
#include "fuzz/FuzzSupport.h"
#include "platform/ProfileIni.h"
#include "platform/input/HeadlessInput.h"
#include "platform/input/InputScript.h"
#include "player/QUIMPlayer.h"
#include "race/input/ControllerMappings.h"
#include "race/input/Input.h"
#include "race/input/InputPorts.h"
#include "race/RaceServices.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {
void PlugDevices() {
    const std::string lines =
        std::string("device keyboard\ndevice gamepad name=\"Pad\" rumble=1 id=") + fuzz::kFuzzPadId +
        "\ndevice wheel subtype=3 axes=X,Y,RZ povs=1 ff=1 name=\"Wheel\" id=" + fuzz::kFuzzWheelId + "\n";
    InputScript script;
    std::string error;
    HeadlessInputScriptTarget target;
    if (!ParseInputScript(lines, "devices", &script, &error) || !InstallInputScriptDevices(script, target)) {
        std::fprintf(stderr, "CtrlMappings fuzz: %s\n", error.c_str());
        std::abort();
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::ScratchFolder scratch;
    if (!fuzz::WriteScratchFile(kControllerMappingsFile, data, size)) return 0;
    InputSelectBackend(InputBackendKind::Headless);
    HeadlessInput& devices = GetHeadlessInput();
    devices.Reset();
    std::memset(g_KeyState, 0, sizeof g_KeyState);
    PlugDevices();
    InitInput();
    FrameTime = 0.02f;
    for (int i = 0; i < 6; ++i)
        UpdateInput(false);
    for (int code = 0; code < 256; ++code)
        devices.SetKey(uint8_t(code), true);
    for (int32_t device = 1; device < devices.DeviceCount(); ++device) {
        for (int32_t axis = 0; axis < kInputAxes; ++axis)
            devices.SetAxis(device, axis, axis % 2 ? 0 : 65535);
        for (int32_t button = 0; button < 16; ++button)
            devices.SetButton(device, button, true);
        devices.SetPov(device, 0, 4500);
    }
    for (int i = 0; i < 3; ++i)
        UpdateInput(false);
    for (int32_t slot = 0; slot < kInputSlots; ++slot)
        if (g_InputDevices[slot].device) {
            BuildBindingNames(g_InputDevices[slot], false);
            LoadControllerMappings(slot);
        }
    ShutdownInput();
    devices.Reset();
    // Each input leaves what it made behind it as the one before left it: libFuzzer scans the whole heap for
    // leaks after every input whose allocations and frees differ in number, which made a run a few inputs a
    // second. The port events go, as the front end would take them in its next frame, and the settings
    // reader, which keeps the file it read last, keeps an empty one.
    g_Player.GetProcessor().GetMessages().clear();
    if (!fuzz::WriteScratchFile(kControllerMappingsFile, nullptr, 0)) std::abort();
    GetPrivateProfileIntA("Fuzz", "Empty", 0, kControllerMappingsFile);
    return 0;
}
