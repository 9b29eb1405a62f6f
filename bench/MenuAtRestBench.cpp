// The main menu at rest on the OpenGL backend (surfaceless EGL, Mesa, 800 x 600): the game folder of demo
// build, its front end run by the tools' front-end harness for 20 s of frames at 60 Hz (1200 frames on the
// manual clock, drawn back to back; DRAVO_BENCH_MENU_FRAMES changes that), each run in a process of its own.
// Reports the CPU time of that process (the driver's threads too) per frame, less what starting the front
// end costs, and as the
// share of one core the menu costs at 60 frames per second, with frames that repeat the last one shown
// dropped and, in the same run, drawn as before (the reference). Goal: at most 10 % of a core.
#include "demo/generators/DemoContent.h"
#include "platform/d3d8/gl/GlRenderer.h"
#include "tools/harness/FeRun.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

uint32_t MenuFrames() {
    const char* v = std::getenv("DRAVO_BENCH_MENU_FRAMES");
    const long n = v ? std::atol(v) : 1200;
    return n > 0 ? uint32_t(n) : 1200;
}

// CPU seconds of one front-end run of the given frames, in a process of its own as the game runs (the
// front end is made to load once per process); negative when it failed.
double RunMenu(uint32_t frames) {
    std::fflush(stdout);
    const pid_t child = fork();
    if (child < 0) return -1.0;
    if (child == 0) {
        // The harness reports on standard output: not part of the benchmark's.
        const int null = open("/dev/null", O_WRONLY);
        if (null >= 0) dup2(null, STDOUT_FILENO);
        _exit(FeRun({"FrontEnd/runtime.qvx", "--frames", std::to_string(frames), "--ms", "16", "--backend",
                     "gl", "--size", "800x600"}));
    }
    int status = 0;
    rusage usage{};
    if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return -1.0;
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void BM_MenuAtRestOnOpenGl(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path previous = fs::current_path();
    const fs::path folder = fs::temp_directory_path() / ("dravo-menu-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    DemoBuildOptions build;
    build.folder = folder.string();
    if (RunDemoBuild(build) != 0) {
        state.SkipWithError("demo build failed");
        return;
    }
    fs::current_path(folder);
    const uint32_t frames = MenuFrames();
    double ours = 0, reference = 0;
    for (auto _ : state) {
        // The cost of starting the front end and its first frame is taken out of both.
        const double start = RunMenu(1);
        GlRenderer::SetDropsRepeatedFramesByDefault(false);
        reference = RunMenu(frames) - start;
        GlRenderer::SetDropsRepeatedFramesByDefault(true);
        ours = RunMenu(frames) - start;
        if (start < 0) ours = -1;
    }
    fs::current_path(previous);
    std::error_code error;
    fs::remove_all(folder, error);
    if (ours < 0 || reference < 0) {
        state.SkipWithError("the front end did not run on the OpenGL device");
        return;
    }
    // At 60 frames per second a frame has 1/60 s of a core.
    const double n = double(frames > 1 ? frames - 1 : 1);
    auto share = [&](double seconds) { return seconds / n * 60.0 * 100.0; };
    state.counters["cpu_ms"] = ours / n * 1e3;
    state.counters["reference_cpu_ms"] = reference / n * 1e3;
    state.counters["core_%"] = share(ours);
    state.counters["reference_core_%"] = share(reference);
    state.counters["goal_core_%"] = 10;
}
BENCHMARK(BM_MenuAtRestOnOpenGl)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
