/*
 * Brings up, keeps running and tears down the Direct3D 8 device and the engine-wide resources made
 * from it, all held in the globals below. InitDirect3D checks video memory and picks depth and
 * present settings from g_Config before creating the device. It then creates, in order, the
 * dynamic buffers, main view, standard textures, world vertex shader and three cube textures. A
 * failure before the device exists releases g_Direct3D and tells the user why. A frame draws only
 * when HandleLostDevice returns true, with drawing between BeginSceneOnce and EndFrameAndPresent.
 * ShutdownDirect3D releases everything, skipping device calls once a Reset has failed.
 */
#include "engine/Direct3DDevice.h"

#include "engine/shell/EngineConfig.h"
#include "engine/shell/PumpMessages.h"
#include "engine/shell/ShellGlobals.h"
#include "engine/CubeMap.h"
#include "engine/DynamicBuffers.h"
#include "engine/EngineDebugPrint.h"
#include "engine/EngineMath.h"
#include "engine/Overlay.h"
#include "engine/Particles.h"
#include "engine/PtxTexture.h"
#include "engine/RenderView.h"
#include "engine/ViewProjection.h"
#include "engine/WaterBump.h"
#include "engine/scenery/MenuCarViewer.h"
#include "engine/scenery/RotorTexture.h"
#include "engine/scenery/ScenePreload.h"
#include "engine/scenery/SceneMatrices.h"
#include "engine/scenery/Scenario.h"
#include "platform/Time.h"
#include "platform/d3d8/D3D8Backend.h"
#include "engine/MemoryLog.h"
#include "engine/UserMessage.h"
#include "race/RaceServices.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

IDirect3D8* g_Direct3D = nullptr;
IDirect3DDevice8* g_Device = nullptr;
D3DPRESENT_PARAMETERS g_PresentParams{};
D3DFORMAT g_DepthFormat = D3DFMT_UNKNOWN;
uint8_t g_HasStencil = 0;
// Starts at 1 (low) and is cleared only when CheckVideoMemory finds more than 32 MB.
uint8_t g_LowVideoMemory = 1;
// Set from the device caps in InitDirect3D and read by CreateCubeTexture, so cubes must be created
// after the device.
uint8_t g_MipCubeSupported = 0;
// 0 means no shader; ShutdownDirect3D deletes only a nonzero handle.
uint32_t g_WorldVertexShader = 0;
// Nonzero between BeginScene and the matching EndScene; it keeps BeginSceneOnce from starting a
// second scene.
uint8_t g_InScene = 0;
// Once a Reset has failed, shutdown skips device calls and shows a message box.
uint8_t g_ResetFailed = 0;
// Milliseconds spent in BeginScene, EndScene and Present for the latest frame, in that order.
uint32_t g_SceneTimes[3] = {};
uint8_t EngineFrameFlag = 0;

IDirect3DTexture8* g_TexFont1 = nullptr;
IDirect3DTexture8* g_TexFont1Big = nullptr;
IDirect3DTexture8* g_TexArrows = nullptr;
IDirect3DTexture8* g_TexNeedles = nullptr;
IDirect3DTexture8* g_TexRangeFog = nullptr;
IDirect3DTexture8* g_TexWhite = nullptr;
IDirect3DTexture8* g_TexSkid = nullptr;
IDirect3DTexture8* g_TexParticle = nullptr;
IDirect3DTexture8* g_TexCarShadow = nullptr;

IDirect3DCubeTexture8* g_CubeSky = nullptr;
IDirect3DCubeTexture8* g_CubeEnv = nullptr;
IDirect3DCubeTexture8* g_CubeObject = nullptr;

// Stream 0 vertex: float3 position, packed colour, a two-component and a three-component texture
// coordinate. Passed with no function, it yields a fixed-function shader handle.
const DWORD g_WorldVertexDecl[] = {
    D3DVSD_STREAM(0),
    D3DVSD_REG(D3DVSDE_POSITION, D3DVSDT_FLOAT3),
    D3DVSD_REG(D3DVSDE_DIFFUSE, D3DVSDT_D3DCOLOR),
    D3DVSD_REG(D3DVSDE_TEXCOORD0, D3DVSDT_FLOAT2),
    D3DVSD_REG(D3DVSDE_TEXCOORD1, D3DVSDT_FLOAT3),
    D3DVSD_END(),
};

