// Input slots and ports, the evaluation of the bindings, the menu bits and force feedback on scripted
// headless devices.
#include "QUIMCommon/NVQ/CF_Processor.h"
#include "engine/shell/ShellGlobals.h"
#include "platform/input/DInputKeys.h"
#include "player/QUIMPlayer.h"
#include "tests/race/InputTestSupport.h"

#include <cstring>

namespace {

using InputSlotsTest = InputTestBase;

// Returns the instance name stored for the device in the given slot, so slot order can be checked
// against the names the device script gave.
std::string Name(int32_t slot) {
    return g_InputDevices[slot].instance.tszInstanceName;
}

// Six devices are scripted in mixed order. The keyboard takes slot 0 although it is fourth in the
// script. The joystick-type devices follow in script order (J1, G, W), and F, the fifth device
// that is not a mouse, gets no slot. The mouse gets no slot, only its own pointer. g_MouseIndex
// and g_KeyboardIndex hold enumeration positions (second and fourth), and g_InputEnumCount counts
// all six.
TEST_F(InputSlotsTest, KeyboardFirstJoysticksAfterMouseApartFifthNotCreated) {
    AddDevices(
        "device joystick name=\"J1\"\ndevice mouse\ndevice gamepad name=\"G\"\ndevice keyboard name=\"K\"\n"
        "device wheel name=\"W\"\ndevice flight name=\"F\"\n");
    InitInput();
    EXPECT_EQ(Name(0), "K");
    EXPECT_EQ(Name(1), "J1");
    EXPECT_EQ(Name(2), "G");
    EXPECT_EQ(Name(3), "W");
    EXPECT_EQ(g_InputDevices[0].isJoystick, 0u);
    EXPECT_EQ(g_InputDevices[1].isJoystick, 1u);
    EXPECT_NE(g_MouseDevice, nullptr);
    EXPECT_EQ(g_MouseIndex, 1);
    EXPECT_EQ(g_KeyboardIndex, 3);
    EXPECT_EQ(g_InputEnumCount, 6);
}

// With no keyboard, the joysticks fill the slots from 0, the third slot stays empty and
// g_KeyboardIndex stays -1.
TEST_F(InputSlotsTest, WithoutKeyboardTheFirstJoystickTakesSlotZero) {
    AddDevices("device mouse\ndevice gamepad name=\"G\"\ndevice wheel name=\"W\"\n");
    InitInput();
    EXPECT_EQ(Name(0), "G");
    EXPECT_EQ(Name(1), "W");
    EXPECT_EQ(g_InputDevices[2].device, nullptr);
    EXPECT_EQ(g_KeyboardIndex, -1);
}

TEST_F(InputSlotsTest, PortsAppearOnTheFifthPollWithOneGamepadEventEach) {
    AddDevices("device keyboard\ndevice wheel\n");
    InitInput();
    auto& messages = g_Player.GetProcessor().GetMessages();
    messages.clear();
    // For the first four polls the ports stay unbound, so SelectPort(0) has nothing to select,
    // g_DefaultPort stays -1 and no message is queued.
    for (int poll = 1; poll <= 4; ++poll) {
        SelectPort(0); // not selectable yet
        UpdateInput(false);
        EXPECT_EQ(InputPortDevice[0], nullptr) << poll;
        EXPECT_EQ(g_DefaultPort, -1);
        EXPECT_TRUE(messages.empty());
    }
    // The fifth poll binds port n to slot n and queues one message per bound port. Message port
    // numbers start at 1, so port 0 reports as 1 and port 1 as 2.
    UpdateInput(false);
    EXPECT_EQ(InputPortDevice[0], &g_InputDevices[0]);
    EXPECT_EQ(InputPortDevice[1], &g_InputDevices[1]);
    EXPECT_EQ(InputPortDevice[2], nullptr);
    EXPECT_EQ(InputPortDeviceMode[1], uint32_t(kInputModeWheel));
    ASSERT_EQ(messages.size(), 2u);
    int pad = 1;
    for (const NVQ::QueuedMessage& m : messages) {
        EXPECT_EQ(m.primary, (NVQ::EventId{2, 0, 0}));
        EXPECT_EQ(m.param, 1u);
        EXPECT_EQ(m.port, pad++);
    }
    // A later poll queues nothing more, so each port's message is sent once, when the port
    // appears.
    UpdateInput(false);
    EXPECT_EQ(messages.size(), 2u); // only once
    // Port 4 and the unbound port 2 are both refused. Port 1 holds the wheel, so it becomes both
    // the default and the preferred port, and record 0 turns connected.
    SelectPort(4);
    SelectPort(2); // no device
    EXPECT_EQ(g_DefaultPort, -1);
    SelectPort(1);
    EXPECT_EQ(g_DefaultPort, 1);
    EXPECT_EQ(g_PreferredPort, 1);
    EXPECT_EQ(g_PlayerControls[0].connected, 1);
}

TEST_F(InputSlotsTest, RecordZeroCopiesTheDefaultPortAndIsClearedWithoutOne) {
    Start("device keyboard\ndevice joystick\n");
    // Record numbers are port plus one, so the joystick in slot 1 fills record 2. The dead zone is
    // zeroed so the raw 0.5 comes through unchanged.
    g_InputDevices[1].active.DeadZone = 0;
    Devices().SetAxis(1, 0, Raw(0.5f));
    Devices().SetKey(DIK_ESCAPE, true);
    Poll();
    // With no default port, record 0 stays cleared even though Escape is held.
    EXPECT_FLOAT_EQ(g_PlayerControls[2].steer, 0.5f);
    EXPECT_EQ(g_PlayerControls[0].steer, 0.0f);
    EXPECT_EQ(g_PlayerControls[0].pressed, 0u);
    EXPECT_EQ(g_PlayerControls[0].connected, 0);
    // Once port 1 is the default, the next poll makes record 0 a byte-for-byte copy of record 2,
    // connected flag included.
    SelectPort(1);
    Poll();
    EXPECT_EQ(std::memcmp(&g_PlayerControls[0], &g_PlayerControls[2], sizeof(PlayerControlState)), 0);
    EXPECT_EQ(g_PlayerControls[0].connected, 1);
}

TEST_F(InputSlotsTest, AnUnreadableOrUnpluggedDeviceKeepsItsValuesButIsNotConnected) {
    Start("device keyboard\ndevice joystick\n");
    g_InputDevices[1].active.DeadZone = 0;
    Devices().SetAxis(1, 0, Raw(-0.25f));
    Devices().SetButton(1, 2, true); // gear up
    Poll();
    EXPECT_EQ(g_PlayerControls[2].pressed, kActionBitGearUp);
    EXPECT_EQ(g_PlayerControls[2].connected, 1);
    // The first pass makes the read fail by dropping focus, and the second unplugs the joystick.
    // Both must keep steer and changed as they were, clear pressed and the acquired flag, and mark
    // the record not connected, even though the axis moved to 0.75 meanwhile.
    for (int failure = 0; failure < 2; ++failure) {
        const PlayerControlState before = g_PlayerControls[2];
        if (failure == 0)
            Devices().SetFocus(false); // the read fails
        else
            Devices().SetAttached(1, false);
        Devices().SetAxis(1, 0, Raw(0.75f));
        Poll();
        const PlayerControlState& r = g_PlayerControls[2];
        EXPECT_EQ(r.connected, 0) << failure;
        EXPECT_EQ(r.pressed, 0u);
        EXPECT_EQ(r.changed, before.changed);
        EXPECT_EQ(r.steer, before.steer);
        EXPECT_EQ(g_InputDevices[1].acquired, 0);
        // Restoring focus and attachment lets the next poll reacquire the device and read the 0.75
        // that was set while it was lost.
        Devices().SetFocus(true);
        Devices().SetAttached(1, true);
        Poll();
        EXPECT_EQ(g_PlayerControls[2].connected, 1);
        EXPECT_FLOAT_EQ(g_PlayerControls[2].steer, 0.75f);
        // Puts the axis back to -0.25 so the second pass starts from the same record as the first.
        Devices().SetAxis(1, 0, Raw(-0.25f));
        Poll();
    }
}

TEST_F(InputSlotsTest, PadRecordsReachTheFrontEndEveryPollButNotWhenOnlyPolling) {
    Start("device keyboard\ndevice gamepad\n");
    Devices().SetButton(1, 0, true);
    Poll();
    // g_CurrentActive holds each slot's device address as an integer. Slot 2 has no device, so its
    // entry stays 0. Pad button 0 shows as menu bit 0x2.
    EXPECT_EQ(PadInput::g_CurrentActive[1], reinterpret_cast<uintptr_t>(&g_InputDevices[1]));
    EXPECT_EQ(PadInput::g_CurrentActive[2], 0u);
    EXPECT_EQ(PadInput::g_CurrentStates[1].changeStamp, 2u); // the port's second evaluated poll
    EXPECT_EQ(PadInput::g_CurrentStates[1].buttons, 0x2u);
    EXPECT_EQ(PadInput::g_CurrentStates[0].buttons, 0u); // the keyboard has no menu bits
    // Each evaluated poll moves the current state into the previous one and raises the stamp by
    // one: 2 becomes the previous stamp and 3 the current.
    Poll();
    EXPECT_EQ(PadInput::g_CurrentStates[1].changeStamp, 3u);
    EXPECT_EQ(PadInput::g_PreviousStates[1].changeStamp, 2u);
    // A polling-only update, UpdateInput(true), leaves the front-end state alone, so the stamp
    // stays at 3.
    UpdateInput(true);
    EXPECT_EQ(PadInput::g_CurrentStates[1].changeStamp, 3u);
}

TEST_F(InputSlotsTest, TheUpdateClearsTheKeyFlagsAndWithholdsMessagesWhilePolling) {
    Start("device keyboard\n");
    // All five flags are set nonzero so that a single UpdateInput(false) can be seen to clear
    // them, checked through their sum.
    g_KeyPressed = g_KeyReleased = g_LastCharCode = 1;
    g_LastKeyCode = 0x74;
    g_BlockFrontEndInput = 1;
    UpdateInput(false);
    EXPECT_EQ(g_KeyPressed + g_KeyReleased + g_LastCharCode + g_LastKeyCode + g_BlockFrontEndInput, 0);
}

TEST_F(InputSlotsTest, ShutdownReleasesEverything) {
    Start("device keyboard\ndevice mouse\ndevice wheel ff=1\n");
    // The force-feedback wheel gets its constant effect on the first poll, so shutdown has an
    // effect to release as well as devices.
    Poll();
    EXPECT_NE(g_InputDevices[1].constantEffect, nullptr);
    ShutdownInput();
    EXPECT_EQ(g_DirectInput, nullptr);
    EXPECT_EQ(g_MouseDevice, nullptr);
    EXPECT_EQ(g_KeyboardIndex, -1);
    for (const InputDevice& d : g_InputDevices)
        EXPECT_EQ(d.device, nullptr);
    // With no devices left, record 1 reads not connected.
    Poll(); // only clears the records
    EXPECT_EQ(g_PlayerControls[1].connected, 0);
}

using InputEvaluationTest = InputTestBase;

TEST_F(InputEvaluationTest, AxesOnSteeringShareOrAdd) {
    Start("device joystick axes=X,Y,Z\n");
    BindingSet& set = g_InputDevices[0].active;
    set.DeadZone = 0;
    Devices().SetAxis(0, 0, Raw(0.5f));
    Devices().SetAxis(0, 1, Raw(0.25f));
    Poll();
    // Steering starts with both its bindings on axis X. Two bindings on the same axis count it
    // once, giving 0.5 rather than 1.0.
    EXPECT_FLOAT_EQ(g_PlayerControls[1].steer, 0.5f); // both on X: exactly the axis
    set.action[1] = ActionBinding{kBindingAxis, kBindingOwnDevice, 1, {}};
    Poll();
    // With the second binding moved to Y, the two axes add: 0.5 + 0.25 = 0.75.
    EXPECT_FLOAT_EQ(g_PlayerControls[1].steer, 0.75f); // X and Y add
    set.action[1] = ActionBinding{kBindingAxis, kBindingOwnDevice, 9, {}};
    Poll();
    // Axis index 9 lies outside 0..7, so only the 0.5 from X counts.
    EXPECT_FLOAT_EQ(g_PlayerControls[1].steer, 0.5f); // an axis outside 0..7 adds nothing
    // Both look bindings on Z share the axis in the same way, so look comes out exactly -0.5.
    set.action[4] = ActionBinding{kBindingAxis, kBindingOwnDevice, 2, {}};
    set.action[5] = set.action[4];
    Devices().SetAxis(0, 2, Raw(-0.5f));
    Poll();
    EXPECT_FLOAT_EQ(g_PlayerControls[1].look, -0.5f);
}

TEST_F(InputEvaluationTest, AKeyAndAnAxisOnSteeringCountAsDigital) {
    Start("device keyboard\ndevice joystick\n");
    BindingSet& set = g_InputDevices[1].active;
    // Binding the keyboard's left arrow on the joystick's first steering action makes steering
    // digital. The axis value is then not cut by the dead zone but rate limited.
    set.action[0] = ActionBinding{kBindingButton, kBindingKeyboard, DIK_LEFT, {}};
    Devices().SetAxis(1, 0, Raw(0.5f)); // the dead zone of 10 would make it 0.4444
    // One poll of 0.02 s moves steer by 8 × 0.02 = 0.16 toward 0.5. Ten more polls reach 0.5 and
    // stop there.
    Poll(1, 0.02f);
    EXPECT_FLOAT_EQ(g_PlayerControls[2].steer, 0.16f); // rate limited
    Poll(10, 0.02f);
    EXPECT_FLOAT_EQ(g_PlayerControls[2].steer, 0.5f);
}

TEST_F(InputEvaluationTest, PedalAxes) {
    struct Case {
        const char* device;
        int32_t axis;
        float value, throttle, brake;
    };
    // Subtype 1 reads one combined pedal axis: below centre is throttle and above centre is brake,
    // by the same amount. Subtype 3 has separate pedals, axis 1 for throttle and axis 5 for brake,
    // each read as (1 - v) / 2. So +1 gives 0, -1 gives 1 and centre gives 0.5.
    const Case cases[] = {
        {"device wheel subtype=1 axes=X,Y\n", 1, -0.6f, 0.6f, 0.0f}, // combined pedals
        {"device wheel subtype=1 axes=X,Y\n", 1, 0.4f, 0.0f, 0.4f},
        {"device wheel subtype=3 axes=X,Y,RZ\n", 1, 1.0f, 0.0f, 0.0f}, // a separate pedal resting at +1
        {"device wheel subtype=3 axes=X,Y,RZ\n", 1, -1.0f, 1.0f, 0.0f},
        {"device wheel subtype=3 axes=X,Y,RZ\n", 5, 0.0f, 0.0f, 0.5f}, // throttle Y at rest (centre)
    };
    for (const Case& c : cases) {
        // Each case starts from freshly scripted devices and is shut down at its end, so no
        // binding or state carries over.
        Devices().Reset();
        Start(c.device);
        g_InputDevices[0].active.DeadZone = 0;
        Devices().SetAxis(0, 1, 65535); // both pedals released on the separate-pedal wheel
        Devices().SetAxis(0, 5, 65535);
        // Raw(1.0f) is capped at 65535, the same raw value used for the released pedals above.
        Devices().SetAxis(0, c.axis, std::min<LONG>(65535, Raw(c.value)));
        Poll();
        EXPECT_NEAR(g_PlayerControls[1].throttle, c.throttle, 1e-4) << c.device << c.value;
        EXPECT_NEAR(g_PlayerControls[1].brake, c.brake, 1e-4) << c.device << c.value;
        EXPECT_EQ(g_PlayerControls[1].wheel, 1u);
        ShutdownInput();
    }
}

TEST_F(InputEvaluationTest, DeadZone) {
    struct Case {
        float v;
        int32_t zone;
        float out;
    };
    // A zone of 10 removes the first 0.1 and rescales the rest: 0.55 gives (0.55 - 0.1) / 0.9 =
    // 0.5, and 0.05 gives 0. A zone of 150 acts like 99: (0.995 - 0.99) / 0.01 = 0.5. A zone of 0
    // or below leaves the value unchanged.
    const Case cases[] = {{0.05f, 10, 0.0f},   {0.55f, 10, 0.5f},  {-0.55f, 10, -0.5f}, {-0.05f, 10, 0.0f},
                          {0.995f, 150, 0.5f}, {0.995f, 99, 0.5f}, {0.3f, 0, 0.3f},     {-0.3f, -5, -0.3f}};
    for (const Case& c : cases)
        EXPECT_NEAR(ApplyDeadZone(c.v, c.zone), c.out, 1e-5) << c.v << " " << c.zone;
}

TEST_F(InputEvaluationTest, KeyboardOutputsFollowAtEightPerSecond) {
    Start("device keyboard\n");
    const float frame = 1.0f / 64.0f; // steps of 0.125
    Devices().SetKey(DIK_RIGHT, true);
    Devices().SetKey(DIK_UP, true);
    Devices().SetKey(DIK_Q, true);
    // Seven polls of 1/64 s at 8 per second give 7 × 0.125 = 0.875, and the eighth reaches full
    // value.
    Poll(7, frame);
    EXPECT_FLOAT_EQ(g_PlayerControls[1].steer, 0.875f);
    Poll(1, frame); // 1/8 s: full lock
    const PlayerControlState& r = g_PlayerControls[1];
    EXPECT_FLOAT_EQ(r.steer, 1.0f);
    EXPECT_FLOAT_EQ(r.throttle, 1.0f);
    EXPECT_FLOAT_EQ(r.look, -1.0f);
    Devices().SetKey(DIK_RIGHT, false);
    Devices().SetKey(DIK_LEFT, true);
    Devices().SetKey(DIK_UP, false);
    Devices().SetKey(DIK_Q, false);
    Devices().SetKey(DIK_W, true);
    // Steer moves from 1.0 to 0.875 on its way to -1 without jumping to 0. Look goes from -1 to 0
    // and then to 0.125 within this one poll.
    Poll(1, frame);
    EXPECT_FLOAT_EQ(r.steer, 0.875f);    // reverses through 0
    EXPECT_FLOAT_EQ(r.throttle, 0.875f); // falls at the same rate
    EXPECT_FLOAT_EQ(r.look, 0.125f);     // snapped to 0 first
}

TEST_F(InputEvaluationTest, ButtonActionsAndEscapeAndVOnEveryPort) {
    Start("device keyboard\ndevice gamepad\n");
    // Pause is unbound on every device, so the pause bit can only come from Escape itself.
    for (InputDevice& d : g_InputDevices)
        d.active.action[6] = ActionBinding{}; // pause unbound
    Devices().SetKey(DIK_ESCAPE, true);
    Devices().SetKey(DIK_V, true);
    Devices().SetKey(DIK_LSHIFT, true);
    Devices().SetButton(1, 3, true); // gear down on the pad
    Poll();
    // Escape and V set their bits on both ports, not only on the keyboard's. Left shift adds gear
    // up on the keyboard port and pad button 3 adds gear down on the pad port. On this first poll
    // every pressed bit is also a changed bit.
    EXPECT_EQ(g_PlayerControls[1].pressed, kActionBitPause | kActionBitKeyV | kActionBitGearUp);
    EXPECT_EQ(g_PlayerControls[2].pressed, kActionBitPause | kActionBitKeyV | kActionBitGearDown);
    EXPECT_EQ(g_PlayerControls[2].changed, g_PlayerControls[2].pressed);
    Devices().SetKey(DIK_ESCAPE, false);
    // After Escape is released, changed holds only the bit that went from pressed to released.
    Poll();
    EXPECT_EQ(g_PlayerControls[2].pressed, kActionBitKeyV | kActionBitGearDown);
    EXPECT_EQ(g_PlayerControls[2].changed, kActionBitPause); // released
}

TEST_F(InputEvaluationTest, PovBindingsUseInclusiveRanges) {
    Start("device joystick povs=1\n");
    BindingSet& set = g_InputDevices[0].active;
    set.action[9] = ActionBinding{kBindingPov, kBindingOwnDevice, 0, {}};  // up: gear up
    set.action[10] = ActionBinding{kBindingPov, kBindingOwnDevice, 1, {}}; // right: gear down
    struct Case {
        DWORD angle;
        uint32_t pressed;
    };
    // Angles are in hundredths of a degree and range ends count. Up takes 31500, 0 and 4500; right
    // takes 4500 and 13500. So 4500 sets both bits and 18000 sets neither.
    const Case cases[] = {{4500, kActionBitGearUp | kActionBitGearDown},
                          {0, kActionBitGearUp},
                          {31500, kActionBitGearUp},
                          {13500, kActionBitGearDown},
                          {18000, 0},
                          {kPovCentred, 0}};
    for (const Case& c : cases) {
        Devices().SetPov(0, 0, c.angle);
        Poll();
        EXPECT_EQ(g_PlayerControls[1].pressed, c.pressed) << c.angle;
    }
}

using InputMenuBitsTest = InputTestBase;

TEST_F(InputMenuBitsTest, AxesHatButtonsAndFakePorts) {
    Start("device keyboard\ndevice gamepad\ndevice wheel povs=1 buttons=8\n");
    struct Case {
        const char* what;
        int32_t device;
        int32_t axis;
        LONG value;
        DWORD pov;
        int32_t button;
        uint32_t bits;
    };
    // Axis menu bits use the raw value: below 0x4000 is low and above 0xC000 is high, and those
    // two values themselves give nothing. On the pad X low is 0x800, X high 0x1000, Y low 0x200
    // and Y high 0x400, while the wheel's Y gives no bit. The hat, unlike the POV bindings,
    // excludes its boundaries, so 4500 and 31500 give nothing.
    const Case cases[] = {
        {"x low", 1, 0, 0x3FFF, kPovCentred, -1, 0x800},
        {"x quarter", 1, 0, 0x4000, kPovCentred, -1, 0},
        {"x high", 1, 0, 0xC001, kPovCentred, -1, 0x1000},
        {"x three quarters", 1, 0, 0xC000, kPovCentred, -1, 0},
        {"y low", 1, 1, 0x3FFF, kPovCentred, -1, 0x200},
        {"y high", 1, 1, 0xC001, kPovCentred, -1, 0x400},
        {"wheel y low", 2, 1, 0x3FFF, kPovCentred, -1, 0},
        {"wheel x high", 2, 0, 0xC001, kPovCentred, -1, 0x1000},
        {"hat diagonal", 1, -1, 0, 4500, -1, 0},
        {"hat up", 1, -1, 0, 4499, -1, 0x200},
        {"hat up wrap", 1, -1, 0, 31501, -1, 0x200},
        {"hat right", 1, -1, 0, 4501, -1, 0x1000},
        {"hat down", 1, -1, 0, 22499, -1, 0x400},
        {"hat left", 1, -1, 0, 27000, -1, 0x800},
        {"hat 31500", 1, -1, 0, 31500, -1, 0},
    };
    for (const Case& c : cases) {
        // Both axes are recentred and the hat is set for each case, so only the input under test
        // differs from rest.
        Devices().SetAxis(c.device, 0, kAxisCentre);
        Devices().SetAxis(c.device, 1, kAxisCentre);
        if (c.axis >= 0) Devices().SetAxis(c.device, c.axis, c.value);
        Devices().SetPov(c.device, 0, c.pov);
        Poll();
        EXPECT_EQ(PadInput::g_CurrentStates[size_t(c.device)].buttons, c.bits) << c.what;
    }
    // The menu bit expected for each of the wheel's eight buttons, in button order.
    const uint32_t buttonBits[8] = {0x2, 0x4, 0x20, 0x40, 0x100, 0x80, 0x10, 0x8};
    // The hat and X are put at rest so the bit seen comes from the button alone.
    Devices().SetPov(2, 0, kPovCentred);
    Devices().SetAxis(2, 0, kAxisCentre);
    for (int32_t b = 0; b < 8; ++b) {
        Devices().SetButton(2, b, true);
        Poll();
        EXPECT_EQ(PadInput::g_CurrentStates[2].buttons, buttonBits[b]) << b;
        Devices().SetButton(2, b, false);
    }
}

TEST_F(InputMenuBitsTest, FakePortsTakeKeysOnlyWhenSetAndInRange) {
    Start("device keyboard\ndevice gamepad\ndevice gamepad\n");
    Devices().SetKey(DIK_PRIOR, true);
    Devices().SetKey(DIK_NUMPAD3, true);
    struct Case {
        uint8_t flag;
        int32_t first, second;
        uint32_t port1, port2;
    };
    // Page Up and numpad 3 are held. With g_FakeSplitScreen set, the port in g_FakePorts[0] gets
    // Page Up as 0x200 and the port in g_FakePorts[1] gets numpad 3 as 0x400, and swapping the
    // entries swaps the bits. A flag of 0 or port numbers such as 5, -1, -7 or 1000 give nothing,
    // and a valid first entry works alone.
    const Case cases[] = {
        {0, 1, 2, 0, 0},  {1, 1, 2, 0x200, 0x400}, {1, 2, 1, 0x400, 0x200},
        {1, 5, -1, 0, 0}, {1, -7, 1000, 0, 0},     {1, 1, -1, 0x200, 0},
    };
    for (const Case& c : cases) {
        g_FakeSplitScreen = c.flag;
        g_FakePorts[0] = c.first;
        g_FakePorts[1] = c.second;
        Poll();
        EXPECT_EQ(PadInput::g_CurrentStates[1].buttons, c.port1) << c.first << " " << c.second;
        EXPECT_EQ(PadInput::g_CurrentStates[2].buttons, c.port2) << c.first << " " << c.second;
    }
    // Page Down and numpad 9 give the opposite bit: 0x400 on the first fake port and 0x200 on the
    // second.
    Devices().SetKey(DIK_PRIOR, false);
    Devices().SetKey(DIK_NEXT, true);
    Devices().SetKey(DIK_NUMPAD3, false);
    Devices().SetKey(DIK_NUMPAD9, true);
    g_FakePorts[0] = 1;
    g_FakePorts[1] = 2;
    Poll();
    EXPECT_EQ(PadInput::g_CurrentStates[1].buttons, 0x400u);
    EXPECT_EQ(PadInput::g_CurrentStates[2].buttons, 0x200u);
}

using InputForceFeedbackTest = InputTestBase;

// Returns the backend calls recorded so far and clears them, so each check sees only what the
// latest polls sent.
std::vector<HeadlessInput::Record> TakeRecords() {
    std::vector<HeadlessInput::Record> records = GetHeadlessInput().Records();
    GetHeadlessInput().ClearRecords();
    return records;
}

using Kind = HeadlessInput::Record::Kind;

TEST_F(InputForceFeedbackTest, SetUpSendsForcesAndRumbleOnlyWhenItChanged) {
    AddDevices("device keyboard\ndevice wheel ff=1\n");
    InitInput();
    Poll();
    std::vector<HeadlessInput::Record> r = TakeRecords();
    // The first poll turns autocentre off, creates and starts an endless constant force, and
    // creates and starts a sine with a 100000 microsecond period. It then sends one update of zero
    // magnitude.
    ASSERT_EQ(r.size(), 6u);
    EXPECT_EQ(r[0].kind, Kind::AutoCenter);
    EXPECT_FALSE(r[0].on);
    EXPECT_EQ(r[1].kind, Kind::CreateEffect);
    EXPECT_EQ(r[1].params.kind, InputEffectParams::Kind::Constant);
    EXPECT_EQ(r[1].params.durationMicros, INFINITE);
    EXPECT_EQ(r[2].kind, Kind::StartEffect);
    EXPECT_EQ(r[2].effect, r[1].effect);
    EXPECT_EQ(r[3].kind, Kind::CreateEffect);
    EXPECT_EQ(r[3].params.kind, InputEffectParams::Kind::Sine);
    EXPECT_EQ(r[3].params.periodMicros, 100000u);
    EXPECT_EQ(r[4].kind, Kind::StartEffect);
    EXPECT_EQ(r[5].kind, Kind::UpdateEffect);
    EXPECT_EQ(r[5].params.magnitude, 0);
    // After four more polls the ports are up, and both the wheel and its record 2 report force
    // feedback active.
    Poll(4); // the ports come up
    InputDevice& wheel = g_InputDevices[1];
    EXPECT_EQ(wheel.ffActive, 1);
    EXPECT_EQ(g_PlayerControls[2].ffActive, 1);
    TakeRecords();

    struct Step {
        float steering, rumble;
        LONG constant;
        int32_t sine; // -1: no sine update
    };
    // The constant magnitude is steering × 10000 clamped to ±10000 and is sent every poll: 0.5
    // gives 5000, 2.0 gives 10000 and -0.33333 gives -3333. The sine magnitude is rumble × 10000,
    // clamped the same way, and is sent only when that clamped value changes. So 3.0 gives 10000,
    // and the following 1.0, also 10000, sends nothing.
    const Step steps[] = {{0.5f, 0.25f, 5000, 2500}, {0.5f, 0.25f, 5000, -1},
                          {2.0f, 0.25f, 10000, -1},  {-0.33333f, 3.0f, -3333, 10000},
                          {-1.5f, 1.0f, -10000, -1}, {0.0f, 0.0f, 0, 0}};
    for (const Step& s : steps) {
        wheel.steeringForce = s.steering;
        wheel.rumbleLevel = s.rumble;
        Poll();
        r = TakeRecords();
        ASSERT_GE(r.size(), 1u);
        EXPECT_EQ(r[0].kind, Kind::UpdateEffect);
        EXPECT_EQ(r[0].params.magnitude, s.constant) << s.steering;
        EXPECT_EQ(r[0].params.direction, 1);
        ASSERT_EQ(r.size(), s.sine < 0 ? 1u : 2u) << s.rumble;
        if (s.sine >= 0) {
            EXPECT_EQ(r[1].params.magnitude, s.sine);
        }
    }
}

TEST_F(InputForceFeedbackTest, AStoppedEffectIsRestarted) {
    Start("device wheel ff=1\n");
    const int32_t constant = 0; // the first effect the backend made
    // Once the constant effect is stopped on the backend, the next poll first starts it again with
    // endless iterations. The poll after that finds it playing and only updates it.
    Devices().StopEffect(constant);
    TakeRecords();
    Poll();
    std::vector<HeadlessInput::Record> r = TakeRecords();
    ASSERT_FALSE(r.empty());
    EXPECT_EQ(r[0].kind, Kind::StartEffect);
    EXPECT_EQ(r[0].effect, constant);
    EXPECT_EQ(r[0].iterations, INFINITE);
    Poll();
    EXPECT_EQ(TakeRecords()[0].kind, Kind::UpdateEffect); // playing: no restart
}

TEST_F(InputForceFeedbackTest, TurningUseFFOffReleasesTheEffectsAndCentresAgain) {
    Start("device wheel ff=1\n");
    InputDevice& wheel = g_InputDevices[0];
    // Turning UseFF off makes the next poll turn autocentre back on and release both effects. The
    // device is then no longer force feedback active, and later polls send nothing.
    wheel.active.UseFF = 0;
    TakeRecords();
    Poll();
    std::vector<HeadlessInput::Record> r = TakeRecords();
    ASSERT_EQ(r.size(), 3u);
    EXPECT_EQ(r[0].kind, Kind::AutoCenter);
    EXPECT_TRUE(r[0].on);
    EXPECT_EQ(r[1].kind, Kind::ReleaseEffect);
    EXPECT_EQ(r[2].kind, Kind::ReleaseEffect);
    EXPECT_EQ(wheel.ffActive, 0);
    EXPECT_EQ(wheel.constantEffect, nullptr);
    Poll();
    EXPECT_TRUE(TakeRecords().empty());
}

TEST_F(InputForceFeedbackTest, AFailingConstantForceClearsUseFF) {
    Start("device keyboard\ndevice gamepad\n");
    InputDevice& pad = g_InputDevices[1]; // no force feedback
    EXPECT_EQ(pad.active.UseFF, 0u);
    pad.active.UseFF = 1; // as a mapping file may say
    // The pad has no force feedback, so creating the constant force fails on this poll. The
    // failure sets UseFF back to 0 and leaves no effect, and the following poll keeps the pad
    // inactive.
    Poll();
    EXPECT_EQ(pad.active.UseFF, 0u);
    EXPECT_EQ(pad.constantEffect, nullptr);
    Poll();
    EXPECT_EQ(pad.ffActive, 0);
}

} // namespace
