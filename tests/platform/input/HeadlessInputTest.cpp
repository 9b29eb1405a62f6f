// The DirectInput-shaped surface on the headless backend: enumeration, state reads and their failures,
// focus, objects by offset, and what force feedback and rumble receive.
#include "platform/input/HeadlessInput.h"
#include "platform/input/DInputKeys.h"
#include "tests/platform/input/InputTestDevices.h"

#include <cstring>
#include <string>

namespace {

// Builds a headless description from the shared helper and adds the force feedback and rumble
// flags. A wheel also gets DI8DEVTYPEDRIVING_DUALPEDALS as its subtype, which the enumeration test
// reads back in dwDevType above the type byte.
InputDeviceInfo Device(InputDeviceClass c, const std::string& name, uint8_t axes = 0, int32_t buttons = 0,
                       int32_t povs = 0, bool ff = false, bool rumble = false) {
    InputDeviceInfo info = TestDeviceInfo(c, name, axes, buttons, povs);
    info.forceFeedback = ff;
    info.rumble = rumble;
    if (c == InputDeviceClass::Wheel) info.subtype = DI8DEVTYPEDRIVING_DUALPEDALS;
    return info;
}

// Each test starts from the same five headless devices, reached through the DirectInput-shaped
// interface. An index given to hl and an index into devices name the same device, because
// enumeration keeps the AddDevice order.
class HeadlessInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // hl is one shared object that keeps devices, key states and records from earlier tests,
        // so it must be emptied first.
        hl.Reset();
        // Devices must be added before CreateTestInput and the enumeration, so that devices holds
        // all five. The trailing numbers are the indexes that hl's setters and Open take.
        hl.AddDevice(Device(InputDeviceClass::Mouse, "Mouse"));                           // 0
        hl.AddDevice(Device(InputDeviceClass::Keyboard, "Keys"));                         // 1
        // 0x23 sets bits 0, 1 and 5. The offset cases find X, Y and Z rotation on this wheel, and
        // GetCapabilities reports three axes.
        hl.AddDevice(Device(InputDeviceClass::Wheel, "Wheel", 0x23, 8, 1, true));         // 2
        // 0x1F with 11 buttons is also what a script gamepad gets by default.
        hl.AddDevice(Device(InputDeviceClass::Gamepad, "Pad", 0x1F, 11, 1, false, true)); // 3
        hl.AddDevice(Device(InputDeviceClass::Joystick, "Stick", 0x03, 2));               // 4
        input = CreateTestInput(InputBackendKind::Headless);
        ASSERT_NE(input, nullptr);
        devices = EnumerateTestDevices(input);
        ASSERT_EQ(devices.size(), 5u);
    }
    // Puts the backend choice back to Default, because InputSelectBackend sets state that outlives
    // this test.
    void TearDown() override {
        if (input) input->Release();
        InputSelectBackend(InputBackendKind::Default);
    }
    // index is a position in devices, the list enumerated in SetUp. The default exclusive
    // foreground level is the one that the focus test shows being dropped when focus goes.
    IDirectInputDevice8* Open(int index, const DIDATAFORMAT& format,
                              DWORD level = DISCL_EXCLUSIVE | DISCL_FOREGROUND) {
        return OpenTestDevice(input, devices[size_t(index)].guidInstance, format, level);
    }

    HeadlessInput& hl = GetHeadlessInput();
    IDirectInput8* input = nullptr;
    std::vector<DIDEVICEINSTANCE> devices;
};

