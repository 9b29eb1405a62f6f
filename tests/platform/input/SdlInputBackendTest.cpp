// The SDL2 input backend with SDL's virtual joysticks (no hardware): classes and subtypes, raw joystick and
// game-controller states, stable ids for identical pads, unplugging, and presses let go between two reads.
#include "platform/input/DInputKeys.h"
#include "platform/input/InputGuid.h"
#include "platform/input/SdlInputScript.h"
#include "tests/platform/input/InputTestDevices.h"

#include <SDL2/SDL.h>

namespace {

// Fixture: a script target adds virtual devices and feeds them events, and the tests read those
// devices back through a DirectInput object made on the SDL backend.
class SdlInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failure to create the target stops the test and prints SDL's error text.
        target = SdlInputScriptTarget::Create(nullptr);
        ASSERT_NE(target, nullptr) << SDL_GetError();
    }
    void TearDown() override {
        // The input object is released before the target goes. The default backend is then put
        // back, so tests outside this fixture do not enumerate through SDL.
        if (input) input->Release();
        target.reset();
        InputSelectBackend(InputBackendKind::Default);
    }
    // Enumerates after the virtual devices were added; the system mouse and keyboard come first.
    std::vector<DIDEVICEINSTANCE> Enumerate() {
        // The input object is made lazily, on the first call, so devices added before that call
        // are in its list. A test that sets input to nullptr gets a fresh object on its next call.
        if (!input) input = CreateTestInput(InputBackendKind::Sdl);
        auto list = EnumerateTestDevices(input);
        // The mouse and keyboard are expected ahead of any joystick, so even an empty run lists
        // two entries.
        EXPECT_GE(list.size(), 2u);
        return list;
    }
    // A virtual joystick made directly with SDL, opened for setting its values.
    SDL_Joystick* AttachRaw(SDL_JoystickType type, int axes, int buttons, int hats, const char* name) {
        SDL_VirtualJoystickDesc desc{};
        desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
        desc.type = Uint16(type);
        desc.naxes = Uint16(axes);
        desc.nbuttons = Uint16(buttons);
        desc.nhats = Uint16(hats);
        desc.name = name;
        // The returned index is the new joystick's device index, and it is used at once to open
        // the joystick; on failure SDL's error is shown.
        int index = SDL_JoystickAttachVirtualEx(&desc);
        EXPECT_GE(index, 0) << SDL_GetError();
        SDL_Joystick* j = SDL_JoystickOpen(index);
        // Every handle is kept, null ones included, so the destructor can close each opened one.
        raw.push_back(j);
        return j;
    }
    // This runs after TearDown, so the raw joysticks are closed only after the input object and
    // the target are gone.
    ~SdlInputTest() override {
        for (SDL_Joystick* j : raw)
            if (j) SDL_JoystickClose(j);
    }

    std::unique_ptr<SdlInputScriptTarget> target;
    IDirectInput8* input = nullptr;
    std::vector<SDL_Joystick*> raw;
};

TEST_F(SdlInputTest, VirtualDevicesEnumerateWithTheirClassesAndSubtypes) {
    ASSERT_TRUE(
        target->AddDevice(TestDeviceInfo(InputDeviceClass::Wheel, "Wheel6", 0x23, 8))); // X, Y, RZ: six axes
    ASSERT_TRUE(target->AddDevice(TestDeviceInfo(InputDeviceClass::Wheel, "Wheel3", 0x07, 4)));
    ASSERT_TRUE(target->AddDevice(TestDeviceInfo(InputDeviceClass::Wheel, "Wheel1", 0x01, 2)));
    ASSERT_TRUE(target->AddDevice(TestDeviceInfo(InputDeviceClass::Gamepad, "Pad")));
    ASSERT_TRUE(target->AddDevice(TestDeviceInfo(InputDeviceClass::Flight, "Flight", 0x07, 4, 1)));
    ASSERT_TRUE(target->AddDevice(TestDeviceInfo(InputDeviceClass::Joystick, "Stick", 0x03, 8)));
    target->Flush();
    auto list = Enumerate();
    // The list holds the mouse, the keyboard and the six added devices, in the order they were
    // added.
    ASSERT_EQ(list.size(), 8u);
    EXPECT_EQ(list[0].dwDevType & 0xFF, DI8DEVTYPE_MOUSE);
    EXPECT_EQ(list[1].dwDevType & 0xFF, DI8DEVTYPE_KEYBOARD);
    // The three wheels share the low byte, the driving type, and differ only in the second byte,
    // the subtype. The other three are compared against the whole dwDevType, so they must carry no
    // subtype bits.
    const DWORD types[] = {
        0x0416, 0x0316, 0x0216, DI8DEVTYPE_GAMEPAD, DI8DEVTYPE_FLIGHT, DI8DEVTYPE_JOYSTICK};
    const char* names[] = {"Wheel6", "Wheel3", "Wheel1", "Pad", "Flight", "Stick"};
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(list[i + 2].dwDevType, types[i]) << names[i];
        EXPECT_STREQ(list[i + 2].tszInstanceName, names[i]);
    }
}