namespace {

// Pairs a file name with the global that receives its loaded texture.
struct StdTexture {
    const char* file;
    IDirect3DTexture8** global;
};

// Loaded in this order from "stdstuff".
const StdTexture kStdTextures[] = {
    {"Font1.tga", &g_TexFont1},      {"Font1_big.tga", &g_TexFont1Big},     {"Pfeile.tga", &g_TexArrows},
    {"Needles1.tga", &g_TexNeedles}, {"rangefogtable.tga", &g_TexRangeFog}, {"White.tga", &g_TexWhite},
    {"skid1.tga", &g_TexSkid},       {"particle1.tga", &g_TexParticle},     {"carshdw.tga", &g_TexCarShadow},
};

// Nulls the pointer after release so later nullptr checks see the object as gone.
template <class T> void ReleaseGlobal(T*& p) {
    SafeRelease(p);
    p = nullptr;
}

void ReleaseDirect3D() {
    ReleaseGlobal(g_Direct3D);
}

// Keeps config indexes inside the tables that FillPresentParams reads.
int32_t Clamp(int32_t v, int32_t lo, int32_t hi) {
    return v < lo ? lo : (v > hi ? hi : v);
}

// Vertex shader back to the plain FVF, no stream, indices, pixel shader or textures.
void UnbindDeviceState() {
    // Unbinds everything so the device keeps no buffer, index buffer or texture bound while those
    // are released or rebuilt.
    g_Device->SetStreamSource(0, nullptr, 0);
    g_Device->SetIndices(nullptr, 0);
    g_Device->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    g_Device->SetPixelShader(0);
    for (DWORD stage = 0; stage < 4; ++stage)
        g_Device->SetTexture(stage, nullptr);
}

// Video memory from the local-memory query: g_LowVideoMemory stays 1 unless more than 32 MB are known.
void CheckVideoMemory() {
    DWORD total = 0, freeBytes = 0;
    if (FAILED(D3D8QueryLocalVideoMemory(&total, &freeBytes))) return;
    EngineDebugPrint("DX7: Free VidMem: %i Total: %i\n", static_cast<int>(freeBytes),
                     static_cast<int>(total));
    // Prefers the total and falls back to free memory when the total reads 0; when both are 0 the
    // flag stays as it was. Example: a 64 MB total clears the flag, while exactly 32 MB keeps it
    // set.
    const DWORD amount = total ? total : freeBytes;
    if (amount != 0) g_LowVideoMemory = amount <= 0x2000000u ? 1 : 0;
}

// First of D24S8, D32, D24X8, D16 that the adapter offers for this display format.
bool ChooseDepthFormat(D3DFORMAT displayFormat) {
    static const D3DFORMAT kCandidates[] = {D3DFMT_D24S8, D3DFMT_D32, D3DFMT_D24X8, D3DFMT_D16};
    for (D3DFORMAT depth : kCandidates) {
        // The display format serves as both adapter format and render-target format in both
        // checks. D24S8 is the only candidate with stencil bits, hence g_HasStencil.
        if (SUCCEEDED(g_Direct3D->CheckDeviceFormat(0, D3DDEVTYPE_HAL, displayFormat, D3DUSAGE_DEPTHSTENCIL,
                                                    D3DRTYPE_SURFACE, depth)) &&
            SUCCEEDED(
                g_Direct3D->CheckDepthStencilMatch(0, D3DDEVTYPE_HAL, displayFormat, displayFormat, depth))) {
            g_DepthFormat = depth;
            g_HasStencil = depth == D3DFMT_D24S8 ? 1 : 0;
            return true;
        }
    }
    return false;
}

void FillPresentParams(D3DFORMAT backBufferFormat) {
    // These tables are indexed by AntiAlias, UseSwapMode and UseInterval, which InitDirect3D
    // clamps to 0..2, 0..3 and 0..2 beforehand; that clamping is what keeps each index in range.
    static const D3DMULTISAMPLE_TYPE kSamples[] = {D3DMULTISAMPLE_NONE, D3DMULTISAMPLE_2_SAMPLES,
                                                   D3DMULTISAMPLE_4_SAMPLES};
    static const D3DSWAPEFFECT kSwap[] = {D3DSWAPEFFECT_DISCARD, D3DSWAPEFFECT_FLIP, D3DSWAPEFFECT_COPY,
                                          D3DSWAPEFFECT_COPY_VSYNC};
    static const UINT kInterval[] = {D3DPRESENT_INTERVAL_DEFAULT, D3DPRESENT_INTERVAL_IMMEDIATE,
                                     D3DPRESENT_INTERVAL_ONE};
    g_PresentParams.BackBufferWidth = static_cast<UINT>(g_Config.Xres);
    g_PresentParams.BackBufferHeight = static_cast<UINT>(g_Config.Yres);
    g_PresentParams.BackBufferFormat = backBufferFormat;
    g_PresentParams.BackBufferCount = static_cast<UINT>(g_Config.UseBackBuffers);
    g_PresentParams.MultiSampleType = kSamples[g_Config.AntiAlias];
    g_PresentParams.SwapEffect = kSwap[g_Config.UseSwapMode];
    g_PresentParams.hDeviceWindow = g_MainWindow;
    g_PresentParams.Windowed = g_Config.Windowed ? TRUE : FALSE;
    g_PresentParams.EnableAutoDepthStencil = TRUE;
    g_PresentParams.AutoDepthStencilFormat = g_DepthFormat;
    g_PresentParams.Flags = 0;
    // 0 asks for the default refresh rate.
    g_PresentParams.FullScreen_RefreshRateInHz = 0;
    g_PresentParams.FullScreen_PresentationInterval = kInterval[g_Config.UseInterval];
}

// View 0 covers the screen and becomes the current view, its camera looking down at the origin.
void SetupMainView() {
    RenderView& view = g_RenderViews[0];
    g_CurrentView = &view;
    view.Viewport = {0, 0, static_cast<DWORD>(g_Config.Xres), static_cast<DWORD>(g_Config.Yres), 0.0f, 1.0f};
    g_Device->SetViewport(&view.Viewport);
    view.ViewX = 0.0f;
    view.ViewY = 0.0f;
    view.ViewW = static_cast<float>(g_Config.Xres);
    view.ViewH = static_cast<float>(g_Config.Yres);
    view.ScreenW = static_cast<float>(g_Config.Xres);
    view.ScreenH = static_cast<float>(g_Config.Yres);
    view.FocalFactor = 1.0f;
    view.BaseWidthFactor = 2.0f;
    view.Mirror = 0;
    view.SecondFlag = 0;
    view.Camera.Position[0] = 0.0f;
    // The camera sits 8000 up and 15000 back along -z; the direction (0, -8000, 15000) is the
    // origin minus this position, so the camera looks at the origin.
    view.Camera.Position[1] = 8000.0f;
    view.Camera.Position[2] = -15000.0f;
    MatrixFromDirection(view.Camera.Frame, 0.0f, -8000.0f, 15000.0f);
    // The projection is built from the view just filled in. ClampViewRect uses g_ViewClamp, which
    // InitDirect3D sets before calling here.
    SetupProjection(ProjectionMatrix, view, 0);
    BuildViewMatrix(ViewMatrix, view.Camera);
    MatrixFromAngles(SceneFrame, 0.0f, 0.0f, 0.0f);
    ClampViewRect(view, g_ViewClamp);
}

// Tells the player why no device could be made. In full screen the usual reason is a display that has no
// mode of the configured size: the modes it has are named.
void ReportDeviceFailure(HRESULT hr) {
    const int32_t w = g_Config.Xres, h = g_Config.Yres;
    if (g_Config.Windowed) {
        ReportToUser("the graphics device cannot be created for a %i x %i window (error 0x%08x)", int(w),
                     int(h), unsigned(hr));
        return;
    }
    std::string modes;
    bool listed = false;
    const UINT count = g_Direct3D->GetAdapterModeCount(0);
    for (UINT i = 0; i < count; ++i) {
        D3DDISPLAYMODE mode{};
        if (FAILED(g_Direct3D->EnumAdapterModes(0, i, &mode))) continue;
        // Only modes in the configured colour format count. A size offered at several refresh
        // rates is listed once, and the list ends with ", ..." once it passes 200 characters.
        if (mode.Format != D3DFORMAT(g_Config.ColorMode)) continue;
        // listed chooses which of the two messages below is shown.
        if (int32_t(mode.Width) == w && int32_t(mode.Height) == h) listed = true;
        const std::string text = std::to_string(mode.Width) + " x " + std::to_string(mode.Height);
        if (modes.find(text) != std::string::npos) continue;
        if (modes.size() > 200) {
            modes += ", ...";
            break;
        }
        modes += (modes.empty() ? "" : ", ") + text;
    }
    // Config.ini's display settings count only with the adapter's DeviceID beside them.
    D3DADAPTER_IDENTIFIER8 id{};
    char window[96] = "FullScreen=0 in Config.ini's [Resolution] plays in a window";
    if (SUCCEEDED(g_Direct3D->GetAdapterIdentifier(0, 0, &id))) {
        // The vendor ID and device ID are printed as one eight-digit hex number, vendor first.
        std::snprintf(window, sizeof window,
                      "FullScreen=0 with DeviceID=0x%04x%04x in Config.ini's [Resolution] plays in a window",
                      unsigned(id.VendorId & 0xFFFF), unsigned(id.DeviceId & 0xFFFF));
    }
    if (listed) {
        ReportToUser("full screen %i x %i cannot be set on this display (error 0x%08x); %s", int(w), int(h),
                     unsigned(hr), window);
    } else {
        ReportToUser(
            "full screen %i x %i (colour mode %i) is not a mode of this display (its modes: %s); %s, "
            "or Xres and Yres there choose one of its modes",
            int(w), int(h), int(g_Config.ColorMode), modes.empty() ? "none" : modes.c_str(), window);
    }
}

} // namespace

