// Loading a car's files from its folder, its cockpit, restoring its body, and placing it.
#include "engine/scenery/Scenario.h"
#include "race/car/CarFiles.h"
#include "race/physics/CarPhysics.h"
#include "race/car/CarType.h"
#include "race/frame/RaceLifeCycle.h"
#include "race/RaceServices.h"
#include "tests/race/CarTypeFixture.h"
#include "tests/support/TempDir.h"
#include "tools/formats/CarWriter.h"
#include "tools/formats/CobWriter.h"
#include "tools/formats/MtlWriter.h"
#include "tools/harness/ToolDevice.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

// Each test starts with an open tool device, reset player data and race globals, and a written car
// type. It also writes a folder for the model "Demo" through WriteCarFolder into the current
// directory, which is why the tests use relative paths such as "Autos/Demo/...".
class CarFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(OpenToolDevice());
        g_Player.GetDataSet().Reset();
        car_fixture::ResetRaceGlobals();
        car_fixture::WriteCarType();
        spec.model = "Demo";
        std::string failed;
        // An ASSERT in SetUp ends the test before its body runs, so no test works on a
        // half-written folder.
        ASSERT_TRUE(WriteCarFolder(".", spec, &failed)) << failed;
    }
    // Frees the fixture car first, then every race car, and checks the pool count before the slot
    // sweep. A leak therefore fails the test that caused it instead of being hidden by the sweep.
    void TearDown() override {
        FreeCarObjects(car);
        for (CarRecord& c : Cars)
            FreeCarObjects(c);
        EXPECT_EQ(ObjectPoolCount, 0) << "every slot freed";
        for (int32_t s = 0; s < kObjectPoolSize; ++s)
            FreeObject(s);
        CloseToolDevice();
        g_Player.GetDataSet().Reset();
        car_fixture::ResetRaceGlobals();
        // PlaceCarResetsTheState fills the shadow map and its depths; clearing them keeps the
        // later tests free of that shadow.
        ShadowMap = ShadowMapHeader{};
        ShadowDepths.clear();
    }
    // Loads the fixture car from type row 1 with index -1, which the tests expect to end as car
    // index 0; for example, Init(3) loads driver 3's figures with colour 0.
    int32_t Init(int32_t driver = 0, int32_t colour = 0) {
        RaceCarEntry entry{};
        entry.CarTypeRow = 1;
        entry.DriverIndex = driver;
        entry.ColorIndex = colour;
        return InitCar(car, -1, &entry);
    }
    // Rewrites a model's MTL text: every material gets a 15-colour diffuse list (colour i = 0x10 x i + 1).
    void WriteColourList(const std::string& stem, int materials) {
        std::vector<MtlMaterialText> list;
        for (int m = 0; m < materials; ++m) {
            MtlMaterialText t;
            // Material ids start at 1, so a list of 7 covers ids 1..7.
            t.id = uint32_t(m + 1);
            for (uint32_t i = 0; i < 15; ++i)
                t.diffuse.push_back(0x10 * i + 1);
            list.push_back(t);
        }
        std::string text, error;
        ASSERT_TRUE(WriteMtlText(list, &text, &error)) << error;
        dir.write(stem + ".MTL", text);
    }
    // Reads only the first material; an empty slot yields 0xDEAD, which matches neither 0x41 nor
    // 1, so it fails a comparison instead of crashing.
    static uint32_t Diffuse(int32_t slot) {
        const MoxObject* o = PoolObject(slot);
        return o ? o->materials[0].diffuse : 0xDEAD;
    }

    TempDir dir{true};
    CarFolderSpec spec;
    CarRecord car;
};

