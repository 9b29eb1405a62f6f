// dravo-tool render object [--size <W>x<H>] [--yaw <radians>] [--marked] [--night] --out <file.bmp> <path>
// Draws one pool object through the OpenGL backend with the object renderer, seen from its -z side.
#include "engine/CubeMap.h"
#include "engine/Direct3DDevice.h"
#include "engine/EngineMath.h"
#include "engine/ObjectPool.h"
#include "engine/ObjectRender.h"
#include "engine/RenderView.h"
#include "engine/ViewProjection.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/Weather.h"
#include "platform/PrintableText.h"
#include "platform/d3d8/D3DX8.h"
#include "platform/d3d8/gl/GlDirect3D.h"
#include "tools/formats/MoxText.h"
#include "tools/commands/DravoTool.h"
#include "tools/harness/SceneryRender.h"
#include "tools/common/FileReason.h"
#include "tools/common/ToolArgs.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace render_object_command {
namespace {

// Draws one pool object once and writes the picture as a BMP. RenderObject parses the arguments
// and opens an OpenGL device. MakeRenderGlobals sets a fixed sun direction, creates the white
// texture and builds the object cube map from that sun. The object is then loaded with the default
// texture folder for its path. DrawPicture places the camera on the object's -z side, draws the
// object turned by the yaw and saves the back buffer. The triangle count is printed only after a
// successful save. The slot and the render globals are released on every path that reaches
// loading.
constexpr const char* kUsage =
    "[--size <W>x<H>] [--yaw <radians>] [--marked] [--night] --out <file.bmp> <game path>";

// The picture defaults to 320x240. ParseOptions rejects a run without --out.
struct Options {
    UINT width = 320;
    UINT height = 240;
    float yaw = 0.0f;
    bool marked = false;
    bool night = false;
    std::string out;
    std::string path;
};

// Accepts digits, then 'x', then digits, with each number from 1 to 4096. "800x600" passes;
// "800x", "0x10" and "+5x5" fail, the last because the first character must be a digit.
bool ParseSize(const std::string& s, UINT* w, UINT* h) {
    unsigned long a = 0, b = 0;
    char* end = nullptr;
    if (s.empty() || !std::isdigit(static_cast<unsigned char>(s[0]))) return false;
    a = std::strtoul(s.c_str(), &end, 10);
    if (*end != 'x' || !std::isdigit(static_cast<unsigned char>(end[1]))) return false;
    b = std::strtoul(end + 1, &end, 10);
    if (*end != '\0' || a == 0 || b == 0 || a > 4096 || b > 4096) return false;
    *w = UINT(a);
    *h = UINT(b);
    return true;
}

// 0, or the exit status for wrong arguments.
int ParseOptions(const std::vector<std::string>& args, Options* o) {
    ToolArgs parser;
    parser.Value("--size", [o](const std::string& v) { return ParseSize(v, &o->width, &o->height); })
        .Float("--yaw", &o->yaw)
        .Flag("--marked", &o->marked)
        .Flag("--night", &o->night)
        .Text("--out", &o->out);
    if (!parser.Parse(args)) return ToolUsageError(parser.Error());
    // One positional game path and a non-empty --out are both required.
    if (parser.Positional().size() != 1 || o->out.empty()) return ToolUsage();
    o->path = parser.Positional()[0];
    return 0;
}

// The engine's standard pieces the object renderer reads: a white texture, the object cube map, the sun.
bool MakeRenderGlobals() {
    // n = sqrt(1.625) ≈ 1.2748, so the sun direction (-1, -0.25, 0.75) / n has unit length, about
    // (-0.784, -0.196, 0.588).
    const float n = std::sqrt(1.0f + 0.0625f + 0.5625f);
    SunDirection.Set(-1.0f / n, -0.25f / n, 0.75f / n);
    if (!EnsureWhiteTexture()) return false;
    // The cube map is built from the direction read back out of SunDirection.
    g_CubeObject = CreateCubeTexture(1);
    if (!g_CubeObject) return false;
    float sun[3];
    SunDirection.Get(sun);
    BuildCubeMap(g_CubeObject, sun[0], sun[1], sun[2], 2);
    return true;
}

// Each pointer is checked before release and then set to null, so this works after a partial setup
// too. Textures are released before the device, and the device before Direct3D.
void ReleaseRenderGlobals() {
    if (g_TexWhite) g_TexWhite->Release();
    if (g_CubeObject) g_CubeObject->Release();
    g_TexWhite = nullptr;
    g_CubeObject = nullptr;
    if (g_Device) g_Device->Release();
    if (g_Direct3D) g_Direct3D->Release();
    g_Device = nullptr;
    g_Direct3D = nullptr;
}

// Asks for a windowed back buffer of the chosen size in X8R8G8B8, with a 24-bit depth and 8-bit
// stencil buffer.
bool OpenDevice(const Options& o) {
    g_Direct3D = OpenGlDirect3DCreate8(D3D_SDK_VERSION);
    if (!g_Direct3D) return false;
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = o.width;
    p.BackBufferHeight = o.height;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.BackBufferCount = 1;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.Windowed = TRUE;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D24S8;
    if (FAILED(g_Direct3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &p,
                                        &g_Device))) {
        // g_Device is set to null on failure, so ReleaseRenderGlobals does not release it.
        g_Device = nullptr;
        return false;
    }
    return MakeRenderGlobals();
}

