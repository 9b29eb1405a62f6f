// Replay costs per frame: decoding and blending one frame of 8 cars with pylons from memory (goal under
// 20 us), the whole fetch of a saved replay's frame at speed 5 with 8 cars and pylons, shown on the cars
// and the pylon table (goal under 20 us), and one recorder step for 8 cars (goal under 20 us).
#include "bench/BenchCar.h"
#include "engine/EngineMath.h"
#include "race/pylons/Pylons.h"
#include "race/RaceServices.h"
#include "engine/scenery/Scenario.h"
#include "race/replay/ReplayFormat.h"
#include "race/replay/ReplayPlayback.h"
#include "race/replay/ReplayRecord.h"
#include "race/replay/ReplayRecordState.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kReplayCars = 8;
constexpr uint32_t kReplayFrames = 64;

// Places car c on a circle of radius 500 in the x-z plane at angle a = 0.02·f + c, so each car
// advances 0.02 rad per frame; for f = 0, c = 1 the angle is 1 and the position is about (270.2,
// 0, 420.7).
ReplaySample MovingSample(uint32_t f) {
    ReplaySample s;
    for (uint32_t c = 0; c < kReplayCars; ++c) {
        const float a = float(f) * 0.02f + float(c);
        s.Cars[c].Position[0] = 500.0f * std::cos(a);
        s.Cars[c].Position[2] = 500.0f * std::sin(a);
        // The nine values are a rotation about the y axis by the same angle, so every frame
        // written is orthonormal.
        const float frame[9] = {std::cos(a), 0, -std::sin(a), 0, 1, 0, std::sin(a), 0, std::cos(a)};
        std::copy(frame, frame + 9, s.Cars[c].Frame);
        s.Cars[c].Rpm = 4000.0f;
    }
    return s;
}

// Frames of 8 cars and their PYLO stream with 16 moving pylons (of objects 0..15), in memory; the PYLO
// bytes hold room for its header and index.
struct ReplayInMemory {
    std::vector<uint8_t> main;
    std::vector<uint8_t> pylo;
    // Every entry starts as kPyloUnwritten, and only entries 0 to frames - 1 are overwritten by
    // the constructor.
    std::vector<uint32_t> index = std::vector<uint32_t>(kReplayMaxFrames, kPyloUnwritten);
    explicit ReplayInMemory(uint32_t frames = kReplayFrames) {
        const uint32_t frameSize = ReplayFrameSize(kReplayCars);
        // MAIN frames lie back to back with no header, so frame f starts at f·frameSize.
        main.resize(size_t(frameSize) * frames);
        // The first kPyloDataStart bytes are left as zeros for the header and index, so the
        // offsets stored in index count from the start of the whole stream.
        pylo.resize(kPyloDataStart);
        uint8_t record[kPyloMaxRecordSize];
        for (uint32_t f = 0; f < frames; ++f) {
            EncodeReplayFrame(uint16_t(f), MovingSample(f), kReplayCars, nullptr,
                              &main[size_t(f) * frameSize]);
            ReplayPylonSample pylons;
            // Slot s refers to object s and its x is f + s, so each pylon moves one unit per
            // frame.
            for (int32_t s = 0; s < 16; ++s) {
                pylons.Slots[s].State = 1;
                pylons.Slots[s].Reference = int16_t(s);
                pylons.Slots[s].Position[0] = float(f + uint32_t(s));
            }
            // The offset is taken before the record is appended, so it points at the record's
            // first byte.
            index[f] = uint32_t(pylo.size());
            // The third argument is true only for frame 0.
            const uint32_t size = EncodePylonRecord(uint16_t(f), pylons, f == 0, record);
            pylo.insert(pylo.end(), record, record + size);
        }
    }
};

// A temporary folder the benchmark runs in, removed afterwards.
class BenchFolder {
public:
    BenchFolder() : previous_(std::filesystem::current_path()) {
        std::string folder = (std::filesystem::temp_directory_path() / "dravo-bench-XXXXXX").string();
        // mkdtemp replaces the XXXXXX in place. On failure folder_ stays empty, the working folder
        // is unchanged and ok() reports false.
        if (!::mkdtemp(folder.data())) return;
        folder_ = folder;
        std::filesystem::current_path(folder_);
    }
    ~BenchFolder() {
        if (folder_.empty()) return;
        // The previous working folder is restored before the temporary one is removed.
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(folder_);
    }
    bool ok() const { return !folder_.empty(); }

private:
    std::filesystem::path previous_;
    std::filesystem::path folder_;
};