TEST_F(CarFilesTest, LoadsEverySlotOfTheToolMadeCar) {
    ASSERT_EQ(Init(3), 1);
    EXPECT_GE(car.BodyObject, 0);
    for (int i = 0; i < 4; ++i) {
        EXPECT_GE(car.WheelObjects[i], 0) << i;
        EXPECT_GE(car.WheelLowObjects[i], 0) << i;
    }
    EXPECT_GE(car.BodyLowObject, 0);
    EXPECT_GE(car.ShadowObject, 0);
    EXPECT_GE(car.DriverObject, 0);
    EXPECT_GE(car.HeadObject, 0);
    // Only LoadCockpit fills this slot; the paint and cockpit tests call it after Init.
    EXPECT_EQ(car.CockpitObject, -1) << "the cockpit loads on demand";
    ASSERT_NE(car.CollisionHull, nullptr);
    // A box hull is 6 faces of 2 triangles each.
    EXPECT_EQ(car.CollisionHull->TriangleCount, 12u);
    EXPECT_EQ(car.Index, 0) << "a car shown outside a race";
    // Only the body keeps a vertex copy; RestoreCarBody writes it back later.
    EXPECT_FALSE(PoolObject(car.BodyObject)->vertexCopy.empty()) << "the body keeps its vertex copy";
    EXPECT_TRUE(PoolObject(car.WheelObjects[0])->vertexCopy.empty());
    // Both bodies draw with the second variant, nothing else does.
    EXPECT_EQ(PoolObject(car.BodyObject)->drawVariant, 1);
    EXPECT_EQ(PoolObject(car.BodyLowObject)->drawVariant, 1);
    EXPECT_EQ(PoolObject(car.WheelObjects[0])->drawVariant, 0);
    EXPECT_EQ(PoolObject(car.ShadowObject)->drawVariant, 0);
    // The body's box stands for its extents; the hull's for the collision box.
    EXPECT_FLOAT_EQ(car.BodyHalfWidth, spec.box[1]);
    EXPECT_FLOAT_EQ(car.BodyRearZ, spec.box[4]);
    EXPECT_FLOAT_EQ(car.HullMax[1], spec.box[3]);

    // Freeing sets every slot back to -1 and the hull to null, so the second FreeCarObjects in
    // TearDown finds nothing left to free.
    FreeCarObjects(car);
    EXPECT_EQ(car.BodyObject, -1);
    EXPECT_EQ(car.WheelLowObjects[3], -1);
    EXPECT_EQ(car.HeadObject, -1);
    EXPECT_EQ(car.CollisionHull, nullptr);
    EXPECT_EQ(ObjectPoolCount, 0);
}

TEST_F(CarFilesTest, DriverFiguresAndHeads) {
    // Driver 0's figure is one file even when pose files lie beside it; other drivers load their poses.
    for (const char* pose : {"_2.MOX", "_3.MOX"})
        std::filesystem::copy_file("Autos/Demo/Driver/Demo_dr01" + std::string(pose),
                                   "Autos/Demo/Driver/Demo_dr00" + std::string(pose));
    struct Case {
        int32_t driver;
        uint8_t poses;
        bool head;
    };
    for (const Case& c : {Case{0, 0, false}, Case{3, 1, true}, Case{11, 1, true}}) {
        SCOPED_TRACE(c.driver);
        ASSERT_EQ(Init(c.driver), 1);
        ASSERT_GE(car.DriverObject, 0);
        EXPECT_EQ(PoolObject(car.DriverObject)->hasPoses, c.poses);
        EXPECT_EQ(car.HeadObject >= 0, c.head);
        // Freeing between cases keeps the pool from filling up across drivers 0, 3 and 11.
        FreeCarObjects(car);
    }
    // Each figure's own files: without driver 3's head or first pose file those slots stay empty.
    std::filesystem::remove("Autos/Demo/Driver/Demo_hd03.mox");
    std::filesystem::remove("Autos/Demo/Driver/Demo_dr03_1.MOX");
    ASSERT_EQ(Init(3), 1);
    EXPECT_EQ(car.DriverObject, -1);
    EXPECT_EQ(car.HeadObject, -1);
    EXPECT_GE(car.BodyObject, 0);
}

TEST_F(CarFilesTest, PaintColourOnlyForBodiesAndCockpit) {
    WriteColourList("Autos/Demo/Demo", 7);
    WriteColourList("Autos/Demo/Demo_ldt", 2);
    WriteColourList("Autos/Demo/Demo_r_vl", 3);
    WriteColourList("Autos/Demo/Demo_r_hr_ldt", 3);
    WriteColourList("Autos/Demo/Demo_sh", 1);
    WriteColourList("Autos/Demo/Driver/Demo_dr02_1", 1);
    WriteColourList("Autos/Demo/Driver/Demo_hd02", 1);
    WriteColourList("Autos/Demo/Cpit/CPIT_Demo", 2);
    WriteColourList("Autos/Demo/Cpit/Arms02_Demo", 1);
    // Colour index 4 should make the painted objects show 0x41; every other object should keep
    // colour 0, which is 1.
    ASSERT_EQ(Init(2, 4), 1);
    // The cockpit and its arms only exist after this call, so the cockpit's paint can only be
    // checked after it.
    LoadCockpit(car);
    const uint32_t paint = 0x10 * 4 + 1, none = 1;
    EXPECT_EQ(Diffuse(car.BodyObject), paint);
    EXPECT_EQ(Diffuse(car.BodyLowObject), paint);
    EXPECT_EQ(Diffuse(car.CockpitObject), paint);
    for (int32_t slot : {car.WheelObjects[0], car.WheelLowObjects[3], car.ShadowObject, car.DriverObject,
                         car.HeadObject, car.ArmsObject})
        EXPECT_EQ(Diffuse(slot), none) << "slot " << slot;
}