// The main view with its camera on the object's -z side at 2.5 times its radius, facing its centre.
void SetupCamera(const MoxObject& object, const Options& o) {
    // Resets view 0 and aims it at the midpoint of the object's bounding box. A radius of 0 or
    // less counts as 1; a radius of 4, for example, puts the camera 10 units in -z from that
    // midpoint.
    RenderView& view = g_RenderViews[0];
    view = RenderView{};
    float centre[3];
    for (int k = 0; k < 3; ++k)
        centre[k] = (object.boxMin[k] + object.boxMax[k]) * 0.5f;
    const float distance = 2.5f * (object.radius > 0.0f ? object.radius : 1.0f);
    view.Camera.Position[0] = centre[0];
    view.Camera.Position[1] = centre[1];
    view.Camera.Position[2] = centre[2] - distance;
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(view.Camera.Frame, identity, sizeof identity);
    view.FocalFactor = 1.0f;
    view.BaseWidthFactor = 2.0f;
    view.ViewW = view.ScreenW = float(o.width);
    view.ViewH = view.ScreenH = float(o.height);
    view.Viewport = {0, 0, o.width, o.height, 0.0f, 1.0f};
    D3DMATRIX projection, camera;
    // The projection and view matrices are built from the view and set on the device directly.
    SetupProjection(&projection.m[0][0], view, 1);
    ComputeFrustumPlanes(view);
    BuildViewMatrix(&camera.m[0][0], view.Camera);
    g_CurrentView = &view;
    g_Device->SetViewport(&view.Viewport);
    g_Device->SetTransform(D3DTS_PROJECTION, &projection);
    g_Device->SetTransform(D3DTS_VIEW, &camera);
}

// Draws the object and writes the picture; false when the picture cannot be written.
bool DrawPicture(int32_t slot, const Options& o) {
    // The slot must hold a loaded object; RenderObject calls this only after LoadObject returned a
    // slot of 0 or more.
    const MoxObject& object = *ObjectPool[slot];
    SetupCamera(object, o);
    if (o.marked) MarkObjectFlag(slot);
    NightFlag = o.night ? 1 : 0;
    g_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x404040, 1.0f, 0);
    g_Device->BeginScene();
    g_Device->SetRenderState(D3DRS_ZENABLE, TRUE);
    g_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    g_Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    // Resetting the counter makes the printed triangle count cover this one draw.
    FrameTriangleCount = 0;
    const float c = std::cos(o.yaw), s = std::sin(o.yaw);
    // Rotation about the y axis; a yaw of 0 gives the identity matrix.
    const float orientation[9] = {c, 0, s, 0, 1, 0, -s, 0, c};
    BeginObjectRender();
    DrawObject(0.0f, 0.0f, 0.0f, 1.0f, orientation, slot, 0.0f, 0, nullptr);
    EndObjectRender();
    g_Device->EndScene();
    IDirect3DSurface8* back = nullptr;
    // If the back buffer cannot be fetched, this is reported as a failed write.
    if (FAILED(g_Device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back))) return false;
    const HRESULT saved = D3DXSaveSurfaceToFile(o.out.c_str(), D3DXIFF_BMP, back, nullptr, nullptr);
    back->Release();
    return SUCCEEDED(saved);
}

int RenderObject(const std::vector<std::string>& args) {
    Options o;
    if (int status = ParseOptions(args, &o)) return status;
    if (!OpenDevice(o)) {
        WriteMessage(stderr, "render object: no OpenGL context\n");
        ReleaseRenderGlobals();
        return 1;
    }
    // Textures are looked up in the default folder for the given path.
    const int32_t slot = LoadObject(o.path.c_str(), DefaultTextureFolder(o.path).c_str(), false);
    int status = 0;
    if (slot < 0) {
        WriteMessage(stderr, "render object: cannot load %s: %s\n", o.path.c_str(),
                     RefusedFileReason(o.path, "it is not an object the game can load").c_str());
        status = 1;
    } else if (!DrawPicture(slot, o)) {
        WriteMessage(stderr, "render object: cannot write %s\n", o.out.c_str());
        status = 1;
    } else {
        std::printf("triangles %d\n", FrameTriangleCount);
    }
    FreeObject(slot);
    ReleaseRenderGlobals();
    return status;
}

const ToolSubcommandRegistration kRegistration("render", "object", kUsage, RenderObject);

} // namespace
} // namespace render_object_command
