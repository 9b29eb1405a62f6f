// The demo race as a player sees it: the game folder of demo build, its race loaded on the OpenGL backend
// (surfaceless EGL, Mesa) at 800 x 600 with 4 and with 8 computer cars, and as a split race of 2 and of 4
// views (one car each: views:2, views:4), then driven for 60 s of race time
// on the real clock (DRAVO_BENCH_RACE_SECONDS changes that), each frame drawn and finished by the driver as a
// swap would. Reports frames per second (median, 1 % low), the worst frame after the first second, the share
// of the main thread's time spent in the game's own code against the GL driver, where the frame's time goes
// (the engine frame with its GL submission, the present with the driver finishing the picture), the CPU time
// a frame costs (all threads, and the drawing thread alone: figures that do not depend on what else the
// machine runs), the renderer's counts per frame, how many frames over 100 ms waited for the driver to
// compile a shader, and the load average of the machine at the end. The renderer's counts per frame are the
// OpenGL draw calls (gl_draws) beside the device's draws they carry, state changes, buffer bytes uploaded,
// buffer storage the driver had to make, and the fragment shader invocations per pixel of the back buffer
// (counted in every 8th frame, where the driver has the pipeline statistics query; the count waits for the
// GPU, so those frames are left out of the timings). Goals on a machine without a GPU (llvmpipe, 8 cores):
// median at least 60 fps with 8 cars, no frame over 100 ms after the first second, at most 120 GL draw
// calls a frame, and 2 views at least as fast as 4.
#include "bench/DemoRace.h"
#include "bench/DriverShare.h"
#include "engine/Direct3DDevice.h"
#include "platform/Time.h"
#include "platform/d3d8/gl/GlDevice.h"
#include "race/rules/RaceControl.h"
#include "race/frame/RaceFrame.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

// CPU time of the process (all threads: the GL driver's rasterisers too) or of the calling thread, in ms.
double CpuMs(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

double RaceSeconds() {
    const char* v = std::getenv("DRAVO_BENCH_RACE_SECONDS");
    const double s = v ? std::atof(v) : 60.0;
    return s > 0 ? s : 60.0;
}

double LoadAverage() {
    double load = 0;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = 0;
        std::fclose(f);
    }
    return load;
}

// The value below which the given share of the sorted values lies.
double Percentile(const std::vector<double>& sorted, double share) {
    if (sorted.empty()) return 0;
    const size_t i = std::min(sorted.size() - 1, size_t(share * double(sorted.size())));
    return sorted[i];
}