TEST_F(CarFilesTest, CockpitLoadsOnce) {
    ASSERT_EQ(Init(5), 1);
    LoadCockpit(car);
    ASSERT_GE(car.CockpitObject, 0);
    ASSERT_GE(car.ArmsObject, 0);
    EXPECT_EQ(PoolObject(car.ArmsObject)->arms, 1);
    const int32_t cockpit = car.CockpitObject, arms = car.ArmsObject, count = ObjectPoolCount;
    // A second call must reuse the loaded slots; an unchanged pool count shows that nothing was
    // loaded twice.
    LoadCockpit(car);
    EXPECT_EQ(car.CockpitObject, cockpit);
    EXPECT_EQ(car.ArmsObject, arms);
    EXPECT_EQ(ObjectPoolCount, count);
}

TEST_F(CarFilesTest, WheelShapes) {
    struct Case {
        float rim, tyre, width;
        WheelSize expected;
    };
    // The expected values trace as follows. The rim radius is held to 0.8 of the tyre (0.3 against
    // 0.32 gives 0.256), while 2.0 stays under 2.56. The tyre radius grows by 5% of the
    // tyre-to-rim gap. All zeros give width 0.1, tyre 0.1 and rim 0.08.
    const Case cases[] = {
        {0.3f, 0.32f, 0.2f, {0.2f, 0.256f, 0.32f + 0.064f * 0.05f}},
        {2.0f, 3.2f, 2.2f, {2.2f, 2.0f, 3.2f + 1.2f * 0.05f}},
        {0.0f, 0.0f, 0.0f, {0.1f, 0.08f, 0.1f + 0.02f * 0.05f}},
    };
    for (const Case& c : cases) {
        // Each case is tried with the front fields and again with the rear fields, so both axles
        // go through the same rule.
        for (bool front : {true, false}) {
            CarType t;
            (front ? t.FelgeV : t.FelgeH) = c.rim;
            (front ? t.ReifRadV : t.ReifRadH) = c.tyre;
            (front ? t.RfBreitV : t.RfBreitH) = c.width;
            const WheelSize w = ComputeWheelShape(t, front);
            EXPECT_NEAR(w.width, c.expected.width, 1e-6f);
            EXPECT_NEAR(w.rimRadius, c.expected.rimRadius, 1e-6f);
            EXPECT_NEAR(w.tyreRadius, c.expected.tyreRadius, 1e-6f);
        }
    }
    // The loader builds each axle's wheels to its tyre row: front 3.2, rear 3.4.
    ASSERT_EQ(Init(), 1);
    // Wheels 0 and 1 take the front row (gap 1.2), wheels 2 and 3 the rear row (gap 1.3); the full
    // width of 2.6 is twice boxMax x.
    EXPECT_NEAR(PoolObject(car.WheelObjects[1])->boxMax[1], 3.2f + 1.2f * 0.05f, 1e-3f);
    EXPECT_NEAR(PoolObject(car.WheelLowObjects[2])->boxMax[1], 3.4f + 1.3f * 0.05f, 1e-3f);
    EXPECT_NEAR(PoolObject(car.WheelObjects[3])->boxMax[0] * 2.0f, 2.6f, 1e-3f);
}

