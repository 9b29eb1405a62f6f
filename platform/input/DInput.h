/*
 * Declares the DirectInput 8 API surface this layer serves: result codes, device type and class
 * numbers, co-operative and capability flags, the state records that reads fill, and the COM-style
 * interfaces for the top object, its devices and their effects. A caller creates the top object
 * with DirectInput8Create, enumerates or creates devices through it, then on each device sets a
 * data format and co-operative level, acquires it and reads state or polls. The static_asserts pin
 * the state-record layouts so that byte offsets used by object lookups stay valid. SetRumble sits
 * outside the interfaces as this layer's own call.
 */
#pragma once
// DirectInput-8-shaped input: keyboards, mice, joysticks, gamepads, wheels and their force feedback, under
// the names game code calls. The numbers that files and game code depend on (key codes, the joystick state
// layout, device types and subtypes) are DirectInput's; the rest is this layer's own. Backends: see
// platform/input/InputBackend.h. Main thread only.
#include "platform/Unknown.h"
#include "platform/WinUser.h"

#include <cstddef>

// Result codes.
constexpr HRESULT DI_OK = S_OK;
constexpr HRESULT DI_NOEFFECT = S_FALSE;
constexpr HRESULT DIERR_GENERIC = E_FAIL;
constexpr HRESULT DIERR_INVALIDPARAM = E_INVALIDARG;
constexpr HRESULT DIERR_UNSUPPORTED = E_NOTIMPL;
constexpr HRESULT DIERR_NOINTERFACE = E_NOINTERFACE;
constexpr HRESULT DIERR_OUTOFMEMORY = E_OUTOFMEMORY;
// Failure codes keep the high bit set, so FAILED-style sign tests treat them as errors while
// DI_NOEFFECT stays a success.
constexpr HRESULT DIERR_OLDDIRECTINPUTVERSION = static_cast<HRESULT>(0x8007047Eu);
constexpr HRESULT DIERR_BETADIRECTINPUTVERSION = static_cast<HRESULT>(0x80070481u);
constexpr HRESULT DIERR_NOTINITIALIZED = static_cast<HRESULT>(0x80070015u);
constexpr HRESULT DIERR_DEVICENOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT DIERR_OBJECTNOTFOUND = static_cast<HRESULT>(0x80070002u);
constexpr HRESULT DIERR_INPUTLOST = static_cast<HRESULT>(0x8007001Eu);
constexpr HRESULT DIERR_NOTACQUIRED = static_cast<HRESULT>(0x8007000Cu);
constexpr HRESULT DIERR_ACQUIRED = static_cast<HRESULT>(0x800700AAu);
constexpr HRESULT DIERR_OTHERAPPHASPRIO = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT DIERR_NOTEXCLUSIVEACQUIRED = static_cast<HRESULT>(0x80040205u);
constexpr HRESULT DIERR_NOTDOWNLOADED = static_cast<HRESULT>(0x80040203u);

// Device types (low byte) and subtypes (second byte) of dwDevType.
constexpr BYTE DI8DEVTYPE_DEVICE = 0x11;
constexpr BYTE DI8DEVTYPE_MOUSE = 0x12;
constexpr BYTE DI8DEVTYPE_KEYBOARD = 0x13;
constexpr BYTE DI8DEVTYPE_JOYSTICK = 0x14;
constexpr BYTE DI8DEVTYPE_GAMEPAD = 0x15;
constexpr BYTE DI8DEVTYPE_DRIVING = 0x16;
constexpr BYTE DI8DEVTYPE_FLIGHT = 0x17;
constexpr BYTE DI8DEVTYPE_1STPERSON = 0x18;
constexpr BYTE DI8DEVTYPEDRIVING_LIMITED = 1;
constexpr BYTE DI8DEVTYPEDRIVING_COMBINEDPEDALS = 2;
constexpr BYTE DI8DEVTYPEDRIVING_DUALPEDALS = 3;
constexpr BYTE DI8DEVTYPEDRIVING_THREEPEDALS = 4;
constexpr BYTE DI8DEVTYPEDRIVING_HANDHELD = 5;
// Splits dwDevType as InputDeviceType packs it: for 0x0216, GET_DIDEVICE_TYPE gives 0x16
// (DI8DEVTYPE_DRIVING) and GET_DIDEVICE_SUBTYPE gives 2 (DI8DEVTYPEDRIVING_COMBINEDPEDALS).
constexpr BYTE GET_DIDEVICE_TYPE(DWORD devType) {
    return BYTE(devType & 0xFF);
}
constexpr BYTE GET_DIDEVICE_SUBTYPE(DWORD devType) {
    return BYTE((devType >> 8) & 0xFF);
}

