// dravo-tool scenario query ... sphere | hit | paths: the collision queries and the path objects on the
// loaded scenario.
#include "engine/RenderView.h"
#include "engine/scenery/PathObjects.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/TrackCollision.h"
#include "engine/shell/EngineConfig.h"
#include "platform/dsound/DSoundBackend.h"
#include "race/RaceServices.h"
#include "race/audio/SoundOutput.h"
#include "tools/commands/ScenarioCommand.h"

#include <cstdio>

namespace {

// Reads the four floats x y z r now, but the query runs later, after loading; the lambda captures
// them by value. Each candidate triangle is printed split into its high and low 16 bits, so
// 0x00030007 prints as "tri 3 7".
bool SphereQuery(const std::vector<std::string>& args, size_t* pos, std::function<void()>* run) {
    float s[4];
    if (!ParseToolFloats(args, pos, 4, s)) return false;
    *run = [=] {
        CollectSphereContacts(s[0], s[1], s[2], s[3]);
        std::printf("sphere triangles %d objects %d tested %d\n", CandidateTriangleCount,
                    CandidateObjectCount, TestedTriangleCount);
        for (int32_t i = 0; i < CandidateTriangleCount; ++i)
            std::printf("tri %u %u\n", CandidateTriangles[i] >> 16, CandidateTriangles[i] & 0xFFFF);
        for (int32_t i = 0; i < CandidateObjectCount; ++i)
            std::printf("obj 0x%08X\n", CandidateObjects[i]);
    };
    return true;
}

// Reads the two endpoints of a segment. A zero result prints only "hit 0"; otherwise the hit point
// is printed along with the HitNormal and HitWeights globals read after the call.
bool HitQuery(const std::vector<std::string>& args, size_t* pos, std::function<void()>* run) {
    float p[6];
    if (!ParseToolFloats(args, pos, 6, p)) return false;
    *run = [=] {
        float hit[3] = {};
        const int32_t number = SegmentHitsTrack(p[0], p[1], p[2], p[3], p[4], p[5], hit);
        if (number == 0) {
            std::printf("hit 0\n");
            return;
        }
        std::printf("hit %d at %.4f %.4f %.4f normal %.4f %.4f %.4f weights %.4f %.4f\n", number,
                    double(hit[0]), double(hit[1]), double(hit[2]), double(HitNormal[0]),
                    double(HitNormal[1]), double(HitNormal[2]), double(HitWeights[0]), double(HitWeights[1]));
    };
    return true;
}

// Sound on the headless backend for the path objects' samples; the scenario's objects start silent.
void StartHeadlessSound() {
    // The backend is chosen before InitDirectSound, and output is restarted only if that init
    // succeeds.
    DSoundSelectBackend(DSoundBackendKind::Headless);
    g_Config.SoundEnable = 1;
    if (InitDirectSound()) RestartSoundOutput();
}

void StopHeadlessSound() {
    // Stops each playing voice and sets the voice and sample indices to -1, so no object keeps an
    // index past ReleaseSamples and ReleaseDirectSound.
    for (ScenePathObject& o : PathObjects) {
        if (o.voice >= 0) StopVoice(o.voice);
        o.voice = o.sample = -1;
    }
    ReleaseSamples();
    ReleaseDirectSound();
}

// Expects a frame count from 0 to 100000, then four floats: v[0] is the frame time and v[1..3] is
// the camera position.
bool PathsQuery(const std::vector<std::string>& args, size_t* pos, std::function<void()>* run) {
    if (*pos >= args.size()) return false;
    int64_t frames = 0;
    if (!ParseToolInt(args[*pos], 0, 100000, &frames)) return false;
    ++*pos;
    float v[4];
    if (!ParseToolFloats(args, pos, 4, v)) return false;
    *run = [=] {
        StartHeadlessSound();
        LoadPathObjectSounds();
        RenderView& view = g_RenderViews[0];
        view.Camera.Position[0] = v[1];
        view.Camera.Position[1] = v[2];
        view.Camera.Position[2] = v[3];
        // View 0 becomes the current view, placed at the given camera position, before the objects
        // update.
        g_CurrentView = &view;
        FrameTime = v[0];
        // Prints one line per path object per frame. With 0 frames nothing is printed, but sound
        // is still started and stopped.
        for (int64_t frame = 0; frame < frames; ++frame) {
            UpdatePathObjects();
            for (size_t i = 0; i < PathObjects.size(); ++i) {
                const ScenePathObject& o = PathObjects[i];
                std::printf("path %lld %zu t %.4f pos %.4f %.4f %.4f voice %d\n",
                            static_cast<long long>(frame), i, double(o.t), double(o.position[0]),
                            double(o.position[1]), double(o.position[2]), o.voice >= 0 ? 1 : 0);
            }
        }
        StopHeadlessSound();
    };
    return true;
}

const ScenarioQueryRegistration kSphere("sphere", SphereQuery);
const ScenarioQueryRegistration kHit("hit", HitQuery);
const ScenarioQueryRegistration kPaths("paths", PathsQuery);

} // namespace