TEST_F(CarFilesTest, HullFromTheCobFileOrTheBody) {
    // The .cob box differs from spec.box, so each check shows which source a value came from.
    ASSERT_TRUE(WriteCobFile("Autos/Demo/Demo_colli.cob", BoxHull(-5, 5, 1, 8, -20, 21)));
    ASSERT_EQ(Init(), 1);
    ASSERT_NE(car.CollisionHull, nullptr);
    EXPECT_FLOAT_EQ(car.HullMin[0], -5.0f);
    EXPECT_FLOAT_EQ(car.HullMax[2], 21.0f);
    EXPECT_FLOAT_EQ(car.BodyHalfWidth, spec.box[1]) << "the body still gives the extents";
    FreeCarObjects(car);

    // Without the .cob file, no hull object exists, yet HullMin and HullMax still get values from
    // the body's box.
    std::filesystem::remove("Autos/Demo/Demo_colli.cob");
    ASSERT_EQ(Init(), 1);
    EXPECT_EQ(car.CollisionHull, nullptr);
    EXPECT_FLOAT_EQ(car.HullMin[0], spec.box[0]) << "the body box stands for the hull";
    EXPECT_FLOAT_EQ(car.HullMax[2], spec.box[5]);
    EXPECT_GE(car.BodyObject, 0);
}

TEST_F(CarFilesTest, ModelNameThatIsNotPlainLoadsNothing) {
    // Covers a backslash path, a drive prefix and an empty name.
    for (const char* model : {"..\\Demo", "Demo\\Demo", "C:Demo", ""}) {
        SCOPED_TRACE(model);
        SetCellText(30, 2, 1, model);
        // A name that is refused does not fail InitCar; the car just ends up with every object
        // slot empty and 8.75 as its half width.
        ASSERT_EQ(Init(), 1) << "the car loads as one with missing files";
        EXPECT_EQ(car.BodyObject, -1);
        EXPECT_EQ(car.WheelObjects[0], -1);
        EXPECT_EQ(car.DriverObject, -1);
        EXPECT_EQ(car.CollisionHull, nullptr);
        LoadCockpit(car);
        EXPECT_EQ(car.CockpitObject, -1);
        EXPECT_EQ(ObjectPoolCount, 0);
        EXPECT_FLOAT_EQ(car.BodyHalfWidth, 8.75f);
    }
}

