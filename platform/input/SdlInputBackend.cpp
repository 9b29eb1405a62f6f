/*
 * Joystick, gamepad, keyboard and mouse input through SDL, plus rumble and force feedback, behind
 * the InputBackend interface. Get hands out one shared instance while anyone holds it. An SDL
 * event watch records key, mouse-button and pad presses, mouse motion and window focus into
 * atomics and mutex-guarded maps, since it runs on whichever thread pushes events. The Read
 * methods drain those records, so a press that begins and ends between two polls still reads down
 * once. Joysticks are listed by Scan and opened lazily by Open; effect handles index effects_ and
 * are downloaded to a haptic device on first start or update.
 */
#include "platform/input/SdlInputBackend.h"
#include "platform/CodePage1252.h"
#include "platform/input/HeadlessInput.h"
#include "platform/input/InputGuid.h"
#include "platform/input/SdlInputConvert.h"
#include "platform/sdl/SdlKeyCodes.h"
#include "platform/sdl/SdlKeyMap.h"
#include "platform/sdl/SdlWindowBackend.h"

#include <SDL2/SDL.h>
#include <algorithm>
#include <cstring>

namespace {

// Guards only the creation in Get; the weak pointer lets the backend die with its last holder and
// a later Get start SDL's subsystems afresh.
std::mutex g_sharedMutex;
std::weak_ptr<InputBackend> g_shared;

// Started together in Get and quit together in the destructor.
constexpr uint32_t kInputSubsystems = SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER;
// Presses of one key or button that the reads still owe, at most: a burst beyond it is not replayed for
// seconds of slow frames.
constexpr uint32_t kMostPressesOwed = 4;

// SDL's offscreen and dummy video drivers never report focus: their windows count as focused.
bool FocusNeverReported() {
    // A null driver, as when SDL's video is not started, is treated like the drivers that never
    // report focus.
    const char* driver = SDL_GetCurrentVideoDriver();
    return !driver || std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0;
}

} // namespace

// Concurrent callers get the same instance because the lookup and the creation happen under one
// lock.
std::shared_ptr<InputBackend> SdlInputBackend::Get() {
    std::lock_guard lock(g_sharedMutex);
    if (auto existing = g_shared.lock()) return existing;
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Focus is this layer's business: SDL keeps joystick states up to date in the background too.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    // Without joystick and controller support there is no backend at all, and Get returns null.
    if (SDL_InitSubSystem(kInputSubsystems) != 0) return nullptr;
    // Haptics are optional: a failure only clears haptic_, which keeps Describe, Open and the
    // destructor off the haptic API.
    const bool haptic = SDL_InitSubSystem(SDL_INIT_HAPTIC) == 0;
    std::shared_ptr<InputBackend> backend(new SdlInputBackend(haptic));
    g_shared = backend;
    return backend;
}

SdlInputBackend::SdlInputBackend(bool haptic) : haptic_(haptic) {
    // The watch receives this object as its user data; it must stay registered no longer than the
    // object lives.
    SDL_AddEventWatch(&SdlInputBackend::Watch, this);
}

SdlInputBackend::~SdlInputBackend() {
    // The watch goes first so no event reaches a half-destroyed object; effects are destroyed
    // while their haptic handles are still open, and the subsystems are quit last.
    SDL_DelEventWatch(&SdlInputBackend::Watch, this);
    for (Effect& e : effects_)
        if (e.sdlId >= 0 && e.haptic) SDL_HapticDestroyEffect(e.haptic, e.sdlId);
    for (OpenDevice& d : open_)
        Close(d);
    if (haptic_) SDL_QuitSubSystem(SDL_INIT_HAPTIC);
    SDL_QuitSubSystem(kInputSubsystems);
}

