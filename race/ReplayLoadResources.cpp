// What a loaded replay needs beyond its scenario and cars (textures, samples, voices), its end, and its
// tear-down.
#include "engine/EngineDebugPrint.h"
#include "engine/GamePath.h"
#include "engine/WaterBump.h"
#include "engine/scenery/PathObjects.h"
#include "engine/scenery/RotorTexture.h"
#include "engine/scenery/Weather.h"
#include "race/CarPhysics.h"
#include "race/GameOptions.h"
#include "race/Mixer.h"
#include "race/RaceEvents.h"
#include "race/RaceFrame.h"
#include "race/RaceLifeCycle.h"
#include "race/RaceServices.h"
#include "race/RaceSounds.h"
#include "race/ReplayPlayback.h"
#include "race/SoundOutput.h"

#include <cstdio>

namespace {

// Each car's engine: the player's as its complex sound, the others (or a missing complex one) as the
// looping plain sample "Motoren\<name>.wav". Returns the voices' samples through samples.
void LoadEngineSounds(int32_t* samples) {
    EngineDebugPrint("Reading Sounds...\n");
    for (int32_t i = 0; i < CarCount; ++i) {
        samples[i] = -1;
        CarSounds[i].EngineComplex = 0;
        const char* name = Cars[i].TypeData.EngineSoundName;
        if (!name[0] || !IsPlainFileName(name)) continue;
        if (i == PlayerCar) {
            samples[i] = LoadSample(name, 2);
            if (samples[i] >= 0) {
                CarSounds[i].EngineComplex = 1;
                continue;
            }
        }
        char path[64];
        if (FormatGamePath(path, sizeof path, "Motoren\\%s.wav", name)) samples[i] = LoadSample(path, 1);
    }
}

void LoadEffectSounds() {
    SkidSample = WeatherMode == 3 ? -1 : LoadSample(kSkidSoundFile, 1);
    for (int32_t n = 3; n <= 8; ++n) {
        char path[32];
        std::snprintf(path, sizeof path, "Sounds\\bum%i_a.wav", n);
        ImpactSamples[n - 3] = LoadSample(path, 0);
    }
    PylonSample = LoadSample("Sounds\\Pylo_a.wav", 0);
    LoadPathObjectSounds();
}

} // namespace

void LoadReplayResources() {
    EngineDebugPrint("Create Watertex...\n");
    CreateWaterBump();
    EngineDebugPrint("Create Rotortex...\n");
    CreateRotorTexture();
    CreateCarLabelTexture();
    CreatePlateTexture();
    ForgetRaceSounds();
    int32_t samples[kMaxCars];
    LoadEngineSounds(samples);
    LoadEffectSounds();
    for (int32_t i = 0; i < CarCount; ++i) {
        if (samples[i] < 0) continue;
        CarSounds[i].Engine =
            PlayVoice(samples[i], 1, CarSounds[i].EngineComplex ? VOICE_COMPLEX_3D : VOICE_3D);
    }
    ResetRaceFrameState();
    Paused = 0;
    ReadOptionsFromFrontEnd();
}

void QuitReplay() {
    Paused = 1;
    if (QuitSent) return;
    QuitSent = 1;
    const bool afterRace = !ReplayPlayback.WholeFile;
    SendEventQuitReplay(afterRace);
    if (!afterRace) return;
    // The race's own replay gives the engine back to the race, which stays loaded.
    CloseReplayStreams();
    EngineState = 0;
    ReloadSkidSound();
    SetSoundOutputMute(true);
}

void UnloadReplay() {
    // The loader is waited for and joined first: it writes the flags up to its last step.
    WaitWhileLoading();
    CloseLoaderThread();
    ShutdownRaceSystems();
    RemoveRaceCars();
    RemoveRaceScenario();
    CloseReplayStreams();
    LoadFailed = 0;
    LoadEngineAllowed = 1;
}
