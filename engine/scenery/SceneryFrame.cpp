/*
 * Renders one view's scenery. DrawScenery first finds the visible cells and builds the chunk list.
 * It then clears to the fog colour, sets the fixed and projection states and the camera matrices,
 * and draws the cloud layer. Next come the terrain chunks, between their state setup and clean-up,
 * then car shadows and skid marks. Last are the objects: ideal-line markers, path objects, gates
 * and scenery objects, between BeginObjectRender and EndObjectRender. Each stage adds its
 * stopwatch reading to its own frame statistic.
 */
#include "engine/scenery/SceneryFrame.h"

#include "engine/Direct3DDevice.h"
#include "engine/EngineMath.h"
#include "engine/ObjectRender.h"
#include "engine/Particles.h"
#include "engine/ViewProjection.h"
#include "engine/scenery/CloudLayer.h"
#include "engine/scenery/PathObjects.h"
#include "engine/scenery/SceneMatrices.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/SceneryChunks.h"
#include "engine/scenery/SceneryObjectPass.h"
#include "engine/scenery/SceneryVisibility.h"
#include "engine/scenery/TrackSegment.h"
#include "engine/scenery/Weather.h"
#include "race/RaceServices.h"

#include <algorithm>
#include <bit>

namespace {

constexpr int32_t kIdealLineMarkers = 48;

void SetFixedStates() {
    const uint32_t fog = FogColourInForce();
    g_Device->SetRenderState(D3DRS_DITHERENABLE, TRUE);
    g_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    g_Device->SetRenderState(D3DRS_ZFUNC, D3DCMP_LESSEQUAL);
    g_Device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    g_Device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    g_Device->SetRenderState(D3DRS_LIGHTING, FALSE);
    g_Device->SetRenderState(D3DRS_STENCILENABLE, FALSE);
    g_Device->SetRenderState(D3DRS_FOGENABLE, TRUE);
    g_Device->SetRenderState(D3DRS_FOGCOLOR, fog);
    g_Device->SetRenderState(D3DRS_FOGVERTEXMODE, D3DFOG_EXP2);
    g_Device->SetRenderState(D3DRS_FOGTABLEMODE, D3DFOG_NONE);
    g_Device->SetRenderState(D3DRS_RANGEFOGENABLE, TRUE);
    // Direct3D reads the fog density render state as the bits of a float, hence the bit cast.
    g_Device->SetRenderState(D3DRS_FOGDENSITY, std::bit_cast<DWORD>(float(FogDensity)));
}

void SetTerrainStates(const RenderView& view) {
    // A mirrored view reverses the winding of its triangles, so culling is reversed to match.
    g_Device->SetRenderState(D3DRS_CULLMODE, view.Mirror ? D3DCULL_CW : D3DCULL_CCW);
    // DrawChunkList draws indexed triangles from this scenery index buffer.
    g_Device->SetIndices(SceneryIndexBuffer, 0);
    for (DWORD stage = 0; stage < 4; ++stage)
        g_Device->SetTextureStageState(stage, D3DTSS_MAXANISOTROPY, 1);
    g_Device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    g_Device->SetRenderState(D3DRS_ZENABLE, TRUE);
    g_Device->SetPixelShader(0);
    g_Device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    g_Device->SetVertexShader(kSceneryVertexFvf);
    for (DWORD stage = 0; stage < 4; ++stage)
        g_Device->SetTexture(stage, nullptr);
    // Only stages 0 and 1, the two that SetClassTextures binds, get wrapping and anisotropic
    // filtering at 2; stages 2 and 3 keep a maximum of 1.
    for (DWORD stage = 0; stage < 2; ++stage) {
        for (D3DTEXTURESTAGESTATETYPE s : {D3DTSS_ADDRESSU, D3DTSS_ADDRESSV, D3DTSS_ADDRESSW})
            g_Device->SetTextureStageState(stage, s, D3DTADDRESS_WRAP);
        g_Device->SetTextureStageState(stage, D3DTSS_MAGFILTER, D3DTEXF_ANISOTROPIC);
        g_Device->SetTextureStageState(stage, D3DTSS_MINFILTER, D3DTEXF_ANISOTROPIC);
        g_Device->SetTextureStageState(stage, D3DTSS_MIPFILTER, D3DTEXF_LINEAR);
        g_Device->SetTextureStageState(stage, D3DTSS_MAXANISOTROPY, 2);
    }
}

// Puts back what DrawChunkList may leave behind. Stage 1 reads coordinate set 1 again, texture
// transforms, blending and alpha test go off, and depth writes come back. The world matrix returns
// to identity, dropping the last cell's offset.
void CleanUpTerrain() {
    g_Device->SetRenderState(D3DRS_LIGHTING, FALSE);
    g_Device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    g_Device->SetTexture(0, nullptr);
    g_Device->SetTexture(1, nullptr);
    g_Device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
    g_Device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, 1);
    g_Device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    g_Device->SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
    g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    g_Device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
    g_Device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    D3DMATRIX world;
    static const float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    BuildWorldMatrix(&world.m[0][0], 0.0f, 0.0f, 0.0f, 1.0f, kIdentity);
    g_Device->SetTransform(D3DTS_WORLD, &world);
}

