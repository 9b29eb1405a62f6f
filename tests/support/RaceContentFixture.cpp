/*
 * Writes the race content a test loads into the current directory, starts and stops the headless
 * graphics and sound devices on a manual clock, and checks that a torn-down race left nothing
 * behind. WriteRaceContent writes the three scenario variants, the car folder and its type row,
 * "stdstuff" and the sounds, and fills the set-up cells last; it stops at the first failure and
 * names it through Fail. StartRaceDevices comes before a load, and StopRaceDevices after the race
 * is unloaded, since it frees every pool slot and resets g_Config.
 */
#include "tests/support/RaceContentFixture.h"

#include "engine/ObjectPool.h"
#include "engine/scenery/Scenario.h"
#include "engine/shell/EngineConfig.h"
#include "platform/Time.h"
#include "platform/dsound/DSoundBackend.h"
#include "race/audio/Mixer.h"
#include "race/frame/RaceLifeCycle.h"
#include "race/state/CarRecord.h"
#include "race/state/RaceState.h"
#include "race/audio/SoundOutput.h"
#include "tests/race/CarTypeFixture.h"
#include "tools/formats/CarWriter.h"
#include "tools/formats/ScenarioWriter.h"
#include "tools/formats/SoundFileWriter.h"
#include "tools/formats/StdStuffWriter.h"
#include "tools/harness/ToolDevice.h"

#include <array>
#include <filesystem>
#include <gtest/gtest.h>
#include <vector>