TEST_F(HeadlessInputTest, EnumerationFollowsClassAndFlagsInOrder) {
    std::vector<std::string> names;
    for (const DIDEVICEINSTANCE& d : devices)
        names.push_back(d.tszInstanceName);
    EXPECT_EQ(names, (std::vector<std::string>{"Mouse", "Keys", "Wheel", "Pad", "Stick"}));
    // The low byte of dwDevType is the device type, as the masks below take it.
    EXPECT_EQ(devices[2].dwDevType, 0x0316u);
    EXPECT_EQ(devices[1].dwDevType & 0xFF, DI8DEVTYPE_KEYBOARD);
    EXPECT_EQ(devices[3].dwDevType & 0xFF, DI8DEVTYPE_GAMEPAD);

    struct Case {
        DWORD devClass, flags;
        std::vector<std::string> names;
    };
    // The stick is detached after SetUp, so devices still lists it, but attached-only enumeration
    // now leaves it out; the cases check both sides of that flag.
    hl.SetAttached(4, false);
    // Expected lists keep the AddDevice order. Only the wheel was built with force feedback, and
    // DI8DEVCLASS_DEVICE matches none of the five, so an empty list is the expected result there.
    const Case cases[] = {
        {DI8DEVCLASS_GAMECTRL, DIEDFL_ATTACHEDONLY, {"Wheel", "Pad"}},
        {DI8DEVCLASS_GAMECTRL, DIEDFL_ALLDEVICES, {"Wheel", "Pad", "Stick"}},
        {DI8DEVCLASS_KEYBOARD, DIEDFL_ATTACHEDONLY, {"Keys"}},
        {DI8DEVCLASS_POINTER, DIEDFL_ATTACHEDONLY, {"Mouse"}},
        {DI8DEVCLASS_ALL, DIEDFL_FORCEFEEDBACK, {"Wheel"}},
        {DI8DEVCLASS_DEVICE, DIEDFL_ALLDEVICES, {}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        for (const DIDEVICEINSTANCE& d : EnumerateTestDevices(input, c.devClass, c.flags))
            got.push_back(d.tszInstanceName);
        EXPECT_EQ(got, c.names) << "class " << c.devClass << " flags " << c.flags;
    }

    // The callback stops the enumeration; devices that are gone cannot be created.
    int seen = 0;
    // The counter goes in as the context pointer. Returning DIENUM_STOP on the second device must
    // end the walk, so seen stays at 2.
    input->EnumDevices(
        DI8DEVCLASS_ALL,
        [](LPCDIDEVICEINSTANCE, void* n) {
            return ++*static_cast<int*>(n) == 2 ? DIENUM_STOP : DIENUM_CONTINUE;
        },
        &seen, 0);
    EXPECT_EQ(seen, 2);
    IDirectInputDevice8* gone = nullptr;
    // devices[4] was captured before the stick was detached, so its GUID is still known. Creating
    // it now fails and leaves the out pointer null.
    EXPECT_EQ(input->CreateDevice(devices[4].guidInstance, &gone, nullptr), DIERR_DEVICENOTREG);
    EXPECT_EQ(gone, nullptr);
}

TEST_F(HeadlessInputTest, StatesHaveTheirFormatsSizesAndValues) {
    IDirectInputDevice8* mouse = Open(0, c_dfDIMouse, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND);
    IDirectInputDevice8* keys =
        Open(1, c_dfDIKeyboard, DISCL_NONEXCLUSIVE | DISCL_FOREGROUND | DISCL_NOWINKEY);
    IDirectInputDevice8* wheel = Open(2, c_dfDIJoystick);
    ASSERT_TRUE(mouse && keys && wheel);

    BYTE buffer[256];
    // Each size here differs from the size of the format set on that device: 256 bytes for the
    // keyboard, 16 for DIMOUSESTATE, 80 for DIJOYSTATE. buffer holds 256 bytes, so every call
    // stays inside it.
    EXPECT_EQ(keys->GetDeviceState(80, buffer), DIERR_INVALIDPARAM);
    EXPECT_EQ(mouse->GetDeviceState(256, buffer), DIERR_INVALIDPARAM);
    EXPECT_EQ(wheel->GetDeviceState(16, buffer), DIERR_INVALIDPARAM);
    // The wheel is unacquired first, so the refusal comes from the keyboard format on a
    // non-keyboard, then reacquired so the reads below work.
    EXPECT_EQ(wheel->Unacquire(), DI_OK);
    EXPECT_EQ(wheel->SetDataFormat(&c_dfDIKeyboard), DIERR_INVALIDPARAM); // not a keyboard
    EXPECT_EQ(wheel->Acquire(), DI_OK);

    // Escape is pressed and then released, so it must read as up; only the held Left shows 0x80.
    hl.SetKey(DIK_LEFT, true);
    hl.SetKey(DIK_ESCAPE, true);
    hl.SetKey(DIK_ESCAPE, false);
    ASSERT_EQ(keys->GetDeviceState(256, buffer), DI_OK);
    for (int code = 0; code < 256; ++code)
        EXPECT_EQ(buffer[code], code == DIK_LEFT ? 0x80 : 0) << code;

    // Motion adds up between reads: 3 + 2 = 5 and -4 + 1 = -3. The button mask 0x9 has bits 0 and
    // 3 set, which gives 0x80 in rgbButtons[0] and [3].
    hl.MoveMouse(3, -4, 0x9);
    hl.MoveMouse(2, 1, 0x9);
    DIMOUSESTATE m;
    ASSERT_EQ(mouse->GetDeviceState(sizeof m, &m), DI_OK);
    EXPECT_EQ(m.lX, 5);
    EXPECT_EQ(m.lY, -3);
    EXPECT_EQ(std::vector<int>(m.rgbButtons, m.rgbButtons + 4), (std::vector<int>{0x80, 0, 0, 0x80}));
    ASSERT_EQ(mouse->GetDeviceState(sizeof m, &m), DI_OK); // motion counts since the last read
    EXPECT_EQ(m.lX, 0);

    // Setters given an axis, button or hat that the wheel lacks are ignored rather than failing.
    // The reads below show the missing ones at their neutral values.
    hl.SetAxis(2, 5, 1000); // RZ
    hl.SetAxis(2, 2, 7);    // Z: the wheel has none, ignored
    hl.SetButton(2, 7, true);
    hl.SetButton(2, 8, true); // beyond the wheel's eight buttons, ignored
    hl.SetPov(2, 0, 27000);
    hl.SetPov(2, 1, 9000); // no second hat
    DIJOYSTATE j;
    // ReadJoystick polls before reading, so a failing Poll shows up here rather than as a
    // GetDeviceState error.
    ASSERT_EQ(ReadJoystick(wheel, &j), DI_OK);
    EXPECT_EQ(j.lRz, 1000);
    EXPECT_EQ(j.lZ, kAxisCentre); // a missing axis reads as centred
    EXPECT_EQ(j.rgbButtons[7], 0x80);
    EXPECT_EQ(j.rgbButtons[8], 0);
    EXPECT_EQ(j.rgdwPOV[0], 27000u);
    EXPECT_EQ(j.rgdwPOV[1], kPovCentred);

    for (IDirectInputDevice8* d : {mouse, keys, wheel})
        d->Release();
}

TEST_F(HeadlessInputTest, UnpluggedDevicesAreLostUntilPluggedBackAndAcquired) {
    IDirectInputDevice8* stick = Open(4, c_dfDIJoystick);
    ASSERT_NE(stick, nullptr);
    DIJOYSTATE j;
    // Unplugging an acquired device makes both the Poll inside ReadJoystick and a direct read
    // return DIERR_INPUTLOST. Acquire fails the same way for as long as the device stays
    // unplugged.
    hl.SetAttached(4, false);
    EXPECT_EQ(ReadJoystick(stick, &j), DIERR_INPUTLOST);
    EXPECT_EQ(stick->GetDeviceState(sizeof j, &j), DIERR_INPUTLOST);
    EXPECT_EQ(stick->Acquire(), DIERR_INPUTLOST);
    DIDEVCAPS caps{};
    caps.dwSize = sizeof caps;
    // GetCapabilities still answers for an unplugged device; only the attached flag is dropped.
    ASSERT_EQ(stick->GetCapabilities(&caps), DI_OK);
    EXPECT_FALSE(caps.dwFlags & DIDC_ATTACHED);

    // Plugging back in does not reacquire the device: reads give DIERR_NOTACQUIRED until Acquire
    // is called, and a second Acquire gives DI_NOEFFECT. The button set while unacquired is still
    // seen by the first read afterwards.
    hl.SetAttached(4, true);
    hl.SetButton(4, 1, true);
    EXPECT_EQ(stick->GetDeviceState(sizeof j, &j), DIERR_NOTACQUIRED);
    EXPECT_EQ(stick->Acquire(), DI_OK);
    EXPECT_EQ(stick->Acquire(), DI_NOEFFECT);
    ASSERT_EQ(ReadJoystick(stick, &j), DI_OK);
    EXPECT_EQ(j.rgbButtons[1], 0x80);
    stick->Release();
}

TEST_F(HeadlessInputTest, ForegroundDevicesFollowTheWindowFocus) {
    IDirectInputDevice8* fg = Open(4, c_dfDIJoystick, DISCL_EXCLUSIVE | DISCL_FOREGROUND);
    IDirectInputDevice8* bg = Open(3, c_dfDIJoystick, DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);
    ASSERT_TRUE(fg && bg);
    DIJOYSTATE j;
    // Losing focus unacquires the exclusive foreground device and makes its Acquire fail with
    // DIERR_OTHERAPPHASPRIO. The nonexclusive background pad keeps reading.
    hl.SetFocus(false);
    EXPECT_EQ(fg->GetDeviceState(sizeof j, &j), DIERR_NOTACQUIRED);
    EXPECT_EQ(fg->Acquire(), DIERR_OTHERAPPHASPRIO);
    EXPECT_EQ(ReadJoystick(bg, &j), DI_OK);
    // Regaining focus does not restore the acquisition; Acquire must be called again.
    hl.SetFocus(true);
    EXPECT_EQ(fg->GetDeviceState(sizeof j, &j), DIERR_NOTACQUIRED); // focus lost unacquires
    EXPECT_EQ(fg->Acquire(), DI_OK);
    EXPECT_EQ(ReadJoystick(fg, &j), DI_OK);

    IDirectInputDevice8* keys = nullptr;
    ASSERT_EQ(input->CreateDevice(devices[1].guidInstance, &keys, nullptr), DI_OK);
    // A level that names both exclusive and nonexclusive is refused, and so is one that names
    // neither foreground nor background.
    EXPECT_EQ(keys->SetCooperativeLevel(nullptr, DISCL_EXCLUSIVE | DISCL_NONEXCLUSIVE | DISCL_FOREGROUND),
              DIERR_INVALIDPARAM);
    EXPECT_EQ(keys->SetCooperativeLevel(nullptr, DISCL_NONEXCLUSIVE), DIERR_INVALIDPARAM);
    // keys was created without SetDataFormat, so Acquire is refused while it has no format.
    EXPECT_EQ(keys->Acquire(), DIERR_INVALIDPARAM); // no data format yet
    for (IDirectInputDevice8* d : {fg, bg, keys})
        d->Release();
}

TEST_F(HeadlessInputTest, ObjectsByOffsetExistOnlyWhereTheDeviceHasThem) {
    struct Case {
        int device;
        DWORD offset;
        const char* name; // null: no such object
    };
    // Keyboard offsets are key codes, so codes 0 and 256 have no object. Joystick offsets follow
    // DIJOYSTATE: 2 falls inside the X field, and 80 is the struct's size, one past the last
    // button. Mouse offsets follow DIMOUSESTATE: 0 is lX, 12 the first button and 16 the end. The
    // pad calls Z "Triggers", has no RZ, and has buttons 0 to 10.
    const Case cases[] = {
        {1, DIK_LEFT, "Left"},
        {1, DIK_LMENU, "Left Alt"},
        {1, DIK_F1, "F1"},
        {1, DIK_SPACE, "Space"},
        {1, DIK_Q, "Q"},
        {1, 0x00, nullptr},
        {1, 256, nullptr},
        {2, DIJOFS_X, "X Axis"},
        {2, DIJOFS_Y, "Y Axis"},
        {2, DIJOFS_RZ, "Z Rotation"},
        {2, DIJOFS_Z, nullptr},
        {2, 2, nullptr},
        {2, DIJOFS_POV(0), "Hat 1"},
        {2, DIJOFS_POV(1), nullptr},
        {2, DIJOFS_BUTTON(0), "Button 1"},
        {2, DIJOFS_BUTTON(7), "Button 8"},
        {2, DIJOFS_BUTTON(8), nullptr},
        {3, DIJOFS_Z, "Triggers"},
        {3, DIJOFS_RX, "Right Stick X"},
        {3, DIJOFS_RZ, nullptr},
        {3, DIJOFS_BUTTON(4), "Left Shoulder"},
        {3, DIJOFS_BUTTON(10), "Guide"},
        {3, DIJOFS_BUTTON(11), nullptr},
        {3, DIJOFS_POV(0), "D-Pad"},
        {0, 0, "X Axis"},
        {0, 12, "Button 1"},
        {0, 16, nullptr},
        {2, 80, nullptr},
    };
    // formats is indexed by device, so opened[i] matches devices[i]. Only devices 0 to 3 are
    // opened, and no case names device 4.
    const DIDATAFORMAT* formats[] = {&c_dfDIMouse, &c_dfDIKeyboard, &c_dfDIJoystick, &c_dfDIJoystick};
    IDirectInputDevice8* opened[4];
    for (int i = 0; i < 4; ++i)
        opened[i] = Open(i, *formats[i], DISCL_NONEXCLUSIVE | DISCL_BACKGROUND);
    for (const Case& c : cases) {
        DIDEVICEOBJECTINSTANCE object{};
        object.dwSize = sizeof object;
        HRESULT hr = opened[c.device]->GetObjectInfo(&object, c.offset, DIPH_BYOFFSET);
        if (c.name) {
            EXPECT_EQ(hr, DI_OK) << c.device << " @" << c.offset;
            EXPECT_STREQ(object.tszName, c.name);
            // A found object must report the same offset it was looked up by.
            EXPECT_EQ(object.dwOfs, c.offset);
        } else {
            EXPECT_EQ(hr, DIERR_OBJECTNOTFOUND) << c.device << " @" << c.offset;
        }
    }
    for (IDirectInputDevice8* d : opened)
        d->Release();
}

TEST_F(HeadlessInputTest, ForceFeedbackAutoCentringAndRumbleAreRecordedAsSent) {
    IDirectInputDevice8* wheel = nullptr;
    ASSERT_EQ(input->CreateDevice(devices[2].guidInstance, &wheel, nullptr), DI_OK);
    ASSERT_EQ(wheel->SetCooperativeLevel(nullptr, DISCL_EXCLUSIVE | DISCL_FOREGROUND), DI_OK);
    ASSERT_EQ(wheel->SetDataFormat(&c_dfDIJoystick), DI_OK);
    DIDEVCAPS caps{};
    caps.dwSize = sizeof caps;
    ASSERT_EQ(wheel->GetCapabilities(&caps), DI_OK);
    EXPECT_TRUE(caps.dwFlags & DIDC_FORCEFEEDBACK);
    // The three axes are the three bits set in the wheel's 0x23 mask.
    EXPECT_EQ(caps.dwAxes, 3u);

    // One DIPROPDWORD is reused for every property call below. Its header addresses the whole
    // device: DIPH_DEVICE with object 0.
    DIPROPDWORD prop{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, DIPROPAUTOCENTER_OFF};
    // Autocentre and dead zone are accepted while the wheel is unacquired. Once it is acquired,
    // the autocentre change is refused with DIERR_ACQUIRED, and prop keeps DIPROPAUTOCENTER_ON for
    // the retry at the end.
    EXPECT_EQ(wheel->SetProperty(DIPROP_AUTOCENTER, &prop.diph), DI_OK);
    prop.dwData = 0;
    EXPECT_EQ(wheel->SetProperty(DIPROP_DEADZONE, &prop.diph), DI_OK);
    ASSERT_EQ(wheel->Acquire(), DI_OK);
    prop.dwData = DIPROPAUTOCENTER_ON;
    EXPECT_EQ(wheel->SetProperty(DIPROP_AUTOCENTER, &prop.diph), DIERR_ACQUIRED);

    // e holds pointers to direction and constant, so later changes to them reach the effect
    // through SetParameters without rebuilding e.
    DWORD axes[1] = {DIJOFS_X};
    LONG direction[1] = {0};
    DICONSTANTFORCE constant{0};
    DIEFFECT e{};
    e.dwSize = sizeof e;
    e.dwFlags = DIEFF_CARTESIAN | DIEFF_OBJECTOFFSETS;
    e.dwDuration = INFINITE;
    e.dwGain = 10000;
    e.dwTriggerButton = DIEB_NOTRIGGER;
    e.cAxes = 1;
    e.rgdwAxes = axes;
    e.rglDirection = direction;
    e.cbTypeSpecificParams = sizeof constant;
    e.lpvTypeSpecificParams = &constant;
    IDirectInputEffect* force = nullptr;
    IDirectInputEffect* other = nullptr;
    ASSERT_EQ(wheel->CreateEffect(GUID_ConstantForce, &e, &force, nullptr), DI_OK);
    // cbTypeSpecificParams is sized for DICONSTANTFORCE, which a sine effect does not take, so the
    // call is refused and other stays null.
    EXPECT_EQ(wheel->CreateEffect(GUID_Sine, &e, &other, nullptr), DIERR_INVALIDPARAM); // wrong params size
    EXPECT_EQ(other, nullptr);
    // Clearing after creation leaves only what the calls below send. GetEffectStatus adds no
    // record, as the count of five shows.
    hl.ClearRecords();

    // status starts at 1, so the first check proves that GetEffectStatus wrote 0 for an effect
    // that exists but has not started.
    DWORD status = 1;
    ASSERT_EQ(force->GetEffectStatus(&status), DI_OK);
    EXPECT_EQ(status, 0u);
    ASSERT_EQ(force->Start(INFINITE, 0), DI_OK);
    ASSERT_EQ(force->GetEffectStatus(&status), DI_OK);
    EXPECT_EQ(status, DIEGES_PLAYING);
    // Record 1 shows -12345 limited to -10000.
    constant.lMagnitude = -12345; // beyond the nominal range: limited
    direction[0] = 1;
    ASSERT_EQ(force->SetParameters(&e, DIEP_TYPESPECIFICPARAMS | DIEP_DIRECTION), DI_OK);
    ASSERT_EQ(force->Unload(), DI_OK);
    ASSERT_EQ(force->GetEffectStatus(&status), DI_OK);
    EXPECT_EQ(status, 0u);

    IDirectInputDevice8* pad = nullptr;
    ASSERT_EQ(input->CreateDevice(devices[3].guidInstance, &pad, nullptr), DI_OK);
    // The pad has rumble but no force feedback, so its effects are unsupported while SetRumble
    // succeeds. Its 2.0 for the high motor is recorded as 1.0.
    EXPECT_EQ(pad->CreateEffect(GUID_ConstantForce, &e, &other, nullptr), DIERR_UNSUPPORTED);
    EXPECT_TRUE(SetRumble(pad, 0.25f, 2.0f));
    EXPECT_TRUE(SetRumble(pad, 0.0f, 0.0f));
    // A refused SetRumble adds no record.
    EXPECT_FALSE(SetRumble(wheel, 1.0f, 1.0f)); // the wheel has no rumble motors

    using K = HeadlessInput::Record::Kind;
    const auto& r = hl.Records();
    // The five records come in order: start, update and unload from the wheel, then two rumbles
    // from the pad. The loop checks each record's device GUID by its kind.
    ASSERT_EQ(r.size(), 5u);
    EXPECT_EQ(r[0].kind, K::StartEffect);
    EXPECT_EQ(r[0].iterations, INFINITE);
    EXPECT_EQ(r[1].kind, K::UpdateEffect);
    EXPECT_EQ(r[1].params.magnitude, -10000);
    EXPECT_EQ(r[1].params.direction, 1);
    EXPECT_EQ(r[1].params.durationMicros, INFINITE);
    EXPECT_EQ(r[2].kind, K::UnloadEffect);
    EXPECT_EQ(r[3].kind, K::Rumble);
    EXPECT_EQ(r[3].low, 0.25f);
    EXPECT_EQ(r[3].high, 1.0f);
    EXPECT_EQ(r[4].kind, K::Rumble);
    EXPECT_EQ(r[4].high, 0.0f);
    for (const auto& rec : r)
        EXPECT_EQ(rec.device, rec.kind == K::Rumble ? devices[3].guidInstance : devices[2].guidInstance);

    force->Release();
    pad->Release();
    // After Unacquire, the same prop, still holding DIPROPAUTOCENTER_ON, is accepted and recorded
    // as an AutoCenter record with on set.
    wheel->Unacquire();
    EXPECT_EQ(wheel->SetProperty(DIPROP_AUTOCENTER, &prop.diph), DI_OK);
    EXPECT_EQ(hl.Records().back().kind, K::AutoCenter);
    EXPECT_TRUE(hl.Records().back().on);
    wheel->Release();
}

TEST_F(HeadlessInputTest, DeviceDeadZoneCentresSmallDeflections) {
    IDirectInputDevice8* stick = nullptr;
    ASSERT_EQ(input->CreateDevice(devices[4].guidInstance, &stick, nullptr), DI_OK);
    ASSERT_EQ(stick->SetDataFormat(&c_dfDIJoystick), DI_OK);
    // 10001 lies above the 0..10000 range and is refused.
    DIPROPDWORD prop{{sizeof(DIPROPDWORD), sizeof(DIPROPHEADER), 0, DIPH_DEVICE}, 10001};
    EXPECT_EQ(stick->SetProperty(DIPROP_DEADZONE, &prop.diph), DIERR_INVALIDPARAM);
    prop.dwData = 1000; // a tenth of each half range
    ASSERT_EQ(stick->SetProperty(DIPROP_DEADZONE, &prop.diph), DI_OK);
    ASSERT_EQ(stick->Acquire(), DI_OK);
    struct Case {
        LONG raw, read;
    };
    // 1000 of 10000 is about 3277 of the 32768 half range. So 3276 either side of centre still
    // reads as centre, and 0 and 65535 stay put. 2949 units past the zone's edge read as about
    // 3277 past centre, which fits 2949 × 32768 / (32768 − 3277) ≈ 3276.7. EXPECT_NEAR allows 1
    // for rounding.
    for (const Case& c : {Case{32768, 32768}, Case{32768 + 3276, 32768}, Case{32768 - 3276, 32768},
                          Case{65535, 65535}, Case{0, 0}, Case{32768 + 3277 + 2949, 32768 + 3277}}) {
        hl.SetAxis(4, 0, c.raw);
        DIJOYSTATE j;
        ASSERT_EQ(ReadJoystick(stick, &j), DI_OK);
        EXPECT_NEAR(j.lX, c.read, 1) << c.raw;
    }
    stick->Release();
}

TEST(DirectInput8CreateTest, RefusesOtherVersionsAndInterfaces) {
    // object starts non-null, so the first check shows that a refused create clears the out
    // pointer.
    void* object = reinterpret_cast<void*>(1);
    // Only version 0x0800 is accepted: an older and a newer version get different errors, and the
    // right version asked for a device IID gets DIERR_NOINTERFACE.
    EXPECT_EQ(DirectInput8Create(nullptr, 0x0700, IID_IDirectInput8, &object, nullptr),
              DIERR_OLDDIRECTINPUTVERSION);
    EXPECT_EQ(object, nullptr);
    EXPECT_EQ(DirectInput8Create(nullptr, 0x0900, IID_IDirectInput8, &object, nullptr),
              DIERR_BETADIRECTINPUTVERSION);
    EXPECT_EQ(DirectInput8Create(nullptr, 0x0800, IID_IDirectInputDevice8, &object, nullptr),
              DIERR_NOINTERFACE);
    EXPECT_STREQ(DXGetErrorString8(DIERR_INPUTLOST), "DIERR_INPUTLOST");
}

} // namespace
