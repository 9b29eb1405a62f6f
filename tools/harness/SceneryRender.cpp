/*
 * Builds the device and view for drawing one frame of a loaded scenario and reports that frame's
 * counters. OpenSceneryDevice comes first and CloseSceneryDevice last. SetupSceneryView must run
 * before DrawSceneryFrame, because the frame draws g_CurrentView. StartSceneryAnimations and
 * StopSceneryAnimations surround the frames of one scenario.
 */
#include "tools/harness/SceneryRender.h"

#include "engine/CubeMap.h"
#include "engine/Direct3DDevice.h"
#include "engine/DynamicBuffers.h"
#include "engine/EngineMath.h"
#include "engine/ObjectRender.h"
#include "engine/ViewProjection.h"
#include "engine/WaterBump.h"
#include "engine/scenery/PathObjects.h"
#include "engine/scenery/RotorTexture.h"
#include "engine/scenery/SceneMatrices.h"
#include "engine/scenery/ScenePreload.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/SceneryChunks.h"
#include "engine/scenery/SceneryFrame.h"
#include "engine/scenery/SceneryObjectPass.h"
#include "engine/scenery/SceneryVisibility.h"
#include "platform/d3d8/gl/GlDirect3D.h"
#include "platform/d3d8/headless/HeadlessDirect3D.h"
#include "race/RaceServices.h"

#include <cstring>

// The object renderer's white texture for untextured materials, when "stdstuff" gave none.
bool EnsureWhiteTexture() {
    // An existing texture, whether from the standard textures or an earlier call, is kept.
    if (g_TexWhite) return true;
    if (FAILED(g_Device->CreateTexture(4, 4, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &g_TexWhite)))
        return false;
    D3DLOCKED_RECT locked{};
    if (FAILED(g_TexWhite->LockRect(0, &locked, nullptr, 0))) return false;
    // Each row is 4 pixels of 4 bytes, so 16 bytes are set to opaque white, and rows are stepped
    // by Pitch because it can be wider than 16.
    for (int y = 0; y < 4; ++y)
        std::memset(static_cast<BYTE*>(locked.pBits) + y * locked.Pitch, 0xFF, 16);
    g_TexWhite->UnlockRect(0);
    return true;
}

bool OpenSceneryDevice(unsigned width, unsigned height, bool openGl) {
    g_Direct3D = openGl ? OpenGlDirect3DCreate8(D3D_SDK_VERSION) : HeadlessDirect3DCreate8(D3D_SDK_VERSION);
    if (!g_Direct3D) return false;
    D3DPRESENT_PARAMETERS p{};
    p.BackBufferWidth = width;
    p.BackBufferHeight = height;
    p.BackBufferFormat = D3DFMT_X8R8G8B8;
    p.BackBufferCount = 1;
    p.SwapEffect = D3DSWAPEFFECT_DISCARD;
    p.Windowed = TRUE;
    p.EnableAutoDepthStencil = TRUE;
    p.AutoDepthStencilFormat = D3DFMT_D24S8;
    if (FAILED(g_Direct3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
                                        D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &p,
                                        &g_Device)) ||
        !g_Device) {
        // On a failed device, g_Direct3D is released as well, so nothing made here survives a
        // false return.
        g_Device = nullptr;
        g_Direct3D->Release();
        g_Direct3D = nullptr;
        return false;
    }
    // The parameters are kept so a later Reset can rebuild the same device.
    g_PresentParams = p; // for a Reset
    // D24S8 carries stencil bits, so the stencil flag is set.
    g_HasStencil = 1;
    D3DCAPS8 caps{};
    g_Device->GetDeviceCaps(&caps);
    g_MipCubeSupported = (caps.TextureCaps & D3DPTEXTURECAPS_MIPCUBEMAP) ? 1 : 0;
    CreateDynamicBuffers();
    LoadStdTextures();
    // Each cube texture is created with size argument 1.
    g_CubeSky = CreateCubeTexture(1);
    g_CubeEnv = CreateCubeTexture(1);
    g_CubeObject = CreateCubeTexture(1);
    return true;
}

void CloseSceneryDevice() {
    ShutdownDirect3D();
    // After this, a DrawSceneryFrame reports a radius of 0 until a new view is set up.
    g_CurrentView = nullptr;
}

void StartPose(float eye[3], float forward[3]) {
    eye[0] = StartPosition[0];
    eye[1] = StartPosition[1] + 20.0f;
    eye[2] = StartPosition[2];
    // Forward takes elements 2, 5 and 8, the third entry of each row of the 3x3 start orientation.
    forward[0] = StartOrientation[2];
    forward[1] = StartOrientation[5];
    forward[2] = StartOrientation[8];
}

void SetupSceneryView(RenderView& view, unsigned width, unsigned height, const float* eye,
                      const float* forward, bool mirror) {
    // The view is reset first, so nothing from an earlier pose or size carries over.
    view = RenderView{};
    std::memcpy(view.Camera.Position, eye, sizeof view.Camera.Position);
    MatrixFromDirection(view.Camera.Frame, forward[0], forward[1], forward[2]);
    view.FocalFactor = 1.25f;
    view.BaseWidthFactor = 1.5f;
    view.ViewW = view.ScreenW = float(width);
    view.ViewH = view.ScreenH = float(height);
    view.Viewport = {0, 0, width, height, 0.0f, 1.0f};
    view.Mirror = mirror ? 1 : 0;
    // The projection is set up before the frustum planes are computed from the view.
    SetupProjection(ProjectionMatrix, view, 0);
    ComputeFrustumPlanes(view);
    // g_CurrentView points at the caller's view, so that view must outlive the frames drawn with
    // it.
    g_CurrentView = &view;
    if (g_Device) g_Device->SetViewport(&view.Viewport);
}

void StartSceneryAnimations() {
    CreateWaterBump();
    CreateRotorTexture();
}

void StopSceneryAnimations() {
    RestoreRotorTextures();
    FreeRotorTexture();
    ReleaseWaterBump();
}

SceneryFigures DrawSceneryFrame() {
    PreloadSceneResources();
    BeginSceneOnce();
    // A frame time of 0 leaves the path objects where they are, so repeated frames from one pose
    // give the same picture.
    FrameTime = 0.0f;
    UpdatePathObjects();
    UpdateWaterBump();
    UpdateRotorTexture();
    // The counters are zeroed before DrawScenery, so the figures below cover this frame only.
    FrameStats = FrameStatistics{};
    FrameTriangleCount = 0;
    DrawScenery(1);
    SceneryFigures f;
    f.radius = g_CurrentView ? ComputeCellRadius(*g_CurrentView) : 0;
    f.cells = VisibleCellCount;
    f.chunks = ChunkDrawCount;
    f.drawCalls = FrameStats.DrawCalls;
    f.triangles = FrameStats.Triangles;
    f.stateChanges = FrameStats.StateChanges;
    f.objects = SceneryObjectCountLimit;
    f.drawn = SceneryObjectsDrawn;
    f.objectTriangles = FrameTriangleCount;
    return f;
}
