#pragma once
// The input backend on SDL2: the system keyboard and mouse, followed through an event watch (so pushed
// events count too), then SDL's joysticks in device order: game controllers through the one gamepad
// layout, the rest raw. Force feedback through SDL's haptic API, rumble through SDL's rumble. Window focus
// from SDL's focus events. Main thread only, except the event watch.
//
// A read gives the state now, plus every key, mouse button, pad button and hat direction pressed since the
// previous read of the keyboard, the mouse or that pad, even when it was let go again before this read: the
// game reads its devices once a frame, and a tap shorter than a slow frame would otherwise leave no trace.
// The read after it gives the state now again. Keys and mouse buttons count their presses: each press reads
// down in a read of its own, with an up between two presses, so that two taps (or a release and a press)
// between two reads reach the game as two presses, one read apart, instead of one. (The game reads the
// system keyboard and mouse through one device each: the presses are the backend's, not each device
// object's.)
#include "platform/input/InputBackend.h"

#include <array>
#include <atomic>
#include <map>
#include <mutex>

struct _SDL_Joystick;
struct _SDL_GameController;
struct _SDL_Haptic;
union SDL_Event;

class SdlInputBackend final : public InputBackend {
public:
    // The shared backend (SDL's joystick, game-controller and haptic subsystems started); null when SDL's
    // joystick subsystem cannot start.
    static std::shared_ptr<InputBackend> Get();
    ~SdlInputBackend() override;

    std::vector<InputDeviceInfo> Devices() override;
    bool Focused(HWND window) override;
    bool Attached(const GUID& device) override;
    bool Open(const GUID& device) override;
    bool ReadKeyboard(const GUID& device, BYTE keys[256]) override;
    bool ReadMouse(const GUID& device, DIMOUSESTATE* state) override;
    bool ReadJoystick(const GUID& device, DIJOYSTATE* state) override;
    void Update() override;
    bool SetAutoCenter(const GUID& device, bool on) override;
    int32_t CreateEffect(const GUID& device, const InputEffectParams& params) override;
    bool UpdateEffect(int32_t effect, const InputEffectParams& params) override;
    bool StartEffect(int32_t effect, DWORD iterations) override;
    bool StopEffect(int32_t effect) override;
    int32_t EffectPlaying(int32_t effect) override;
    bool UnloadEffect(int32_t effect) override;
    void ReleaseEffect(int32_t effect) override;
    bool Rumble(const GUID& device, float low, float high) override;

private:
    struct Known { // what one SDL connection (joystick instance id) enumerates as, before its ordinal
        InputDeviceInfo info;
        std::string serial;
    };
    struct Listed {
        InputDeviceInfo info;
        int32_t deviceIndex;
    };
    struct OpenDevice {
        GUID instance;
        _SDL_Joystick* joystick = nullptr;
        _SDL_GameController* controller = nullptr;
        _SDL_Haptic* haptic = nullptr;
    };
    // What the reads of one key or mouse button still owe: presses not yet read down, and whether the last
    // read gave down. Read side only.
    struct Owed {
        uint32_t presses = 0;
        bool down = false;
    };
    // What went down on one joystick connection since its last read.
    struct PadPresses {
        uint32_t buttons = 0;                   // raw joystick buttons, bit n = button n
        uint32_t controllerButtons = 0;         // game-controller buttons, bit n = SDL's button n
        std::array<uint8_t, kInputPovs> hats{}; // the last direction (SDL hat bits) each hat was pushed to
    };
    struct Effect {
        GUID device;
        InputEffectParams params;
        _SDL_Haptic* haptic = nullptr; // the haptic device the effect was made on
        int32_t sdlId = -1;
        bool released = false;
    };

    SdlInputBackend(bool haptic);
    static int Watch(void* self, SDL_Event* event);
    std::vector<Listed> Scan();
    Known Describe(int32_t deviceIndex);
    OpenDevice* FindOpen(const GUID& device, bool attachedOnly);
    void Close(OpenDevice& device);
    Effect* FindEffect(int32_t effect);
    // What a read gives for one key or button held (or not) now and pressed `presses` times since the last
    // read: a press still owed reads down, after an up when the last read gave down; else the state now.
    static bool ReadOwed(Owed& owed, bool held, uint32_t presses);
    // Takes (and forgets) what went down on the connection since its last read.
    PadPresses TakePresses(_SDL_Joystick* joystick);
    // The effect on the device's current haptic device, made there when needed; -1 when it cannot be.
    int32_t Download(Effect& effect);

    bool haptic_;
    std::map<int32_t, Known> known_;
    std::vector<OpenDevice> open_;
    std::vector<Effect> effects_;
    std::array<std::atomic<uint8_t>, 256> keys_{};
    std::array<std::atomic<uint32_t>, 256> keyPresses_{}; // times down since the last keyboard read
    std::array<Owed, 256> keysOwed_{};
    std::atomic<int32_t> mouseX_{0}, mouseY_{0};
    std::atomic<uint32_t> mouseButtons_{0};
    std::array<std::atomic<uint32_t>, 4> mousePresses_{}; // times down since the last mouse read
    std::array<Owed, 4> mouseOwed_{};
    std::mutex padMutex_;                      // the watch may run on a thread that pushes events
    std::map<int32_t, PadPresses> padPresses_; // by SDL joystick instance id
    std::mutex focusMutex_;                    // the watch may run on a thread that pushes events
    std::map<uint32_t, bool> focus_;
};
