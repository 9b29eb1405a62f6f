/*
 * Runs the menu viewers' commands and keeps their records: a viewer record is set up with its slot
 * in ViewerSlots, a render-target texture, a surface and depth buffer, and a turntable camera, or
 * it is freed again on any failure. LoadCar only fills the record's pending request from the
 * front-end cells; RenderViewer picks that request up later and loads it. UnloadViewer is the one
 * way a record is freed, and it waits for the record's loader thread first. ReleaseViewerTargets
 * and RecreateViewerTargets drop and rebuild each slot's device objects around a device reset.
 */
#include "engine/scenery/MenuCarViewer.h"

#include "engine/Direct3DDevice.h"
#include "engine/EngineDebugPrint.h"
#include "engine/EngineMath.h"
#include "engine/MemoryLog.h"
#include "engine/PtxTexture.h"
#include "engine/SharedCells.h"
#include "engine/ViewProjection.h"
#include "engine/scenery/MenuCarViewerLoad.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/Weather.h"
#include "platform/Time.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <strings.h>

// InitViewer fills the first null entry and UnloadViewer nulls every entry that holds the freed
// record.
ViewerRecord* ViewerSlots[kViewerSlotCount] = {};

namespace {

// Largest element side a viewer renders at: its target is twice the size, rounded up to a power of two.
constexpr float kMaxElementSide = 2048.0f;

// An element side in whole pixels, made positive; what is not a number counts as 0.
int32_t ElementSide(float side) {
    side = std::fabs(side);
    // The negated test also catches NaN, which fails every comparison. For example, -100 gives
    // 100, 3000 and infinity give 2048, and NaN gives 0.
    if (!(side <= kMaxElementSide)) return std::isnan(side) ? 0 : int32_t(kMaxElementSide);
    return int32_t(side);
}

void ReleaseTargets(ViewerRecord& viewer) {
    SafeRelease(viewer.m_DepthSurface);
    SafeRelease(viewer.m_RenderSurface);
    SafeRelease(viewer.m_RenderTarget);
    // These are nulled here because RecreateViewerTargets rebuilds only those viewers whose
    // m_RenderTarget is null.
    viewer.m_DepthSurface = nullptr;
    viewer.m_RenderSurface = nullptr;
    viewer.m_RenderTarget = nullptr;
}

bool CreateTargetTexture(ViewerRecord& viewer) {
    // The pointer is nulled first, so a failed creation leaves it null and RecreateViewerTargets
    // tries again.
    viewer.m_RenderTarget = nullptr;
    return g_Device &&
           SUCCEEDED(g_Device->CreateTexture(UINT(viewer.m_TextureWidth), UINT(viewer.m_TextureHeight), 1,
                                             D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8, D3DPOOL_DEFAULT,
                                             &viewer.m_RenderTarget)) &&
           viewer.m_RenderTarget;
}

// The target's level-0 surface and a depth buffer of its size.
bool CreateTargetSurfaces(ViewerRecord& viewer) {
    viewer.m_RenderSurface = nullptr;
    viewer.m_DepthSurface = nullptr;
    if (!viewer.m_RenderTarget ||
        FAILED(viewer.m_RenderTarget->GetSurfaceLevel(0, &viewer.m_RenderSurface)) || !viewer.m_RenderSurface)
        return false;
    // g_Device is not checked here because both callers get here only after CreateTargetTexture
    // has succeeded, which needs it.
    return SUCCEEDED(g_Device->CreateDepthStencilSurface(UINT(viewer.m_TextureWidth),
                                                         UINT(viewer.m_TextureHeight), D3DFMT_D16,
                                                         D3DMULTISAMPLE_NONE, &viewer.m_DepthSurface)) &&
           viewer.m_DepthSurface;
}

// The camera looks down at the turntable from behind; RenderViewer moves it out for long cars.
void SetupViewerCamera(ViewerRecord& viewer) {
    viewer.m_TargetViewport = {0, 0, DWORD(viewer.m_UsedWidth), DWORD(viewer.m_UsedHeight), 0.0f, 1.0f};
    RenderView& camera = viewer.m_Camera;
    camera = RenderView{};
    camera.Camera.Position[0] = 0.0f;
    camera.Camera.Position[1] = 10.0f;
    camera.Camera.Position[2] = -30.0f;
    // The direction (0,-10,30) is the negated position (0,10,-30), so the camera aims at the
    // turntable's centre at the origin.
    MatrixFromDirection(camera.Camera.Frame, 0.0f, -10.0f, 30.0f);
    camera.FocalFactor = 1.4f;
    camera.BaseWidthFactor = 2.0f;
    camera.ViewW = camera.ScreenW = float(viewer.m_UsedWidth);
    camera.ViewH = camera.ScreenH = float(viewer.m_UsedHeight);
    camera.Viewport = viewer.m_TargetViewport;
    float projection[16], view[16];
    SetupProjection(projection, camera, 1);
    BuildViewMatrix(view, camera.Camera);
}

// The viewer shows its cars on a clear day.
void SetClearDay() {
    WeatherMode = 0;
    FogColourOverride = 0;
    SunVisible = 1;
    NightFlag = 0;
    RainActive = 0;
    ScenarioVariant3 = 0;
    FogDensity = 0.00014f;
    SunDirection.Set(-0.7844645f, 0.5883484f, -0.1961161f);
}

void InitViewer(ViewerElement* element) {
    // Running InitViewer again replaces the old viewer, freeing it along with its car and targets.
    if (element->GetCarViewer()) UnloadViewer(element);
    auto* viewer = new ViewerRecord();
    element->SetCarViewer(viewer);
    int32_t slot = 0;
    while (slot < kViewerSlotCount && ViewerSlots[slot])
        ++slot;
    // When all eight slots are taken, the new record is freed and the element is left with no
    // viewer.
    if (slot == kViewerSlotCount) {
        UnloadViewer(element);
        return;
    }
    ViewerSlots[slot] = viewer;

    float width = 0.0f, height = 0.0f;
    element->GetPixelSize(&width, &height);
    const int32_t w = ElementSide(width), h = ElementSide(height);
    EngineDebugPrint("Creating Viewer, Xsize = %i, Ysize = %i\n", w, h);
    // For an element of 300 by 200 pixels, the picture is 600 by 400 and the texture is 1024 by
    // 512.
    viewer->m_UsedWidth = 2 * w;
    viewer->m_UsedHeight = 2 * h;
    viewer->m_TextureWidth = int32_t(NextPowerOfTwo(uint32_t(viewer->m_UsedWidth)));
    viewer->m_TextureHeight = int32_t(NextPowerOfTwo(uint32_t(viewer->m_UsedHeight)));

    // Managed resources are evicted before the default-pool target is created.
    if (g_Device) g_Device->ResourceManagerDiscardBytes(0);
    if (!CreateTargetTexture(*viewer)) {
        EngineDebugPrint("Creating RenderTarget failed !\n");
        UnloadViewer(element);
        return;
    }
    // m_Record is set only once a target exists, and RenderViewer draws nothing while it is null.
    viewer->m_Record = viewer;
    // The first frame clears the whole texture, including the part outside the used viewport.
    viewer->m_ClearWholeTarget.store(1, std::memory_order_relaxed);
    if (!CreateTargetSurfaces(*viewer)) {
        EngineDebugPrint("Creating DepthBuffer failed !\n");
        UnloadViewer(element);
        return;
    }
    SetupViewerCamera(*viewer);
    SetClearDay();
    viewer->m_LastFrameTime = timeGetTime();
    viewer->m_Angle = 0.0f;
}

// Copies a table text into a request field, cut to the field.
template <size_t N> void CopyText(char (&field)[N], const std::string& text) {
    std::snprintf(field, N, "%s", text.c_str());
}

// Fills the pending request from the menu's cells: the chosen car type, its paint colour, the variant
// flag, the plate style and text, and the model name from the car-model table.
void LoadCar(ViewerElement* element) {
    ViewerRecord* viewer = element->GetCarViewer();
    if (!viewer) return;
    ViewerCarRequest& request = viewer->m_Pending;
    const auto cellLong = [](const cells::Cell& c) { return CopyFrontEndCellLong(c.table, c.column, c.row); };
    const auto cellText = [](const cells::Cell& c, std::string* text) {
        CopyFrontEndCellText(c.table, c.column, c.row, text);
    };
    request.CarTypeNumber = cellLong(cells::kViewerCarType);
    const int32_t colour = cellLong(cells::kViewerColour);
    // The colour cell counts from 1, so cell 3 gives index 2. INT32_MIN passes through unchanged
    // rather than being decremented.
    request.ColorIndex = colour == INT32_MIN ? INT32_MIN : colour - 1;
    request.PlateStyle = cellLong(cells::kViewerPlateStyle);
    std::string plate;
    cellText(cells::kViewerPlateText, &plate);
    // Only the ASCII letters a to z are upper-cased; every other byte stays as it is.
    for (char& c : plate)
        if (c >= 'a' && c <= 'z') c = char(c - 'a' + 'A');
    CopyText(request.PlateText, plate);
    request.VariantFlag = cellLong(cells::kViewerVariant);
    request.DriverIndex = 0;

    // The model-table row is read from the car-type table at the requested car type's row.
    const uint32_t row = uint32_t(
        cellLong({cells::kCarTypeTable, cells::kCarTypeModelColumn, uint32_t(request.CarTypeNumber)}));
    std::string name;
    if (request.VariantFlag) {
        // The variant's model name; without one the plain model is shown.
        cellText({cells::kModelTable, cells::kVariantModelNameColumn, row}, &name);
        // If the name is empty or is the marker text, the variant flag is cleared, so the next
        // line reads the plain model name into the same string.
        if (name.empty() || name == ">>LEER<<") request.VariantFlag = 0;
    }
    if (!request.VariantFlag) cellText({cells::kModelTable, cells::kModelNameColumn, row}, &name);
    CopyText(request.Name, name);
}

} // namespace

