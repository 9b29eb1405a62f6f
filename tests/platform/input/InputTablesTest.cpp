// The fixed tables of the input layer: key codes, hats, gamepad layout, haptic units and GUID text.
#include "platform/input/DInputKeys.h"
#include "platform/input/InputGuid.h"
#include "platform/input/SdlInputConvert.h"
#include "platform/input/SdlInputScript.h"
#include "platform/sdl/SdlKeyCodes.h"

#include <cstring>
#include <gtest/gtest.h>

namespace {

TEST(InputTablesTest, KeyCodesRoundTripAndTheGamesKeysArePresent) {
    int mapped = 0;
    // Every key code that has a scancode maps back to itself. The loop below checks the other
    // direction, so the two tables are inverse over their mapped entries, with code 0 standing for
    // no key.
    for (int code = 0; code < 256; ++code) {
        SDL_Scancode s = ScancodeFromKeyCode(uint8_t(code));
        if (s == SDL_SCANCODE_UNKNOWN) continue;
        ++mapped;
        EXPECT_EQ(KeyCodeFromScancode(s), code);
    }
    for (int s = 0; s < SDL_NUM_SCANCODES; ++s)
        if (uint8_t code = KeyCodeFromScancode(SDL_Scancode(s))) {
            EXPECT_EQ(ScancodeFromKeyCode(code), s);
        }
    EXPECT_GT(mapped, 120);
    // Scancodes outside 0..SDL_NUM_SCANCODES-1 give 0.
    EXPECT_EQ(KeyCodeFromScancode(-1), 0);
    EXPECT_EQ(KeyCodeFromScancode(SDL_NUM_SCANCODES), 0);

    struct Key {
        uint8_t code;
        const char* name;
    };
    // The table is given partly by hex code and partly by DIK names. These names are the ones the
    // offset test reads from GetObjectInfo.
    const Key keys[] = {{0xCB, "Left"},
                        {0xCD, "Right"},
                        {0xC8, "Up"},
                        {0xD0, "Down"},
                        {0x10, "Q"},
                        {0x11, "W"},
                        {0x19, "P"},
                        {0x38, "Left Alt"},
                        {0x3B, "F1"},
                        {0x2A, "Left Shift"},
                        {0x1D, "Left Ctrl"},
                        {0x13, "R"},
                        {0x39, "Space"},
                        {DIK_ESCAPE, "Escape"},
                        {DIK_V, "V"},
                        {DIK_PRIOR, "PageUp"},
                        {DIK_NEXT, "PageDown"},
                        {DIK_NUMPAD9, "Keypad 9"},
                        {DIK_NUMPAD3, "Keypad 3"}};
    for (const Key& k : keys)
        EXPECT_EQ(KeyCodeName(k.code), k.name) << int(k.code);
    EXPECT_EQ(KeyCodeName(0), "");
}

TEST(InputTablesTest, HatsAndPovAnglesConvertBothWays) {
    struct Case {
        uint8_t hat;
        DWORD angle;
    };
    // Directions step by 4500 hundredths of a degree clockwise from up. Centred pairs with
    // kPovCentred both ways.
    const Case cases[] = {{SDL_HAT_UP, 0},
                          {SDL_HAT_RIGHTUP, 4500},
                          {SDL_HAT_RIGHT, 9000},
                          {SDL_HAT_RIGHTDOWN, 13500},
                          {SDL_HAT_DOWN, 18000},
                          {SDL_HAT_LEFTDOWN, 22500},
                          {SDL_HAT_LEFT, 27000},
                          {SDL_HAT_LEFTUP, 31500},
                          {SDL_HAT_CENTERED, kPovCentred}};
    for (const Case& c : cases) {
        EXPECT_EQ(PovFromSdlHat(c.hat), c.angle) << int(c.hat);
        EXPECT_EQ(SdlHatFromPov(c.angle), c.hat) << c.angle;
    }
    // Opposite directions pressed together, and an unknown bit pattern, read as centred.
    for (uint8_t impossible :
         {uint8_t(SDL_HAT_UP | SDL_HAT_DOWN), uint8_t(SDL_HAT_LEFT | SDL_HAT_RIGHT), uint8_t(0xFF)})
        EXPECT_EQ(PovFromSdlHat(impossible), kPovCentred);
    // SdlHatFromPov takes the nearest of the eight directions. 2250, half a step, is the boundary,
    // so 2249 is still up and 2250 is up-right, and 35999 wraps round to up. 36000 is out of range
    // and reads as centred.
    EXPECT_EQ(SdlHatFromPov(35999), SDL_HAT_UP); // nearest direction
    EXPECT_EQ(SdlHatFromPov(2249), SDL_HAT_UP);
    EXPECT_EQ(SdlHatFromPov(2250), SDL_HAT_RIGHTUP);
    EXPECT_EQ(SdlHatFromPov(36000), SDL_HAT_CENTERED);
}

TEST(InputTablesTest, ClassesWheelSubtypesAndTheGamepadLayout) {
    EXPECT_EQ(ClassFromSdl(SDL_JOYSTICK_TYPE_WHEEL, true), InputDeviceClass::Wheel); // keeps its pedals
    EXPECT_EQ(ClassFromSdl(SDL_JOYSTICK_TYPE_THROTTLE, false), InputDeviceClass::Flight);
    EXPECT_EQ(ClassFromSdl(SDL_JOYSTICK_TYPE_FLIGHT_STICK, true), InputDeviceClass::Flight);
    EXPECT_EQ(ClassFromSdl(SDL_JOYSTICK_TYPE_UNKNOWN, true), InputDeviceClass::Gamepad);
    EXPECT_EQ(ClassFromSdl(SDL_JOYSTICK_TYPE_ARCADE_STICK, false), InputDeviceClass::Joystick);
    // By axis count: 0 to 2 give 2, 3 gives 3, and 4 to 6 give 4.
    const uint8_t subtypes[] = {2, 2, 2, 3, 4, 4, 4};
    for (int axes = 0; axes <= 6; ++axes)
        EXPECT_EQ(WheelSubtype(axes), subtypes[axes]) << axes;

    // Every state the layout can show comes back from the inverse, Z = 0 excepted (the right trigger
    // reaches 32767 only).
    DIJOYSTATE state{};
    // state was zeroed, so the memcmp below also needs back fully written, including the hats and
    // buttons that the layout lacks.
    state.lX = 0, state.lY = 65535, state.lZ = 40000, state.lRx = 32768, state.lRy = 1;
    state.lRz = state.rglSlider[0] = state.rglSlider[1] = 32768;
    state.rgdwPOV[0] = 4500;
    state.rgdwPOV[1] = state.rgdwPOV[2] = state.rgdwPOV[3] = kPovCentred;
    // Buttons 0, 3, 7 and 10 come out as A, Y, Start and Guide, as the next check shows.
    for (int i : {0, 3, 7, 10})
        state.rgbButtons[i] = 0x80;
    int32_t axes[SDL_CONTROLLER_AXIS_MAX];
    bool buttons[SDL_CONTROLLER_BUTTON_MAX];
    JoyStateToGamepad(state, axes, buttons);
    EXPECT_TRUE(buttons[SDL_CONTROLLER_BUTTON_A] && buttons[SDL_CONTROLLER_BUTTON_Y] &&
                buttons[SDL_CONTROLLER_BUTTON_START] && buttons[SDL_CONTROLLER_BUTTON_GUIDE]);
    // The forward conversion yields int32 axes; they are narrowed to int16, the type
    // GamepadToJoyState takes.
    int16_t axes16[SDL_CONTROLLER_AXIS_MAX];
    for (int i = 0; i < SDL_CONTROLLER_AXIS_MAX; ++i)
        axes16[i] = int16_t(axes[i]);
    DIJOYSTATE back;
    GamepadToJoyState(axes16, buttons, &back);
    EXPECT_EQ(std::memcmp(&back, &state, sizeof state), 0);

    // SDL reads a virtual trigger axis back as the value asked for.
    for (int32_t t : {0, 1, 2, 16383, 16384, 32766, 32767}) {
        // normalized maps SdlTriggerAxisValue's int16-range result onto 0..1. Scaled by 32767 and
        // truncated, it must give t back exactly.
        const float normalized = float(SdlTriggerAxisValue(t) + 32768) / 65535.0f;
        EXPECT_EQ(int32_t(normalized * 32767.0f), t) << t;
    }
}

TEST(InputTablesTest, EffectsConvertToHapticUnits) {
    struct Level {
        LONG magnitude;
        DWORD gain;
        int16_t level;
    };
    // Levels scale magnitude × gain, over 10000 × 10000, to 32767 and clamp at ±32767. 5000 at
    // full gain and full magnitude at half gain both give 16383, and 1 gives 3, from 32767 / 10000
    // truncated.
    for (const Level& c : {Level{10000, 10000, 32767}, Level{-10000, 10000, -32767},
                           Level{5000, 10000, 16383}, Level{10000, 5000, 16383}, Level{20000, 10000, 32767},
                           Level{-20000, 20000, -32767}, Level{1, 10000, 3}, Level{0, 10000, 0}})
        EXPECT_EQ(SdlHapticLevel(c.magnitude, c.gain), c.level) << c.magnitude << " x " << c.gain;
    // Periods go from microseconds to milliseconds by truncation, so 999 gives 0, and they clamp
    // at 0xFFFF.
    EXPECT_EQ(SdlHapticPeriod(100000), 100);
    EXPECT_EQ(SdlHapticPeriod(999), 0);
    EXPECT_EQ(SdlHapticPeriod(0xFFFFFFFF), 0xFFFF);
    // Only the sign of the direction is kept, with 0 counted as positive.
    EXPECT_EQ(SdlHapticDirection(1), 1);
    EXPECT_EQ(SdlHapticDirection(0), 1);
    EXPECT_EQ(SdlHapticDirection(-5), -1);
    // INFINITE becomes SDL's infinity; other lengths go from microseconds to milliseconds.
    EXPECT_EQ(SdlHapticLength(INFINITE), SDL_HAPTIC_INFINITY);
    EXPECT_EQ(SdlHapticLength(250000), 250u);

    InputEffectParams sine;
    sine.kind = InputEffectParams::Kind::Sine;
    sine.magnitude = 10000;
    sine.periodMicros = 100000;
    SDL_HapticEffect e = SdlHapticEffect(sine);
    EXPECT_EQ(e.type, SDL_HAPTIC_SINE);
    EXPECT_EQ(e.periodic.period, 100);
    EXPECT_EQ(e.periodic.magnitude, 32767);
    EXPECT_EQ(e.periodic.direction.type, SDL_HAPTIC_CARTESIAN);
    // constant keeps its default kind and duration, which the checks show give a constant effect
    // of infinite length. -2500 × 32767 / 10000 is -8191.75, truncated to -8191.
    InputEffectParams constant;
    constant.magnitude = -2500;
    constant.direction = -1;
    e = SdlHapticEffect(constant);
    EXPECT_EQ(e.type, SDL_HAPTIC_CONSTANT);
    EXPECT_EQ(e.constant.level, -8191);
    EXPECT_EQ(e.constant.direction.dir[0], -1);
    EXPECT_EQ(e.constant.length, SDL_HAPTIC_INFINITY);
}

TEST(InputTablesTest, GuidTextRoundTripsAndRefusesMalformedText) {
    const GUID g = {0x0123ABCD, 0x4567, 0x89EF, {0x01, 0x23, 0x45, 0x67, 0x89, 0xAB, 0xCD, 0xEF}};
    // GuidText writes upper-case hex in braces; parsing also accepts lower case and text without
    // braces.
    EXPECT_EQ(GuidText(g), "{0123ABCD-4567-89EF-0123-456789ABCDEF}");
    GUID back{};
    ASSERT_TRUE(ParseGuidText("{0123abcd-4567-89ef-0123-456789abcdef}", &back));
    EXPECT_EQ(back, g);
    ASSERT_TRUE(ParseGuidText("0123ABCD-4567-89EF-0123-456789ABCDEF", &back));
    EXPECT_EQ(back, g);
    // Refused: empty text, one digit short, a non-hex digit, a wrong separator, and a closing
    // brace with no opening one.
    for (const char* bad :
         {"", "{0123ABCD-4567-89EF-0123-456789ABCDE}", "{0123ABCD-4567-89EF-0123-456789ABCDEG}",
          "{0123ABCD+4567-89EF-0123-456789ABCDEF}", "0123ABCD-4567-89EF-0123-456789ABCDEF}"})
        EXPECT_FALSE(ParseGuidText(bad, &back)) << bad;
    // Without a serial, the index tells instances apart; with a serial, the index no longer
    // changes the GUID.
    EXPECT_NE(DeviceInstanceGuid(g, "", 0), DeviceInstanceGuid(g, "", 1));
    EXPECT_NE(DeviceInstanceGuid(g, "A1", 0), DeviceInstanceGuid(g, "", 0));
    EXPECT_EQ(DeviceInstanceGuid(g, "A1", 0), DeviceInstanceGuid(g, "A1", 3)); // a serial outranks the order
}

} // namespace
