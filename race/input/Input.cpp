// Input start-up, port selection and shutdown; the module state of the input devices.
#include "race/input/Input.h"
#include "race/input/InputPoll.h"

#include "engine/EngineDebugPrint.h"
#include "engine/shell/ShellGlobals.h"

#include <cstring>

PlayerControlState g_PlayerControls[kControlRecords];
InputDevice g_InputDevices[kInputSlots];
IDirectInput8* g_DirectInput = nullptr;
DIDEVICEINSTANCE g_InputEnumList[kMaxEnumeratedDevices];
int32_t g_InputEnumCount = 0;
int32_t g_KeyboardIndex = -1;
int32_t g_MouseIndex = -1;
IDirectInputDevice8* g_MouseDevice = nullptr;
float g_MouseMove[2] = {0.0f, 0.0f};
uint32_t g_MouseButtons = 0;
uint8_t g_KeyState[256] = {};
DIJOYSTATE g_JoyStates[kInputSlots] = {};
int32_t g_DefaultPort = -1;
int32_t g_PreferredPort = -1;
int32_t g_StartupPolls = 0;
// Each value becomes that port's pad changeStamp; it rises once per frame in which the port is
// read with an acquired device.
uint32_t g_PortPollCounters[kInputPortCount] = {};
uint8_t g_FakeSplitScreen = 0;
int32_t g_FakePorts[2] = {-1, -1};

