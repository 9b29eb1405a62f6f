// Car-type tables: the input is a binary data set. Three cars take type rows 1 to 3 (with a box hull),
// their physics derived, and are set down on a flat generated oval, two of them overlapping; then half a
// second of race frames: the computer drivers, the physics sub-steps with their ground, object and car
// contacts, and the track position.
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "engine/ObjectPool.h"
#include "engine/Random.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/TrackCollision.h"
#include "engine/scenery/TrackSegment.h"
#include "engine/scenery/Weather.h"
#include "fuzz/FuzzSupport.h"
#include "platform/Time.h"
#include "player/QUIMPlayer.h"
#include "race/ai/AiDriver.h"
#include "race/car/CarFiles.h"
#include "race/physics/CarPhysics.h"
#include "race/car/CarType.h"
#include "race/car/CollisionHull.h"
#include "race/state/Options.h"
#include "race/rules/RaceControl.h"
#include "race/RaceServices.h"
#include "tools/formats/CobWriter.h"
#include "tools/formats/ScenarioWriter.h"
#include "tools/harness/ToolDevice.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Three cars, stepped at 60 frames per second.
constexpr int32_t kFuzzCars = 3;
constexpr float kFrame = 1.0f / 60.0f;

// Prepares a deterministic scene: manual clock, reset random numbers, tool device, day weather at
// the lowest view range. It then writes and loads a generated flat scenario and requires more than
// 8 segments, since cars are placed on record 4.
bool LoadFlatOval() {
    UseManualClock(1);
    ResetRandomForTests();
    if (!OpenToolDevice()) return false;
    RaceSetup = RaceSetupRecord{};
    RaceSetup.SceneryOption = 1;
    GameMode = 0;
    WeatherMode = 0;
    ViewRangeQuality = 0;
    ApplyWeatherPreset();
    ScenarioOptions options;
    options.name = "Flat";
    options.cells = 4;
    options.plane = true;
    options.walls = {400.0f};
    return WriteScenario(".", MakeScenarioContent(options)) && LoadScenario("Flat", 0) &&
           TrackSegmentCount > 8;
}

// Car i of type row i + 1 on track record r, x units beside it, rolling at speed.
void PutCar(int32_t i, int32_t r, float x, float speed, CollisionHullData* hull) {
    CarRecord& car = Cars[i];
    car = CarRecord{};
    RaceCarEntry entry{};
    entry.CarTypeRow = i + 1;
    ReadCarType(car, entry);
    car.CollisionHull = hull;
    StartCarState(car);
    ComputeCarPhysics(car);
    car.Index = i;
    const TrackSegment& s = TrackSegments[size_t(r)];
    // frame[0] and frame[6] are the x and z of the lateral column, so x moves the car sideways at
    // the segment's height.
    const float p[3] = {s.position[0] + x * s.frame[0], s.position[1], s.position[2] + x * s.frame[6]};
    CollectSphereContacts(p[0], 0.0f, p[2], 2000.0f);
    float hit[3] = {p[0], p[1], p[2]};
    // A vertical probe from 2000 above to 2000 below; hit starts at p.
    SegmentHitsTrack(p[0], 2000.0f, p[2], p[0], -2000.0f, p[2], hit);
    // The car is raised by the front tyre radius less the wheel mount height.
    PlaceCar(car, i, hit[0], hit[1] + car.FrontTyreRadius - car.WheelMounts[1], hit[2], s.frame, r);
    for (int k = 0; k < 3; ++k)
        car.Velocity[k] = s.frame[3 * k + 2] * speed;
    car.Speed = speed;
    car.PerformanceFactor = 1.0f;
    car.RacePosition = i + 1;
    // CarCount grows to include car i.
    CarCount = std::max(CarCount, i + 1);
}

void Frame() {
    for (int32_t i = 0; i < CarCount; ++i)
        AiCarExtents(Cars[i]);
    for (int32_t i = 0; i < CarCount; ++i)
        AiDriveCar(Cars[i]);
    // kFrame * 30 = 0.5, which truncates to 0, so n is one physics sub-step per frame.
    const int32_t n = int32_t(kFrame * 30.0f) + 1;
    for (int32_t i = 0; i < CarCount; ++i)
        for (int32_t k = 0; k < n; ++k)
            CarPhysicsStep(Cars[i], kFrame / float(n));
    for (int32_t i = 0; i < CarCount; ++i) {
        CarRecord& c = Cars[i];
        // The track position is looked up for the point the car reaches one sixth of a second
        // ahead at its current velocity.
        const float t = kFrame * 10.0f;
        FindTrackSegment(c.TrackPos, c.Position[0] + c.Velocity[0] * t, c.Position[1] + c.Velocity[1] * t,
                         c.Position[2] + c.Velocity[2] * t);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::ScratchFolder scratch;
    // The oval is loaded once per process; a failure aborts every run.
    static const bool loaded = LoadFlatOval();
    if (!loaded) std::abort();
    // The input becomes set.dat in the scratch folder; input that does not load as a data set ends
    // the run quietly.
    if (!fuzz::WriteScratchFile("set.dat", data, size)) return 0;
    if (!g_Player.GetDataSet().ClearAndLoad("set.dat")) return 0;
    // Driving aids, cameras and counters are reset so every input starts from the same state.
    AbsOption = TcOption = 0;
    AutoGearOption = 1;
    MissionAidsOff = 0;
    PlayerCar = -1;
    CameraCar = -1;
    RecordRowFlag = 0;
    FrameTime = kFrame;
    CarCount = 0;
    // One box hull is parsed for each car, 17.5 units wide.
    const std::string box = BuildCob(BoxHull(-8.75f, 8.75f, 0.0f, 10.25f, -22.875f, 22.75f));
    CollisionHullData* hulls[kFuzzCars];
    for (CollisionHullData*& hull : hulls) {
        hull = ParseCollisionHull(reinterpret_cast<const uint8_t*>(box.data()), box.size());
        if (!hull || !ComputeHullFaceNormals(*hull)) std::abort();
    }
    // Cars 0 and 1 stand on record 1 only 12 units apart, less than the hull width, so they
    // overlap. Car 2 stands still on record 4, 20 units to the other side.
    PutCar(0, 1, 0.0f, 15.0f, hulls[0]);
    PutCar(1, 1, 12.0f, 10.0f, hulls[1]);
    PutCar(2, 4, -20.0f, 0.0f, hulls[2]);
    // 30 frames make half a second.
    for (int f = 0; f < 30; ++f)
        Frame();
    // Hulls are freed, car records cleared and the data set reset for the next input.
    for (int32_t i = 0; i < kFuzzCars; ++i) {
        FreeCollisionHull(Cars[i].CollisionHull);
        Cars[i] = CarRecord{};
    }
    CarCount = 0;
    g_Player.GetDataSet().Reset();
    return 0;
}
