// dravo-tool render car <data set file> --out <file.bmp> [--size <W>x<H>] [--frames <n>]
// Shows the data set's chosen car in a menu car viewer through the OpenGL backend and writes the viewer's
// render target.
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "engine/Direct3DDevice.h"
#include "engine/ObjectPool.h"
#include "engine/PtxTexture.h"
#include "engine/scenery/MenuCarViewer.h"
#include "platform/PrintableText.h"
#include "platform/Time.h"
#include "platform/d3d8/D3DX8.h"
#include "player/QUIMPlayer.h"
#include "tools/commands/DravoTool.h"
#include "tools/commands/ScenarioCommand.h"
#include "tools/harness/SceneryRender.h"
#include "tools/common/FileReason.h"
#include "tools/common/SizeArgument.h"
#include "tools/common/ToolArgs.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace render_car_command {
namespace {

constexpr const char* kUsage = "<data set file> --out <file.bmp> [--size <W>x<H>] [--frames <n>]";
// Frames in all, loading included; a frame lasts about 10 ms so that the loader thread gets its time.
constexpr int32_t kMaxFrames = 600;
constexpr DWORD kFrameMs = 10;

struct Options {
    std::string dataSet;
    std::string out;
    unsigned width = 200;
    unsigned height = 150;
    int32_t frames = 10;
};

// 0, or the exit status for wrong arguments.
int ParseOptions(const std::vector<std::string>& args, Options* o) {
    ToolArgs parser;
    parser.Text("--out", &o->out)
        .Value("--size", [o](const std::string& v) { return ParseSizeArgument(v, &o->width, &o->height); })
        .Int("--frames", 0, kMaxFrames, &o->frames);
    if (!parser.Parse(args)) return ToolUsageError(parser.Error());
    if (parser.Positional().size() != 1 || o->out.empty()) return ToolUsage();
    o->dataSet = parser.Positional()[0];
    return 0;
}

// The image element the viewer lives in: its engine data and its size.
class ToolImage : public ViewerElement {
public:
    ToolImage(float width, float height) : m_Width(width), m_Height(height) {}
    void SetCarViewer(ViewerRecord* viewer) override { m_Viewer = viewer; }
    ViewerRecord* GetCarViewer() const override { return m_Viewer; }
    void GetPixelSize(float* width, float* height) const override {
        *width = m_Width;
        *height = m_Height;
    }

private:
    float m_Width;
    float m_Height;
    ViewerRecord* m_Viewer = nullptr;
};

// Copies the viewer's render target texel for texel onto the back buffer (which has its size) and writes
// the back buffer as a BMP.
bool SaveTarget(const ViewerRecord& viewer, const std::string& path) {
    struct Vertex {
        float x, y, z, rhw, u, v;
    };
    const float w = float(viewer.m_TextureWidth), h = float(viewer.m_TextureHeight);
    const Vertex quad[4] = {{-0.5f, -0.5f, 0, 1, 0, 0},
                            {w - 0.5f, -0.5f, 0, 1, 1, 0},
                            {-0.5f, h - 0.5f, 0, 1, 0, 1},
                            {w - 0.5f, h - 0.5f, 0, 1, 1, 1}};
    IDirect3DDevice8* d = g_Device;
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0x00FF00FF, 1.0f, 0);
    d->BeginScene();
    d->SetRenderState(D3DRS_ZENABLE, FALSE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    d->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetTexture(0, viewer.m_RenderTarget);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_POINT);
    d->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_POINT);
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d->SetVertexShader(D3DFVF_XYZRHW | D3DFVF_TEX1);
    d->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(Vertex));
    d->EndScene();
    d->SetTexture(0, nullptr);
    IDirect3DSurface8* back = nullptr;
    if (FAILED(d->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back))) return false;
    const HRESULT saved = D3DXSaveSurfaceToFile(path.c_str(), D3DXIFF_BMP, back, nullptr, nullptr);
    back->Release();
    return SUCCEEDED(saved);
}

// Runs the viewer's frames until its car has loaded and the given number of frames more have passed;
// true when the car loaded. The load is seen after a frame was drawn, which may have been drawn without the
// car: at least one frame follows it, so the picture shows the car even with no frames more asked for.
// Stops early when there is no car to load or its load failed.
bool RunFrames(ToolImage& image, int32_t framesAfterLoad) {
    int32_t after = -1;
    for (int32_t frame = 0; frame < kMaxFrames && after < std::max(framesAfterLoad, 1); ++frame) {
        g_Device->BeginScene();
        RenderViewer(&image);
        g_Device->EndScene();
        const ViewerRecord* viewer = image.GetCarViewer();
        if (!viewer) return false;
        // Busy is read first: once it reads 0, the loader's car-loaded flag is visible.
        const bool busy = viewer->m_LoaderBusy.load(std::memory_order_acquire);
        if (after >= 0) {
            ++after;
        } else if (viewer->m_CarLoaded.load(std::memory_order_acquire)) {
            after = 0;
        } else if (!viewer->m_Pending.Name[0] && !busy) {
            return false; // nothing asked for, or the load ended without a car
        }
        Sleep(kFrameMs);
    }
    return after >= 0;
}

int RenderCar(const std::vector<std::string>& args) {
    Options o;
    if (int status = ParseOptions(args, &o)) return status;
    if (!g_Player.GetDataSet().ClearAndLoad(o.dataSet)) {
        WriteMessage(stderr, "render car: cannot load %s: %s\n", o.dataSet.c_str(),
                     DataSetFaultReason(o.dataSet).c_str());
        return 1;
    }
    const unsigned targetWidth = NextPowerOfTwo(2 * o.width), targetHeight = NextPowerOfTwo(2 * o.height);
    if (!OpenSceneryDevice(targetWidth, targetHeight, true) || !EnsureWhiteTexture()) {
        WriteMessage(stderr, "render car: no OpenGL device\n");
        CloseSceneryDevice();
        return 1;
    }
    ToolImage image(float(o.width), float(o.height));
    ViewerCommand(&image, "InitViewer");
    ViewerCommand(&image, "LoadCar");
    int status = 1;
    if (!image.GetCarViewer()) {
        WriteMessage(stderr, "render car: no viewer\n");
    } else {
        const bool loaded = RunFrames(image, o.frames);
        const ViewerRecord& viewer = *image.GetCarViewer();
        if (!SaveTarget(viewer, o.out)) {
            WriteMessage(stderr, "render car: cannot write %s\n", o.out.c_str());
        } else {
            std::printf("target %dx%d size %dx%d car \"%s\" loaded %d\n", viewer.m_TextureWidth,
                        viewer.m_TextureHeight, viewer.m_UsedWidth, viewer.m_UsedHeight,
                        viewer.m_Current.Name, loaded ? 1 : 0);
            status = loaded ? 0 : 1;
        }
    }
    ViewerCommand(&image, "ExitViewer");
    for (int32_t slot = 0; slot < kObjectPoolSize; ++slot)
        FreeObject(slot);
    CloseSceneryDevice();
    return status;
}

const ToolSubcommandRegistration kRegistration("render", "car", kUsage, RenderCar);

} // namespace
} // namespace render_car_command