TEST_F(CarFilesTest, RestoreCarBodyWritesTheKeptVertices) {
    ASSERT_EQ(Init(), 1);
    MoxObject* body = PoolObject(car.BodyObject);
    ASSERT_NE(body, nullptr);
    BYTE* data = nullptr;
    ASSERT_EQ(body->vertexBuffer->Lock(0, 0, &data, 0), D3D_OK);
    // Each vertex gets position (1, 2, 3), normal (0, 1, 0) and texture coordinates (0.75, 0.5),
    // written with a stride of kMoxVertexSize.
    const float dent[8] = {1, 2, 3, 0, 1, 0, 0.75f, 0.5f};
    for (int32_t i = 0; i < body->vertexCount; ++i)
        std::memcpy(data + size_t(i) * kMoxVertexSize, dent, sizeof dent);
    body->vertexBuffer->Unlock();
    // Marks the body as deformed so the test can check that restoring clears the mark.
    body->deformed = 1;

    RestoreCarBody(car);
    ASSERT_EQ(body->vertexBuffer->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
    for (int32_t i = 0; i < body->vertexCount; ++i) {
        float v[8];
        std::memcpy(v, data + size_t(i) * kMoxVertexSize, sizeof v);
        // The first 24 bytes are six floats, position and normal; only these come from the copy.
        EXPECT_EQ(std::memcmp(v, &body->vertexCopy[size_t(i)], 24), 0) << "position and normal of " << i;
        EXPECT_EQ(v[6], 0.75f) << "texture coordinates stay";
    }
    body->vertexBuffer->Unlock();
    EXPECT_EQ(body->deformed, 0);

    // A car without a body, or a body without its copy, is left alone.
    CarRecord empty;
    RestoreCarBody(empty);
    CarRecord lowOnly;
    // This borrows the real car's low body slot, which has no vertex copy; TearDown frees it
    // through the fixture car.
    lowOnly.BodyObject = car.BodyLowObject;
    ASSERT_TRUE(PoolObject(lowOnly.BodyObject)->vertexCopy.empty());
    RestoreCarBody(lowOnly);
}

TEST_F(CarFilesTest, PlaceCarResetsTheState) {
    // A shadow map in which points above y = 6 lie in shadow.
    // Map frame: u = x, v = z, h = y.
    ShadowMap = ShadowMapHeader{2, 2, 0, 1, 0, 1, 0, 1, {1, 0, 0, 0, 0, 1, 0, 1, 0}};
    ShadowDepths.assign(4, 5.0f);
    // Facing +x: the forward axis (third column) is (1, 0, 0), the up axis (0, 1, 0).
    const float facingX[9] = {0, 0, 1, 0, 1, 0, -1, 0, 0};
    struct Case {
        int32_t index;
        uint32_t flags;
        float y;
        int16_t gear;
        int32_t inShadow;
    };
    // Car 0 runs free at y 1, starts in gear 1 and falls in shadow. Car 1 is held on the grid at y
    // 0.5, sits in neutral and stays out of shadow.
    const Case cases[] = {{0, 0, 1.0f, 1, 1}, {1, kCarGridHold, 0.5f, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        CarRecord& r = Cars[c.index];
        ASSERT_EQ(InitCar(r, c.index, nullptr), 1);
        r.Flags = c.flags;
        // These stale values are set before placing so that each reset below is visible.
        r.Throttle = 0.7f;
        r.Brake = 0.0f;
        r.EngineRpm = 6000.0f;
        r.PedalSwap = 1;
        r.OvertakeTarget = 3;
        r.PassMemory[2] = 4.0f;
        r.StuckTime = 9.0f;
        r.WheelTravel[1] = 0.4f;
        // Motion a previous race left behind.
        r.Velocity[2] = 30.0f;
        r.AngularVelocity[1] = 2.0f;
        r.ContactGrace = 0.0f;
        r.HeadPitch = 0.2f;
        r.LateralFactor[3] = 0.2f;
        r.LongitudinalFactor[0] = 0.3f;
        r.WheelSpin[2] = 50.0f;
        r.WheelVelocity[1][0] = 4.0f;
        r.ContactPoints[0][1] = -500.0f;
        // The car is placed at (10, y, 20), facing +x.
        PlaceCar(r, c.index, 10.0f, c.y, 20.0f, facingX, 0);
        EXPECT_FLOAT_EQ(r.Position[1], c.y);
        EXPECT_FLOAT_EQ(r.PrevPosition[0], 10.0f);
        EXPECT_EQ(std::memcmp(r.Orientation, facingX, sizeof facingX), 0);
        for (const auto& point : r.ChaseCameraPoints) {
            // Every chase point starts 40 units behind the car along its forward axis, so x is 10
            // - 40.
            EXPECT_FLOAT_EQ(point[0], 10.0f - 40.0f);
            EXPECT_FLOAT_EQ(point[1], c.y);
            EXPECT_FLOAT_EQ(point[2], 20.0f);
        }
        EXPECT_FLOAT_EQ(r.ChaseCameraUp[1], 1.0f);
        EXPECT_EQ(r.Gear, c.gear) << "neutral while held on the grid";
        EXPECT_EQ(r.PedalSwap, 0);
        EXPECT_EQ(r.EngineRpm, 1000.0f);
        EXPECT_EQ(r.EngineRpmStart, 1000.0f);
        EXPECT_EQ(r.Throttle, 0.0f);
        EXPECT_EQ(r.Brake, 1.0f);
        EXPECT_EQ(r.OvertakeTarget, -1);
        EXPECT_EQ(r.PassMemory[2], 0.0f);
        EXPECT_EQ(r.SteerGain, 1.0f);
        EXPECT_EQ(r.SteerGainTarget, 1.0f);
        EXPECT_EQ(r.StuckTime, 0.0f);
        EXPECT_EQ(r.WheelTravel[1], 0.0f);
        // Placing starts the 3.99 contact grace that the draw tests also use.
        EXPECT_FLOAT_EQ(r.ContactGrace, 3.99f);
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(r.Velocity[k], 0.0f);
            EXPECT_EQ(r.AngularVelocity[k], 0.0f);
        }
        EXPECT_EQ(r.HeadPitch, 0.0f);
        for (int w = 0; w < 4; ++w) {
            EXPECT_EQ(r.LateralFactor[w], 1.0f) << w;
            EXPECT_EQ(r.LongitudinalFactor[w], 1.0f) << w;
            EXPECT_EQ(r.WheelSpin[w], 0.0f) << w;
            EXPECT_EQ(r.WheelVelocity[w][0], 0.0f) << w;
        }
        // The next ground probe starts at the wheel's mount, near the new position.
        EXPECT_NEAR(r.ContactPoints[0][1], c.y, 50.0f);
        // The shadow test looks at the hull's middle height (0..10.25 for the standard box): 1 + 5.125 is
        // above 6, 0.5 + 5.125 is not.
        EXPECT_EQ(r.InShadow, c.inShadow);
        EXPECT_EQ(r.ShadeLevel, float(c.inShadow));
    }
}

} // namespace