void LoadStdTextures() {
    // Each global is overwritten with LoadTexture's result, in table order.
    for (const StdTexture& t : kStdTextures)
        *t.global = LoadTexture(t.file, "stdstuff");
}

uint32_t CreateShaderFromDecl(const DWORD* function, const DWORD* declaration) {
    DWORD handle = 0;
    // A missing device and a failed call both return 0, the value treated as no shader.
    if (!g_Device || FAILED(g_Device->CreateVertexShader(declaration, function, &handle, 0))) {
        EngineDebugPrint("CreateVertexShader() failed !\n");
        return 0;
    }
    return handle;
}

void CreateWorldVertexShader() {
    g_WorldVertexShader = CreateShaderFromDecl(nullptr, g_WorldVertexDecl);
}

HRESULT DiscardManagedResources() {
    // A size of 0 asks the resource manager to evict every managed resource.
    return g_Device ? g_Device->ResourceManagerDiscardBytes(0) : D3DERR_INVALIDCALL;
}

bool InitDirect3D() {
    EngineDebugPrint("Preparing Direct3D\n");
    // Reset to low first, so a failed or empty memory query leaves the low-memory setting in
    // force.
    g_LowVideoMemory = 1;
    CheckVideoMemory();
    LogMemoryUsage();

    g_Direct3D = Direct3DCreate8(D3D_SDK_VERSION);
    if (!g_Direct3D) {
        ReportToUser("the graphics layer cannot start");
        return false;
    }
    EngineDebugPrint("Xres: %i Yres: %i%s", g_Config.Xres, g_Config.Yres,
                     g_Config.Wide ? " 16:9\n" : " 4:3\n");

    g_ViewClamp = {4, 4, g_Config.Xres - 4, g_Config.Yres - 4};
    std::memset(&g_PresentParams, 0, sizeof g_PresentParams);

    D3DADAPTER_IDENTIFIER8 identifier{};
    // An AnisotropicFilter below 0 means choose automatically: one vendor ID gives 2, another
    // gives 1, and any other vendor or an unreadable identifier gives 0. A configured value of 0
    // or more is kept.
    if (SUCCEEDED(g_Direct3D->GetAdapterIdentifier(0, 0, &identifier)) && g_Config.AnisotropicFilter < 0) {
        g_Config.AnisotropicFilter =
            identifier.VendorId == 0x1002 ? 2 : (identifier.VendorId == 0x10DE ? 1 : 0);
    } else if (g_Config.AnisotropicFilter < 0) {
        g_Config.AnisotropicFilter = 0;
    }

    D3DFORMAT backBufferFormat;
    // A window must use the desktop's current format; full screen uses the configured ColorMode.
    if (g_Config.Windowed) {
        D3DDISPLAYMODE mode{};
        if (FAILED(g_Direct3D->GetAdapterDisplayMode(0, &mode))) {
            ReportToUser("the display's current mode cannot be read, so no window can be drawn in");
            ReleaseDirect3D();
            return false;
        }
        backBufferFormat = mode.Format;
    } else {
        backBufferFormat = static_cast<D3DFORMAT>(g_Config.ColorMode);
    }
    if (!ChooseDepthFormat(backBufferFormat)) {
        ReportToUser("the display offers no depth buffer for a picture of format %i", int(backBufferFormat));
        ReleaseDirect3D();
        return false;
    }

    // Clamped before FillPresentParams indexes its tables with these values; the clamped values
    // are written back into g_Config.
    g_Config.AntiAlias = Clamp(g_Config.AntiAlias, 0, 2);
    g_Config.UseBackBuffers = Clamp(g_Config.UseBackBuffers, 1, 3);
    g_Config.UseSwapMode = Clamp(g_Config.UseSwapMode, 0, 3);
    g_Config.UseInterval = Clamp(g_Config.UseInterval, 0, 2);
    FillPresentParams(backBufferFormat);
    LogMemoryUsage();

    const HRESULT created = g_Direct3D->CreateDevice(
        0, D3DDEVTYPE_HAL, g_MainWindow, D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED,
        &g_PresentParams, &g_Device);
    if (FAILED(created) || !g_Device) {
        // Cleared so that no later call uses a pointer left behind by the failed creation.
        g_Device = nullptr;
        ReportDeviceFailure(created);
        ReleaseDirect3D();
        return false;
    }
    D3DCAPS8 caps{};
    g_Device->GetDeviceCaps(&caps);
    // Must be read before the cube textures are created below.
    g_MipCubeSupported = (caps.TextureCaps & D3DPTEXTURECAPS_MIPCUBEMAP) ? 1 : 0;
    // The configured level bounds every sampler's anisotropy (0 and 1 turn anisotropic filtering off); the
    // device clamps it further to what its driver offers.
    D3D8SetAnisotropyLimit(g_Device, DWORD(std::max(g_Config.AnisotropicFilter, 0)));
    CreateDynamicBuffers();
    LogMemoryUsage();

    SetupMainView();
    // sqrt(1.625) is the length of (-1, -0.25, 0.75), since 1 + 0.0625 + 0.5625 = 1.625, so
    // SunDirection is a unit vector.
    const float sunLength = std::sqrt(1.625f);
    SunDirection.Set(-1.0f / sunLength, -0.25f / sunLength, 0.75f / sunLength);

    ClearSceneryVertexSlots();
    EngineDebugPrint("Loading Std-Textures...\n");
    LoadStdTextures();
    LogMemoryUsage();
    MeasureBigFont();

    EngineDebugPrint("Creating Shaders...\n");
    CreateWorldVertexShader();
    EngineDebugPrint("Creating Cubetextures...\n");
    // All three are small cubes: edge 64, with 5 levels when the device mip-maps cubes and 1
    // otherwise. CreateCubeTexture leaves them unfilled; BuildCubeMap writes their texels.
    g_CubeSky = CreateCubeTexture(1);
    g_CubeEnv = CreateCubeTexture(1);
    g_CubeObject = CreateCubeTexture(1);
    EngineDebugPrint("Create shadowtex...\n");
    LogMemoryUsage();

    g_Device->SetRenderState(D3DRS_MULTISAMPLEANTIALIAS, FALSE);
    EngineDebugPrint("Direct3D ready !\n");
    return true;
}