namespace {

// Appends each enumerated device and stops enumeration when the list reaches
// kMaxEnumeratedDevices, so the list cannot overflow. The count must be reset before EnumDevices.
BOOL EnumDeviceCallback(LPCDIDEVICEINSTANCE instance, void*) {
    g_InputEnumList[g_InputEnumCount++] = *instance;
    return g_InputEnumCount < kMaxEnumeratedDevices ? DIENUM_CONTINUE : DIENUM_STOP;
}

// These DirectInput device types are treated as joystick-class: they get slots in the second pass
// and the joystick data format.
bool IsJoystickType(BYTE type) {
    return type == DI8DEVTYPE_JOYSTICK || type == DI8DEVTYPE_GAMEPAD || type == DI8DEVTYPE_DRIVING ||
           type == DI8DEVTYPE_FLIGHT || type == DI8DEVTYPE_1STPERSON;
}

// Creates the enumerated device into the slot; false leaves the slot free.
bool CreateSlotDevice(int32_t slot, const DIDEVICEINSTANCE& instance, bool joystick) {
    InputDevice& d = g_InputDevices[slot];
    // On failure the slot is cleared and the caller does not advance its slot count, so the next
    // device reuses the same slot.
    if (FAILED(g_DirectInput->CreateDevice(instance.guidInstance, &d.device, nullptr)) || !d.device) {
        d.device = nullptr;
        return false;
    }
    if (joystick) {
        EngineDebugPrint("Creating JoystickDevice...\n");
        // Joysticks are taken exclusively, which DirectInput force feedback requires. The keyboard
        // is shared, and the Windows key is disabled while the window is in front.
        d.device->SetCooperativeLevel(g_MainWindow, DISCL_EXCLUSIVE | DISCL_FOREGROUND);
        d.device->SetDataFormat(&c_dfDIJoystick);
        SetDeviceDword(d.device, DIPROP_DEADZONE, 0); // the ports apply their own dead zone
    } else {
        EngineDebugPrint("Creating KeyBoardDevice...\n");
        d.device->SetCooperativeLevel(g_MainWindow, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_NOWINKEY);
        d.device->SetDataFormat(&c_dfDIKeyboard);
    }
    // Acquire's result is not checked; acquired is set anyway, and each poll's read result
    // replaces it.
    d.device->Acquire();
    d.isJoystick = joystick ? 1 : 0;
    d.instance = instance;
    // GetCapabilities needs dwSize set in a zeroed structure.
    d.caps = DIDEVCAPS{};
    d.caps.dwSize = sizeof(DIDEVCAPS);
    d.device->GetCapabilities(&d.caps);
    // Force feedback is only considered for joystick-class devices that report it.
    d.ffCapable = joystick && (d.caps.dwFlags & DIDC_FORCEFEEDBACK) ? 1 : 0;
    // The device starts in keyboard mode; a stored UseMode can replace this when the mappings are
    // loaded.
    d.active.mode = kInputModeKeyboard;
    d.acquired = 1;
    return true;
}

// The mouse takes no slot; if creation fails g_MouseDevice stays null and the poll skips the
// mouse.
void CreateMouse(const DIDEVICEINSTANCE& instance) {
    EngineDebugPrint("Creating MouseDevice...\n");
    if (FAILED(g_DirectInput->CreateDevice(instance.guidInstance, &g_MouseDevice, nullptr))) {
        g_MouseDevice = nullptr;
        return;
    }
    g_MouseDevice->SetCooperativeLevel(g_MainWindow, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
    g_MouseDevice->SetDataFormat(&c_dfDIMouse);
    g_MouseDevice->Acquire();
}

// Unloads and releases an effect and nulls the pointer, so a second call does nothing.
void ReleaseEffect(IDirectInputEffect*& effect) {
    if (!effect) return;
    effect->Unload();
    effect->Release();
    effect = nullptr;
}

} // namespace

void InitInput() {
    // A repeated start releases the previous devices and DirectInput first.
    if (g_DirectInput) ShutdownInput();
    g_StartupPolls = 0;
    g_DefaultPort = -1;
    g_PreferredPort = -1;
    // Clearing every slot also unbinds every action, so a slot without a device holds no bindings.
    for (InputDevice& d : g_InputDevices)
        d = InputDevice{}; // every active binding unbound
    for (int32_t p = 0; p < kInputPortCount; ++p) {
        InputPortDevice[p] = nullptr;
        InputPortDeviceMode[p] = 0;
        g_PortPollCounters[p] = 0;
    }
    for (PlayerControlState& r : g_PlayerControls)
        r = PlayerControlState{};
    g_InputEnumCount = 0;

    void* object = nullptr;
    HRESULT hr = DirectInput8Create(g_AppInstance, DIRECTINPUT_VERSION, IID_IDirectInput8, &object, nullptr);
    if (FAILED(hr) || !object) {
        EngineDebugPrint("DirectInput8Create(): %s\n", DXGetErrorString8(hr));
        return;
    }
    g_DirectInput = static_cast<IDirectInput8*>(object);
    // Only devices attached at this moment are listed.
    g_DirectInput->EnumDevices(DI8DEVCLASS_ALL, EnumDeviceCallback, nullptr, DIEDFL_ATTACHEDONLY);

    // First pass: the mouse apart and the keyboard into slot 0; second pass: the joysticks after it.
    int32_t slots = 0;
    // The two passes put the keyboard into slot 0 whatever the enumeration order. With joystick,
    // keyboard, mouse listed, pass 0 creates the mouse and puts the keyboard in slot 0, and pass 1
    // puts the joystick in slot 1. If the keyboard fails, slot 0 goes to the first joystick.
    for (int32_t pass = 0; pass < 2; ++pass) {
        // At most kInputSlots devices get slots; further joysticks are ignored.
        for (int32_t i = 0; i < g_InputEnumCount && slots < kInputSlots; ++i) {
            const DIDEVICEINSTANCE& instance = g_InputEnumList[i];
            const BYTE type = GET_DIDEVICE_TYPE(instance.dwDevType);
            if (pass == 0) {
                EngineDebugPrint("DiDevice #%i: %s (0x%04x) %s\n", i, instance.tszInstanceName,
                                 unsigned(instance.dwDevType & 0xFFFF),
                                 GuidToText(instance.guidInstance).c_str());
                // Only the first mouse and the first keyboard enumerated are used.
                if (type == DI8DEVTYPE_MOUSE && g_MouseIndex < 0) {
                    g_MouseIndex = i;
                    CreateMouse(instance);
                } else if (type == DI8DEVTYPE_KEYBOARD && g_KeyboardIndex < 0) {
                    g_KeyboardIndex = i;
                    if (CreateSlotDevice(slots, instance, false)) ++slots;
                }
            } else if (IsJoystickType(type) && CreateSlotDevice(slots, instance, true)) {
                ++slots;
            }
        }
    }

    // Damaged entries are reported before the loads below skip them.
    ReportDamagedControllerMappings();
    for (int32_t s = 0; s < kInputSlots; ++s) {
        if (!g_InputDevices[s].device) continue;
        // Defaults come first, so the file replaces only the settings it holds in range; without a
        // saved section the defaults stay.
        CreateDefaultMapping(g_InputDevices[s], false);
        LoadControllerMappings(s);
    }
    EngineDebugPrint("---- PORTS ------------\n");
    for (int32_t s = 0; s < kInputSlots; ++s)
        if (g_InputDevices[s].device)
            EngineDebugPrint("Port #%i: %s\n", s + 1, g_InputDevices[s].instance.tszInstanceName);
    EngineDebugPrint("-----------------------\n");
}

void PollInput() {
    UpdateInput(false);
}

void SelectPort(int32_t port) {
    if (port < 0 || port >= kInputPortCount || !InputPortDevice[port]) return;
    g_DefaultPort = port;
    g_PreferredPort = port;
    // Record 0 is marked connected at once; the next full update copies the new default port's
    // record into it.
    g_PlayerControls[0].connected = 1;
}

void ShutdownInput() {
    if (g_MouseDevice) {
        // Each device is unacquired before it is released.
        g_MouseDevice->Unacquire();
        g_MouseDevice->Release();
        g_MouseDevice = nullptr;
    }
    for (InputDevice& d : g_InputDevices) {
        if (!d.device) continue;
        d.device->Unacquire();
        d.device->Release();
        d.device = nullptr;
        ReleaseEffect(d.constantEffect);
        ReleaseEffect(d.sineEffect);
    }
    // Clearing the slots after release also drops their bindings and force-feedback state.
    for (InputDevice& d : g_InputDevices)
        d = InputDevice{};
    // The port table is emptied so no port still names a slot.
    for (int32_t p = 0; p < kInputPortCount; ++p) {
        InputPortDevice[p] = nullptr;
        InputPortDeviceMode[p] = 0;
    }
    g_KeyboardIndex = -1;
    g_MouseIndex = -1;
    if (g_DirectInput) {
        g_DirectInput->Release();
        g_DirectInput = nullptr;
    }
}