TEST_F(SdlInputTest, RawJoystickValuesReachTheJoystickState) {
    // Nine axes, 33 buttons and five hats is one more of each than DIJOYSTATE holds (8 axes, 32
    // buttons, 4 POVs), so the capabilities must stop at the layout.
    SDL_Joystick* j = AttachRaw(SDL_JOYSTICK_TYPE_UNKNOWN, 9, 33, 5, "Raw");
    ASSERT_NE(j, nullptr);
    auto list = Enumerate();
    ASSERT_EQ(list.size(), 3u);
    IDirectInputDevice8* device = OpenTestDevice(input, list[2].guidInstance, c_dfDIJoystick);
    ASSERT_NE(device, nullptr);
    DIDEVCAPS caps{};
    caps.dwSize = sizeof caps;
    ASSERT_EQ(device->GetCapabilities(&caps), DI_OK);
    EXPECT_EQ(caps.dwAxes, 8u); // what lies beyond the layout is left out
    EXPECT_EQ(caps.dwButtons, 32u);
    EXPECT_EQ(caps.dwPOVs, 4u);

    // Each axis reads as its value plus 32768: -32768 reads 0, 32767 reads 65535, and -1 reads
    // 32767.
    const Sint16 axes[8] = {-32768, 32767, 0, -1, 1, 100, -100, 12345};
    for (int i = 0; i < 8; ++i)
        SDL_JoystickSetVirtualAxis(j, i, axes[i]);
    SDL_JoystickSetVirtualButton(j, 0, 1);
    SDL_JoystickSetVirtualButton(j, 31, 1);
    // Button 32 has no slot in rgbButtons; pressing it must leave buttons 0 to 31 unaffected, so
    // button 30 still reads up.
    SDL_JoystickSetVirtualButton(j, 32, 1);
    const Uint8 hats[4] = {SDL_HAT_UP, SDL_HAT_RIGHTDOWN, SDL_HAT_LEFTUP, SDL_HAT_UP | SDL_HAT_DOWN};
    for (int i = 0; i < 4; ++i)
        SDL_JoystickSetVirtualHat(j, i, hats[i]);
    DIJOYSTATE s;
    ASSERT_EQ(ReadJoystick(device, &s), DI_OK);
    // The eight axes from lX to rglSlider[1] are consecutive LONGs in DIJOYSTATE, so they are read
    // as one array.
    const LONG* read = &s.lX;
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(read[i], axes[i] + 32768) << "axis " << i;
    EXPECT_EQ(s.rgbButtons[0], 0x80);
    EXPECT_EQ(s.rgbButtons[31], 0x80);
    EXPECT_EQ(s.rgbButtons[30], 0);
    // POV values are hundredths of a degree clockwise from up: up reads 0, right-down 13500 and
    // left-up 31500.
    EXPECT_EQ(s.rgdwPOV[0], 0u);
    EXPECT_EQ(s.rgdwPOV[1], 13500u);
    EXPECT_EQ(s.rgdwPOV[2], 31500u);
    EXPECT_EQ(s.rgdwPOV[3], kPovCentred); // up and down at once is no direction
    device->Release();
}