int SdlInputBackend::Watch(void* self, SDL_Event* event) {
    auto* b = static_cast<SdlInputBackend*>(self);
    switch (event->type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        if (uint8_t code = KeyCodeFromScancode(event->key.keysym.scancode)) {
            const bool down = event->type == SDL_KEYDOWN;
            // keys_ holds the current state as 0x80 or 0, while keyPresses_ counts new presses
            // until ReadKeyboard takes them.
            b->keys_[code].store(down ? 0x80 : 0, std::memory_order_relaxed);
            // The keyboard's own repeat of a held key is no press of its own.
            if (down && !event->key.repeat) b->keyPresses_[code].fetch_add(1, std::memory_order_relaxed);
        }
        break;
    case SDL_MOUSEMOTION:
        b->mouseX_.fetch_add(event->motion.xrel, std::memory_order_relaxed);
        b->mouseY_.fetch_add(event->motion.yrel, std::memory_order_relaxed);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
        int bit;
        // Only four buttons are tracked, as bits 0 to 3 of mouseButtons_ and as indexes of
        // mousePresses_; any other button is ignored.
        switch (event->button.button) {
        case SDL_BUTTON_LEFT:
            bit = 0;
            break;
        case SDL_BUTTON_RIGHT:
            bit = 1;
            break;
        case SDL_BUTTON_MIDDLE:
            bit = 2;
            break;
        case SDL_BUTTON_X1:
            bit = 3;
            break;
        default:
            return 1;
        }
        if (event->type == SDL_MOUSEBUTTONDOWN) {
            b->mouseButtons_.fetch_or(1u << bit, std::memory_order_relaxed);
            b->mousePresses_[size_t(bit)].fetch_add(1, std::memory_order_relaxed);
        } else {
            b->mouseButtons_.fetch_and(~(1u << bit), std::memory_order_relaxed);
        }
        break;
    }
    // Only pad presses are recorded, keyed by SDL's instance id; the held state is read live in
    // ReadJoystick, and these bits keep a press that was released before that read.
    case SDL_JOYBUTTONDOWN:
        if (event->jbutton.button < kInputButtons) {
            std::lock_guard lock(b->padMutex_);
            b->padPresses_[event->jbutton.which].buttons |= 1u << event->jbutton.button;
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
        if (event->cbutton.button < SDL_CONTROLLER_BUTTON_MAX) {
            std::lock_guard lock(b->padMutex_);
            b->padPresses_[event->cbutton.which].controllerButtons |= 1u << event->cbutton.button;
        }
        break;
    case SDL_JOYHATMOTION:
        // Only the last non-centred direction of each hat is kept.
        if (event->jhat.hat < kInputPovs && event->jhat.value != SDL_HAT_CENTERED) {
            std::lock_guard lock(b->padMutex_);
            b->padPresses_[event->jhat.which].hats[event->jhat.hat] = event->jhat.value;
        }
        break;
    case SDL_WINDOWEVENT:
        if (event->window.event == SDL_WINDOWEVENT_FOCUS_GAINED ||
            event->window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
            {
                std::lock_guard lock(b->focusMutex_);
                // Keyed by SDL window id, so Focused can answer per window.
                b->focus_[event->window.windowID] = event->window.event == SDL_WINDOWEVENT_FOCUS_GAINED;
            }
            // Pads go on reporting while another program has the focus; what they did then is not ours.
            if (event->window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
                std::lock_guard lock(b->padMutex_);
                b->padPresses_.clear();
            }
        }
        break;
    default:
        break;
    }
    return 1;
}

// The recorded focus event for the window wins; without one, the program counts as focused when it
// has no SDL window or runs on the offscreen or dummy drivers, and otherwise asks SDL for the
// window that has the keyboard.
bool SdlInputBackend::Focused(HWND window) {
    SDL_Window* sdl = nullptr;
    if (window)
        if (SdlWindowBackend* windows = GetSdlWindowBackend()) sdl = windows->SdlWindow(window);
    const uint32_t id = sdl ? SDL_GetWindowID(sdl) : 0;
    {
        std::lock_guard lock(focusMutex_);
        if (auto it = focus_.find(id); it != focus_.end()) return it->second;
    }
    // Without a window of its own the program has nothing to lose focus to until told so.
    if (!sdl || FocusNeverReported()) return true;
    return SDL_GetKeyboardFocus() == sdl;
}

// Opens the joystick only long enough to count its parts and probe rumble and haptics; when the
// open fails, only the name, product guid and class are filled in.
SdlInputBackend::Known SdlInputBackend::Describe(int32_t index) {
    Known k;
    InputDeviceInfo& info = k.info;
    const char* name = SDL_JoystickNameForIndex(index);
    info.name = info.product = Utf8ToWindows1252(name ? name : "Joystick");
    SDL_JoystickGUID sdlGuid = SDL_JoystickGetDeviceGUID(index);
    info.productGuid = HashGuid(sdlGuid.data, sizeof sdlGuid.data);
    const bool controller = SDL_IsGameController(index);
    info.deviceClass = ClassFromSdl(SDL_JoystickGetDeviceType(index), controller);
    SDL_Joystick* j = SDL_JoystickOpen(index);
    if (!j) return k;
    const int32_t axes = std::clamp(SDL_JoystickNumAxes(j), 0, kInputAxes);
    // Gamepads get the fixed controller layout, whatever the joystick under them reports.
    if (info.deviceClass == InputDeviceClass::Gamepad) {
        info.axes = kGamepadAxes;
        info.buttons = kGamepadButtons;
        info.povs = 1;
    } else {
        // One bit per axis from X upwards: 3 axes give (1 << 3) - 1 = 0b111, marking X, Y and Z.
        info.axes = uint8_t((1u << axes) - 1);
        info.buttons = std::clamp(SDL_JoystickNumButtons(j), 0, kInputButtons);
        info.povs = std::clamp(SDL_JoystickNumHats(j), 0, kInputPovs);
    }
    if (info.deviceClass == InputDeviceClass::Wheel) info.subtype = WheelSubtype(axes);
    if (const char* serial = SDL_JoystickGetSerial(j)) k.serial = serial;
    info.rumble = SDL_JoystickHasRumble(j) == SDL_TRUE;
    if (haptic_ && SDL_JoystickIsHaptic(j) == SDL_TRUE) {
        if (SDL_Haptic* h = SDL_HapticOpenFromJoystick(j)) {
            info.forceFeedback = (SDL_HapticQuery(h) & SDL_HAPTIC_CONSTANT) != 0;
            SDL_HapticClose(h);
        }
    }
    SDL_JoystickClose(j);
    return k;
}

// The mouse and keyboard are listed first with device index -1, followed by each joystick at its
// SDL device index.
std::vector<SdlInputBackend::Listed> SdlInputBackend::Scan() {
    std::vector<Listed> list;
    InputDeviceInfo mouse;
    mouse.deviceClass = InputDeviceClass::Mouse;
    mouse.name = mouse.product = "Mouse";
    mouse.instance = mouse.productGuid = GUID_SysMouse;
    list.push_back(Listed{mouse, -1});
    InputDeviceInfo keyboard;
    keyboard.deviceClass = InputDeviceClass::Keyboard;
    keyboard.name = keyboard.product = "Keyboard";
    keyboard.instance = keyboard.productGuid = GUID_SysKeyboard;
    list.push_back(Listed{keyboard, -1});

    std::map<int32_t, Known> seen;
    const int32_t count = std::max(SDL_NumJoysticks(), 0);
    for (int32_t i = 0; i < count; ++i) {
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        auto it = known_.find(id);
        // A description is reused while SDL keeps the same instance id, so Describe, which opens
        // the device, runs once per connection.
        Known k = it != known_.end() ? it->second : Describe(i);
        seen[id] = k;
        // Counts entries already listed with the same product guid: two identical pads get
        // ordinals 0 and 1 and so different instance guids.
        int32_t ordinal = 0;
        for (const Listed& l : list)
            if (l.info.productGuid == k.info.productGuid) ++ordinal;
        k.info.instance = DeviceInstanceGuid(k.info.productGuid, k.serial, ordinal);
        list.push_back(Listed{k.info, i});
    }
    known_ = std::move(seen); // connections that went away are forgotten
    return list;
}

std::vector<InputDeviceInfo> SdlInputBackend::Devices() {
    std::vector<InputDeviceInfo> out;
    for (Listed& l : Scan())
        out.push_back(std::move(l.info));
    return out;
}

