// Reading a car type from the tables and deriving its physics constants.
#include "race/car/CarType.h"
#include "race/input/Input.h"
#include "race/input/InputPorts.h"
#include "tests/race/CarTypeFixture.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>

namespace {

using car_fixture::SetFloat;

// Every test starts from a data set holding only the fixture car type and from reset race globals.
// TearDown repeats both resets and clears input port 0, because one test points that port at a
// device on its own stack.
class CarTypeTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_Player.GetDataSet().Reset();
        car_fixture::ResetRaceGlobals();
        // The data set is reset before the fixture is written, so the tables hold only the fixture
        // rows and no row from an earlier test remains.
        car_fixture::WriteCarType();
    }
    void TearDown() override {
        g_Player.GetDataSet().Reset();
        car_fixture::ResetRaceGlobals();
        InputPortDevice[0] = nullptr;
    }
    // ReadCarType, InitCar's start state and ComputeCarPhysics without objects.
    static void Derive(CarRecord& car, const RaceCarEntry& entry) {
        // Tests reuse one record across Derive calls. Clearing it first keeps a value from the
        // previous read out of the next one.
        car = CarRecord{};
        ReadCarType(car, entry);
        StartCarState(car);
        ComputeCarPhysics(car);
    }
    // Only the type row is set. Every other entry field stays zero, so a test sees driver index 0,
    // plate style 0 and variant flag 0 unless it sets them.
    static RaceCarEntry Entry(int32_t row = 1) {
        RaceCarEntry entry{};
        entry.CarTypeRow = row;
        return entry;
    }
};

// Checks the first expected.size() entries of actual, each within 1e-3, and tags a failure with
// its name and index. Entries past the list go unchecked, which lets the GearCount 0 case look at
// four ratios only; actual must be at least as long as the list.
void ExpectFloats(const float* actual, std::initializer_list<float> expected, const char* what) {
    int i = 0;
    for (float e : expected) {
        EXPECT_NEAR(actual[i], e, 1e-3f) << what << " [" << i << "]";
        ++i;
    }
}