TEST_F(SdlInputTest, GamepadsReadThroughTheControllerLayout) {
    // A virtual joystick of game-controller type with every controller axis, buttons up to
    // DPAD_RIGHT and no hats. The backend is expected to read it through the controller layout.
    SDL_Joystick* j = AttachRaw(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                SDL_CONTROLLER_BUTTON_DPAD_RIGHT + 1, 0, "RawPad");
    ASSERT_NE(j, nullptr);
    auto list = Enumerate();
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2].dwDevType & 0xFF, DI8DEVTYPE_GAMEPAD);
    IDirectInputDevice8* pad = OpenTestDevice(input, list[2].guidInstance, c_dfDIJoystick);
    ASSERT_NE(pad, nullptr);

    struct Case {
        Sint16 left, right; // trigger axes as the joystick reports them
        LONG z;
    };
    // Both triggers share Z. With both released, Z reads 32768. The left trigger alone at full
    // gives 32768 + 32767 = 65535, the right alone gives 32768 - 32767 = 1, and both at full
    // cancel back to 32768.
    for (const Case& c : {Case{-32768, -32768, 32768}, Case{32767, -32768, 65535}, Case{-32768, 32767, 1},
                          Case{32767, 32767, 32768}}) {
        SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERLEFT, c.left);
        SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, c.right);
        DIJOYSTATE s;
        ASSERT_EQ(ReadJoystick(pad, &s), DI_OK);
        EXPECT_EQ(s.lZ, c.z) << c.left << " " << c.right;
    }
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_LEFTX, -32768);
    SDL_JoystickSetVirtualAxis(j, SDL_CONTROLLER_AXIS_RIGHTY, 32767);
    // DirectInput button n is read from order[n], so A lands at 0 and GUIDE at 10.
    const SDL_GameControllerButton order[] = {SDL_CONTROLLER_BUTTON_A,
                                              SDL_CONTROLLER_BUTTON_B,
                                              SDL_CONTROLLER_BUTTON_X,
                                              SDL_CONTROLLER_BUTTON_Y,
                                              SDL_CONTROLLER_BUTTON_LEFTSHOULDER,
                                              SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
                                              SDL_CONTROLLER_BUTTON_BACK,
                                              SDL_CONTROLLER_BUTTON_START,
                                              SDL_CONTROLLER_BUTTON_LEFTSTICK,
                                              SDL_CONTROLLER_BUTTON_RIGHTSTICK,
                                              SDL_CONTROLLER_BUTTON_GUIDE};
    for (int n = 0; n < 11; ++n) {
        // Each round presses only order[n] plus DPAD_DOWN and DPAD_LEFT. The direction pad must
        // show on the POV and not among the buttons, so only button n reads down.
        for (int b = 0; b <= SDL_CONTROLLER_BUTTON_DPAD_RIGHT; ++b)
            SDL_JoystickSetVirtualButton(j, b,
                                         b == order[n] || b == SDL_CONTROLLER_BUTTON_DPAD_DOWN ||
                                             b == SDL_CONTROLLER_BUTTON_DPAD_LEFT);
        DIJOYSTATE s;
        ASSERT_EQ(ReadJoystick(pad, &s), DI_OK);
        for (int k = 0; k < 32; ++k)
            EXPECT_EQ(s.rgbButtons[k], k == n ? 0x80 : 0) << "button " << n << " read at " << k;
        // LEFTX at -32768 reads 0 on lX and RIGHTY at 32767 reads 65535 on lRy, while down-left on
        // the pad reads 22500 on the POV.
        EXPECT_EQ(s.lX, 0);
        EXPECT_EQ(s.lRy, 65535);
        EXPECT_EQ(s.rgdwPOV[0], 22500u);
    }
    pad->Release();
}