// Stops at the first entry with this instance; with attachedOnly, a detached entry gives null
// rather than a later match.
SdlInputBackend::OpenDevice* SdlInputBackend::FindOpen(const GUID& device, bool attachedOnly) {
    for (OpenDevice& d : open_)
        if (d.instance == device) return !attachedOnly || SDL_JoystickGetAttached(d.joystick) ? &d : nullptr;
    return nullptr;
}

// Effects on this device's haptic handle are destroyed and reset, so Download creates them anew
// after the device reopens.
void SdlInputBackend::Close(OpenDevice& d) {
    for (Effect& e : effects_)
        if (e.haptic && e.haptic == d.haptic) {
            SDL_HapticDestroyEffect(e.haptic, e.sdlId);
            e.haptic = nullptr;
            e.sdlId = -1;
        }
    if (d.haptic) SDL_HapticClose(d.haptic);
    if (d.controller)
        SDL_GameControllerClose(d.controller);
    else if (d.joystick)
        SDL_JoystickClose(d.joystick);
    // The slot keeps only its instance, so a later Open refills it rather than adding another.
    d = OpenDevice{d.instance};
}

bool SdlInputBackend::Attached(const GUID& device) {
    if (device == GUID_SysKeyboard || device == GUID_SysMouse) return true;
    if (FindOpen(device, true)) return true;
    for (const Listed& l : Scan())
        if (l.info.instance == device) return true;
    return false;
}

// An attached open device is reused; otherwise the device is looked up by instance in a fresh
// scan, and a detached slot is closed and refilled. Returns false when the device is not listed or
// cannot be opened.
bool SdlInputBackend::Open(const GUID& device) {
    if (device == GUID_SysKeyboard || device == GUID_SysMouse) return true;
    if (FindOpen(device, true)) return true;
    for (const Listed& l : Scan()) {
        if (l.info.instance != device || l.deviceIndex < 0) continue;
        OpenDevice* d = FindOpen(device, false);
        if (d)
            Close(*d);
        else
            d = &open_.emplace_back(OpenDevice{device});
        if (l.info.deviceClass == InputDeviceClass::Gamepad) {
            d->controller = SDL_GameControllerOpen(l.deviceIndex);
            // The joystick comes from the controller and is owned by it, which is why Close closes
            // only the controller.
            d->joystick = d->controller ? SDL_GameControllerGetJoystick(d->controller) : nullptr;
        } else {
            d->joystick = SDL_JoystickOpen(l.deviceIndex);
        }
        if (!d->joystick) return false;
        // A haptic handle is opened only when Describe found constant-force support.
        if (haptic_ && l.info.forceFeedback) d->haptic = SDL_HapticOpenFromJoystick(d->joystick);
        return true;
    }
    return false;
}

bool SdlInputBackend::ReadKeyboard(const GUID&, BYTE keys[256]) {
    for (size_t i = 0; i < keys_.size(); ++i) {
        // exchange takes the count and resets it in one step, so a press recorded by the watch
        // meanwhile is kept for the next read.
        const uint32_t presses = keyPresses_[i].exchange(0, std::memory_order_relaxed);
        const bool held = keys_[i].load(std::memory_order_relaxed) != 0;
        keys[i] = ReadOwed(keysOwed_[i], held, presses) ? 0x80 : 0;
    }
    return true;
}

bool SdlInputBackend::ReadMouse(const GUID&, DIMOUSESTATE* state) {
    *state = DIMOUSESTATE{mouseX_.exchange(0), mouseY_.exchange(0), 0, {}};
    const uint32_t buttons = mouseButtons_.load(std::memory_order_relaxed);
    for (size_t i = 0; i < mousePresses_.size(); ++i) {
        const uint32_t presses = mousePresses_[i].exchange(0, std::memory_order_relaxed);
        state->rgbButtons[i] = ReadOwed(mouseOwed_[i], ((buttons >> i) & 1) != 0, presses) ? 0x80 : 0;
    }
    return true;
}

