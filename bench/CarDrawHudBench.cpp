// Eight cars drawn (queued), their shadows and the in-race display with every panel, for one view and for
// four, on the recording device: CPU time per view.
#include "bench/BenchCar.h"
#include "engine/Direct3DDevice.h"
#include "engine/ObjectPool.h"
#include "engine/RenderView.h"
#include "engine/ViewProjection.h"
#include "engine/scenery/SceneryObjectPass.h"
#include "engine/scenery/TrackSegment.h"
#include "platform/d3d8/headless/HeadlessDevice.h"
#include "race/state/Options.h"
#include "race/hud/Hud.h"
#include "race/rules/RaceControl.h"
#include "race/rules/RaceControlTables.h"
#include "race/RaceServices.h"
#include "race/rules/Scoring.h"
#include "tests/race/DataSetCells.h"
#include "tests/support/MoxFixtures.h"
#include "tools/harness/OverlayDevice.h"
#include "tools/formats/StdStuffWriter.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// The identity rotation, copied into the segment frames, each car's orientation and track frame,
// and the camera frame.
constexpr float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// A circuit of 100 segments 100 units apart along +z.
void BenchTrack() {
    // 101 entries for the 100 segments counted below: the last entry closes the loop at 10000, so
    // segment i runs from i*100 to (i+1)*100.
    TrackSegments.assign(101, TrackSegment{});
    for (int32_t i = 0; i <= 100; ++i) {
        TrackSegment& s = TrackSegments[size_t(i)];
        s.position[2] = s.distance = s.aiDistance = float(i) * 100.0f;
        std::memcpy(s.frame, kIdentity, sizeof kIdentity);
    }
    // Segment 3 gets a sign pointing at segment 5, so the turn-sign display enabled below has a
    // sign to find.
    TrackSegments[3].turnSignKind = 2;
    TrackSegments[3].turnSignTarget = 5;
    TrackSegmentCount = 100;
    TrackClosed = 1;
    RoadLength = IdealLineLength = 10000.0f;
}

// Car i 60 units ahead of the last, on its wheels, with every display value set.
void PlaceBenchCar(CarRecord& car, int32_t i, int32_t body, int32_t wheel) {
    MakeBenchCar(car, i);
    car.BodyObject = body;
    for (int32_t& w : car.WheelObjects)
        w = wheel;
    // Car 0 stands at z 200 and car 7 at z 620, which puts them in segments 2 to 6 (z / 100,
    // truncated).
    car.Position[2] = 200.0f + 60.0f * float(i);
    std::memcpy(car.Orientation, kIdentity, sizeof kIdentity);
    car.Flags = kCarWheelContactBits;
    for (int w = 0; w < 4; ++w) {
        // Wheels 0 and 2 sit at x -7 and wheels 1 and 3 at x +7; wheels 0 and 1 are 13 units ahead
        // of the car and 2 and 3 are 13 behind.
        car.ContactPoints[w][0] = (w % 2 ? 7.0f : -7.0f);
        car.ContactPoints[w][2] = car.Position[2] + (w < 2 ? 13.0f : -13.0f);
    }
    car.TrackPos.segment = int32_t(car.Position[2] / 100.0f);
    std::memcpy(car.TrackPos.frame, kIdentity, sizeof kIdentity);
    car.Speed = 30.0f;
    car.Gear = 3;
    car.EngineRpm = 5000.0f;
    car.DamagePoints = 40.0f;
    car.Lap = car.LineCrossings = 2;
    car.LapTimer = 31.5f;
    car.BestLapTime = 62.0f;
    // Positions run opposite to the index, matching progress: car 7, furthest ahead at 20620, is
    // first, and car 0 is eighth.
    car.RacePosition = 8 - i;
    car.Progress = 20000.0f + car.Position[2];
    car.Countdown = 2.5f;
}

