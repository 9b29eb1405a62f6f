/*
 * Records process-wide state as a list of closures in the ProcessStateGuard constructor and
 * replays them in its destructor, in the order recorded: the environment first, then the working
 * directory, then each listed global. Keep copies a value, or an array's elements, into its
 * closure; KeepValue reads an atomic with load and writes it back with store. A listener,
 * registered with gtest by a static object, makes a guard as each test starts and destroys it as
 * the test ends, so every test in the program runs inside one.
 */
#include "tests/support/ProcessState.h"

#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "engine/shell/EngineConfig.h"
#include "engine/shell/ShellGlobals.h"
#include "player/QUIMPlayer.h"
#include "race/state/CarRecord.h"
#include "race/state/Options.h"
#include "race/state/RaceState.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>

extern char** environ;

namespace {

// Splits each "NAME=value" entry at its first '=', so a value may itself hold '='. Entries without
// '=' are skipped, and for a repeated name emplace keeps the first.
std::map<std::string, std::string> ReadEnvironment() {
    std::map<std::string, std::string> variables;
    for (char** entry = environ; entry && *entry; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        if (equals) variables.emplace(std::string(*entry, size_t(equals - *entry)), equals + 1);
    }
    return variables;
}

// Only what differs is written: another thread may read the environment meanwhile.
void RestoreEnvironmentTo(const std::map<std::string, std::string>& saved) {
    // Unsets the names the test added first, then rereads the environment so the comparison sees
    // it after those removals; setenv is called only for a name that is missing or holds another
    // value.
    for (const auto& variable : ReadEnvironment())
        if (!saved.count(variable.first)) unsetenv(variable.first.c_str());
    const std::map<std::string, std::string> now = ReadEnvironment();
    for (const auto& [name, value] : saved) {
        const auto it = now.find(name);
        if (it == now.end() || it->second != value) setenv(name.c_str(), value.c_str(), 1);
    }
}

} // namespace

template <class T> void ProcessStateGuard::Keep(T& global) {
    // The value is copied into the closure now, while the global is captured by reference, so the
    // global must outlive the guard.
    restore_.push_back([&global, saved = global] { global = saved; });
}

template <class T, size_t N> void ProcessStateGuard::Keep(T (&global)[N]) {
    // An init-capture of a built-in array would decay to a pointer, so the elements are copied
    // into a std::array first.
    std::array<T, N> saved;
    std::copy_n(global, N, saved.begin());
    restore_.push_back([&global, saved] { std::copy(saved.begin(), saved.end(), global); });
}

template <class T> void ProcessStateGuard::KeepValue(T& global) {
    // An atomic cannot be copied, so its current value is loaded here and stored back later.
    restore_.push_back([&global, saved = global.load()] { global.store(saved); });
}

ProcessStateGuard::ProcessStateGuard() {
    // Recorded first, so the environment is also restored before the working directory and the
    // globals.
    restore_.push_back([saved = ReadEnvironment()] { RestoreEnvironmentTo(saved); });
    std::error_code ec;
    // When current_path fails, ec is set and the saved path is empty, so the closure does nothing;
    // a failure while changing back is likewise ignored through ec.
    restore_.push_back([saved = std::filesystem::current_path(ec)] {
        std::error_code ec;
        if (!saved.empty() && std::filesystem::current_path(ec) != saved)
            std::filesystem::current_path(saved, ec);
    });
    Keep(g_Player.GetDataSet());
    Keep(g_Config);
    Keep(g_SampleVolumes);
    // The game options.
    Keep(RumbleOption);
    Keep(PortOptionValue);
    Keep(CameraMode);
    Keep(AutoReverse);
    Keep(MirrorOption);
    Keep(MphOption);
    Keep(SideBySideOption);
    Keep(DrivingAidLevel);
    Keep(AbsOption);
    Keep(TcOption);
    Keep(TurnSignsOption);
    Keep(PerfAdaptOption);
    Keep(AutoGearOption);
    Keep(DamageOption);
    Keep(DetailLevel);
    Keep(SoundVolumes);
    KeepValue(SoundOptionsMuted);
    // The race's session and set-up globals.
    Keep(RadarDisplay);
    Keep(IdealLineDisplay);
    Keep(EffectVolumeFactor);
    Keep(SavedReplayCounter);
    Keep(RaceSetup);
    KeepValue(GameMode);
    KeepValue(EngineState);
    Keep(ReplayMode);
    // TestCentre is read as a uint8_t and assigned back from that value instead of going through
    // Keep.
    restore_.push_back([saved = uint8_t(TestCentre)] { TestCentre = saved; });
    Keep(PlayerCar);
    Keep(CameraCar);
    Keep(ViewCount);
    Keep(SharedScreenReduction);
    // The shell's quit request and key flags.
    Keep(g_QuitRequested);
    Keep(g_BlockFrontEndInput);
    Keep(g_FrontEndInputEnable);
    Keep(g_LastKeyCode);
    Keep(g_LastCharCode);
    Keep(g_KeyPressed);
    Keep(g_KeyReleased);
}

ProcessStateGuard::~ProcessStateGuard() {
    // Runs in the order the closures were recorded, so the environment is put back before any
    // global.
    for (const std::function<void()>& restore : restore_)
        restore();
}

namespace {

// Every test runs inside a guard: made as the test starts, destroyed once its fixture is gone.
class ProcessStateListener : public ::testing::EmptyTestEventListener {
    // emplace records the state afresh for each test, after the previous test's guard was reset
    // and had put its state back.
    void OnTestStart(const ::testing::TestInfo&) override { guard_.emplace(); }
    void OnTestEnd(const ::testing::TestInfo&) override { guard_.reset(); }

    std::optional<ProcessStateGuard> guard_;
};

// The listener list takes the appended listener; this runs during static initialisation, so it is
// in place before gtest runs any test.
struct RegisterProcessStateListener {
    RegisterProcessStateListener() {
        ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateListener);
    }
} g_registerProcessStateListener;

} // namespace