void ShutdownDirect3D() {
    // After a failed Reset the device is not used, so unbinding and shader deletion are skipped;
    // the Release calls still run.
    if (g_Device && !g_ResetFailed) UnbindDeviceState();
    ReleaseGlobal(g_TexRangeFog);
    ReleaseGlobal(g_TexCarShadow);
    ReleaseGlobal(g_TexWhite);
    ReleaseGlobal(g_TexNeedles);
    ReleaseGlobal(TachoDialTexture);
    ReleaseGlobal(TachoPanelTexture);
    ReleaseGlobal(g_TexArrows);
    ReleaseGlobal(g_TexParticle);
    ReleaseGlobal(g_TexSkid);
    ReleaseGlobal(g_TexFont1Big);
    ReleaseGlobal(g_TexFont1);
    ReleaseGlobal(g_CubeObject);
    ReleaseGlobal(g_CubeEnv);
    ReleaseGlobal(g_CubeSky);
    if (g_Device && !g_ResetFailed && g_WorldVertexShader != 0)
        g_Device->DeleteVertexShader(g_WorldVertexShader);
    g_WorldVertexShader = 0;
    ReleaseDynamicBuffers();
    // The device is released after every resource made from it, and g_Direct3D after the device.
    ReleaseGlobal(g_Device);
    ReleaseDirect3D();
    g_InScene = 0;
    // The message box appears only after everything has been released.
    if (g_ResetFailed) MessageBox(g_MainWindow, "ID3DDevice::Reset() failed !", "Sorry", MB_OK);
}