bool ViewerCommand(ViewerElement* element, const char* command) {
    if (!element || !command) return false;
    if (strcasecmp(command, "InitViewer") == 0) {
        InitViewer(element);
    } else if (strcasecmp(command, "ExitViewer") == 0) {
        UnloadViewer(element);
    } else if (strcasecmp(command, "LoadCar") == 0) {
        LoadCar(element);
    } else {
        return false;
    }
    return true;
}

void UnloadViewer(ViewerElement* element) {
    ViewerRecord* viewer = element ? element->GetCarViewer() : nullptr;
    if (!viewer) return;
    EngineDebugPrint("Unloading Viewer...\n");
    // Every slot holding this record is cleared before the wait.
    for (ViewerRecord*& slot : ViewerSlots)
        if (slot == viewer) slot = nullptr;
    // The loader thread writes m_Car, so it must have ended before the targets and the record go.
    WaitViewerLoad(viewer);
    // A ticket whose load never started is given up, so that the viewers after it still load.
    if (viewer->m_TicketHeld) GiveUpViewerTicket(viewer->m_Ticket);
    ReleaseTargets(*viewer);
    // The element drops its pointer before the record is deleted.
    element->SetCarViewer(nullptr);
    delete viewer;
    LogMemoryUsage();
}

void ReleaseViewerTargets() {
    for (ViewerRecord* viewer : ViewerSlots)
        if (viewer) ReleaseTargets(*viewer);
}

void RecreateViewerTargets() {
    for (ViewerRecord* viewer : ViewerSlots) {
        // Only viewers that lack a target are rebuilt, so a viewer that still has its target is
        // left alone.
        if (!viewer || viewer->m_RenderTarget) continue;
        viewer->m_ClearWholeTarget.store(1, std::memory_order_relaxed);
        if (!CreateTargetTexture(*viewer)) {
            EngineDebugPrint("VIEWER: Creating RenderTarget failed !\n");
            continue;
        }
        // If this fails, m_RenderSurface stays null and RenderViewer skips the viewer.
        CreateTargetSurfaces(*viewer);
    }
}