namespace race_content {

namespace {

// Stores what failed when the caller passed a place for it, and returns false so a caller can
// return this result directly.
bool Fail(std::string* failed, const std::string& what) {
    if (failed) *failed = what;
    return false;
}

// Every sound file the race loader reads, as host paths.
std::vector<std::string> SoundFiles() {
    std::vector<std::string> files = {
        "Sounds/skid_small.wav",     "Sounds/waypoint.wav",
        "Sounds/fahrger.wav",        "Sounds/lastger_b_norm.wav",
        "Sounds/lastger_b_renn.wav", "Sounds/lastger_b_sport.wav",
        "Sounds/Pylo_a.wav",         std::string("Motoren/") + kEngineSound + ".wav"};
    // Adds the six impact sounds bum3_a to bum8_a.
    for (int n = 3; n <= 8; ++n)
        files.push_back("Sounds/bum" + std::to_string(n) + "_a.wav");
    return files;
}

bool WriteSounds(std::string* failed) {
    std::filesystem::create_directories("Sounds");
    std::filesystem::create_directories("Motoren");
    // One set of wav bytes is built once and written to every sound file.
    const std::string wav = WavBytes(SineSamples(2205, 440.0, 8000));
    for (const std::string& file : SoundFiles())
        if (!WriteSoundFile(file, wav)) return Fail(failed, file);
    // Writes 1000 engine-sound records, each derived from its index i: record 10 holds {10, -10,
    // 5, -5}.
    std::vector<std::array<int16_t, 4>> records(1000);
    for (size_t i = 0; i < records.size(); ++i)
        records[i] = {int16_t(i), int16_t(-int(i)), int16_t(i / 2), int16_t(-int(i) / 2)};
    const std::string csx = std::string("Motoren/") + kEngineSound + ".csx";
    if (!WriteSoundFile(csx, CsxBytes(records))) return Fail(failed, csx);
    return true;
}

void FillCells(const RaceContentOptions& o) {
    SetCell(3, 1, 5, o.cars);
    SetCell(3, 1, 4, o.laps);
    SetCell(3, 1, 3, 0);
    SetCell(3, 1, 9, 1);
    SetCellText(3, 2, 3, o.track);
    SetCellText(3, 2, 4, o.mode);
    for (int32_t i = 1; i <= o.cars; ++i) {
        SetCell(7, 1, i, i == 1 ? 1 : 0); // control: 1 the player; in a split race the port word
        SetCell(7, 2, i, i);              // grid position
        SetCell(7, 5, i, 0);
        SetCell(7, 6, i, 1); // car type row
        SetCell(7, 18, i, i);
        SetCell(7, 20, i, 0);
        SetCell(7, 22, i, 0);
        SetCellText(7, 23, i, "T " + std::to_string(i));
    }
    // Overwrites the control word from the loop: entries 1 to 4 get their own number and any later
    // entry gets -1, so with the default two cars the values are 1 and 2.
    if (o.mode == "SplitRace")
        for (int32_t i = 1; i <= o.cars; ++i)
            SetCell(7, 1, i, i <= 4 ? i : -1);
    SetCell(64, 1, 1, 1);
}

} // namespace

bool WriteRaceContent(const RaceContentOptions& o, std::string* failed) {
    // All three variants are written because the race loader picks one of them.
    for (int32_t variant = 1; variant <= 3; ++variant) {
        ScenarioOptions s;
        s.name = o.track;
        s.variant = variant;
        s.oval = o.oval;
        if (!WriteScenario(".", MakeScenarioContent(s)))
            return Fail(failed, "scenario V" + std::to_string(variant));
    }
    CarFolderSpec car;
    car.model = kCarModel;
    std::string file;
    if (!WriteCarFolder(".", car, &file)) return Fail(failed, file);
    // Row 1 is the car type row that FillCells gives every entry.
    car_fixture::WriteCarType(1, kCarModel);
    SetCellText(39, 28, 1, kEngineSound);
    if (!WriteStdStuff("stdstuff")) return Fail(failed, "stdstuff");
    // WriteSounds fills *failed itself, so its false is passed on as it is.
    if (!WriteSounds(failed)) return false;
    // The cells are filled last, so they stay untouched when any file fails to write.
    FillCells(o);
    return true;
}

bool StartRaceDevices() {
    UseManualClock(100000);
    g_Config.Xres = 640;
    g_Config.Yres = 480;
    if (!OpenToolDevice(640, 480)) return false;
    DSoundSelectBackend(DSoundBackendKind::Headless);
    DSoundHeadlessConfigure({});
    g_Config.SoundEnable = 1;
    g_Config.SampleRate = 44100;
    // Short-circuits: RestartSoundOutput runs only when InitDirectSound succeeded and SoundOn is
    // set.
    return InitDirectSound() && SoundOn && RestartSoundOutput();
}

void StopRaceDevices() {
    ReleaseSamples();
    ReleaseDirectSound();
    // Returns the sound backend to Default, so a later test that does not select one does not get
    // the headless backend.
    DSoundSelectBackend(DSoundBackendKind::Default);
    // FreeObject is called on every slot, whether or not it holds an object.
    for (int32_t slot = 0; slot < kObjectPoolSize; ++slot)
        FreeObject(slot);
    CloseToolDevice();
    UseRealClock();
    // A default-constructed config undoes the resolution and sound settings made by
    // StartRaceDevices.
    g_Config = EngineConfig{};
}

int32_t UsedPoolSlots() {
    int32_t used = 0;
    for (int32_t slot = 0; slot < kObjectPoolSize; ++slot)
        used += PoolObject(slot) ? 1 : 0;
    return used;
}

void ExpectNothingLeft() {
    EXPECT_FALSE(LoaderThread.joinable());
    EXPECT_EQ(Loading.load(), 0);
    EXPECT_EQ(LoadDone, 0);
    EXPECT_EQ(LoadFailed, 0);
    EXPECT_EQ(LoadEngineAllowed, 1);
    EXPECT_EQ(CarCount, 0);
    EXPECT_EQ(SampleCount, 0);
    EXPECT_EQ(UsedPoolSlots(), 0);
    EXPECT_EQ(ArrowObject, -1);
    EXPECT_EQ(IdealLineMarkerObject, -1);
    // "nix" is the scenario name expected once no scenario is loaded.
    EXPECT_STREQ(ScenarioName, "nix");
    EXPECT_EQ(ScenarioLoaded, 0);
    for (const CarRecord& car : Cars)
        EXPECT_EQ(car.BodyObject, -1);
}

} // namespace race_content
