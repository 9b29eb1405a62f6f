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
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <unistd.h>

extern char** environ;

namespace {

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
    for (const auto& variable : ReadEnvironment())
        if (!saved.count(variable.first)) unsetenv(variable.first.c_str());
    const std::map<std::string, std::string> now = ReadEnvironment();
    for (const auto& [name, value] : saved) {
        const auto it = now.find(name);
        if (it == now.end() || it->second != value) setenv(name.c_str(), value.c_str(), 1);
    }
}

// The race's options and session and set-up globals that hold plain values.
struct SavedRaceValues {
    std::array<uint8_t, 4> rumble;
    std::array<int32_t, 4> portOption;
    std::array<int32_t, 5> cameraMode;
    std::array<uint8_t, 5> autoReverse;
    uint8_t mirror, mph, sideBySide, abs, tc, turnSigns, perfAdapt, autoGear, damage;
    int32_t drivingAid, detail;
    std::array<float, 3> soundVolumes;
    bool soundMuted;
    uint8_t radar, idealLine;
    float effectVolume;
    int32_t savedReplay;
    RaceSetupRecord setup;
    int32_t gameMode, engineState;
    uint8_t replayMode, testCentre;
    int32_t playerCar, cameraCar, viewCount;
    uint8_t sharedScreen;

    static SavedRaceValues Take() {
        SavedRaceValues v;
        std::copy_n(RumbleOption, 4, v.rumble.begin());
        std::copy_n(PortOptionValue, 4, v.portOption.begin());
        std::copy_n(CameraMode, 5, v.cameraMode.begin());
        std::copy_n(AutoReverse, 5, v.autoReverse.begin());
        v.mirror = MirrorOption;
        v.mph = MphOption;
        v.sideBySide = SideBySideOption;
        v.abs = AbsOption;
        v.tc = TcOption;
        v.turnSigns = TurnSignsOption;
        v.perfAdapt = PerfAdaptOption;
        v.autoGear = AutoGearOption;
        v.damage = DamageOption;
        v.drivingAid = DrivingAidLevel;
        v.detail = DetailLevel;
        std::copy_n(SoundVolumes, 3, v.soundVolumes.begin());
        v.soundMuted = SoundOptionsMuted.load();
        v.radar = RadarDisplay;
        v.idealLine = IdealLineDisplay;
        v.effectVolume = EffectVolumeFactor;
        v.savedReplay = SavedReplayCounter;
        v.setup = RaceSetup;
        v.gameMode = GameMode.load();
        v.engineState = EngineState.load();
        v.replayMode = ReplayMode;
        v.testCentre = TestCentre;
        v.playerCar = PlayerCar;
        v.cameraCar = CameraCar;
        v.viewCount = ViewCount;
        v.sharedScreen = SharedScreenReduction;
        return v;
    }
    void Put() const {
        std::copy(rumble.begin(), rumble.end(), RumbleOption);
        std::copy(portOption.begin(), portOption.end(), PortOptionValue);
        std::copy(cameraMode.begin(), cameraMode.end(), CameraMode);
        std::copy(autoReverse.begin(), autoReverse.end(), AutoReverse);
        MirrorOption = mirror;
        MphOption = mph;
        SideBySideOption = sideBySide;
        AbsOption = abs;
        TcOption = tc;
        TurnSignsOption = turnSigns;
        PerfAdaptOption = perfAdapt;
        AutoGearOption = autoGear;
        DamageOption = damage;
        DrivingAidLevel = drivingAid;
        DetailLevel = detail;
        std::copy(soundVolumes.begin(), soundVolumes.end(), SoundVolumes);
        SoundOptionsMuted.store(soundMuted);
        RadarDisplay = radar;
        IdealLineDisplay = idealLine;
        EffectVolumeFactor = effectVolume;
        SavedReplayCounter = savedReplay;
        RaceSetup = setup;
        GameMode = gameMode;
        EngineState = engineState;
        ReplayMode = replayMode;
        TestCentre = testCentre;
        PlayerCar = playerCar;
        CameraCar = cameraCar;
        ViewCount = viewCount;
        SharedScreenReduction = sharedScreen;
    }
};

// The shell's quit request and key flags.
struct SavedShellValues {
    uint8_t quit, blockInput, charCode, pressed, released, frontEndInput;
    int32_t keyCode;

    static SavedShellValues Take() {
        return {g_QuitRequested, g_BlockFrontEndInput, g_LastCharCode, g_KeyPressed,
                g_KeyReleased,   g_FrontEndInputEnable, g_LastKeyCode};
    }
    void Put() const {
        g_QuitRequested = quit;
        g_BlockFrontEndInput = blockInput;
        g_LastCharCode = charCode;
        g_KeyPressed = pressed;
        g_KeyReleased = released;
        g_FrontEndInputEnable = frontEndInput;
        g_LastKeyCode = keyCode;
    }
};

} // namespace

struct ProcessStateGuard::Saved {
    std::map<std::string, std::string> environment;
    std::filesystem::path directory;
    NVQ::CF_NDDataSet dataSet;
    EngineConfig config;
    std::array<float, SV_Count> sampleVolumes;
    SavedRaceValues race;
    SavedShellValues shell;
};

ProcessStateGuard::ProcessStateGuard()
    : saved_(new Saved{ReadEnvironment(), std::filesystem::current_path(), g_Player.GetDataSet(), g_Config, {},
                       SavedRaceValues::Take(), SavedShellValues::Take()}) {
    std::copy_n(g_SampleVolumes, SV_Count, saved_->sampleVolumes.begin());
}

ProcessStateGuard::~ProcessStateGuard() {
    RestoreEnvironmentTo(saved_->environment);
    std::error_code ec;
    if (std::filesystem::current_path(ec) != saved_->directory) std::filesystem::current_path(saved_->directory, ec);
    g_Player.GetDataSet() = saved_->dataSet;
    g_Config = saved_->config;
    std::copy(saved_->sampleVolumes.begin(), saved_->sampleVolumes.end(), g_SampleVolumes);
    saved_->race.Put();
    saved_->shell.Put();
}

namespace {

// Every test runs inside a guard: made as the test starts, destroyed once its fixture is gone.
class ProcessStateListener : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { guard_.emplace(); }
    void OnTestEnd(const ::testing::TestInfo&) override { guard_.reset(); }

    std::optional<ProcessStateGuard> guard_;
};

struct RegisterProcessStateListener {
    RegisterProcessStateListener() {
        ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateListener);
    }
} g_registerProcessStateListener;

} // namespace