// Markers on the ideal line ahead of the camera car, in a training race.
void DrawIdealLineMarkers(const RenderView& view) {
    if (EngineState != 0 || TestCentre || CurrentRaceMode() != RaceModeKind::Training || !IdealLineDisplay ||
        IdealLineMarkerObject < 0 || TrackSegmentCount <= 0 || view.Mirror || CameraCar < 0 ||
        CameraCar >= kMaxCars)
        return;
    const int32_t count = TrackSegmentCount;
    // A segment outside the track makes the markers start from segment 0.
    int32_t segment = Cars[CameraCar].TrackPos.segment;
    if (segment < 0 || segment >= count) segment = 0;
    for (int32_t i = 0; i < kIdealLineMarkers; ++i) {
        // Markers start one segment past the car's; an open track stops at its last segment, while
        // a closed one wraps to 0.
        ++segment;
        if (segment >= count) {
            if (!TrackClosed) break;
            segment = 0;
        }
        const TrackSegment& s = TrackSegments[size_t(segment)];
        const float* f = s.frame;
        // Each marker sits idealOffset along column 0 of the segment frame; with an offset of 2
        // and a column of (1,0,0) it lands 2 units along x from the segment position.
        DrawObject(s.position[0] + f[0] * s.idealOffset, s.position[1] + f[3] * s.idealOffset,
                   s.position[2] + f[6] * s.idealOffset, 1.0f, f, IdealLineMarkerObject, 0.0f, 0, nullptr);
    }
}

void QueueGate(int32_t index) {
    if (index < 0 || index >= TrackSegmentCount) return;
    const TrackSegment& s = TrackSegments[size_t(index)];
    // The narrower side sets the size: a left edge of -60 and a right edge of 40 give width 40 and
    // scale (4 + 12.5) / 55 = 0.3.
    const float width = float(std::min(-int32_t(s.leftEdge), int32_t(s.rightEdge)));
    const float scale = (width * 0.1f + 12.5f) / 55.0f;
    float frame[9];
    // The gate's frame comes from column 2 of the segment frame, with its y part set to 0.
    MatrixFromDirection(frame, s.frame[2], 0.0f, s.frame[8]);
    QueueObjectDraw(s.position[0], s.position[1], s.position[2], scale, frame, StartMarkerObject, 0.0f, 0,
                    nullptr);
}

// The start and finish gates at the first and last usable segments. A closed track has its start gate at
// segment 0 and no last usable segment, so no second gate.
void QueueGates() {
    if (FirstUsableSegment < 0 || StartMarkerObject < 0) return;
    QueueGate(FirstUsableSegment);
    QueueGate(LastUsableSegment);
}

} // namespace

uint32_t FogColourInForce() {
    // The alpha byte is masked off; the override colour takes precedence whenever
    // FogColourOverride is set.
    return (FogColourOverride ? uint32_t(FogOverrideColour) : uint32_t(FogColour)) & 0xFFFFFFu;
}

void DrawScenery(uint8_t firstViewOfFrame) {
    if (!g_Device || !g_CurrentView) return;
    RenderView& view = *g_CurrentView;
    FrameStats.VisibilityTime += StageStopwatch();
    CollectVisibleCells(view, ComputeCellRadius(view));
    BuildChunkDrawList();
    FrameStats.VisibilityTime += StageStopwatch();

    // The clear uses the fog colour, so distant terrain fades into the background; stencil is
    // cleared only when the surface has one.
    g_Device->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER | (g_HasStencil ? D3DCLEAR_STENCIL : 0),
                    FogColourInForce(), 1.0f, 0);
    SetFixedStates();
    // The projection is written to ProjectionMatrix before SetCameraMatrices, which hands it to
    // the device.
    SetupProjection(ProjectionMatrix, view, 0);
    SetCameraMatrices(view);
    DrawCloudLayer(1);
    SetTerrainStates(view);
    DrawChunkList(view);
    CleanUpTerrain();
    FrameStats.TerrainTime += StageStopwatch();

    DrawCarShadows();
    // The first view of a frame passes 0, and any later view passes 1.
    DrawSkidMarks(firstViewOfFrame ? 0 : 1);
    FrameStats.ShadowTime += StageStopwatch();

    BeginObjectRender();
    DrawIdealLineMarkers(view);
    QueuePathObjects();
    QueueGates();
    DrawSceneryObjects();
    FrameStats.Objects = SceneryObjectCountLimit;
    EndObjectRender();
    // Textures are unbound and stage 1 is disabled before the render queue is emptied.
    for (DWORD stage = 0; stage < 4; ++stage)
        g_Device->SetTexture(stage, nullptr);
    g_Device->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    EmptyRenderQueue();
    FrameStats.ObjectTime += StageStopwatch();
}
