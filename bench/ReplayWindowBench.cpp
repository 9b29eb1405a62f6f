// Window-mode playback of a long replay (20 minutes, 8 cars, skids, particles and moving pylons) at speed 5:
// the stream windows moved frame by frame at 60 frames per second, with the skid and particle rebuilds
// that move the record cursors. Reports the bytes read per second of play.
#include "engine/scenery/Scenario.h"
#include "race/state/RaceState.h"
#include "race/replay/ReplayFormat.h"
#include "race/replay/ReplayPlayback.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kWindowCars = 8;
constexpr uint32_t kWindowFrames = kReplayMaxFrames;
// 12000 records at one per 0.1 s cover 1200 s, the 20 minutes of the replay.
constexpr uint32_t kEffects = 12000; // skid and cloud records, one every 0.1 s

// n counts bytes, not elements of T.
template <typename T> void Append(std::string& s, const T* p, size_t n) {
    s.append(reinterpret_cast<const char*>(p), n);
}

void Save(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

// Writes "last.rpy", ".rps", ".rpc" and ".rpp" in the current folder.
void WriteLongReplay() {
    // One scratch buffer big enough for the largest header or pylon record is reused for every
    // encode.
    uint8_t bytes[kReplayMaxHeaderSize + kPyloMaxRecordSize];
    std::string main, skid, clouds, pyloData;
    ReplayHeader h;
    h.FrameCount = kWindowFrames;
    h.CarCount = kWindowCars;
    h.SceneryVariant = 1;
    std::strcpy(h.TrackName, "oval");
    EncodeReplayHeader(h, bytes);
    Append(main, bytes, ReplayHeaderSize(kWindowCars));
    std::vector<uint32_t> index(kReplayMaxFrames, kPyloUnwritten);
    uint32_t lastKey = 0;
    for (uint32_t f = 0; f < kWindowFrames; ++f) {
        ReplaySample sample;
        for (uint32_t c = 0; c < kWindowCars; ++c) {
            const float a = float(f) * 0.02f + float(c);
            sample.Cars[c].Position[0] = 500.0f * std::cos(a);
            sample.Cars[c].Position[2] = 500.0f * std::sin(a);
        }
        EncodeReplayFrame(uint16_t(f), sample, kWindowCars, nullptr, bytes);
        Append(main, bytes, ReplayFrameSize(kWindowCars));
        ReplayPylonSample pylons;
        // Only 4 pylons are active, each moving one unit per frame.
        for (int32_t s = 0; s < 4; ++s) {
            pylons.Slots[s].State = 1;
            pylons.Slots[s].Position[0] = float(f + uint32_t(s));
        }
        // Offsets are absolute within the .rpp file because the header and index fill its first
        // kPyloDataStart bytes.
        const uint32_t offset = kPyloDataStart + uint32_t(pyloData.size());
        index[f] = offset;
        // lastKey is 0 only before the first record, so the first record is always a key. After
        // that, a key is written whenever at least kPyloKeyInterval bytes have passed since the
        // last key.
        const bool key = lastKey == 0 || offset - lastKey >= kPyloKeyInterval;
        if (key) lastKey = offset;
        Append(pyloData, bytes, EncodePylonRecord(uint16_t(f), pylons, key, bytes));
    }
    EncodeReplayStreamHeader(kReplaySkidMagic, kEffects, bytes);
    Append(skid, bytes, kReplayStreamHeaderSize);
    EncodeReplayStreamHeader(kReplayCloudsMagic, kEffects, bytes);
    Append(clouds, bytes, kReplayStreamHeaderSize);
    for (uint32_t i = 0; i < kEffects; ++i) {
        SkidSegment segment{};
        // Record i is stamped at 0.1·i and 0.1·i + 0.05 s; for i = 3 that is 0.3 s and 0.35 s.
        EncodeSkidRecord(segment, 0.1f * float(i) + 0.05f, 0.1f * float(i), bytes);
        Append(skid, bytes, kSkidRecordSize);
        ParticleSlot p;
        p.Stamp = 0.1f * float(i);
        // A 2 s lifetime with one cloud every 0.1 s means about 20 clouds overlap at any moment.
        p.Lifetime = 2.0f;
        EncodeCloudRecord(p, bytes);
        Append(clouds, bytes, kCloudRecordSize);
    }
    // A zeroed prefix of kPyloDataStart bytes receives the header, whose size field counts the
    // prefix plus the records, and then the index.
    std::string pylo(kPyloDataStart, '\0');
    EncodePyloHeader({kWindowFrames, kPyloDataStart + uint32_t(pyloData.size())},
                     reinterpret_cast<uint8_t*>(&pylo[0]));
    EncodePyloIndex(index.data(), reinterpret_cast<uint8_t*>(&pylo[kReplayStreamHeaderSize]));
    Save("last.rpy", main);
    Save("last.rps", skid);
    Save("last.rpc", clouds);
    Save("last.rpp", pylo + pyloData);
}

// Fetch observer that adds each fetch's byte count to the uint64_t that user points at.
void CountBytes(ReplayStreamId, ReplayFetchKind, uint64_t bytes, uint64_t, void* user) {
    *static_cast<uint64_t*>(user) += bytes;
}

void BM_ReplayWindowPlaySpeed5(benchmark::State& state) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::string folder = (std::filesystem::temp_directory_path() / "dravo-bench-XXXXXX").string();
    if (!::mkdtemp(folder.data())) {
        state.SkipWithError("no temporary folder");
        return;
    }
    std::filesystem::current_path(folder);
    WriteLongReplay();
    // The race the replay was recorded in is the one loaded.
    CarCount = int32_t(kWindowCars);
    RaceSetup = RaceSetupRecord{};
    std::strcpy(RaceSetup.TrackName, "oval");
    // The track name "oval" and variant 1 match the header written above, so the loaded race is
    // the recorded one.
    ScenarioVariant = 1;
    uint64_t bytes = 0;
    double played = 0; // seconds of play at 60 frames per second
    if (OpenReplay("last.rpy", 1)) {
        SetReplayFetchObserver(CountBytes, &bytes);
        ReplayPlaybackState& p = ReplayPlayback;
        for (auto _ : state) {
            // At the end of the replay the play head and the skid and cloud cursors are rewound
            // with timing paused.
            if (p.PlayHead >= p.Duration) {
                state.PauseTiming();
                p.PlayHead = 0; // as a restart does
                ReplayStreams[kReplaySkid].Cursor = 0;
                ReplayStreams[kReplayClouds].Cursor = 0;
                state.ResumeTiming();
            }
            // Clamping to Duration makes the last step land exactly on the end, so the next
            // iteration rewinds.
            p.PlayHead = std::min(p.PlayHead + 5.0f / 60.0f, p.Duration);
            played += 1.0 / 60.0; // one frame of play
            // At 15 frames per second of replay time, a play head of 2.0 s selects frame 30.
            MoveReplayWindows(uint32_t(p.PlayHead * 15.0f));
            UpdateReplaySkids(p.PlayHead);
            UpdateReplayParticles(p.PlayHead);
        }
        SetReplayFetchObserver(nullptr, nullptr);
        // Dividing by played gives bytes per second of play, where each iteration counts as 1/60
        // s.
        state.counters["bytes_per_play_second"] = played > 0 ? double(bytes) / played : 0.0;
    } else {
        state.SkipWithError("replay not opened");
    }
    // Runs whether or not the replay opened, before the temporary folder is removed.
    CloseReplayStreams();
    CarCount = 0;
    std::filesystem::current_path(previous);
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_ReplayWindowPlaySpeed5);

} // namespace
