// Drawing 256 objects of 8 parts each through the recording device: time per frame, and the device state
// calls per frame that the renderer's state caches leave.
#include "engine/CubeMap.h"
#include "engine/Direct3DDevice.h"
#include "engine/ObjectPool.h"
#include "engine/ObjectRender.h"
#include "engine/RenderView.h"
#include "engine/ViewProjection.h"
#include "tests/support/CountingDevice.h"
#include "tests/support/MoxFixtures.h"
#include "tools/harness/ToolDevice.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

void BM_DrawObjects(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path previous = fs::current_path();
    const fs::path folder = fs::temp_directory_path() / "dravo-object-bench";
    fs::create_directories(folder / "Textures");
    // The model, material and texture files are written and loaded by relative names, so the
    // working folder must be the temporary folder from here until it is restored at the end.
    fs::current_path(folder);
    auto write = [](const std::string& name, const std::string& bytes) {
        std::ofstream(name, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    };
    if (!OpenToolDevice()) {
        state.SkipWithError("no device");
        return;
    }
    // The white texture and the cube map are globals the renderer uses, so they exist before any
    // object is loaded and are released at the end.
    g_Device->CreateTexture(1, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &g_TexWhite);
    g_CubeObject = CreateCubeTexture(1);
    write("Textures/paint.PTX", test_support::PlainPtx(0xFFC08040));
    std::vector<MtlMaterialText> materials;
    for (uint32_t i = 0; i < 8; ++i) {
        // Eight materials, numbered 1 to 8; every fourth (i = 3 and 7) gets 1 as its last
        // argument, and each gets its own diffuse value, e.g. 0x102030 for i = 0 and 0x810180 for
        // i = 7.
        MtlMaterialText m = test_support::TexturedMaterial(i + 1, "paint.tga", i % 4 == 3 ? 1 : 0);
        m.diffuse = {0x102030u * (i + 1)};
        materials.push_back(m);
    }
    std::string text, error;
    WriteMtlText(materials, &text, &error);
    write("obj.mtl", text);
    write("obj.mox", BuildMox(test_support::SquaresModel(8)));
    std::vector<int32_t> slots;
    // Every pool slot is filled with a load of the same file, so the frame draws as many objects
    // as the pool holds.
    for (int i = 0; i < kObjectPoolSize; ++i)
        slots.push_back(LoadObject("obj.mox", "Textures", false));

    RenderView& v = g_RenderViews[0];
    v = RenderView{};
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(v.Camera.Frame, identity, sizeof identity);
    v.FocalFactor = 1.0f;
    v.BaseWidthFactor = 2.0f;
    v.ViewW = v.ScreenW = 640.0f;
    v.ViewH = v.ScreenH = 480.0f;
    float projection[16];
    // The projection and the frustum planes are set before drawing so that culling in DrawObject
    // sees this 640 x 480 view.
    SetupProjection(projection, v, 1);
    ComputeFrustumPlanes(v);
    g_CurrentView = &v;

    CountingDevice* counting = new CountingDevice(g_Device);
    IDirect3DDevice8* real = g_Device;
    // Swapping the global device routes every device call the renderer makes through the counter;
    // the real device is kept to be put back before the counter is released.
    g_Device = counting;
    size_t calls = 0;
    int64_t frames = 0;
    for (auto _ : state) {
        // Cleared each frame so that calls.size() counts this frame's calls only.
        counting->calls.clear();
        g_Device->BeginScene();
        BeginObjectRender();
        // Sixteen columns 40 apart and rows 40 apart in depth: i = 17 is drawn at x = -280, z =
        // 640, and i = 255 at x = 280, z = 1200.
        for (size_t i = 0; i < slots.size(); ++i)
            DrawObject(float(i % 16) * 40.0f - 320.0f, 0.0f, 600.0f + float(i / 16) * 40.0f, 1.0f, identity,
                       slots[i], 0.0f, 0, nullptr);
        EndObjectRender();
        g_Device->EndScene();
        g_Device->Present(nullptr, nullptr, nullptr, nullptr);
        calls += counting->calls.size();
        ++frames;
    }
    // The average over all frames, or 0 when none ran.
    state.counters["stateCalls/frame"] = frames ? double(calls) / double(frames) : 0.0;
    g_Device = real;
    counting->Release();
    for (int32_t slot : slots)
        FreeObject(slot);
    g_TexWhite->Release();
    g_CubeObject->Release();
    g_TexWhite = nullptr;
    g_CubeObject = nullptr;
    g_CurrentView = nullptr;
    CloseToolDevice();
    fs::current_path(previous);
    fs::remove_all(folder);
}
BENCHMARK(BM_DrawObjects)->Unit(benchmark::kMillisecond);

} // namespace