bool HandleLostDevice() {
    if (!g_Device) return false;
    const HRESULT state = g_Device->TestCooperativeLevel();
    // Only D3D_OK returns true; every other path returns false so the caller skips drawing this
    // frame.
    if (state == D3D_OK) return true;
    if (state == D3DERR_DEVICELOST) {
        // While the device is lost and not yet resettable, this waits 50 ms and calls PumpMessages
        // until it returns false, then waits for the next call.
        Sleep(50);
        while (PumpMessages()) {
        }
        return false;
    }
    // Any result other than lost or not-reset requests that the game quit.
    if (state != D3DERR_DEVICENOTRESET) {
        g_QuitRequested = 1;
        return false;
    }

    // Records which optional resources existed so that only those are rebuilt after the Reset.
    const bool hadRotor = RotorTexture != nullptr;
    const bool hadWaterBump = g_WaterBumpTexture != nullptr;
    // Released here in the same order they are recreated after a successful Reset.
    ReleaseDynamicBuffers();
    if (hadRotor) RestoreRotorTextures();
    if (hadWaterBump) ReleaseWaterBump();
    ReleaseViewerTargets();
    // A failed Reset sets both flags: the game quits, and ShutdownDirect3D leaves the device
    // alone.
    if (FAILED(g_Device->Reset(&g_PresentParams))) {
        g_QuitRequested = 1;
        g_ResetFailed = 1;
        EngineDebugPrint("Reset to D3DDevice failed !\n");
        return false;
    }
    CreateDynamicBuffers();
    if (hadRotor) CreateRotorTexture();
    if (hadWaterBump) CreateWaterBump();
    RecreateViewerTargets();
    PreloadSceneResources();
    EngineDebugPrint("Reset to D3DDevice success !\n");
    // The frame that brought the device back is skipped: its scene was set up before the Reset, and the
    // next frame draws with the recreated resources.
    return false;
}

void BeginSceneOnce() {
    // A second call in the same frame does nothing; only EndFrameAndPresent clears g_InScene.
    if (!g_Device || g_InScene) return;
    const DWORD start = timeGetTime();
    g_Device->BeginScene();
    g_InScene = 1;
    g_SceneTimes[0] = timeGetTime() - start;
}

void FrameWillNotRepeat() {
    if (g_Device) D3D8FrameWillNotRepeat(g_Device);
}

void EndFrameAndPresent() {
    // The per-frame vertex append state and the particle count are reset even without a device.
    ResetVertexAppendStates();
    g_ParticlesDrawn = 0;
    if (!g_Device) return;
    // Bindings are dropped every frame before EndScene and Present.
    UnbindDeviceState();
    DWORD start = timeGetTime();
    // EndScene runs only if a scene was begun, but Present always runs; without a scene,
    // g_SceneTimes[1] is close to 0.
    if (g_InScene) {
        g_Device->EndScene();
        g_InScene = 0;
    }
    g_SceneTimes[1] = timeGetTime() - start;
    start = timeGetTime();
    g_Device->Present(nullptr, nullptr, nullptr, nullptr);
    g_SceneTimes[2] = timeGetTime() - start;
    EngineFrameFlag = 0;
}