void BM_CarDrawHud(benchmark::State& state) {
    namespace fs = std::filesystem;
    const int32_t views = int32_t(state.range(0));
    const fs::path previous = fs::current_path();
    // The device and the objects load from the working folder, so the bench works in a folder of
    // its own and puts the previous working folder back on every exit path.
    const fs::path folder = fs::temp_directory_path() / "dravo-car-hud-bench";
    fs::create_directories(folder);
    fs::current_path(folder);
    if (!WriteStdStuff("stdstuff") || !OpenOverlayDevice(nullptr)) {
        fs::current_path(previous);
        state.SkipWithError("no device");
        return;
    }
    std::ofstream("car.mox", std::ios::binary) << BuildMox(test_support::SquaresModel(2));
    // The same model is loaded twice, into two pool slots: one for the body and one shared by all
    // four wheels.
    const int32_t body = LoadObject("car.mox", "Textures", false);
    const int32_t wheel = LoadObject("car.mox", "Textures", false);

    g_Player.GetDataSet().SetStandardAddress(CellAddress(200, 1, 0));
    for (int32_t row : {542, 543, 544, 545, 546, 547, 548, 549, 550, 551, 552, 967})
        SetCellText(200, 1, row, "LABEL");
    BenchTrack();
    // The passing-time table is sized to the segment count before it is filled; segment s of car c
    // gets s*0.5 + c, so segment 10 of car 3 gets 8.
    MakePassingTimes(TrackSegmentCount);
    for (int32_t s = 0; s < 100; ++s)
        for (int32_t c = 0; c < kMaxCars; ++c)
            SetPassingTime(s, c, float(s) * 0.5f + float(c));
    CarCount = kMaxCars;
    for (int32_t i = 0; i < kMaxCars; ++i)
        PlaceBenchCar(Cars[i], i, body, wheel);
    RaceSetup = RaceSetupRecord{};
    RaceSetup.LapCount = 5;
    RaceClock = 100.0f;
    LapRace = ShowTurnSigns = TurnSignsOption = DamageOption = 1;
    FrameTime = 0.016f;
    ShowHudMessage(Cars[0], "a message for the bench");

    RenderView& v = g_RenderViews[0];
    v = RenderView{};
    std::memcpy(v.Camera.Frame, kIdentity, sizeof kIdentity);
    v.FocalFactor = 1.25f;
    v.BaseWidthFactor = 1.5f;
    v.ViewW = v.ScreenW = 640.0f;
    v.ViewH = v.ScreenH = 480.0f;
    v.ClipRect = {4, 4, 636, 476};
    float projection[16];
    // Only the frustum planes are used afterwards; the projection matrix is computed and then left
    // unused.
    SetupProjection(projection, v, 1);
    ComputeFrustumPlanes(v);
    g_CurrentView = &v;

    // Each view makes a different car the camera car, so with four views cars 0 to 3 each take a
    // turn, and each view's queue is emptied before its cars are queued.
    const auto frame = [&] {
        for (int32_t view = 0; view < views; ++view) {
            CameraCar = view;
            EmptyRenderQueue();
            for (int32_t i = 0; i < kMaxCars; ++i)
                DrawCar(Cars[i]);
            DrawCarShadows();
            DrawHud();
            // Timers the display runs down stay where they were, so every frame draws the same.
            Cars[0].HudMessageTimer = 4.0f;
        }
    };
    // The device draws of one frame and the cars queued in one view, as a check of what is measured.
    frame();
    // Both counters come from this untimed first frame; the queued count is what the last view
    // left in the queue.
    const size_t draws = AsHeadlessDevice(g_Device)->FrameDraws().size();
    state.counters["draws"] = double(draws);
    state.counters["queued"] = double(QueuedDrawCount);
    for (auto _ : state) {
        frame();
        // Ending, presenting and reopening the scene after each iteration starts every timed frame
        // from an empty device frame.
        g_Device->EndScene();
        g_Device->Present(nullptr, nullptr, nullptr, nullptr);
        g_Device->BeginScene();
    }
    // The rate is views times iterations divided by the time, and inverting it gives the seconds
    // per view.
    state.counters["per_view"] = benchmark::Counter(
        double(views), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);

    EmptyRenderQueue();
    g_CurrentView = nullptr;
    MakePassingTimes(0);
    for (CarRecord& car : Cars)
        car = CarRecord{};
    CarCount = 0;
    TrackSegments.clear();
    TrackSegmentCount = 0;
    // Freeing every pool slot also releases the two models loaded above.
    for (int32_t slot = 0; slot < kObjectPoolSize; ++slot)
        FreeObject(slot);
    CloseOverlayDevice();
    fs::current_path(previous);
    fs::remove_all(folder);
}
// The argument is the number of views drawn per frame.
BENCHMARK(BM_CarDrawHud)->Arg(1)->Arg(4);

} // namespace