TEST_F(SdlInputTest, IdenticalPadsGetDistinctIdsThatStayTheSame) {
    ASSERT_TRUE(target->AddDevice(TestDeviceInfo(InputDeviceClass::Gamepad, "Twin")));
    ASSERT_TRUE(target->AddDevice(TestDeviceInfo(InputDeviceClass::Gamepad, "Twin")));
    target->Flush();
    auto first = Enumerate();
    ASSERT_EQ(first.size(), 4u);
    // Identical pads share the product id but need different instance ids, so each can be opened
    // on its own.
    EXPECT_EQ(first[2].guidProduct, first[3].guidProduct);
    EXPECT_NE(first[2].guidInstance, first[3].guidInstance);
    EXPECT_EQ(first[0].guidInstance, GUID_SysMouse);
    EXPECT_EQ(first[1].guidInstance, GUID_SysKeyboard);
    // Dropping the input object and enumerating again must give every entry, mouse and keyboard
    // included, the same instance id at the same place.
    input->Release();
    input = nullptr;
    auto second = Enumerate();
    ASSERT_EQ(second.size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(GuidText(second[i].guidInstance), GuidText(first[i].guidInstance));
}

TEST_F(SdlInputTest, UnpluggedDeviceIsLostAndReacquiredWhenPluggedBack) {
    ASSERT_TRUE(target->AddDevice(TestDeviceInfo(InputDeviceClass::Joystick, "Plug", 0x03, 4)));
    target->Flush();
    auto list = Enumerate();
    ASSERT_EQ(list.size(), 3u);
    IDirectInputDevice8* stick = OpenTestDevice(input, list[2].guidInstance, c_dfDIJoystick);
    ASSERT_NE(stick, nullptr);
    DIJOYSTATE s;
    ASSERT_EQ(ReadJoystick(stick, &s), DI_OK);
    // Index 0 is the first device added to the target.
    target->SetAttached(0, false);
    target->Flush();
    // While the device is unplugged, both a read and Acquire fail with DIERR_INPUTLOST.
    EXPECT_EQ(ReadJoystick(stick, &s), DIERR_INPUTLOST);
    EXPECT_EQ(stick->Acquire(), DIERR_INPUTLOST);
    target->SetAttached(0, true);
    target->SetButton(0, 3, true);
    target->Flush();
    // Once plugged back in, the device is not reacquired on its own: a read gets DIERR_NOTACQUIRED
    // until Acquire succeeds, and then the button pressed on its return reads down.
    EXPECT_EQ(stick->GetDeviceState(sizeof s, &s), DIERR_NOTACQUIRED);
    ASSERT_EQ(stick->Acquire(), DI_OK);
    ASSERT_EQ(ReadJoystick(stick, &s), DI_OK);
    EXPECT_EQ(s.rgbButtons[3], 0x80);
    stick->Release();
}

// What happens to one key, button or hat between two reads, and what the read after it must see.
struct BetweenReads {
    std::vector<bool> changes; // down (true) or up (false), in order
    // What the read that follows these changes must show for the key, button or hat.
    bool readsDown;
};
// A named sequence of reads replayed in order on one input. Every case ends with the input up, so
// the next case starts from up.
struct TapCase {
    const char* name;
    std::vector<BetweenReads> reads;
};

// Keys and mouse buttons: each press reads down in a read of its own, with an up between two presses; a
// held one reads as down throughout. At most four presses are owed.
const TapCase kPressCases[] = {
    {"a tap between two reads", {{{true, false}, true}, {{}, false}}},
    {"a held key", {{{true}, true}, {{}, true}, {{}, true}, {{false}, false}, {{}, false}}},
    {"two taps between two reads",
     {{{true, false, true, false}, true}, {{}, false}, {{}, true}, {{}, false}}},
    {"let go and pressed again",
     {{{true}, true}, {{false, true}, false}, {{}, true}, {{}, true}, {{false}, false}}},
    {"let go, pressed and let go again",
     {{{true}, true}, {{false, true, false}, false}, {{}, true}, {{}, false}}},
    {"let go only", {{{true}, true}, {{false}, false}, {{}, false}}},
    {"six taps between two reads",
     {{{true, false, true, false, true, false, true, false, true, false, true, false}, true},
      {{}, false},
      {{}, true},
      {{}, false},
      {{}, true},
      {{}, false},
      {{}, true},
      {{}, false},
      {{}, false}}},
};

// Pads: a press let go before the next read reads as down in that read, and as up in the one after; a held
// one reads as down throughout.
const TapCase kPadTapCases[] = {
    {"a tap between two reads", {{{true, false}, true}, {{}, false}}},
    {"a held key", {{{true}, true}, {{}, true}, {{}, true}, {{false}, false}, {{}, false}}},
    {"two taps between two reads", {{{true, false, true, false}, true}, {{}, false}}},
    {"let go and pressed again", {{{true}, true}, {{false, true}, true}, {{false}, false}}},
    {"let go only", {{{true}, true}, {{false}, false}, {{}, false}}},
};

// Every press case is replayed on Escape while F1 must stay up. In "six taps", twelve changes make
// six presses, but only four read down, at reads 0, 2, 4 and 6, each followed by an up read; the
// two extra presses are dropped.
TEST_F(SdlInputTest, EveryKeyPressReadsDownOnce) {
    Enumerate();
    IDirectInputDevice8* keyboard =
        OpenTestDevice(input, GUID_SysKeyboard, c_dfDIKeyboard, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);
    ASSERT_NE(keyboard, nullptr);
    BYTE keys[256];
    for (const TapCase& c : kPressCases) {
        for (size_t i = 0; i < c.reads.size(); ++i) {
            for (bool down : c.reads[i].changes)
                target->SetKey(DIK_ESCAPE, down);
            // A read's changes are flushed together, so every press and release between two reads
            // arrives as one batch.
            target->Flush();
            ASSERT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DI_OK);
            EXPECT_EQ(keys[DIK_ESCAPE], c.reads[i].readsDown ? 0x80 : 0) << c.name << ", read " << i;
            EXPECT_EQ(keys[DIK_F1], 0) << c.name << ", read " << i;
        }
    }
    // The keyboard's own repeat of a held key is no new press: the key reads down throughout.
    target->SetKey(DIK_ESCAPE, true);
    // Each round pushes two SDL key-down events marked as repeats. None may count as a new press,
    // so Escape reads down each time and reads up at once after the release.
    for (int read = 0; read < 3; ++read) {
        SDL_Event repeat{};
        repeat.type = SDL_KEYDOWN;
        repeat.key.state = SDL_PRESSED;
        repeat.key.repeat = 1;
        repeat.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
        repeat.key.keysym.sym = SDLK_ESCAPE;
        SDL_PushEvent(&repeat);
        SDL_PushEvent(&repeat);
        target->Flush();
        ASSERT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DI_OK);
        EXPECT_EQ(keys[DIK_ESCAPE], 0x80) << "held with repeats, read " << read;
    }
    target->SetKey(DIK_ESCAPE, false);
    target->Flush();
    ASSERT_EQ(keyboard->GetDeviceState(sizeof keys, keys), DI_OK);
    EXPECT_EQ(keys[DIK_ESCAPE], 0);
    keyboard->Release();
}

