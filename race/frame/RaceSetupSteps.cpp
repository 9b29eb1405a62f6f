// The race's set-up on the loading thread once scenario and cars are loaded: textures, samples, the cars'
// voices, and the race's frame state started afresh.
#include "engine/EngineDebugPrint.h"
#include "engine/GamePath.h"
#include "engine/PtxTexture.h"
#include "engine/WaterBump.h"
#include "engine/scenery/PathObjects.h"
#include "engine/scenery/RotorTexture.h"
#include "engine/scenery/Weather.h"
#include "race/physics/CarPhysics.h"
#include "race/car/CarType.h"
#include "race/FrontEnd.h"
#include "race/GameOptions.h"
#include "race/hud/Hud.h"
#include "race/audio/Mixer.h"
#include "race/rules/RaceControl.h"
#include "race/frame/RaceFrame.h"
#include "race/frame/RaceLifeCycle.h"
#include "race/state/CarRecord.h"
#include "race/car/CarLettering.h"
#include "race/state/RaceState.h"
#include "race/audio/RaceSounds.h"
#include "race/frame/RaceViews.h"
#include "race/replay/ReplayRecord.h"

#include <cstdio>

namespace {

constexpr float kNoiseRange = 30.0f;

// Engine sample slot per car, -1 none.
int32_t EngineSamples[kMaxCars];

bool SplitScreenRace(const RaceSetupRecord& setup) {
    return setup.SplitScreen != 0;
}

// The car's port word in a split-screen race, 1..4; 0 for none.
int32_t SplitPort(const RaceSetupRecord& setup, int32_t car) {
    const int32_t port = setup.CarPort[car];
    return port >= 1 && port <= 4 ? port : 0;
}

void CreateRaceTextures() {
    EngineDebugPrint("Create Watertex...\n");
    CreateWaterBump();
    EngineDebugPrint("Create Rotortex...\n");
    CreateRotorTexture();
    CreateCarLabelTexture();
    CreatePlateTexture();
    LoadTachoTextures();
    EngineDebugPrint("Beginning Replay...\n");
    OpenReplayRecording();
}

// The squeal, the way-point chime, the player's driving and load noises, the impacts and the path
// objects' sounds. Returns the noises' slots through drive and load (-1 none).
void LoadEffectSamples(const RaceSetupRecord& setup, int32_t* drive, int32_t* load) {
    SkidSample = WeatherMode == 3 ? -1 : LoadSample(kSkidSoundFile, 1);
    WayPointSample =
        RaceModeKind(setup.RaceMode) == RaceModeKind::WayPoint ? LoadSample("Sounds\\waypoint.wav", 0) : -1;
    *drive = *load = -1;
    if (!SplitScreenRace(setup)) {
        static const char* const kLoadNoises[3] = {"Sounds\\lastger_b_norm.wav", "Sounds\\lastger_b_renn.wav",
                                                   "Sounds\\lastger_b_sport.wav"};
        *drive = LoadSample("Sounds\\fahrger.wav", 1);
        const int32_t kind = Cars[PlayerCar].TypeData.EngineSoundKind;
        if (kind >= 0 && kind < 3) *load = LoadSample(kLoadNoises[kind], 1);
    }
    LoadCrashSamples();
}

// Looped engine voices: 3-D in a normal race, flat and panned to the car's port in a split-screen race.
void StartVoices(const RaceSetupRecord& setup, int32_t drive, int32_t load) {
    const bool split = SplitScreenRace(setup);
    for (int32_t i = 0; i < CarCount; ++i) {
        if (EngineSamples[i] < 0) continue;
        const bool complex = CarSounds[i].EngineComplex != 0;
        const uint32_t kind =
            split ? (complex ? VOICE_COMPLEX_2D : VOICE_2D) : (complex ? VOICE_COMPLEX_3D : VOICE_3D);
        const int32_t voice = PlayVoice(EngineSamples[i], 1, kind);
        CarSounds[i].Engine = voice;
        if (voice < 0 || !split) continue;
        const int32_t port = SplitPort(setup, i);
        if (port == 0) continue;
        if (CarCount < 3)
            SetVoiceStereoPan(voice, port - 1);
        else
            SetVoiceSpeakerPan(voice, port - 1);
    }
    const auto noise = [](int32_t sample) {
        if (sample < 0) return -1;
        const int32_t voice = PlayVoice(sample, 1, VOICE_3D);
        if (voice >= 0) SetVoiceRange(voice, kNoiseRange);
        return voice;
    };
    CarSounds[PlayerCar].Drive = noise(drive);
    CarSounds[PlayerCar].Load = noise(load);
}

} // namespace

// Each car's engine: the complex sound for the cars heard as players (every car of a split race of fewer
// than 3 cars, else the player's), and for the others (or when it is missing) the plain sample
// "Motoren\<name>.wav". A name that is not a plain file name gets no sample.
void LoadEngineSamples(bool split, int32_t* samples) {
    EngineDebugPrint("Reading Sounds...\n");
    for (int32_t i = 0; i < CarCount; ++i) {
        samples[i] = -1;
        CarSounds[i].EngineComplex = 0;
        const char* name = Cars[i].TypeData.EngineSoundName;
        if (!name[0] || !IsPlainFileName(name)) continue;
        const bool complex = split ? CarCount < 3 : i == PlayerCar;
        if (complex) {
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

void LoadCrashSamples() {
    for (int32_t n = 3; n <= 8; ++n) {
        char path[32];
        std::snprintf(path, sizeof path, "Sounds\\bum%i_a.wav", n);
        ImpactSamples[n - 3] = LoadSample(path, 0);
    }
    PylonSample = LoadSample("Sounds\\Pylo_a.wav", 0);
    LoadPathObjectSounds();
}

void SetupRace(const RaceSetupRecord& setup) {
    if (SplitScreenRace(setup)) MultiDummyTexture = LoadTexture("MultiDummy.tga", "stdstuff");
    CreateRaceTextures();
    ForgetRaceSounds();
    LoadEngineSamples(SplitScreenRace(setup), EngineSamples);
    int32_t drive = -1, load = -1;
    LoadEffectSamples(setup, &drive, &load);
    StartVoices(setup, drive, load);
    ResetRaceFrameState();
    // The camera starts on its car: no cycling, and the camera mode counts as changed.
    CameraCycling = 0;
    PreviousCameraMode = -1;
    ReadOptionsFromFrontEnd(FrontEndDataSet());
    for (int32_t i = 0; i < CarCount; ++i)
        ComputeCarPhysics(Cars[i]);
}