void Save(const char* path, const std::vector<uint8_t>& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// Passed to InterpolatePylonSamples; it ignores the reference and writes a default-constructed
// pose.
void HomeAtOrigin(int16_t, PylonSlotSample* pose) {
    *pose = PylonSlotSample{};
}

void BM_ReplayDecodeFrame8Cars(benchmark::State& state) {
    const ReplayInMemory replay;
    const PyloWindow window{replay.pylo.data(), 0, replay.pylo.size()};
    ReplaySample a, b, out;
    PylonFrameState pa, pb;
    ReplayPylonSample pylons;
    // n runs from 30 to 60 and frame n + 1 is read too, so the highest frame used is 61, inside
    // the 64 frames built.
    uint32_t n = 30;
    for (auto _ : state) {
        const uint32_t frameSize = ReplayFrameSize(kReplayCars);
        DecodeReplayFrame(&replay.main[size_t(n) * frameSize], kReplayCars, nullptr, &a);
        DecodeReplayFrame(&replay.main[size_t(n + 1) * frameSize], kReplayCars, nullptr, &b);
        for (uint32_t c = 0; c < kReplayCars; ++c) {
            // Both decoded frames are orthonormalized before they are blended.
            OrthonormalizeFrame(a.Cars[c].Frame);
            OrthonormalizeFrame(b.Cars[c].Frame);
        }
        WalkPylonFrame(window, replay.index.data(), n, -1, -1, &pa);
        WalkPylonFrame(window, replay.index.data(), n + 1, -1, -1, &pb);
        // Blends 40% of the way from frame n to frame n + 1.
        InterpolateReplaySamples(a, b, 0.4f, kReplayCars, &out);
        InterpolatePylonSamples(pa.Sample, pb.Sample, 0.4f, HomeAtOrigin, &pylons);
        benchmark::DoNotOptimize(out);
        benchmark::DoNotOptimize(pylons);
        n = n == 60 ? 30 : n + 1;
    }
}
BENCHMARK(BM_ReplayDecodeFrame8Cars);

void BM_RecordReplayStep8Cars(benchmark::State& state) {
    const BenchFolder folder;
    if (!folder.ok()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    // Clears the race setup and places the bench cars in the global race state that the recorder
    // reads.
    RaceSetup = RaceSetupRecord{};
    CarCount = int32_t(kReplayCars);
    for (uint32_t c = 0; c < kReplayCars; ++c)
        MakeBenchCar(Cars[c], int32_t(c));
    ResetPylons();
    for (int32_t s = 0; s < 8; ++s) {
        PylonState[s].state = 1;
        // Indices 0, 4 and 8 are the diagonal of the 3 × 3 rotation, so the 8 active pylons have
        // identity rotations.
        PylonState[s].rotation[0] = PylonState[s].rotation[4] = PylonState[s].rotation[8] = 1;
    }
    // Opened only once the cars and pylons are in place.
    OpenReplayRecording();
    // Each step lasts 1/15 s.
    FrameTime = 1.0f / 15.0f;
    for (auto _ : state) {
        // Once the recording holds kReplayMaxFrames frames it is reopened with timing paused, so
        // the reopen cost stays out of the measurement.
        if (ReplayRecorder.FrameCount >= kReplayMaxFrames) {
            state.PauseTiming();
            OpenReplayRecording();
            state.ResumeTiming();
        }
        for (uint32_t c = 0; c < kReplayCars; ++c)
            Cars[c].Position[0] += 1.0f;
        RecordReplayStep();
    }
    // Runs before folder's destructor removes the temporary folder, because folder was declared
    // first.
    CloseReplayRecording();
    ResetPylons();
    CarCount = 0;
}
BENCHMARK(BM_RecordReplayStep8Cars);

// A saved training replay of 40 s (whole files), played at speed 5 in 60 Hz frames: each fetch decodes
// about one new MAIN frame and walks the pylons back for it, blends, and sets 8 cars and 16 pylons.
void BM_FetchReplayStreams8CarsWholeFile(benchmark::State& state) {
    const BenchFolder folder;
    if (!folder.ok()) {
        state.SkipWithError("no temporary folder");
        return;
    }
    // 600 frames at 15 frames per second make the 40 s. Each iteration advances 5/60 s, which is
    // 1.25 frames.
    constexpr uint32_t kPlayFrames = 600;
    ReplayInMemory replay(kPlayFrames);
    ReplayHeader h;
    h.FrameCount = kPlayFrames;
    h.CarCount = kReplayCars;
    h.RaceMode = 2;
    std::snprintf(h.TrackName, sizeof h.TrackName, "bench");
    // The header's size depends on the car count, and the frames follow it directly.
    std::vector<uint8_t> main(ReplayHeaderSize(kReplayCars));
    EncodeReplayHeader(h, main.data());
    main.insert(main.end(), replay.main.begin(), replay.main.end());
    Save("Bench.rpy", main);
    // The header, holding the frame count and the total stream size, fills the reserved bytes at
    // the start, and the index follows the stream header.
    EncodePyloHeader({kPlayFrames, uint32_t(replay.pylo.size())}, replay.pylo.data());
    EncodePyloIndex(replay.index.data(), replay.pylo.data() + kReplayStreamHeaderSize);
    Save("Bench.rpp", replay.pylo);

    CarCount = int32_t(kReplayCars);
    for (uint32_t c = 0; c < kReplayCars; ++c)
        MakeBenchCar(Cars[c], int32_t(c));
    // One object type and 16 objects of type 0 give pylon references 0 to 15 an object each.
    ObjectTypes.assign(1, ObjectType{});
    TrackObjects.assign(16, TrackObject{});
    for (TrackObject& o : TrackObjects)
        o.type = 0;
    if (!OpenReplay("Bench.rpy", 0)) {
        state.SkipWithError("replay refused");
        return;
    }
    ReplayPlaybackState& p = ReplayPlayback;
    for (auto _ : state) {
        p.PlayHead += 5.0f / 60.0f;
        // Wraps to the start at the end of the replay so that the benchmark can run any number of
        // iterations.
        if (p.PlayHead >= p.Duration) p.PlayHead = 0.0f;
        FetchReplayStreams();
        benchmark::DoNotOptimize(Cars[kReplayCars - 1].Position);
    }
    // Undoes the globals set above so later benchmarks start from empty race state.
    CloseReplayStreams();
    ResetPylonsAndSounds();
    TrackObjects.clear();
    ObjectTypes.clear();
    CarCount = 0;
}
BENCHMARK(BM_FetchReplayStreams8CarsWholeFile);

} // namespace