// Makes each press read down for at least one poll and separates presses with an up. Two presses
// and releases between reads (presses 2, held false) read down, up, down, up over the next four
// calls; the owed count is capped at kMostPressesOwed.
bool SdlInputBackend::ReadOwed(Owed& owed, bool held, uint32_t presses) {
    owed.presses = std::min(owed.presses + std::min(presses, kMostPressesOwed), kMostPressesOwed);
    if (owed.down)
        owed.down = owed.presses == 0 && held; // a press after the one read down reads up first
    else if (owed.presses > 0) {
        owed.down = true;
        --owed.presses;
    } else {
        owed.down = held;
    }
    return owed.down;
}

// The entry is erased, so each recorded press reaches one read only.
SdlInputBackend::PadPresses SdlInputBackend::TakePresses(_SDL_Joystick* joystick) {
    std::lock_guard lock(padMutex_);
    auto it = padPresses_.find(SDL_JoystickInstanceID(joystick));
    if (it == padPresses_.end()) return {};
    PadPresses presses = it->second;
    padPresses_.erase(it);
    return presses;
}

bool SdlInputBackend::ReadJoystick(const GUID& device, DIJOYSTATE* state) {
    OpenDevice* d = FindOpen(device, true);
    if (!d) return false;
    const PadPresses pressed = TakePresses(d->joystick);
    // Controllers: live axes and buttons, with buttons pressed since the last read added, go
    // through the gamepad conversion.
    if (d->controller) {
        int16_t axes[SDL_CONTROLLER_AXIS_MAX];
        bool buttons[SDL_CONTROLLER_BUTTON_MAX];
        for (int i = 0; i < SDL_CONTROLLER_AXIS_MAX; ++i)
            axes[i] = SDL_GameControllerGetAxis(d->controller, SDL_GameControllerAxis(i));
        for (int i = 0; i < SDL_CONTROLLER_BUTTON_MAX; ++i)
            buttons[i] = SDL_GameControllerGetButton(d->controller, SDL_GameControllerButton(i)) != 0 ||
                         ((pressed.controllerButtons >> i) & 1) != 0;
        GamepadToJoyState(axes, buttons, state);
        return true;
    }
    *state = RestingJoyState();
    const int32_t axes = std::clamp(SDL_JoystickNumAxes(d->joystick), 0, kInputAxes);
    for (int32_t i = 0; i < axes; ++i)
        (&state->lX)[i] = LONG(SDL_JoystickGetAxis(d->joystick, i)) + kAxisCentre;
    const int32_t buttons = std::clamp(SDL_JoystickNumButtons(d->joystick), 0, kInputButtons);
    for (int32_t i = 0; i < buttons; ++i)
        state->rgbButtons[i] =
            SDL_JoystickGetButton(d->joystick, i) || ((pressed.buttons >> i) & 1) ? 0x80 : 0;
    const int32_t hats = std::clamp(SDL_JoystickNumHats(d->joystick), 0, kInputPovs);
    for (int32_t i = 0; i < hats; ++i) {
        Uint8 hat = SDL_JoystickGetHat(d->joystick, i);
        // A centred hat reports the direction it was pushed to since the last read, if any.
        if (hat == SDL_HAT_CENTERED) hat = pressed.hats[size_t(i)]; // pushed and let go since the last read
        state->rgdwPOV[i] = PovFromSdlHat(hat);
    }
    return true;
}

void SdlInputBackend::Update() {
    SDL_JoystickUpdate();
    // Without SDL's video nobody drains SDL's event queue; the watch has seen the events already.
    if (!SDL_WasInit(SDL_INIT_VIDEO)) {
        SDL_PumpEvents();
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    }
}

// Succeeds once the device opens, even when it has no haptic device or no autocentre; 100 is full
// strength.
bool SdlInputBackend::SetAutoCenter(const GUID& device, bool on) {
    if (!Open(device)) return false;
    OpenDevice* d = FindOpen(device, true);
    if (d && d->haptic && (SDL_HapticQuery(d->haptic) & SDL_HAPTIC_AUTOCENTER))
        SDL_HapticSetAutocenter(d->haptic, on ? 100 : 0);
    return true;
}