// EnumDevices.
constexpr DWORD DI8DEVCLASS_ALL = 0;
constexpr DWORD DI8DEVCLASS_DEVICE = 1;
constexpr DWORD DI8DEVCLASS_POINTER = 2;
constexpr DWORD DI8DEVCLASS_KEYBOARD = 3;
constexpr DWORD DI8DEVCLASS_GAMECTRL = 4;
constexpr DWORD DIEDFL_ALLDEVICES = 0;
constexpr DWORD DIEDFL_ATTACHEDONLY = 1;
constexpr DWORD DIEDFL_FORCEFEEDBACK = 0x100;
// A callback that returns DIENUM_STOP ends enumeration early; any other value continues.
constexpr BOOL DIENUM_STOP = 0;
constexpr BOOL DIENUM_CONTINUE = 1;

// SetCooperativeLevel.
constexpr DWORD DISCL_EXCLUSIVE = 0x01;
constexpr DWORD DISCL_NONEXCLUSIVE = 0x02;
constexpr DWORD DISCL_FOREGROUND = 0x04;
constexpr DWORD DISCL_BACKGROUND = 0x08;
constexpr DWORD DISCL_NOWINKEY = 0x10;

// Capabilities.
constexpr DWORD DIDC_ATTACHED = 0x001;
constexpr DWORD DIDC_POLLEDDEVICE = 0x002;
constexpr DWORD DIDC_FORCEFEEDBACK = 0x100;

// Object lookup and properties.
constexpr DWORD DIPH_DEVICE = 0;
constexpr DWORD DIPH_BYOFFSET = 1;
constexpr DWORD DIDFT_ABSAXIS = 0x02;
constexpr DWORD DIDFT_RELAXIS = 0x01;
constexpr DWORD DIDFT_PSHBUTTON = 0x04;
constexpr DWORD DIDFT_POV = 0x10;
constexpr DWORD DIPROPAUTOCENTER_OFF = 0;
constexpr DWORD DIPROPAUTOCENTER_ON = 1;

// Effects.
constexpr DWORD INFINITE = 0xFFFFFFFF;
constexpr DWORD DIEB_NOTRIGGER = 0xFFFFFFFF;
// Full-scale magnitude and gain for effect parameters.
constexpr LONG DI_FFNOMINALMAX = 10000;
constexpr DWORD DIEFF_OBJECTIDS = 0x01;
constexpr DWORD DIEFF_OBJECTOFFSETS = 0x02;
constexpr DWORD DIEFF_CARTESIAN = 0x10;
constexpr DWORD DIEFF_POLAR = 0x20;
constexpr DWORD DIEFF_SPHERICAL = 0x40;
constexpr DWORD DIEP_DURATION = 0x001;
constexpr DWORD DIEP_GAIN = 0x004;
constexpr DWORD DIEP_DIRECTION = 0x040;
constexpr DWORD DIEP_TYPESPECIFICPARAMS = 0x100;
constexpr DWORD DIEP_NODOWNLOAD = 0x80000000;
constexpr DWORD DIEGES_PLAYING = 0x1;
constexpr DWORD DIES_SOLO = 0x1;

// Data offsets of DIJOYSTATE, which object lookups by offset address.
constexpr DWORD DIJOFS_X = 0;
constexpr DWORD DIJOFS_Y = 4;
constexpr DWORD DIJOFS_Z = 8;
constexpr DWORD DIJOFS_RX = 12;
constexpr DWORD DIJOFS_RY = 16;
constexpr DWORD DIJOFS_RZ = 20;
// POV n sits after the six axes and two sliders: DIJOFS_POV(1) = 36 and DIJOFS_BUTTON(5) = 53.
constexpr DWORD DIJOFS_POV(int n) {
    return 32 + 4 * DWORD(n);
}
constexpr DWORD DIJOFS_BUTTON(int n) {
    return 48 + DWORD(n);
}

