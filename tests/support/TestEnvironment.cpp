// The environment every test runs in: headless backends and SDL's dummy drivers. ctest passes these too,
// but CMake 3.25's test discovery keeps only the first variable of the list, so the test program sets any
// that are missing before main runs.
#include <cstdlib>

namespace {

struct TestEnvironment {
    TestEnvironment() {
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("DRAVO_HEADLESS", "1", 0);
    }
} g_testEnvironment;

} // namespace