SdlInputBackend::Effect* SdlInputBackend::FindEffect(int32_t effect) {
    // A handle is an index into effects_; released slots are refused and never reused, since
    // CreateEffect only appends.
    if (effect < 0 || effect >= int32_t(effects_.size()) || effects_[size_t(effect)].released) return nullptr;
    return &effects_[size_t(effect)];
}

// Nothing touches the device until the effect is started or updated.
int32_t SdlInputBackend::CreateEffect(const GUID& device, const InputEffectParams& params) {
    effects_.push_back(Effect{device, params});
    return int32_t(effects_.size()) - 1;
}

int32_t SdlInputBackend::Download(Effect& e) {
    if (!Open(e.device)) return -1;
    OpenDevice* d = FindOpen(e.device, true);
    if (!d || !d->haptic) return -1;
    SDL_HapticEffect effect = SdlHapticEffect(e.params);
    // The same haptic handle updates the effect in place; a new or reopened device gets a new
    // effect. Returns SDL's effect id, or -1.
    if (e.haptic == d->haptic && e.sdlId >= 0)
        return SDL_HapticUpdateEffect(d->haptic, e.sdlId, &effect) == 0 ? e.sdlId : -1;
    e.haptic = d->haptic;
    e.sdlId = SDL_HapticNewEffect(d->haptic, &effect);
    return e.sdlId;
}

bool SdlInputBackend::UpdateEffect(int32_t effect, const InputEffectParams& params) {
    Effect* e = FindEffect(effect);
    if (!e) return false;
    e->params = params;
    return Download(*e) >= 0;
}

bool SdlInputBackend::StartEffect(int32_t effect, DWORD iterations) {
    Effect* e = FindEffect(effect);
    if (!e || Download(*e) < 0) return false;
    // INFINITE maps to SDL's endless repeat; other counts pass through.
    return SDL_HapticRunEffect(e->haptic, e->sdlId,
                               iterations == INFINITE ? SDL_HAPTIC_INFINITY : iterations) == 0;
}

bool SdlInputBackend::StopEffect(int32_t effect) {
    Effect* e = FindEffect(effect);
    if (!e || !FindOpen(e->device, true)) return false;
    // An effect that was never downloaded counts as stopped.
    return e->sdlId < 0 || SDL_HapticStopEffect(e->haptic, e->sdlId) == 0;
}

// Returns -1 on an unknown handle, a detached device or a failed query; 0 when not downloaded or
// stopped; otherwise 1.
int32_t SdlInputBackend::EffectPlaying(int32_t effect) {
    Effect* e = FindEffect(effect);
    if (!e || !FindOpen(e->device, true)) return -1;
    if (e->sdlId < 0) return 0;
    if (!(SDL_HapticQuery(e->haptic) & SDL_HAPTIC_STATUS)) return 1; // cannot tell: counts as playing
    const int status = SDL_HapticGetEffectStatus(e->haptic, e->sdlId);
    return status < 0 ? -1 : status;
}

bool SdlInputBackend::UnloadEffect(int32_t effect) {
    Effect* e = FindEffect(effect);
    if (!e) return false;
    // The parameters are kept, so a later start or update downloads the effect again.
    if (e->sdlId >= 0) SDL_HapticDestroyEffect(e->haptic, e->sdlId);
    e->haptic = nullptr;
    e->sdlId = -1;
    return true;
}

void SdlInputBackend::ReleaseEffect(int32_t effect) {
    // Marked released only when the handle was valid; afterwards FindEffect refuses it.
    if (UnloadEffect(effect)) effects_[size_t(effect)].released = true;
}

bool SdlInputBackend::Rumble(const GUID& device, float low, float high) {
    if (!Open(device)) return false;
    OpenDevice* d = FindOpen(device, true);
    if (!d) return false;
    // The 0 to 1 strengths scale to SDL's 16-bit range: 0.5 gives 32767 after truncation.
    const Uint16 lo = Uint16(low * 65535.0f), hi = Uint16(high * 65535.0f);
    // Both strengths zero send a zero duration and zero intensity, which stops the rumble.
    const Uint32 duration = lo || hi ? 0xFFFFFFFF : 0; // until told otherwise (SDL limits the length)
    return SDL_JoystickRumble(d->joystick, lo, hi, duration) == 0;
}
