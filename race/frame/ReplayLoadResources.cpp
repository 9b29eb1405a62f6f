// What a loaded replay needs beyond its scenario and cars (textures, samples, voices), its end, and its
// tear-down.
#include "engine/EngineDebugPrint.h"
#include "engine/GamePath.h"
#include "engine/WaterBump.h"
#include "engine/scenery/PathObjects.h"
#include "engine/scenery/RotorTexture.h"
#include "engine/scenery/Weather.h"
#include "race/physics/CarPhysics.h"
#include "race/FrontEnd.h"
#include "race/GameOptions.h"
#include "race/audio/Mixer.h"
#include "race/frame/RaceEvents.h"
#include "race/frame/RaceFrame.h"
#include "race/frame/RaceLifeCycle.h"
#include "race/state/CarRecord.h"
#include "race/car/CarLettering.h"
#include "race/state/RaceState.h"
#include "race/audio/RaceSounds.h"
#include "race/replay/ReplayPlayback.h"
#include "race/frame/ReplayLifeCycle.h"
#include "race/audio/SoundOutput.h"

#include <cstdio>

void LoadReplayResources() {
    EngineDebugPrint("Create Watertex...\n");
    CreateWaterBump();
    EngineDebugPrint("Create Rotortex...\n");
    CreateRotorTexture();
    CreateCarLabelTexture();
    CreatePlateTexture();
    ForgetRaceSounds();
    int32_t samples[kMaxCars];
    LoadEngineSamples(false, samples);
    SkidSample = WeatherMode == 3 ? -1 : LoadSample(kSkidSoundFile, 1);
    LoadCrashSamples();
    for (int32_t i = 0; i < CarCount; ++i) {
        if (samples[i] < 0) continue;
        CarSounds[i].Engine =
            PlayVoice(samples[i], 1, CarSounds[i].EngineComplex ? VOICE_COMPLEX_3D : VOICE_3D);
    }
    ResetRaceFrameState();
    Paused = 0;
    ReadOptionsFromFrontEnd(FrontEndDataSet());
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

// A replay is torn down as a race is, and its streams closed.
void UnloadReplay() {
    EndRace();
    CloseReplayStreams();
}
