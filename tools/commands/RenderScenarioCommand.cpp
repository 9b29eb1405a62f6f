// dravo-tool render scenario <name> <variant> [load options] [--size <W>x<H>] [--camera <x>,<y>,<z>]
//   [--look <x>,<y>,<z>] [--mirror] [--backend gl|headless] [--out <file.bmp>]
// Draws one race view of a scenario with the scenery renderer and prints the frame's figures.
#include "engine/Direct3DDevice.h"
#include "engine/ObjectPool.h"
#include "engine/scenery/Scenario.h"
#include "platform/PrintableText.h"
#include "platform/d3d8/D3DX8.h"
#include "tools/commands/DravoTool.h"
#include "tools/commands/ScenarioCommand.h"
#include "tools/harness/SceneryRender.h"
#include "tools/common/ToolArgs.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace render_scenario_command {
namespace {

// Draws one race view of a scenario and prints the frame's figures. RenderScenario parses the
// scenario load options together with size, camera, look, mirror, backend and output options,
// opens the device and loads the scenario on it. The view takes the scenario's start pose, which
// --camera and --look can override, and is set up as render view 1. One DrawSceneryFrame runs
// between starting and stopping the scenery animations, and then the scene is ended. The figures
// are printed, and the picture is saved when requested with OpenGL. After the device opens, the
// scenario is unloaded, every pool slot is freed and the device is closed, whether or not the load
// succeeded.
constexpr const char* kUsage =
    "<name> <variant> [--track <n>] [--mode <0..4>] [--weather <0..3>] [--quality <0..2>] [--clock <ms>] "
    "[--size <W>x<H>] [--camera <x>,<y>,<z>] [--look <x>,<y>,<z>] [--mirror] [--backend gl|headless] "
    "[--out <file.bmp>]";

// The picture defaults to 640x480. camera and look stay empty unless given, and the start pose is
// then used.
struct Options {
    ScenarioLoadOptions load;
    unsigned width = 640;
    unsigned height = 480;
    std::optional<std::vector<float>> camera;
    std::optional<std::vector<float>> look;
    bool mirror = false;
    bool openGl = true;
    std::string out;
};

// Splits at the first 'x'; each side must parse as an integer from 1 to 4096.
bool ParseSize(const std::string& s, unsigned* w, unsigned* h) {
    const size_t x = s.find('x');
    int64_t a = 0, b = 0;
    if (x == std::string::npos || !ParseToolInt(s.substr(0, x), 1, 4096, &a) ||
        !ParseToolInt(s.substr(x + 1), 1, 4096, &b))
        return false;
    *w = unsigned(a);
    *h = unsigned(b);
    return true;
}

// Reads three comma-separated floats, the last running to the end of the string, for example
// "10,2.5,-3". The output is written only when all three parse.
bool ParsePoint(const std::string& s, std::optional<std::vector<float>>* out) {
    std::vector<float> p;
    size_t start = 0;
    for (int k = 0; k < 3; ++k) {
        const size_t comma = k < 2 ? s.find(',', start) : s.size();
        float v = 0.0f;
        if (comma == std::string::npos || !ParseToolFloat(s.substr(start, comma - start), &v)) return false;
        p.push_back(v);
        start = comma + 1;
    }
    *out = p;
    return true;
}

// 0, or the exit status for wrong arguments.
int ParseOptions(const std::vector<std::string>& args, Options* o) {
    std::string backend;
    ToolArgs parser;
    AddScenarioLoadOptions(parser, &o->load);
    parser.Value("--size", [o](const std::string& v) { return ParseSize(v, &o->width, &o->height); })
        .Value("--camera", [o](const std::string& v) { return ParsePoint(v, &o->camera); })
        .Value("--look", [o](const std::string& v) { return ParsePoint(v, &o->look); })
        .Flag("--mirror", &o->mirror)
        .Choice("--backend", {"gl", "headless"}, &backend)
        .Text("--out", &o->out);
    if (!parser.Parse(args)) return ToolUsageError(parser.Error());
    const std::vector<std::string>& positional = parser.Positional();
    int64_t variant = 0;
    // Exactly two positional arguments are accepted: the name and a variant from -1000 to 1000.
    if (positional.size() != 2 || !ParseToolInt(positional[1], -1000, 1000, &variant)) return ToolUsage();
    if (!backend.empty()) o->openGl = backend == "gl";
    o->load.name = positional[0];
    o->load.variant = int32_t(variant);
    return 0;
}

bool SavePicture(const std::string& path) {
    IDirect3DSurface8* back = nullptr;
    if (FAILED(g_Device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back))) return false;
    const HRESULT saved = D3DXSaveSurfaceToFile(path.c_str(), D3DXIFF_BMP, back, nullptr, nullptr);
    back->Release();
    return SUCCEEDED(saved);
}

int RenderScenario(const std::vector<std::string>& args) {
    Options o;
    if (int status = ParseOptions(args, &o)) return status;
    if (!OpenSceneryDevice(o.width, o.height, o.openGl)) {
        WriteMessage(stderr, "render scenario: no %s device\n", o.openGl ? "OpenGL" : "headless");
        return 1;
    }
    int status = 0;
    if (!LoadScenarioOnDevice(o.load)) {
        WriteMessage(stderr, "render scenario: cannot load %s\n", o.load.name.c_str());
        status = 1;
    } else {
        float eye[3], forward[3];
        StartPose(eye, forward);
        if (o.camera)
            for (int k = 0; k < 3; ++k)
                eye[k] = (*o.camera)[size_t(k)];
        // --look is a target point. The forward vector runs from the eye, after any --camera
        // override, to that point and is not normalised.
        if (o.look)
            for (int k = 0; k < 3; ++k)
                forward[k] = (*o.look)[size_t(k)] - eye[k];
        RenderView& view = g_RenderViews[1];
        SetupSceneryView(view, o.width, o.height, eye, forward, o.mirror);
        StartSceneryAnimations();
        const SceneryFigures f = DrawSceneryFrame();
        StopSceneryAnimations();
        // The scene is ended here, and g_InScene is cleared with it, after DrawSceneryFrame
        // returns its figures.
        g_Device->EndScene();
        g_InScene = 0;
        std::printf(
            "radius %d cells %d chunks %d drawcalls %d triangles %d statechanges %d objects %d drawn %d "
            "objtriangles %d\n",
            f.radius, f.cells, f.chunks, f.drawCalls, f.triangles, f.stateChanges, f.objects, f.drawn,
            f.objectTriangles);
        // A picture is written only with the OpenGL backend and a given --out. A failed write sets
        // the exit status to 1 after the figures were printed.
        if (o.openGl && !o.out.empty() && !SavePicture(o.out)) {
            WriteMessage(stderr, "render scenario: cannot write %s\n", o.out.c_str());
            status = 1;
        }
    }
    // Runs after a failed load as well, before the device is closed.
    UnloadScenario();
    for (int32_t slot = 0; slot < kObjectPoolSize; ++slot)
        FreeObject(slot);
    CloseSceneryDevice();
    return status;
}

const ToolSubcommandRegistration kRegistration("render", "scenario", kUsage, RenderScenario);

} // namespace
} // namespace render_scenario_command
