// dravo-tool input list [--script <file>] [--backend headless|sdl]
// dravo-tool input state --script <file> [--backend headless|sdl]
#include "tools/commands/DravoTool.h"
#include "tools/harness/InputToolSession.h"
#include "platform/PrintableText.h"
#include "platform/input/InputGuid.h"

#include <cstdio>
#include <string>

namespace input_command {
namespace {

// Collects every attached device of every class, in DirectInput's enumeration order. The position
// in this list is the device index that both list and state print, and each command enumerates
// again for itself.
std::vector<DIDEVICEINSTANCE> Enumerate(IDirectInput8* input) {
    std::vector<DIDEVICEINSTANCE> list;
    input->EnumDevices(
        DI8DEVCLASS_ALL,
        [](LPCDIDEVICEINSTANCE d, void* context) {
            // The callback stores a copy of the instance, so the list does not depend on d after
            // enumeration ends.
            static_cast<std::vector<DIDEVICEINSTANCE>*>(context)->push_back(*d);
            return DIENUM_CONTINUE;
        },
        &list, DIEDFL_ATTACHEDONLY);
    return list;
}

// Keyboards and mice get their standard formats. Every other type, such as gamepads and wheels, is
// read as a DIJOYSTATE.
const DIDATAFORMAT* FormatOf(DWORD devType) {
    switch (GET_DIDEVICE_TYPE(devType)) {
    case DI8DEVTYPE_KEYBOARD:
        return &c_dfDIKeyboard;
    case DI8DEVTYPE_MOUSE:
        return &c_dfDIMouse;
    default:
        return &c_dfDIJoystick;
    }
}

// Mice and keyboards get fixed answers. For other devices each axis is probed by its byte offset
// in DIJOYSTATE, where the LONG axes lie 4 bytes apart, so axis 2 is at offset 8. Only axes the
// device reports are named, and "-" stands for none.
std::string AxisList(IDirectInputDevice8* device, DWORD devType) {
    if (GET_DIDEVICE_TYPE(devType) == DI8DEVTYPE_MOUSE) return "X,Y,Z";
    if (GET_DIDEVICE_TYPE(devType) == DI8DEVTYPE_KEYBOARD) return "-";
    std::string list;
    for (int i = 0; i < kInputAxes; ++i) {
        DIDEVICEOBJECTINSTANCE object{};
        object.dwSize = sizeof object;
        if (FAILED(device->GetObjectInfo(&object, DWORD(4 * i), DIPH_BYOFFSET))) continue;
        if (!list.empty()) list += ',';
        list += kInputAxisWords[i];
    }
    return list.empty() ? "-" : list;
}

// Parses the session's options; 0, or the exit status for wrong arguments.
int ParseSession(const std::vector<std::string>& args, InputToolSession* session) {
    ToolArgs parser;
    AddInputToolOptions(parser, session);
    // A parse error prints the parser's own message. Any positional word is not allowed and prints
    // the usage.
    if (!parser.Parse(args)) return ToolUsageError(parser.Error());
    return parser.Positional().empty() ? 0 : ToolUsage();
}

int List(const std::vector<std::string>& args) {
    InputToolSession session;
    if (int status = ParseSession(args, &session)) return status;
    if (int status = OpenInputToolSession(&session)) return status;
    int index = 0;
    for (const DIDEVICEINSTANCE& d : Enumerate(session.input)) {
        IDirectInputDevice8* device = nullptr;
        DIDEVCAPS caps{};
        caps.dwSize = sizeof caps;
        std::string axes = "-";
        // If the device cannot be created, the line still prints with "-" for axes and zero counts
        // from the cleared caps.
        if (SUCCEEDED(session.input->CreateDevice(d.guidInstance, &device, nullptr))) {
            // The data format is set before probing, because the offsets GetObjectInfo takes are
            // relative to that format.
            device->SetDataFormat(FormatOf(d.dwDevType));
            device->GetCapabilities(&caps);
            axes = AxisList(device, d.dwDevType);
            device->Release();
        }
        // The low 16 bits of dwDevType hold the device type in the low byte and the subtype in the
        // next.
        std::printf("%d 0x%04X %s %s \"%s\" axes %s buttons %u povs %u ff %d\n", index++,
                    d.dwDevType & 0xFFFF, GuidText(d.guidInstance).c_str(), GuidText(d.guidProduct).c_str(),
                    d.tszInstanceName, axes.c_str(), caps.dwButtons, caps.dwPOVs,
                    (caps.dwFlags & DIDC_FORCEFEEDBACK) ? 1 : 0);
    }
    return 0;
}

// One reading as the state command prints it (after "ok").
std::string Describe(DWORD devType, const void* data) {
    char part[64];
    std::string text;
    switch (GET_DIDEVICE_TYPE(devType)) {
    case DI8DEVTYPE_KEYBOARD: {
        const auto* keys = static_cast<const BYTE*>(data);
        for (int code = 0; code < 256; ++code) {
            // A key counts as down when the high bit of its byte is set. With keys 0x1E and 0x2C
            // down the text is "keys 0x1E,0x2C".
            if (!(keys[code] & 0x80)) continue;
            std::snprintf(part, sizeof part, "%s0x%02X", text.empty() ? "" : ",", code);
            text += part;
        }
        return "keys " + (text.empty() ? std::string("-") : text);
    }
    case DI8DEVTYPE_MOUSE: {
        const auto* m = static_cast<const DIMOUSESTATE*>(data);
        unsigned buttons = 0;
        // The mouse's first four buttons form a bit mask, so buttons 0 and 2 down give 5.
        for (int i = 0; i < 4; ++i)
            if (m->rgbButtons[i] & 0x80) buttons |= 1u << i;
        std::snprintf(part, sizeof part, "mouse %d %d %u", m->lX, m->lY, buttons);
        return part;
    }
    default: {
        const auto* j = static_cast<const DIJOYSTATE*>(data);
        text = "axes";
        for (int i = 0; i < kInputAxes; ++i)
            text.append(" ").append(std::to_string((&j->lX)[i]));
        text += " povs";
        for (DWORD pov : j->rgdwPOV)
            text.append(" ").append(pov == kPovCentred ? std::string("centre") : std::to_string(pov));
        uint32_t buttons = 0;
        for (int i = 0; i < kInputButtons; ++i)
            if (j->rgbButtons[i] & 0x80) buttons |= 1u << i;
        std::snprintf(part, sizeof part, " buttons 0x%08X", buttons);
        return text + part;
    }
    }
}

// The read size comes from the same format FormatOf set on the device. Only joystick-class devices
// are polled before their state is taken.
HRESULT Read(IDirectInputDevice8* device, DWORD devType, void* data) {
    const DWORD size = FormatOf(devType)->dwDataSize;
    if (GET_DIDEVICE_TYPE(devType) != DI8DEVTYPE_KEYBOARD && GET_DIDEVICE_TYPE(devType) != DI8DEVTYPE_MOUSE)
        device->Poll();
    return device->GetDeviceState(size, data);
}

int State(const std::vector<std::string>& args) {
    InputToolSession session;
    if (int status = ParseSession(args, &session)) return status;
    // The state subcommand needs a script, since the script's polls drive the reading loop.
    if (session.scriptPath.empty()) return ToolUsage();
    if (int status = OpenInputToolSession(&session)) return status;
    struct Opened {
        IDirectInputDevice8* device;
        DWORD devType;
    };
    std::vector<Opened> devices;
    for (const DIDEVICEINSTANCE& d : Enumerate(session.input)) {
        IDirectInputDevice8* device = nullptr;
        if (SUCCEEDED(session.input->CreateDevice(d.guidInstance, &device, nullptr))) {
            const BYTE type = GET_DIDEVICE_TYPE(d.dwDevType);
            const bool joystick = type != DI8DEVTYPE_KEYBOARD && type != DI8DEVTYPE_MOUSE;
            // Joystick-class devices are taken exclusively, and keyboards and mice
            // non-exclusively, all in the foreground with no window.
            device->SetCooperativeLevel(nullptr,
                                        (joystick ? DISCL_EXCLUSIVE : DISCL_NONEXCLUSIVE) | DISCL_FOREGROUND);
            device->SetDataFormat(FormatOf(d.dwDevType));
            device->Acquire();
        }
        // The entry is pushed even when creation failed, so indices stay equal to list's; a null
        // device reports "notacquired" on every poll.
        devices.push_back(Opened{device, d.dwDevType});
    }
    // Each script poll is applied first, then every device is read, printing "poll <1-based poll>
    // <device index> <result>".
    for (size_t n = 0; n < session.script.polls.size(); ++n) {
        ApplyInputScriptPoll(session.script.polls[n], *session.target);
        for (size_t i = 0; i < devices.size(); ++i) {
            BYTE data[256] = {};
            HRESULT hr = DIERR_NOTACQUIRED;
            if (IDirectInputDevice8* device = devices[i].device) {
                hr = Read(device, devices[i].devType, data);
                if (hr == DIERR_INPUTLOST || hr == DIERR_NOTACQUIRED) {
                    device->Acquire(); // as the game does: acquire again and read once more
                    hr = Read(device, devices[i].devType, data);
                }
            }
            // Only DI_OK gives a reading. DIERR_INPUTLOST prints "lost", and every other failure
            // prints "notacquired".
            std::string result = hr == DI_OK ? std::string("ok ").append(Describe(devices[i].devType, data))
                                 : hr == DIERR_INPUTLOST ? std::string("lost")
                                                         : std::string("notacquired");
            std::printf("poll %zu %zu %s\n", n + 1, i, result.c_str());
        }
        MSG msg;
        // The message queue is drained after each poll so window messages raised by the script are
        // handled before the next poll.
        while (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE)) { // a script's close ends up here
        }
    }
    for (const Opened& o : devices)
        if (o.device) o.device->Release();
    return 0;
}

const ToolCommandRegistration kInput("input",
                                     "shows the input devices and runs the controller ports on scripts");
const ToolSubcommandRegistration kList("input", "list", "[--script <file>] [--backend headless|sdl]", List);
const ToolSubcommandRegistration kState("input", "state", "--script <file> [--backend headless|sdl]", State);

} // namespace
} // namespace input_command
