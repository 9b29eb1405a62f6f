// Saved replays: the input's first byte chooses one of the four streams of a small recorded replay (MAIN,
// SKID, CLOUDS, PYLO), the rest replaces it. The replay is opened whole and fetched at play heads forward,
// backward and past both ends, then played a few frames at several speeds, onto two hand-built cars and
// scenery objects its pylons can take.
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/TrackSegment.h"
#include "fuzz/FuzzSupport.h"
#include "player/QUIMPlayer.h"
#include "race/pylons/Pylons.h"
#include "race/RaceServices.h"
#include "race/state/RaceState.h"
#include "race/replay/ReplayPlayback.h"
#include "race/frame/ReplayLifeCycle.h"
#include "tests/race/CarPhysicsTestCar.h"
#include "tests/support/ReplayFixture.h"

#include <filesystem>

namespace {

constexpr const char* kStreams[4] = {"Replays/Replay1.rpy", "Replays/Replay1.rps", "Replays/Replay1.rpc",
                                     "Replays/Replay1.rpp"};

// The race state the replay is played into, the same for every input.
void ResetWorld() {
    TrackSegments.clear();
    TrackSegmentCount = 0;
    TrackClosed = 0;
    RoadLength = IdealLineLength = 0.0f;
    g_Player.GetDataSet().Reset();
    SetUpReplayCarsAndObjects();
    QuitSent = 0;
    Paused = 0;
    EngineState = 1;
}

void Play() {
    ReplayPlaybackState& p = ReplayPlayback;
    const float end = p.Duration;
    for (const float head : {0.0f, 0.05f, end * 0.5f, 0.2f, end, end + 3.0f, -1.0f, end * 0.75f}) {
        p.PlayHead = head;
        FetchReplayStreams();
    }
    FrameTime = 0.1f;
    for (const float speed : {1.0f, 5.0f, -5.0f, 0.25f}) {
        p.Speed = speed;
        Paused = 0;
        QuitSent = 0;
        PlayReplayStep();
        FetchReplayStreams();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::ScratchFolder scratch;
    static const ReplayFixture recorded = [] {
        ReplayFixtureOptions options;
        options.Frames = 40;
        return MakeReplayFixture(options);
    }();
    if (size < 1) return 0;
    const std::string* streams[4] = {&recorded.Main, &recorded.Skid, &recorded.Clouds, &recorded.Pylo};
    const size_t chosen = data[0] % 4u;
    for (size_t i = 0; i < 4; ++i) {
        const bool ok =
            i == chosen
                ? fuzz::WriteScratchFile(kStreams[i], data + 1, size - 1)
                : fuzz::WriteScratchFile(kStreams[i], reinterpret_cast<const uint8_t*>(streams[i]->data()),
                                         streams[i]->size());
        if (!ok) return 0;
    }
    ResetWorld();
    if (OpenReplay("Replays\\Replay1.rpy", 0)) Play();
    CloseReplayStreams();
    ResetPylons();
    TrackObjects.clear();
    ObjPositions.clear();
    ObjectTypes.clear();
    QuitSent = 0;
    Paused = 0;
    EngineState = 0;
    return 0;
}
