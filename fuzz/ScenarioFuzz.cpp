// Scenario level files: the input's first byte chooses one file of a small generated variant, the rest
// replaces it. The whole variant is loaded on the headless device, asked collision, track, shadow and lamp
// questions, drawn once from the start pose and unloaded; the file then gets its own bytes back.
#include "engine/Direct3DDevice.h"
#include "engine/ObjectPool.h"
#include "engine/RenderView.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/TrackCollision.h"
#include "engine/scenery/TrackSegment.h"
#include "engine/scenery/Weather.h"
#include "fuzz/FuzzScenario.h"
#include "fuzz/FuzzSupport.h"
#include "tools/harness/ScenarioLoad.h"
#include "tools/harness/SceneryRender.h"

#include <cstdlib>
#include <filesystem>

namespace {

constexpr unsigned kSide = 64;

void AskAndDraw() {
    const float probes[][3] = {{0.0f, 0.0f, 0.0f},
                               {StartPosition[0], StartPosition[1], StartPosition[2]},
                               {150.0f, 20.0f, -80.0f},
                               {-1e6f, 0.0f, 1e6f}};
    TrackPosition position;
    for (const auto& p : probes) {
        FindTrackSegment(position, p[0], p[1], p[2]);
        CollectSphereContacts(p[0], p[1], p[2], 25.0f);
        float hit[3];
        SegmentHitsTrack(p[0], p[1] + 50.0f, p[2], p[0], p[1] - 50.0f, p[2], hit);
        IsInShadow(p[0], p[1] + 2.0f, p[2]);
        float lamp[3];
        FindNearestLamp(p[0], p[1], p[2], lamp);
    }
    float eye[3], forward[3];
    StartPose(eye, forward);
    SetupSceneryView(g_RenderViews[1], kSide, kSide, eye, forward, false);
    StartSceneryAnimations();
    DrawSceneryFrame();
    StopSceneryAnimations();
    g_Device->EndScene();
    g_InScene = 0;
    g_Device->Present(nullptr, nullptr, nullptr, nullptr);
}

// The device's three cube maps made 8 texels a side with two levels: each load paints them texel by texel,
// and at their own 64 texels that took three quarters of an input's time. The painting is the same at any
// size.
bool ShrinkCubeMaps() {
    for (IDirect3DCubeTexture8** cube : {&g_CubeSky, &g_CubeEnv, &g_CubeObject}) {
        if (*cube) (*cube)->Release();
        *cube = nullptr;
        if (FAILED(g_Device->CreateCubeTexture(8, 2, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, cube))) return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::ScratchFolder scratch;
    static const std::vector<std::string> originals = fuzz::WriteFuzzScenario(".");
    static const bool device = OpenSceneryDevice(kSide, kSide, false) && ShrinkCubeMaps();
    if (originals.empty() || !device) std::abort();
    if (size < 1) return 0;
    const std::vector<std::string>& files = fuzz::ScenarioFuzzFiles();
    const std::string& file = files[data[0] % files.size()];
    if (!fuzz::WriteScratchFile(file, data + 1, size - 1)) return 0;

    ScenarioLoadOptions options;
    options.name = fuzz::kScenarioName;
    options.variant = 1;
    if (LoadScenarioOnDevice(options)) AskAndDraw();
    UnloadScenario();
    for (int32_t slot = 0; slot < kObjectPoolSize; ++slot)
        FreeObject(slot);

    // A file the writer did not make goes again.
    const std::string& original = originals[data[0] % files.size()];
    std::error_code ignored;
    if (original.empty())
        std::filesystem::remove(file, ignored);
    else if (!fuzz::WriteScratchFile(file, reinterpret_cast<const uint8_t*>(original.data()),
                                     original.size()))
        std::abort();
    return 0;
}