TEST_F(CarTypeTest, FixtureTypeGivesHandComputedConstants) {
    CarRecord car;
    Derive(car, Entry());
    const CarType& t = *car.Type;
    ASSERT_EQ(car.Type, &car.TypeData);
    EXPECT_STREQ(t.TypeName, "Testwagen");
    EXPECT_STREQ(t.Lettering1, "[") << "\"ZEL\" is the logo glyph";
    EXPECT_STREQ(t.Lettering2, "ZELT") << "only the whole text is replaced";
    EXPECT_STREQ(t.ModelName, "Demo");
    EXPECT_FLOAT_EQ(t.FederMin, -1.5f);
    EXPECT_EQ(t.Antrieb, 1);
    // Table 23 columns 47 and 48 hold 3.7 and 9.0. The first is cut to 3 and the second is held at
    // 6, the upper bound the clamp case also reaches.
    EXPECT_EQ(t.TachoDialKmh, 3);
    EXPECT_EQ(t.TachoDialMph, 6);
    // Table 30 columns 9 to 11 hold 3, 4 and 0. Without a variant they are read unchanged.
    EXPECT_EQ(t.ModelShortSet[0], 3);
    EXPECT_EQ(t.ModelShortSet[1], 4);
    EXPECT_EQ(t.ModelShortSet[2], 0);
    // The fixture writes column x 0.5 into each ModelSet column, so every value names its source:
    // ModelSet[0] is 8.0 from column 16 and ModelSet[1] is 7.5 from column 15.
    for (int i = 0; i < 9; ++i)
        EXPECT_FLOAT_EQ(t.ModelSet[i], float(car_fixture::kModelSetColumns[i]) * 0.5f) << i;
    // With driver index 0 the seat point is table 30 columns 43 to 45. EntryFieldsAndTypeRow shows
    // driver index 3 reading columns 50 to 52 instead.
    ExpectFloats(t.SeatPoint, {-3.0f, 8.0f, -3.5f}, "SeatPoint of an unmarked driver");
    // Dial kinds come from table 30 columns 53 and 63, and Dial[k][0] and Dial[k][1] come from
    // columns 54 + k and 64 + k; for k = 8 that is 8 x 10 and 8 x -10.
    EXPECT_EQ(t.CockpitSet.DialKind[0], 2);
    EXPECT_EQ(t.CockpitSet.DialKind[1], 1);
    EXPECT_FLOAT_EQ(t.CockpitSet.Dial[8][0], 80.0f);
    EXPECT_FLOAT_EQ(t.CockpitSet.Dial[8][1], -80.0f);
    // Slot 0 holds the reverse ratio from table 40 column 10, slot 1 a neutral 0, and slots 2 to 8
    // the seven ratios of columns 3 to 9.
    ExpectFloats(t.GearRatios, {-3.0f, 0.0f, 3.2f, 2.1f, 1.5f, 1.2f, 1.0f, 0.9f, 0.8f}, "GearRatios");
    EXPECT_STREQ(t.EngineSoundName, "motor1");
    EXPECT_EQ(t.SndVolume, 90);
    // Tyre fields ending in V are read from table 41 row 1 and those ending in H from row 2: 3.4
    // and 2.6 are row 2's columns 2 and 3, and 2.0 is row 1's column 4.
    EXPECT_FLOAT_EQ(t.ReifRadH, 3.4f);
    EXPECT_FLOAT_EQ(t.FelgeV, 2.0f);
    EXPECT_FLOAT_EQ(t.RfBreitH, 2.6f);

    // Realism 50: A = 0.25.
    EXPECT_EQ(car.DriveLayout, 1);
    EXPECT_FLOAT_EQ(car.DiffLock, 0.25f);
    // The x and z values are table 30 columns 5 to 8: 7.0 and 14.0 for the first mount, 7.2 and
    // -13.0 for the second.
    ExpectFloats(car.WheelMounts, {7.0f, 2.9f, 14.0f, 7.2f, 3.1f, -13.0f}, "WheelMounts");
    // e = (4 - 3) + (3.4 + 3.2) / 2 = 4.3; h = 4 + 4.3 / 1.3125 - 4.3.
    ExpectFloats(car.CentreOfMass, {0.0f, 2.9761905f, 1.85f}, "CentreOfMass");
    // Table 23 column 27 holds 55, read as a percentage.
    EXPECT_FLOAT_EQ(car.FrontWeightShare, 0.55f);
    // Inertia is (1 + 0.5 A) x table 23 column 22, so 1.125 x 1500 = 1687.5. The same 1.125
    // divides the self-align value.
    EXPECT_FLOAT_EQ(car.Inertia, 1687.5f);
    EXPECT_NEAR(car.Drag, 0.35f / 1.5f, 1e-6f);
    EXPECT_FLOAT_EQ(car.FrontSlip, 0.85f);
    EXPECT_FLOAT_EQ(car.RearSlip, 0.95625f);
    EXPECT_NEAR(car.SelfAlign, 0.5f / 1.125f, 1e-6f);
    EXPECT_FLOAT_EQ(car.FrontSlipReduction, 3.0f);
    EXPECT_FLOAT_EQ(car.RearSlipReduction, 4.0f);
    EXPECT_FLOAT_EQ(car.RearGripFactor, 1.0835f);
    EXPECT_FLOAT_EQ(car.GripFactor, 1.5f);
    // Spring 9000 and damper 300 are table 23 columns 17 and 16 as written. Neither reaches the
    // caps tried in SpringAndDamperCapsAndTheTestCentre.
    EXPECT_FLOAT_EQ(car.SpringRate, 9000.0f);
    EXPECT_FLOAT_EQ(car.DamperRate, 300.0f);
    EXPECT_FLOAT_EQ(car.EngineSoundPitch, 1.1f);
    EXPECT_FLOAT_EQ(car.EngineSoundVolume, 0.9f);
    // Table 40 column 2 gives 5 forward gears. OverallRatios holds each ratio times 3.5 from table
    // 23 column 37 (3.2 x 3.5 = 11.2, -3 x 3.5 = -10.5), and slots after the fifth forward gear
    // stay 0.
    EXPECT_EQ(car.GearCount, 5);
    EXPECT_EQ(car.Gear, 1);
    ExpectFloats(car.OverallRatios, {-10.5f, 0.0f, 11.2f, 7.35f, 5.25f, 4.2f, 3.5f, 0.0f, 0.0f},
                 "OverallRatios");
    // s = 1.2 x 1.125; the peak is the last point, 1.35 x 300.
    EXPECT_FLOAT_EQ(car.TorqueMax2, 810.0f);
    EXPECT_FLOAT_EQ(car.TorqueDrop, 0.2025f);
    EXPECT_FLOAT_EQ(car.EngineFriction, 0.243f);
    // The rev limit is the count of torque points before the first zero, times table 39 column 24.
    // All 21 points are nonzero here, giving 21 x 350; a zero at the fourth point gives 3 x 350.
    EXPECT_FLOAT_EQ(car.RevLimit, 21.0f * 350.0f) << "no zero in the curve";
    const float friction = 350.0f * 0.243f * 0.10471204f;
    // Torque has 22 entries. The first 21 are 1.35 times the curve points 100, 110, ... 300, and
    // the last has no curve point; only the first 16 also get i times the friction term.
    for (int i = 0; i < 22; ++i) {
        const float base = i < 21 ? 1.35f * (100.0f + 10.0f * float(i)) : 0.0f;
        EXPECT_NEAR(car.Torque[i], base + (i < 16 ? float(i) * friction : 0.0f), 1e-2f) << i;
    }
    ExpectFloats(car.SeatPointCar, {-3.0f, 8.0f, -3.5f}, "SeatPointCar");
    // The record's cockpit values are a byte-for-byte copy of the type's cockpit set.
    EXPECT_EQ(std::memcmp(&car.CockpitValues, &t.CockpitSet, sizeof car.CockpitValues), 0);
    EXPECT_EQ(car.EngineRpm, 1000.0f);
    // The diagonal product is 1 for the identity orientation the car starts with.
    EXPECT_EQ(car.Orientation[0] * car.Orientation[4] * car.Orientation[8], 1.0f);
}