TEST_F(SdlInputTest, EveryMouseButtonPressReadsDownOnce) {
    Enumerate();
    IDirectInputDevice8* mouse =
        OpenTestDevice(input, GUID_SysMouse, c_dfDIMouse, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);
    ASSERT_NE(mouse, nullptr);
    for (const TapCase& c : kPressCases) {
        for (size_t i = 0; i < c.reads.size(); ++i) {
            for (bool down : c.reads[i].changes)
                target->MoveMouse(0, 0, down ? 1u : 0u);
            target->Flush();
            DIMOUSESTATE state;
            ASSERT_EQ(mouse->GetDeviceState(sizeof state, &state), DI_OK);
            EXPECT_EQ(state.rgbButtons[0], c.reads[i].readsDown ? 0x80 : 0) << c.name << ", read " << i;
            EXPECT_EQ(state.rgbButtons[1], 0) << c.name << ", read " << i;
        }
    }
    mouse->Release();
}

TEST_F(SdlInputTest, PadPressedSinceTheLastReadReadsDownOnce) {
    // A raw stick's button and hat, and a game controller's button and direction pad (its hat here).
    ASSERT_TRUE(target->AddDevice(TestDeviceInfo(InputDeviceClass::Joystick, "Stick", 0x03, 8, 1)));
    ASSERT_TRUE(target->AddDevice(TestDeviceInfo(InputDeviceClass::Gamepad, "Pad", 0, 11, 1)));
    target->Flush();
    auto list = Enumerate();
    ASSERT_EQ(list.size(), 4u);
    // Device 0 is the stick and device 1 the pad, at list places 2 and 3 after the mouse and
    // keyboard.
    for (int32_t device = 0; device < 2; ++device) {
        IDirectInputDevice8* pad =
            OpenTestDevice(input, list[size_t(device) + 2].guidInstance, c_dfDIJoystick);
        ASSERT_NE(pad, nullptr);
        for (const TapCase& c : kPadTapCases) {
            for (size_t i = 0; i < c.reads.size(); ++i) {
                // Each change reaches SDL on its own, as a device's driver reports it.
                for (bool down : c.reads[i].changes) {
                    target->SetButton(device, 3, down);
                    // The hat points right (9000) while the button is pressed and centres when it
                    // is let go, so the POV follows the same case as button 3.
                    target->SetPov(device, 0, down ? 9000 : kPovCentred);
                    target->Flush();
                }
                DIJOYSTATE s;
                ASSERT_EQ(ReadJoystick(pad, &s), DI_OK);
                const std::string where = std::string(list[size_t(device) + 2].tszInstanceName) + ", " +
                                          c.name + ", read " + std::to_string(i);
                EXPECT_EQ(s.rgbButtons[3], c.reads[i].readsDown ? 0x80 : 0) << where;
                // Button 2 must stay up, so a press never shows on a neighbouring button.
                EXPECT_EQ(s.rgbButtons[2], 0) << where;
                EXPECT_EQ(s.rgdwPOV[0], c.reads[i].readsDown ? 9000u : kPovCentred) << where;
            }
        }
        pad->Release();
    }
}

} // namespace