// Six axes and two sliders take 32 bytes, four POVs end at 48, and 32 buttons end at 80, matching
// the DIJOFS_* offsets.
struct DIJOYSTATE {
    LONG lX, lY, lZ;
    LONG lRx, lRy, lRz;
    LONG rglSlider[2];
    DWORD rgdwPOV[4]; // hundredths of a degree clockwise from up; 0xFFFFFFFF centred
    BYTE rgbButtons[32];
};
static_assert(sizeof(DIJOYSTATE) == 80 && offsetof(DIJOYSTATE, rgdwPOV) == 32 &&
              offsetof(DIJOYSTATE, rgbButtons) == 48);

// Three LONGs plus four button bytes make 16 bytes, with no padding.
struct DIMOUSESTATE {
    LONG lX, lY, lZ; // motion since the last read
    BYTE rgbButtons[4];
};
static_assert(sizeof(DIMOUSESTATE) == 16);

// Data formats; a device takes one of the three below.
struct DIDATAFORMAT {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwDataSize;
};
extern const DIDATAFORMAT c_dfDIKeyboard; // 256 bytes, one per key code
extern const DIDATAFORMAT c_dfDIMouse;    // DIMOUSESTATE
extern const DIDATAFORMAT c_dfDIJoystick; // DIJOYSTATE

// The name fields are fixed-size; FillDeviceInstance truncates longer names and always
// null-terminates them.
struct DIDEVICEINSTANCE {
    DWORD dwSize;
    GUID guidInstance;
    GUID guidProduct;
    DWORD dwDevType;
    char tszInstanceName[MAX_PATH];
    char tszProductName[MAX_PATH];
    GUID guidFFDriver;
    WORD wUsagePage;
    WORD wUsage;
};
using LPCDIDEVICEINSTANCE = const DIDEVICEINSTANCE*;
using LPDIENUMDEVICESCALLBACK = BOOL (*)(LPCDIDEVICEINSTANCE instance, void* context);

// Eleven DWORDs; GetCapabilities requires dwSize to equal this size.
struct DIDEVCAPS {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwDevType;
    DWORD dwAxes;
    DWORD dwButtons;
    DWORD dwPOVs;
    DWORD dwFFSamplePeriod;
    DWORD dwFFMinTimeResolution;
    DWORD dwFirmwareRevision;
    DWORD dwHardwareRevision;
    DWORD dwFFDriverVersion;
};
static_assert(sizeof(DIDEVCAPS) == 44);

struct DIDEVICEOBJECTINSTANCE {
    DWORD dwSize;
    GUID guidType;
    DWORD dwOfs;
    DWORD dwType;
    DWORD dwFlags;
    char tszName[MAX_PATH];
};

// dwSize covers the whole record and dwHeaderSize this header alone; SetProperty accepts only the
// DIPROPDWORD size.
struct DIPROPHEADER {
    DWORD dwSize;
    DWORD dwHeaderSize;
    DWORD dwObj;
    DWORD dwHow;
};
struct DIPROPDWORD {
    DIPROPHEADER diph;
    DWORD dwData;
};

struct DIENVELOPE {
    DWORD dwSize;
    DWORD dwAttackLevel;
    DWORD dwAttackTime;
    DWORD dwFadeLevel;
    DWORD dwFadeTime;
};
struct DICONSTANTFORCE {
    LONG lMagnitude;
};
struct DIPERIODIC {
    DWORD dwMagnitude;
    LONG lOffset;
    DWORD dwPhase;
    DWORD dwPeriod; // microseconds
};
// ReadEffectParams reads this record; cAxes gives the lengths of rgdwAxes and rglDirection.
struct DIEFFECT {
    DWORD dwSize;
    DWORD dwFlags;
    DWORD dwDuration;
    DWORD dwSamplePeriod;
    DWORD dwGain;
    DWORD dwTriggerButton;
    DWORD dwTriggerRepeatInterval;
    DWORD cAxes;
    DWORD* rgdwAxes;
    LONG* rglDirection;
    DIENVELOPE* lpEnvelope;
    DWORD cbTypeSpecificParams;
    void* lpvTypeSpecificParams;
    DWORD dwStartDelay;
};

// Interface, property and effect ids.
inline constexpr IID IID_IDirectInput8 = {
    0xD5A1C3E0, 0x6A41, 0x4C2B, {0x9E, 0x31, 0x51, 0x7D, 0x2A, 0x60, 0xB4, 0x01}};
