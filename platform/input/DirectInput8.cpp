// The DirectInput object: device enumeration and creation on the chosen backend.
#include "platform/input/DirectInputDevice.h"
#include "platform/input/HeadlessInput.h"
#include "platform/input/SdlInputBackend.h"
#include "platform/Environment.h"
#include "platform/PlatformBackends.h"

#include <SDL2/SDL.h>
#include <cstdio>
#include <mutex>
#include <new>

namespace {

// Guards g_backendKind only; InputActiveBackend releases it before asking SDL about video.
std::mutex g_inputBackendMutex;
InputBackendKind g_backendKind = InputBackendKind::Default;

class DirectInput8 final : public ComObject<IDirectInput8, IID_IDirectInput8> {
public:
    explicit DirectInput8(std::shared_ptr<InputBackend> backend) : backend_(std::move(backend)) {}

    // Takes the first attached device whose instance GUID matches. A detached or unknown GUID gets
    // DIERR_DEVICENOTREG, and each device object shares this object's backend.
    HRESULT CreateDevice(REFGUID instance, IDirectInputDevice8** device, IUnknown* outer) override {
        if (!device) return DIERR_INVALIDPARAM;
        *device = nullptr;
        if (outer) return DIERR_INVALIDPARAM;
        for (const InputDeviceInfo& info : backend_->Devices()) {
            if (info.instance != instance || !info.attached) continue;
            *device = new (std::nothrow) DirectInputDevice(backend_, info);
            return *device ? DI_OK : DIERR_OUTOFMEMORY;
        }
        return DIERR_DEVICENOTREG;
    }

    HRESULT EnumDevices(DWORD devClass, LPDIENUMDEVICESCALLBACK callback, void* context,
                        DWORD flags) override {
        // Rejects classes above GAMECTRL and any flag other than ATTACHEDONLY or FORCEFEEDBACK;
        // DIEDFL_ALLDEVICES (0) applies no filter.
        if (!callback || devClass > DI8DEVCLASS_GAMECTRL ||
            (flags & ~(DIEDFL_ATTACHEDONLY | DIEDFL_FORCEFEEDBACK)))
            return DIERR_INVALIDPARAM;
        for (const InputDeviceInfo& info : backend_->Devices()) {
            if ((flags & DIEDFL_ATTACHEDONLY) && !info.attached) continue;
            if ((flags & DIEDFL_FORCEFEEDBACK) && !info.forceFeedback) continue;
            if (!InClass(info.deviceClass, devClass)) continue;
            // Rebuilt for each device on the stack, so the pointer the callback gets is valid only
            // during that call. A stopped enumeration still returns DI_OK.
            DIDEVICEINSTANCE instance;
            FillDeviceInstance(info, &instance);
            if (callback(&instance, context) == DIENUM_STOP) break;
        }
        return DI_OK;
    }

private:
    ~DirectInput8() override = default;

    // GAMECTRL covers every class that is neither mouse nor keyboard; DI8DEVCLASS_DEVICE and
    // unknown values fall to the default case.
    static bool InClass(InputDeviceClass c, DWORD devClass) {
        switch (devClass) {
        case DI8DEVCLASS_ALL:
            return true;
        case DI8DEVCLASS_POINTER:
            return c == InputDeviceClass::Mouse;
        case DI8DEVCLASS_KEYBOARD:
            return c == InputDeviceClass::Keyboard;
        case DI8DEVCLASS_GAMECTRL:
            return c != InputDeviceClass::Mouse && c != InputDeviceClass::Keyboard;
        default:
            return false; // no other kinds of device here
        }
    }

    std::shared_ptr<InputBackend> backend_;
};

} // namespace

// Indexes kTypes by the numeric value of deviceClass, so the enum must list Keyboard, Mouse,
// Joystick, Gamepad, Driving, Flight and 1stPerson in that order. The subtype goes in the second
// byte: a driving device with subtype 3 gives 0x0316.
DWORD InputDeviceType(const InputDeviceInfo& info) {
    static constexpr BYTE kTypes[] = {DI8DEVTYPE_KEYBOARD, DI8DEVTYPE_MOUSE,   DI8DEVTYPE_JOYSTICK,
                                      DI8DEVTYPE_GAMEPAD,  DI8DEVTYPE_DRIVING, DI8DEVTYPE_FLIGHT,
                                      DI8DEVTYPE_1STPERSON};
    return DWORD(kTypes[size_t(info.deviceClass)]) | DWORD(info.subtype) << 8;
}

void FillDeviceInstance(const InputDeviceInfo& info, DIDEVICEINSTANCE* instance) {
    *instance = DIDEVICEINSTANCE{};
    instance->dwSize = sizeof(DIDEVICEINSTANCE);
    instance->guidInstance = info.instance;
    instance->guidProduct = info.productGuid;
    instance->dwDevType = InputDeviceType(info);
    std::snprintf(instance->tszInstanceName, sizeof instance->tszInstanceName, "%s", info.name.c_str());
    std::snprintf(instance->tszProductName, sizeof instance->tszProductName, "%s", info.product.c_str());
}

void InputSelectBackend(InputBackendKind kind) {
    std::lock_guard lock(g_inputBackendMutex);
    g_backendKind = kind;
}

// An explicit selection wins. Otherwise a headless request, or SDL video not being initialised,
// selects Headless.
InputBackendKind InputActiveBackend() {
    {
        std::lock_guard lock(g_inputBackendMutex);
        if (g_backendKind != InputBackendKind::Default) return g_backendKind;
    }
    if (HeadlessRequested()) return InputBackendKind::Headless;
    // Real devices belong to a real window: without SDL's video there is no display to play on.
    return SDL_WasInit(SDL_INIT_VIDEO) ? InputBackendKind::Sdl : InputBackendKind::Headless;
}

std::shared_ptr<InputBackend> CreateInputBackend(InputBackendKind kind) {
    // Resolves Default here as well, so callers may pass either kind.
    if (kind == InputBackendKind::Default) kind = InputActiveBackend();
    if (kind == InputBackendKind::Headless) return HeadlessInputBackend();
    return SdlInputBackend::Get();
}

HRESULT DirectInput8Create(HINSTANCE, DWORD version, REFIID riid, void** out, IUnknown* outer) {
    if (!out) return DIERR_INVALIDPARAM;
    *out = nullptr;
    if (outer) return DIERR_INVALIDPARAM;
    // Only version 0x0800 passes; older and newer callers get separate codes.
    if (version < DIRECTINPUT_VERSION) return DIERR_OLDDIRECTINPUTVERSION;
    if (version > DIRECTINPUT_VERSION) return DIERR_BETADIRECTINPUTVERSION;
    // IUnknown is accepted too; the pointer returned is always the IDirectInput8 one.
    if (riid != IID_IDirectInput8 && riid != IID_IUnknown) return DIERR_NOINTERFACE;
    std::shared_ptr<InputBackend> backend = CreateInputBackend(InputActiveBackend());
    // A backend that cannot be made is reported as DIERR_NOTINITIALIZED, whose text says there is
    // no input system.
    if (!backend) return DIERR_NOTINITIALIZED;
    auto* object = new (std::nothrow) DirectInput8(std::move(backend));
    if (!object) return DIERR_OUTOFMEMORY;
    *out = static_cast<IDirectInput8*>(object);
    return DI_OK;
}

const char* DXGetErrorString8(HRESULT hr) {
    struct Text {
        HRESULT hr;
        const char* text;
    };
    static constexpr Text kTexts[] = {
        {DI_OK, "DI_OK"},
        {DI_NOEFFECT, "DI_NOEFFECT"},
        {DIERR_GENERIC, "DIERR_GENERIC"},
        {DIERR_INVALIDPARAM, "DIERR_INVALIDPARAM"},
        {DIERR_UNSUPPORTED, "DIERR_UNSUPPORTED"},
        {DIERR_NOINTERFACE, "DIERR_NOINTERFACE"},
        {DIERR_OUTOFMEMORY, "DIERR_OUTOFMEMORY"},
        {DIERR_OLDDIRECTINPUTVERSION, "DIERR_OLDDIRECTINPUTVERSION"},
        {DIERR_BETADIRECTINPUTVERSION, "DIERR_BETADIRECTINPUTVERSION"},
        {DIERR_NOTINITIALIZED, "DIERR_NOTINITIALIZED: no input system"},
        {DIERR_DEVICENOTREG, "DIERR_DEVICENOTREG"},
        {DIERR_OBJECTNOTFOUND, "DIERR_OBJECTNOTFOUND"},
        {DIERR_INPUTLOST, "DIERR_INPUTLOST"},
        {DIERR_NOTACQUIRED, "DIERR_NOTACQUIRED"},
        {DIERR_ACQUIRED, "DIERR_ACQUIRED"},
        {DIERR_OTHERAPPHASPRIO, "DIERR_OTHERAPPHASPRIO"},
        {DIERR_NOTEXCLUSIVEACQUIRED, "DIERR_NOTEXCLUSIVEACQUIRED"},
    };
    // Linear scan where the first match wins; codes not in the table get "Unknown error".
    for (const Text& t : kTexts)
        if (t.hr == hr) return t.text;
    return "Unknown error";
}
