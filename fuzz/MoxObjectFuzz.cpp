// MOX models: loaded into the object pool on the headless device (with a textured MTL text beside them),
// as they are and fitted to a wheel size, and each drawn once in front of the camera.
#include "engine/CubeMap.h"
#include "engine/Direct3DDevice.h"
#include "engine/ObjectPool.h"
#include "engine/ObjectRender.h"
#include "engine/RenderView.h"
#include "engine/ViewProjection.h"
#include "fuzz/FuzzSupport.h"
#include "tools/formats/MtlWriter.h"
#include "tools/formats/PtxWriter.h"
#include "tools/harness/ToolDevice.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr float kFrame[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

bool WriteText(const std::string& path, const std::string& text) {
    return fuzz::WriteScratchFile(path, reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

// The device with the object renderer's pieces, the camera and the model's MTL text and texture.
bool Prepare() {
    if (!OpenToolDevice()) return false;
    if (g_Device->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &g_TexWhite) != D3D_OK)
        return false;
    g_CubeObject = CreateCubeTexture(1);
    if (!g_CubeObject) return false;
    RenderView& view = g_RenderViews[0];
    view = RenderView{};
    std::memcpy(view.Camera.Frame, kFrame, sizeof view.Camera.Frame);
    view.FocalFactor = 1.0f;
    view.BaseWidthFactor = 2.0f;
    view.ViewW = view.ScreenW = view.ViewH = view.ScreenH = 64.0f;
    float projection[16];
    SetupProjection(projection, view, 1);
    ComputeFrustumPlanes(view);
    g_CurrentView = &view;

    MtlMaterialText paint;
    paint.id = 1;
    paint.matClass = std::array<uint32_t, 4>{0, 1, 0, 0};
    paint.textureName = "paint.tga";
    MtlMaterialText glass;
    glass.id = 2;
    glass.matClass = std::array<uint32_t, 4>{0, 0, 2, 0};
    glass.transparency = 0.5f;
    std::string mtl, error;
    return WriteMtlText({paint, glass}, &mtl, &error) && WriteText("o.mtl", mtl) &&
           WriteText("Textures/paint.PTX",
                     BuildPtx(RgbaImage(4, 4, 0xFFC08040u), PtxPixelFormat::A8R8G8B8, 1));
}

void Draw(int32_t slot) {
    if (slot < 0) return;
    g_Device->BeginScene();
    BeginObjectRender();
    DrawObject(0.0f, 0.0f, 100.0f, 1.0f, kFrame, slot, 0.0f, 0, nullptr);
    EndObjectRender();
    g_Device->EndScene();
    g_Device->Present(nullptr, nullptr, nullptr, nullptr);
    FreeObject(slot);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::ScratchFolder scratch;
    static const bool prepared = Prepare();
    if (!prepared) std::abort();
    if (!fuzz::WriteScratchFile("o.mox", data, size)) return 0;
    Draw(LoadObject("o.mox", "Textures", true));
    const WheelSize wheel{2.2f, 2.0f, 3.2f};
    Draw(LoadObject("o.mox", "Textures", false, nullptr, &wheel));
    return 0;
}