TEST_F(CarTypeTest, TableValuesAreClampedAndCut) {
    struct Case {
        const char* what;
        std::function<void()> set;
        std::function<void(const CarRecord&)> check;
    };
    const std::string longName(200, 'N');
    const Case cases[] = {
        {"Antrieb 0", [] { SetCell(23, 36, 1, 0); }, [](const CarRecord& c) { EXPECT_EQ(c.DriveLayout, 0); }},
        {"Antrieb 4", [] { SetCell(23, 36, 1, 4); }, [](const CarRecord& c) { EXPECT_EQ(c.DriveLayout, 0); }},
        {"SndVolume 20", [] { SetCell(39, 36, 1, 20); },
         [](const CarRecord& c) { EXPECT_EQ(c.TypeData.SndVolume, 50); }},
        {"SndVolume 200", [] { SetCell(39, 36, 1, 200); },
         [](const CarRecord& c) { EXPECT_EQ(c.TypeData.SndVolume, 140); }},
        {"EngineSoundKind -1", [] { SetCell(39, 35, 1, -1); },
         [](const CarRecord& c) { EXPECT_EQ(c.TypeData.EngineSoundKind, 0); }},
        {"tacho dials out of range", [] { SetFloat(23, 47, 1, -2.5f), SetFloat(23, 48, 1, 1e30f); },
         [](const CarRecord& c) {
             // Column 47's -2.5 is raised to 1, and column 48's 1e30 is held at 6.
             EXPECT_EQ(c.TypeData.TachoDialKmh, 1);
             EXPECT_EQ(c.TypeData.TachoDialMph, 6);
         }},
        {"GearCount 0", [] { SetCell(40, 2, 1, 0); },
         [](const CarRecord& c) {
             // A gear count of 0 is raised to 1, so only reverse, neutral and first gear are
             // filled and the fourth slot stays 0.
             EXPECT_EQ(c.GearCount, 1);
             ExpectFloats(c.OverallRatios, {-10.5f, 0.0f, 11.2f, 0.0f}, "OverallRatios");
         }},
        {"GearCount 12", [] { SetCell(40, 2, 1, 12); },
         [](const CarRecord& c) {
             // 12 is held at 7, the number of ratio columns, in both the type and the record. The
             // last slot then holds the seventh ratio: 0.8 x 3.5.
             EXPECT_EQ(c.TypeData.GearCount, 7);
             EXPECT_EQ(c.GearCount, 7);
             EXPECT_FLOAT_EQ(c.OverallRatios[8], 3.5f * 0.8f);
         }},
        {"zero at the fourth torque point", [] { SetFloat(39, 6, 1, 0.0f); },
         [](const CarRecord& c) { EXPECT_FLOAT_EQ(c.RevLimit, 3.0f * 350.0f); }},
        {"long texts", [&] { SetCellText(23, 3, 1, longName), SetCellText(30, 2, 1, "VeryLongModelName"); },
         [&](const CarRecord& c) {
             // The type name keeps 127 of the 200 characters and the model name keeps 13, each
             // ended by a zero.
             EXPECT_EQ(std::string(c.TypeData.TypeName), longName.substr(0, 127));
             EXPECT_STREQ(c.TypeData.ModelName, "VeryLongModel");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // SetUp ran once for the whole case list, so each case resets the data set and rewrites
        // the fixture itself. Otherwise one case's change, such as 12 gears, would carry into the
        // next.
        g_Player.GetDataSet().Reset();
        car_fixture::WriteCarType();
        c.set();
        CarRecord car;
        Derive(car, Entry());
        c.check(car);
    }
}

TEST_F(CarTypeTest, EntryFieldsAndTypeRow) {
    // Row 1 is rewritten and row 2 gets only a name. If the entry's row were read as 2, TypeName
    // would show that name.
    car_fixture::WriteCarType(1);
    SetCellText(23, 3, 2, "Zweiter");
    RaceCarEntry entry = Entry(0);
    entry.ColorIndex = 7;
    entry.DriverIndex = 15;
    entry.PlateStyle = 99;
    std::memset(entry.PlateText, 'P', sizeof entry.PlateText); // no terminating zero
    CarRecord car;
    Derive(car, entry);
    EXPECT_EQ(car.TypeData.TypeId, 1) << "a type row of 0 reads row 1";
    EXPECT_STREQ(car.TypeData.TypeName, "Testwagen");
    EXPECT_EQ(car.ColorIndex, 7);
    // Driver index 15 and plate style 99 are both held at 11.
    EXPECT_EQ(car.DriverIndex, 11);
    EXPECT_EQ(car.PlateStyle, 11);
    // The entry's plate text has no terminating zero, so the record keeps 31 characters and ends
    // them with a zero.
    EXPECT_EQ(std::string(car.PlateText), std::string(31, 'P'));

    // A negative type row also falls back to row 1, and the reused record is cleared by Derive.
    entry = Entry(-5);
    entry.DriverIndex = 3;
    entry.PlateStyle = 0;
    Derive(car, entry);
    EXPECT_EQ(car.TypeData.TypeId, 1);
    EXPECT_EQ(car.PlateStyle, 0);
    ExpectFloats(car.TypeData.SeatPoint, {3.0f, 8.5f, -3.5f}, "a marked driver's seat point");
    entry.PlateStyle = 5;
    Derive(car, entry);
    EXPECT_EQ(car.PlateStyle, 4) << "the record's plate style counts from 0";
}

// The variant is used only when the entry asks for it and table 30 column 3 holds a non-empty
// name. The model name then becomes that name and the first brake-light value comes from column 28
// (5) instead of column 9 (3); in every other case the record's flag is 0.
TEST_F(CarTypeTest, VariantFlagFallsBackWithoutVariantName) {
    struct Case {
        const char* variantName; // null: no cell
        int32_t entryFlag;
        int32_t flag;
        const char* model;
        int16_t firstBrakeLight;
    };
    const Case cases[] = {{"DemoV", 1, 1, "DemoV", 5},
                          {"", 1, 0, "Demo", 3},
                          {nullptr, 1, 0, "Demo", 3},
                          {"DemoV", 0, 0, "Demo", 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.variantName ? c.variantName : "(no cell)");
        g_Player.GetDataSet().Reset();
        car_fixture::WriteCarType();
        // The null case leaves column 3 unwritten, so the reset above must remove the previous
        // case's name.
        if (c.variantName) SetCellText(30, 3, 1, c.variantName);
        RaceCarEntry entry = Entry();
        entry.VariantFlag = c.entryFlag;
        CarRecord car;
        Derive(car, entry);
        EXPECT_EQ(car.VariantFlag, c.flag);
        EXPECT_STREQ(car.TypeData.ModelName, c.model);
        EXPECT_EQ(car.TypeData.ModelShortSet[0], c.firstBrakeLight);
    }
}

// Without a body object the car gets a fixed box: half width 8.75, z from -22.875 to 22.75, height
// 10.25. Corner 0 is (+x, floor, front), corner 6 is (-x, roof, rear), and probe 5 sits 4 units
// behind the front at roof height.
TEST_F(CarTypeTest, NoBodyGivesTheStandardBox) {
    CarRecord car;
    Derive(car, Entry());
    EXPECT_FLOAT_EQ(car.BodyHalfWidth, 8.75f);
    EXPECT_FLOAT_EQ(car.BodyRearZ, -22.875f);
    EXPECT_FLOAT_EQ(car.BodyFrontZ, 22.75f);
    EXPECT_FLOAT_EQ(car.BodyRadius, 25.0f);
    ExpectFloats(car.HullMin, {-8.75f, 0.0f, -22.875f}, "HullMin");
    ExpectFloats(car.HullMax, {8.75f, 10.25f, 22.75f}, "HullMax");
    ExpectFloats(car.HullCorners[0], {8.75f, 0.0f, 22.75f}, "corner 0");
    ExpectFloats(car.HullCorners[6], {-8.75f, 10.25f, -22.875f}, "corner 6");
    ExpectFloats(car.ContactProbes[2], {-8.75f, 0.0f, -22.875f}, "probe 2");
    ExpectFloats(car.ContactProbes[5], {8.75f, 10.25f, 18.75f}, "probe 5");
}

// Outside the test centre the spring is capped at 12000 and the damper at spring/14, so 7000 / 14
// = 500 replaces 600. On the test centre the spring becomes at least 6000 and at least twice the
// table value (2000 to 6000, 5000 to 10000, 9000 to 18000 then capped at 12000), and the damper
// comes out as spring/14. In mission mode the test centre changes nothing.
TEST_F(CarTypeTest, SpringAndDamperCapsAndTheTestCentre) {
    struct Case {
        const char* what;
        int32_t spring, damper;
        uint8_t testCentre, mission;
        float springRate, damperRate;
    };
    const float cap = 12000.0f * 0.0714285746f;
    const Case cases[] = {
        {"spring above 12 x mass", 20000, 2000, 0, 0, 12000.0f, cap},
        {"damper above the spring's 1/14", 7000, 600, 0, 0, 7000.0f, 7000.0f * 0.0714285746f},
        {"test centre raises and doubles", 2000, 100, 1, 0, 6000.0f, 6000.0f * 0.0714285746f},
        {"test centre keeps a stiffer set-up", 5000, 200, 1, 0, 10000.0f, 10000.0f * 0.0714285746f},
        {"test centre then the caps", 9000, 300, 1, 0, 12000.0f, cap},
        {"test centre in a mission", 2000, 100, 1, 1, 2000.0f, 100.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both cells and both globals are set in every case, so no reset is needed between cases;
        // TearDown restores TestCentre and the set-up.
        SetCell(23, 17, 1, c.spring);
        SetCell(23, 16, 1, c.damper);
        TestCentre = c.testCentre;
        RaceSetup.MissionMode = c.mission;
        CarRecord car;
        Derive(car, Entry());
        EXPECT_NEAR(car.SpringRate, c.springRate, 1e-2f);
        EXPECT_NEAR(car.DamperRate, c.damperRate, 1e-2f);
    }
}

// The percent is mission value 60, plus 10 only for the player's car on the test centre with
// keyboard input, and it is held at 100. A mission value of -1 falls back to realism 50. Inertia
// follows with a = (percent / 100)^2: 70 gives 1.245 x 1500 = 1867.5.
TEST_F(CarTypeTest, MissionRealismWithTheTestCentreBonus) {
    InputDevice keyboard;
    keyboard.active.mode = kInputModeKeyboard;
    InputPortDevice[0] = &keyboard;
    RaceSetup.CarPort[0] = 1; // the player's car drives on port 0
    RaceSetup.MissionMode = 1;
    RaceSetup.MissionValue30 = 60;
    struct Case {
        const char* what;
        bool player;
        uint8_t testCentre;
        int32_t mode;
        int32_t percent;
    };
    const Case cases[] = {
        {"player on the test centre with a keyboard", true, 1, kInputModeKeyboard, 70},
        {"player with a wheel", true, 1, kInputModeWheel, 60},
        {"player elsewhere", true, 0, kInputModeKeyboard, 60},
        {"another car", false, 1, kInputModeKeyboard, 60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TestCentre = c.testCentre;
        keyboard.active.mode = c.mode;
        // Any record other than Cars[0] counts as another car here.
        static CarRecord other;
        CarRecord& car = c.player ? Cars[0] : other;
        Derive(car, Entry());
        EXPECT_EQ(DrivingAidPercent(car), c.percent);
        const float a = float(c.percent) * 0.01f * float(c.percent) * 0.01f;
        EXPECT_FLOAT_EQ(car.Inertia, (1.0f + 0.5f * a) * 1500.0f);
    }
    RaceSetup.MissionValue30 = 95;
    TestCentre = 1;
    keyboard.active.mode = kInputModeKeyboard;
    EXPECT_EQ(DrivingAidPercent(Cars[0]), 100) << "at most 100";
    RaceSetup.MissionValue30 = -1;
    EXPECT_EQ(DrivingAidPercent(Cars[0]), 50) << "no mission value: the set-up's realism";
    // Cars[0] is global and was filled by Derive, so it is cleared for later tests.
    Cars[0] = CarRecord{};
}

} // namespace