void BM_DemoRaceOnOpenGl(benchmark::State& state) {
    DemoRace::Setup setup;
    setup.cars = int32_t(state.range(0));
    setup.splitScreen = state.range(1) > 0;
    setup.gl = true;
    setup.width = 800;
    setup.height = 600;
    setup.gameFolder = true;
    DemoRace race(setup);
    GlDevice* gl = AsGlDevice(g_Device);
    if (!race.ok || !gl) {
        state.SkipWithError("the demo race did not load on the OpenGL device");
        return;
    }
    GlRenderer& renderer = gl->Renderer();
    const double seconds = RaceSeconds();
    std::vector<double> frames, engine, present, late;
    uint64_t draws = 0, deviceDraws = 0, stateChanges = 0, triangles = 0, uploaded = 0, storage = 0,
             slowCompiling = 0, fragments = 0, counted = 0;
    const bool countsFragments = renderer.SetCountsFragments(false);
    std::unique_ptr<DriverShareSampler> sampler;
    float raceStart = 0;
    double processCpu = 0, threadCpu = 0;
    for (auto _ : state) {
        UseRealClock();
        raceStart = RaceClock;
        sampler = std::make_unique<DriverShareSampler>(2000);
        processCpu = -CpuMs(CLOCK_PROCESS_CPUTIME_ID);
        threadCpu = -CpuMs(CLOCK_THREAD_CPUTIME_ID);
        const Clock::time_point start = Clock::now();
        // Until the race clock has run the whole time: it lags the wall clock where it clamps a slow
        // frame's step. A race clock that stops ends the run after three times as long.
        for (Clock::time_point now = start;
             double(RaceClock - raceStart) < seconds && Ms(now - start) < 3 * seconds * 1000.0;) {
            const bool counting = countsFragments && (frames.size() + counted) % 8 == 7;
            renderer.SetCountsFragments(counting);
            BeginSceneOnce();
            RunEngineFrame();
            const Clock::time_point submitted = Clock::now();
            EndFrameAndPresent();
            renderer.Finish();
            const Clock::time_point done = Clock::now();
            sampler->Collect();
            if (counting) {
                fragments += renderer.LastFrameStats().fragments;
                ++counted;
                now = done;
                continue;
            }
            frames.push_back(Ms(done - now));
            engine.push_back(Ms(submitted - now));
            present.push_back(Ms(done - submitted));
            const GlRenderer::Stats s = renderer.LastFrameStats();
            if (Ms(now - start) >= 1000.0) {
                late.push_back(frames.back());
                // A slow frame that made a shader program waited for the driver's compiler.
                if (frames.back() > 100.0 && s.programsBuilt > 0) ++slowCompiling;
            }
            draws += s.draws;
            deviceDraws += s.deviceDraws;
            stateChanges += s.stateChanges;
            triangles += s.triangles;
            uploaded += s.bufferBytes;
            storage += s.bufferStorage;
            now = done;
        }
        processCpu += CpuMs(CLOCK_PROCESS_CPUTIME_ID);
        threadCpu += CpuMs(CLOCK_THREAD_CPUTIME_ID);
    }
    const double ownShare = sampler ? sampler->OwnShare() : 0;
    const double n = double(std::max<size_t>(frames.size(), 1));
    std::vector<double> sorted = frames;
    std::sort(sorted.begin(), sorted.end());
    std::sort(engine.begin(), engine.end());
    std::sort(present.begin(), present.end());
    const double median = Percentile(sorted, 0.5);
    state.counters["fps_median"] = median > 0 ? 1000.0 / median : 0;
    state.counters["fps_1%low"] = 1000.0 / std::max(Percentile(sorted, 0.99), 1e-3);
    state.counters["worst_ms"] = late.empty() ? 0 : *std::max_element(late.begin(), late.end());
    state.counters["over100ms"] =
        double(std::count_if(late.begin(), late.end(), [](double ms) { return ms > 100; }));
    state.counters["over100ms_compiling"] = double(slowCompiling);
    state.counters["frames"] = double(frames.size());
    state.counters["race_s"] = double(RaceClock - raceStart);
    state.counters["engine_ms"] = Percentile(engine, 0.5);
    state.counters["present_ms"] = Percentile(present, 0.5);
    // What a frame costs whatever the machine's load: CPU of all threads, and of the drawing thread.
    const double all = double(std::max<size_t>(frames.size() + counted, 1));
    state.counters["cpu_ms"] = processCpu / all;
    state.counters["main_cpu_ms"] = threadCpu / all;
    state.counters["own_share"] = ownShare;
    state.counters["driver_share"] = sampler ? 1.0 - ownShare : 0;
    state.counters["gl_draws"] = double(draws) / n;
    state.counters["gl_draws_goal"] = 120;
    state.counters["device_draws"] = double(deviceDraws) / n;
    state.counters["stateChanges"] = double(stateChanges) / n;
    state.counters["triangles"] = double(triangles) / n;
    state.counters["uploadKB"] = double(uploaded) / n / 1024.0;
    state.counters["new_storage"] = double(storage) / n;
    if (counted) state.counters["frag_per_pixel"] = double(fragments) / double(counted) / (800.0 * 600.0);
    state.counters["load1"] = LoadAverage();
}
BENCHMARK(BM_DemoRaceOnOpenGl)
    ->ArgNames({"cars", "views"})
    ->Args({4, 0})
    ->Args({8, 0})
    ->Args({2, 2})
    ->Args({4, 4})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace
