/*
 * Drives SDL from an input script. Each joystick-class device the script adds becomes an SDL
 * virtual joystick that this target opens, and keys, mouse motion, mouse buttons and focus changes
 * become events pushed onto SDL's queue with the script window's id. The setters only record axis,
 * button and POV values in each device's DIJOYSTATE and mark it dirty. Flush writes the dirty
 * states to the virtual joysticks and updates SDL's joysticks; when SDL video is not initialised,
 * it also drops the queued events. Keyboard and mouse entries in the device list get no virtual
 * joystick, and the joystick setters skip them.
 */
#include "platform/input/SdlInputScript.h"
#include "platform/CodePage1252.h"
#include "platform/input/HeadlessInput.h"
#include "platform/input/SdlInputBackend.h"
#include "platform/input/SdlInputConvert.h"
#include "platform/sdl/SdlKeyCodes.h"
#include "platform/sdl/SdlKeyMap.h"
#include "platform/sdl/SdlWindowBackend.h"

#include <SDL2/SDL.h>
#include <algorithm>

namespace {

SDL_JoystickType VirtualType(InputDeviceClass c) {
    switch (c) {
    case InputDeviceClass::Gamepad:
        return SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    case InputDeviceClass::Wheel:
        return SDL_JOYSTICK_TYPE_WHEEL;
    case InputDeviceClass::Flight:
        return SDL_JOYSTICK_TYPE_FLIGHT_STICK;
    default:
        return SDL_JOYSTICK_TYPE_UNKNOWN;
    }
}

// Given to virtual devices that declare rumble; returning 0 reports the rumble as accepted without
// acting on it.
int SDLCALL AcceptRumble(void*, Uint16, Uint16) {
    return 0;
}

// SDL's reading of a full-range joystick axis as a trigger (0..32767).
int32_t TriggerReading(int32_t raw) {
    // Maps -32768..32767 onto 0..1, then scales to 0..32767 and truncates, so about two raw values
    // share each reading.
    float normalized =
        float(raw - SDL_JOYSTICK_AXIS_MIN) / float(SDL_JOYSTICK_AXIS_MAX - SDL_JOYSTICK_AXIS_MIN);
    return int32_t(normalized * float(SDL_JOYSTICK_AXIS_MAX));
}

} // namespace

// Searches near the linear estimate for a raw value that TriggerReading maps exactly back to the
// trigger, because the reading passes through float and truncation. Example: trigger 32767 gives
// the estimate 65535 - 32768 = 32767, and raw 32767 reads as 1.0 * 32767 = 32767.
int16_t SdlTriggerAxisValue(int32_t trigger) {
    trigger = std::clamp(trigger, 0, int32_t(SDL_JOYSTICK_AXIS_MAX));
    const int64_t estimate = int64_t(trigger) * 65535 / 32767 + SDL_JOYSTICK_AXIS_MIN;
    // The window runs from estimate - 2 to estimate + 3, clipped to the axis range.
    for (int64_t raw = std::max<int64_t>(estimate - 2, SDL_JOYSTICK_AXIS_MIN);
         raw <= std::min<int64_t>(estimate + 3, SDL_JOYSTICK_AXIS_MAX); ++raw)
        if (TriggerReading(int32_t(raw)) == trigger) return int16_t(raw);
    // When no raw value in the window matches, the clamped estimate is used.
    return int16_t(std::clamp<int64_t>(estimate, SDL_JOYSTICK_AXIS_MIN, SDL_JOYSTICK_AXIS_MAX));
}

std::unique_ptr<SdlInputScriptTarget> SdlInputScriptTarget::Create(HWND window) {
    std::shared_ptr<InputBackend> backend = SdlInputBackend::Get();
    // Returns null when SdlInputBackend::Get does, so no virtual device is attached without SDL's
    // joystick subsystem.
    if (!backend) return nullptr;
    return std::unique_ptr<SdlInputScriptTarget>(new SdlInputScriptTarget(window, std::move(backend)));
}

SdlInputScriptTarget::SdlInputScriptTarget(HWND window, std::shared_ptr<InputBackend> backend)
    : InputScriptTarget(window), backend_(std::move(backend)) {}

SdlInputScriptTarget::~SdlInputScriptTarget() {
    // Detach skips entries whose handle is null: the keyboard, the mouse and unplugged devices.
    for (Virtual& v : devices_)
        Detach(v);
}

uint32_t SdlInputScriptTarget::WindowId() const {
    // Returns 0 when there is no window, no SDL window backend or no SDL window for it; pushed
    // events then carry window id 0.
    if (!Window()) return 0;
    SdlWindowBackend* windows = GetSdlWindowBackend();
    SDL_Window* sdl = windows ? windows->SdlWindow(Window()) : nullptr;
    return sdl ? SDL_GetWindowID(sdl) : 0;
}

bool SdlInputScriptTarget::Attach(Virtual& v) {
    const InputDeviceInfo& info = v.info;
    std::string name = Windows1252ToUtf8(info.name.c_str());
    // Zero-initialised, so the fields not set below stay empty, such as the hats on gamepads and
    // every callback except Rumble.
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = Uint16(VirtualType(info.deviceClass));
    // A gamepad exposes every SDL controller axis and the buttons up to the last direction-pad
    // button, in SDL's controller button order, which is what Send writes. Other classes expose
    // exactly their declared buttons and POVs.
    if (info.deviceClass == InputDeviceClass::Gamepad) {
        desc.naxes = SDL_CONTROLLER_AXIS_MAX;
        desc.nbuttons = SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1;
    } else {
        // The axis count is one past the highest axis bit set: a mask of X and Z (bits 0 and 2)
        // gives 3 axes, so axis 1 exists too and is sent from the state like the others.
        int32_t axes = 0;
        for (int32_t i = 0; i < kInputAxes; ++i)
            if (info.axes & (1u << i)) axes = i + 1; // virtual axes are numbered without gaps
        desc.naxes = Uint16(axes);
        desc.nbuttons = Uint16(info.buttons);
        desc.nhats = Uint16(info.povs);
    }
    desc.name = name.c_str();
    if (info.rumble) desc.Rumble = AcceptRumble;
    const int index = SDL_JoystickAttachVirtualEx(&desc);
    // When the attach fails, handle stays null, so the device counts as unplugged.
    if (index < 0) return false;
    v.handle = SDL_JoystickOpen(index);
    if (!v.handle) return false;
    // Marked dirty so the next Flush sends the stored state, including values set while the device
    // was unplugged.
    v.dirty = true;
    return true;
}

void SdlInputScriptTarget::Detach(Virtual& v) {
    if (!v.handle) return;
    // Detaching goes by device index, so the instance id is read before closing and used
    // afterwards to find the index again.
    const SDL_JoystickID id = SDL_JoystickInstanceID(v.handle);
    SDL_JoystickClose(v.handle);
    v.handle = nullptr;
    for (int i = 0; i < SDL_NumJoysticks(); ++i)
        if (SDL_JoystickGetDeviceInstanceID(i) == id) {
            SDL_JoystickDetachVirtual(i);
            break;
        }
}

void SdlInputScriptTarget::Send(Virtual& v) {
    // Nothing is sent for unplugged or unchanged devices; an unplugged device keeps its dirty
    // flag.
    if (!v.handle || !v.dirty) return;
    v.dirty = false;
    if (v.info.deviceClass == InputDeviceClass::Gamepad) {
        int32_t axes[SDL_CONTROLLER_AXIS_MAX];
        bool buttons[SDL_CONTROLLER_BUTTON_MAX];
        // Gamepads go through the inverse of the gamepad layout, so reading this controller back
        // as a gamepad yields the stored state.
        JoyStateToGamepad(v.state, axes, buttons);
        for (int i = 0; i < SDL_CONTROLLER_AXIS_MAX; ++i) {
            // Trigger axes need the raw value that SDL reads back as the wanted 0..32767 trigger;
            // stick axes pass straight through.
            const bool trigger =
                i == SDL_CONTROLLER_AXIS_TRIGGERLEFT || i == SDL_CONTROLLER_AXIS_TRIGGERRIGHT;
            SDL_JoystickSetVirtualAxis(v.handle, i, trigger ? SdlTriggerAxisValue(axes[i]) : Sint16(axes[i]));
        }
        for (int i = 0; i <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT; ++i)
            SDL_JoystickSetVirtualButton(v.handle, i, buttons[i] ? 1 : 0);
        return;
    }
    // Other classes send axes in DIJOYSTATE field order from lX, bounded by the axes SDL created
    // and recentred to signed values: 65535 becomes 32767 and 0 becomes -32768.
    for (int i = 0; i < SDL_JoystickNumAxes(v.handle) && i < kInputAxes; ++i)
        SDL_JoystickSetVirtualAxis(v.handle, i, Sint16((&v.state.lX)[i] - kAxisCentre));
    for (int i = 0; i < v.info.buttons; ++i)
        SDL_JoystickSetVirtualButton(v.handle, i, v.state.rgbButtons[i] ? 1 : 0);
    // POV angles snap to the nearest of SDL's eight hat directions.
    for (int i = 0; i < v.info.povs; ++i)
        SDL_JoystickSetVirtualHat(v.handle, i, SdlHatFromPov(v.state.rgdwPOV[i]));
}

SdlInputScriptTarget::Virtual* SdlInputScriptTarget::Joystick(int32_t device) {
    // Returns the device at a script index only for joystick-class entries; out-of-range indexes
    // and the keyboard and mouse give null.
    if (device < 0 || device >= int32_t(devices_.size())) return nullptr;
    Virtual& v = devices_[size_t(device)];
    if (v.info.deviceClass == InputDeviceClass::Keyboard || v.info.deviceClass == InputDeviceClass::Mouse)
        return nullptr;
    return &v;
}

bool SdlInputScriptTarget::AddDevice(const InputDeviceInfo& info) {
    // Every added device takes the next index, the keyboard and mouse included. Only
    // joystick-class devices attach, and a failed attach returns false while the entry stays in
    // the list.
    Virtual& v = devices_.emplace_back(Virtual{info, RestingJoyState()});
    return !Joystick(int32_t(devices_.size()) - 1) || Attach(v);
}

void SdlInputScriptTarget::SetKey(uint8_t code, bool down) {
    SDL_Scancode scancode = ScancodeFromKeyCode(code);
    // Keys with no SDL scancode are ignored.
    if (scancode == SDL_SCANCODE_UNKNOWN) return;
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = WindowId();
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = scancode;
    // The key code comes from the scancode through SDL's current keyboard layout.
    e.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
    SDL_PushEvent(&e);
}

void SdlInputScriptTarget::SetAxis(int32_t device, int32_t axis, LONG value) {
    Virtual* v = Joystick(device);
    // Ignores out-of-range axis numbers, axes the device does not declare, and values outside
    // 0..65535.
    if (!v || axis < 0 || axis >= kInputAxes || !(v->info.axes & (1u << axis)) || value < 0 || value > 65535)
        return;
    (&v->state.lX)[axis] = value;
    v->dirty = true;
}

void SdlInputScriptTarget::SetButton(int32_t device, int32_t button, bool down) {
    Virtual* v = Joystick(device);
    if (!v || button < 0 || button >= v->info.buttons) return;
    v->state.rgbButtons[button] = down ? 0x80 : 0;
    v->dirty = true;
}

void SdlInputScriptTarget::SetPov(int32_t device, int32_t hat, DWORD angle) {
    Virtual* v = Joystick(device);
    if (!v || hat < 0 || hat >= v->info.povs) return;
    // The angle is stored unchecked; Send snaps it to a hat direction.
    v->state.rgdwPOV[hat] = angle;
    v->dirty = true;
}

void SdlInputScriptTarget::MoveMouse(int32_t dx, int32_t dy, uint32_t buttons) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = WindowId();
    // The event carries only the relative movement; its absolute position stays zero.
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    SDL_PushEvent(&e);
    static constexpr Uint8 kButtons[4] = {SDL_BUTTON_LEFT, SDL_BUTTON_RIGHT, SDL_BUTTON_MIDDLE,
                                          SDL_BUTTON_X1};
    // Each of the four buttons is compared with the mask last passed in, and an event is pushed
    // only on a change; bit 0 is left, 1 right, 2 middle and 3 the first extra button. Example:
    // going from 0x1 to 0x2 pushes left up, then right down.
    for (uint32_t i = 0; i < 4; ++i) {
        const uint32_t bit = 1u << i;
        if ((buttons & bit) == (mouseButtons_ & bit)) continue;
        const bool down = (buttons & bit) != 0;
        SDL_Event b{};
        b.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
        b.button.windowID = WindowId();
        b.button.button = kButtons[i];
        b.button.state = down ? SDL_PRESSED : SDL_RELEASED;
        b.button.clicks = 1;
        SDL_PushEvent(&b);
    }
    // Stored masked to the four buttons compared above.
    mouseButtons_ = buttons & 0xF;
}

void SdlInputScriptTarget::SetAttached(int32_t device, bool attached) {
    Virtual* v = Joystick(device);
    // Does nothing when the device is already plugged in or out as asked.
    if (!v || attached == (v->handle != nullptr)) return;
    if (attached)
        Attach(*v);
    else
        Detach(*v);
}

void SdlInputScriptTarget::SetFocus(bool focused) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = WindowId();
    // Pushed as a window event for the script's window, from which the backend's focus tracking is
    // taken.
    e.window.event = focused ? SDL_WINDOWEVENT_FOCUS_GAINED : SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
}

void SdlInputScriptTarget::Flush() {
    // Sends the dirty states first, so that SDL_JoystickUpdate picks up the new virtual values in
    // the same flush.
    for (Virtual& v : devices_)
        Send(v);
    SDL_JoystickUpdate();
    // The backend's event watch has seen the pushed events; without SDL's video nobody else reads them.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
}
