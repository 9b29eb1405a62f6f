// Tearing a race down: after the loading thread has ended, the race's systems, its cars and its scenario
// are released and the next "LoadEngine" is allowed.
#include "engine/EngineDebugPrint.h"
#include "engine/ObjectPool.h"
#include "engine/Particles.h"
#include "engine/PtxTexture.h"
#include "engine/WaterBump.h"
#include "engine/scenery/RotorTexture.h"
#include "engine/scenery/Scenario.h"
#include "race/physics/CarPhysics.h"
#include "race/audio/Mixer.h"
#include "race/rules/RaceControl.h"
#include "race/frame/RaceLifeCycle.h"
#include "race/state/CarRecord.h"
#include "race/car/CarFiles.h"
#include "race/state/RaceState.h"
#include "race/audio/RaceSounds.h"
#include "race/replay/ReplayRecord.h"
#include "race/input/Rumble.h"

void ShutdownRaceSystems() {
    LoadDone = 0;
    ReleaseSamples();
    ForgetRaceSounds();
    for (int32_t& sample : ImpactSamples)
        sample = -1;
    PylonSample = -1;
    WayPointSample = -1;
    CloseReplayRecording();
    for (int32_t port = 1; port <= 4; ++port) {
        RumbleOutput(port, 0.0f, 0.0f, true);
        RumbleEnd[port - 1] = 0;
    }
    ReleaseWaterBump();
    RestoreRotorTextures();
    SafeRelease(MultiDummyTexture);
    MultiDummyTexture = nullptr;
}

void RemoveRaceCars() {
    EngineDebugPrint("Removing cars...\n");
    // Every record, not only CarCount: a load that failed part-way leaves cars behind its count's end.
    for (CarRecord& car : Cars)
        FreeCarObjects(car);
    FreeRaceControl();
    CarCount = 0;
}

void RemoveRaceScenario() {
    FreeObject(ArrowObject);
    ArrowObject = -1;
    FreeObject(IdealLineMarkerObject);
    IdealLineMarkerObject = -1;
    EngineDebugPrint("Removing Scenario...\n");
    UnloadScenario();
    EngineDebugPrint("Particles: %i Spuren: %i\n", g_LiveParticles, g_SkidCount);
}

void EndRace() {
    // The loader is waited for and joined first: it writes the flags up to its last step.
    WaitWhileLoading();
    CloseLoaderThread();
    ShutdownRaceSystems();
    RemoveRaceCars();
    RemoveRaceScenario();
    LoadFailed = 0;
    LoadEngineAllowed = 1;
}