// Compared by value: DirectInput8Create matches riid against IID_IDirectInput8, and CreateEffect
// matches effect types against the GUID_ ids below.
inline constexpr IID IID_IDirectInputDevice8 = {
    0xD5A1C3E0, 0x6A41, 0x4C2B, {0x9E, 0x31, 0x51, 0x7D, 0x2A, 0x60, 0xB4, 0x02}};
inline constexpr IID IID_IDirectInputEffect = {
    0xD5A1C3E0, 0x6A41, 0x4C2B, {0x9E, 0x31, 0x51, 0x7D, 0x2A, 0x60, 0xB4, 0x03}};
inline constexpr GUID DIPROP_DEADZONE = {
    0xD5A1C3E1, 0x6A41, 0x4C2B, {0x9E, 0x31, 0x51, 0x7D, 0x2A, 0x60, 0xB4, 0x05}};
inline constexpr GUID DIPROP_AUTOCENTER = {
    0xD5A1C3E1, 0x6A41, 0x4C2B, {0x9E, 0x31, 0x51, 0x7D, 0x2A, 0x60, 0xB4, 0x09}};
inline constexpr GUID GUID_ConstantForce = {
    0xD5A1C3E2, 0x6A41, 0x4C2B, {0x9E, 0x31, 0x51, 0x7D, 0x2A, 0x60, 0xB4, 0x01}};
inline constexpr GUID GUID_Sine = {
    0xD5A1C3E2, 0x6A41, 0x4C2B, {0x9E, 0x31, 0x51, 0x7D, 0x2A, 0x60, 0xB4, 0x23}};

struct IDirectInputEffect : IUnknown {
    virtual HRESULT Start(DWORD iterations, DWORD flags) = 0;
    virtual HRESULT Stop() = 0;
    virtual HRESULT GetEffectStatus(DWORD* status) = 0;
    virtual HRESULT SetParameters(const DIEFFECT* effect, DWORD flags) = 0;
    virtual HRESULT Unload() = 0;
};

// Calls must come in order: SetDataFormat, then SetCooperativeLevel, then Acquire, then
// GetDeviceState or Poll. Format, level and auto-centre are refused while the device is acquired.
struct IDirectInputDevice8 : IUnknown {
    virtual HRESULT GetCapabilities(DIDEVCAPS* caps) = 0;
    virtual HRESULT GetObjectInfo(DIDEVICEOBJECTINSTANCE* info, DWORD object, DWORD how) = 0;
    virtual HRESULT SetProperty(REFGUID property, const DIPROPHEADER* header) = 0;
    virtual HRESULT Acquire() = 0;
    virtual HRESULT Unacquire() = 0;
    virtual HRESULT GetDeviceState(DWORD size, void* data) = 0;
    virtual HRESULT SetDataFormat(const DIDATAFORMAT* format) = 0;
    virtual HRESULT SetCooperativeLevel(HWND window, DWORD flags) = 0;
    virtual HRESULT CreateEffect(REFGUID effectType, const DIEFFECT* effect, IDirectInputEffect** out,
                                 IUnknown* outer) = 0;
    virtual HRESULT Poll() = 0;
};
using LPDIRECTINPUTDEVICE8 = IDirectInputDevice8*;

struct IDirectInput8 : IUnknown {
    virtual HRESULT CreateDevice(REFGUID instance, IDirectInputDevice8** device, IUnknown* outer) = 0;
    virtual HRESULT EnumDevices(DWORD devClass, LPDIENUMDEVICESCALLBACK callback, void* context,
                                DWORD flags) = 0;
};
using LPDIRECTINPUT8 = IDirectInput8*;

// DirectInput8Create accepts exactly this version; lower and higher values get different errors.
constexpr DWORD DIRECTINPUT_VERSION = 0x0800;

// The DirectInput object on the backend in use (platform/input/InputBackend.h).
HRESULT DirectInput8Create(HINSTANCE instance, DWORD version, REFIID riid, void** out, IUnknown* outer);
// A short text for a result code, as error reports print it.
const char* DXGetErrorString8(HRESULT hr);

// Rumble motors of a device, each 0..1 (values outside are limited); 0 and 0 stop them. False when the
// device cannot rumble or is gone.
bool SetRumble(IDirectInputDevice8* device, float lowMotor, float highMotor);
