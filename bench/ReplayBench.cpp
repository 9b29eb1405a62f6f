// Replay costs per frame: decoding and blending one frame of 8 cars with pylons from memory (goal under
// 20 us), and one recorder step for 8 cars (goal under 20 us).
#include "bench/BenchCar.h"
#include "engine/EngineMath.h"
#include "race/Pylons.h"
#include "race/RaceServices.h"
#include "race/ReplayFormat.h"
#include "race/ReplayRecord.h"
#include "race/ReplayRecordState.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kCars = 8;
constexpr uint32_t kFrames = 64;

ReplaySample MovingSample(uint32_t f) {
    ReplaySample s;
    for (uint32_t c = 0; c < kCars; ++c) {
        const float a = float(f) * 0.02f + float(c);
        s.Cars[c].Position[0] = 500.0f * std::cos(a);
        s.Cars[c].Position[2] = 500.0f * std::sin(a);
        const float frame[9] = {std::cos(a), 0, -std::sin(a), 0, 1, 0, std::sin(a), 0, std::cos(a)};
        std::copy(frame, frame + 9, s.Cars[c].Frame);
        s.Cars[c].Rpm = 4000.0f;
    }
    return s;
}

// 64 frames of 8 cars and their PYLO stream with 16 moving pylons, in memory.
struct ReplayInMemory {
    std::vector<uint8_t> main;
    std::vector<uint8_t> pylo;
    std::vector<uint32_t> index = std::vector<uint32_t>(kReplayMaxFrames, kPyloUnwritten);
    ReplayInMemory() {
        const uint32_t frameSize = ReplayFrameSize(kCars);
        main.resize(size_t(frameSize) * kFrames);
        pylo.resize(kPyloDataStart);
        uint8_t record[kPyloMaxRecordSize];
        for (uint32_t f = 0; f < kFrames; ++f) {
            EncodeReplayFrame(uint16_t(f), MovingSample(f), kCars, nullptr, &main[size_t(f) * frameSize]);
            ReplayPylonSample pylons;
            for (int32_t s = 0; s < 16; ++s) {
                pylons.Slots[s].State = 1;
                pylons.Slots[s].Position[0] = float(f + uint32_t(s));
            }
            index[f] = uint32_t(pylo.size());
            const uint32_t size = EncodePylonRecord(uint16_t(f), pylons, f == 0, record);
            pylo.insert(pylo.end(), record, record + size);
        }
    }
};

void HomeAtOrigin(int16_t, PylonSlotSample* pose) {
    *pose = PylonSlotSample{};
}

void BM_ReplayDecodeFrame8Cars(benchmark::State& state) {
    const ReplayInMemory replay;
    const PyloWindow window{replay.pylo.data(), 0, replay.pylo.size()};
    ReplaySample a, b, out;
    PylonFrameState pa, pb;
    ReplayPylonSample pylons;
    uint32_t n = 30;
    for (auto _ : state) {
        const uint32_t frameSize = ReplayFrameSize(kCars);
        DecodeReplayFrame(&replay.main[size_t(n) * frameSize], kCars, nullptr, &a);
        DecodeReplayFrame(&replay.main[size_t(n + 1) * frameSize], kCars, nullptr, &b);
        for (uint32_t c = 0; c < kCars; ++c) {
            OrthonormalizeFrame(a.Cars[c].Frame);
            OrthonormalizeFrame(b.Cars[c].Frame);
        }
        WalkPylonFrame(window, replay.index.data(), n, -1, -1, &pa);
        WalkPylonFrame(window, replay.index.data(), n + 1, -1, -1, &pb);
        InterpolateReplaySamples(a, b, 0.4f, kCars, &out);
        InterpolatePylonSamples(pa.Sample, pb.Sample, 0.4f, HomeAtOrigin, &pylons);
        benchmark::DoNotOptimize(out);
        benchmark::DoNotOptimize(pylons);
        n = n == 60 ? 30 : n + 1;
    }
}
BENCHMARK(BM_ReplayDecodeFrame8Cars);

void BM_RecordReplayStep8Cars(benchmark::State& state) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::string folder = (std::filesystem::temp_directory_path() / "dravo-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::filesystem::current_path(folder);
    RaceSetup = RaceSetupRecord{};
    CarCount = int32_t(kCars);
    for (uint32_t c = 0; c < kCars; ++c)
        MakeBenchCar(Cars[c], int32_t(c));
    ResetPylons();
    for (int32_t s = 0; s < 8; ++s) {
        PylonState[s].state = 1;
        PylonState[s].rotation[0] = PylonState[s].rotation[4] = PylonState[s].rotation[8] = 1;
    }
    OpenReplayRecording();
    FrameTime = 1.0f / 15.0f;
    for (auto _ : state) {
        if (ReplayRecorder.FrameCount >= kReplayMaxFrames) {
            state.PauseTiming();
            OpenReplayRecording();
            state.ResumeTiming();
        }
        for (uint32_t c = 0; c < kCars; ++c)
            Cars[c].Position[0] += 1.0f;
        RecordReplayStep();
    }
    CloseReplayRecording();
    ResetPylons();
    CarCount = 0;
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_RecordReplayStep8Cars);

} // namespace
