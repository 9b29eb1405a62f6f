// A viewer's frame: its picture drawn into its render target, and its pending car load started when the
// viewer's turn has come.
#include "engine/scenery/MenuCarViewer.h"

#include "engine/Direct3DDevice.h"
#include "engine/EngineMath.h"
#include "engine/Vec3.h"
#include "engine/ObjectRender.h"
#include "engine/PairSort.h"
#include "engine/ViewProjection.h"
#include "engine/scenery/MenuCarViewerLoad.h"
#include "engine/scenery/SceneMatrices.h"
#include "engine/scenery/SceneryObjectPass.h"
#include "platform/Time.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <strings.h>

namespace {

// What the viewer changes of the device and the engine's camera globals, put back after its picture.
class SavedRenderState {
public:
    SavedRenderState() {
        g_Device->GetTransform(D3DTS_WORLD, &m_World);
        g_Device->GetTransform(D3DTS_VIEW, &m_View);
        g_Device->GetTransform(D3DTS_PROJECTION, &m_Projection);
        g_Device->GetViewport(&m_Viewport);
        g_Device->GetRenderTarget(&m_Target);
        g_Device->GetDepthStencilSurface(&m_Depth);
        m_CurrentView = g_CurrentView;
        std::memcpy(m_Matrices[0], ProjectionMatrix, sizeof ProjectionMatrix);
        std::memcpy(m_Matrices[1], ViewMatrix, sizeof ViewMatrix);
        std::memcpy(m_Matrices[2], WorldMatrix, sizeof WorldMatrix);
        std::memcpy(m_Matrices[3], CameraToWorld, sizeof CameraToWorld);
        m_FrameTime = FrameTime;
    }
    SavedRenderState(const SavedRenderState&) = delete;
    SavedRenderState& operator=(const SavedRenderState&) = delete;
    ~SavedRenderState() {
        g_Device->SetRenderTarget(m_Target, m_Depth);
        if (m_Target) m_Target->Release();
        if (m_Depth) m_Depth->Release();
        g_Device->SetViewport(&m_Viewport);
        g_Device->SetTransform(D3DTS_WORLD, &m_World);
        g_Device->SetTransform(D3DTS_VIEW, &m_View);
        g_Device->SetTransform(D3DTS_PROJECTION, &m_Projection);
        // The viewer's camera lives in its record, which may go before the next frame sets a view.
        g_CurrentView = m_CurrentView;
        std::memcpy(ProjectionMatrix, m_Matrices[0], sizeof ProjectionMatrix);
        std::memcpy(ViewMatrix, m_Matrices[1], sizeof ViewMatrix);
        std::memcpy(WorldMatrix, m_Matrices[2], sizeof WorldMatrix);
        std::memcpy(CameraToWorld, m_Matrices[3], sizeof CameraToWorld);
        FrameTime = m_FrameTime;
    }

private:
    D3DMATRIX m_World{}, m_View{}, m_Projection{};
    D3DVIEWPORT8 m_Viewport{};
    IDirect3DSurface8* m_Target = nullptr;
    IDirect3DSurface8* m_Depth = nullptr;
    RenderView* m_CurrentView = nullptr;
    float m_Matrices[4][16]{};
    float m_FrameTime = 0.0f;
};

// The front end's drawing states after the viewer's picture.
void SetFrontEndStates() {
    IDirect3DDevice8* d = g_Device;
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_ZENABLE, FALSE);
    d->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    d->SetRenderState(D3DRS_FOGENABLE, FALSE);
    d->SetTextureStageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    d->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    d->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    d->SetTextureStageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
    d->SetStreamSource(0, nullptr, 0);
    d->SetIndices(nullptr, 0);
    d->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    d->SetPixelShader(0);
    for (DWORD stage = 0; stage < 4; ++stage)
        d->SetTexture(stage, nullptr);
    d->SetRenderState(D3DRS_AMBIENT, 0xFFFFFF);
}

// Clears the picture; after a load or a device reset the whole texture, with the viewport widened for it.
void ClearTarget(ViewerRecord& viewer) {
    const DWORD flags = D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER;
    if (viewer.m_ClearWholeTarget.exchange(0, std::memory_order_acq_rel)) {
        const D3DVIEWPORT8 whole = {0,    0,   DWORD(viewer.m_TextureWidth), DWORD(viewer.m_TextureHeight),
                                    0.0f, 1.0f};
        g_Device->SetViewport(&whole);
        g_Device->Clear(0, nullptr, flags, 0, 1.0f, 0);
        g_Device->SetViewport(&viewer.m_TargetViewport);
    } else {
        g_Device->Clear(0, nullptr, flags, 0, 1.0f, 0);
    }
}

// The wheel's contact point goes into the record for the car's drawing.
void StoreContactPoint(CarRecord& car, int wheel, const float* point) {
    for (int k = 0; k < 3; ++k)
        car.ContactPoints[wheel][k] = point[k];
}

// The car on the turntable: turned by the angle about its middle, its wheels standing on the table.
void PlaceCarOnTurntable(ViewerRecord& viewer) {
    CarRecord& car = viewer.m_Car;
    viewer.m_Angle = std::fmod(viewer.m_Angle + FrameTime, kTwoPi);
    MatrixFromAngles(car.Orientation, 0.0f, viewer.m_Angle, 0.0f);
    const float* m = car.Orientation;
    const float mid = (car.BodyRearZ + car.BodyFrontZ) * 0.5f;
    for (int k = 0; k < 3; ++k)
        car.Position[k] = -(mid * m[3 * k + 2]);
    car.Flags |= kCarWheelContactBits;
    for (int wheel = 0; wheel < 4; ++wheel) {
        const bool front = wheel < 2;
        const float* mount = car.WheelMounts + (front ? 0 : 3);
        const float tyre = front ? car.FrontTyreRadius : car.RearTyreRadius;
        const float local[3] = {wheel % 2 == 0 ? -mount[0] : mount[0],
                                mount[1] - tyre + car.WheelTravel[wheel], mount[2]};
        float point[3];
        for (int k = 0; k < 3; ++k)
            point[k] =
                m[3 * k] * local[0] + m[3 * k + 1] * local[1] + m[3 * k + 2] * local[2] + car.Position[k];
        StoreContactPoint(car, wheel, point);
    }
}

// Draws what the car queued, farthest first.
void DrawQueuedObjects() {
    const int32_t count = QueuedDrawCount < 0                  ? 0
                          : QueuedDrawCount > kRenderQueueSize ? kRenderQueueSize
                                                               : QueuedDrawCount;
    SortPair order[kRenderQueueSize];
    for (int32_t i = 0; i < count; ++i)
        order[i] = {RenderQueue[i].distanceKey, i};
    QuickSortPairs(order, count);
    for (int32_t i = count; i-- > 0;) {
        const QueuedDraw& q = RenderQueue[order[i].Value];
        DrawObject(q.position[0], q.position[1], q.position[2], q.scale, q.orientation, q.object, q.shade,
                   q.eighth, q.lampPosition);
    }
}

void DrawViewerPicture(ViewerRecord& viewer) {
    const DWORD now = timeGetTime();
    if (viewer.m_JustLoaded.exchange(0, std::memory_order_acq_rel)) viewer.m_LastFrameTime = now;
    SavedRenderState saved;
    FrameTime = std::fmin(float(now - viewer.m_LastFrameTime) * 0.001f, 0.2f);
    viewer.m_LastFrameTime = now;

    g_Device->SetRenderTarget(viewer.m_RenderSurface, viewer.m_DepthSurface);
    g_Device->SetViewport(&viewer.m_TargetViewport);
    g_Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    g_Device->SetRenderState(D3DRS_AMBIENT, 0);
    ClearTarget(viewer);

    // The camera backs away from long cars. The car is read only once its loader has finished.
    EmptyRenderQueue();
    const bool loaded = viewer.m_CarLoaded.load(std::memory_order_acquire) != 0;
    const float length = loaded ? viewer.m_Car.BodyFrontZ - viewer.m_Car.BodyRearZ : 0.0f;
    const float distance = (length > 48.0f ? length : 48.0f) * (1.0f / std::sqrt(1000.0f)) * 0.92f;
    RenderView& camera = viewer.m_Camera;
    camera.Camera.Position[0] = 0.0f;
    camera.Camera.Position[1] = 10.0f * distance;
    camera.Camera.Position[2] = -30.0f * distance;
    SetupProjection(ProjectionMatrix, camera, 1);
    SetCameraMatrices(camera);
    ComputeFrustumPlanes(camera);
    g_CurrentView = &camera;
    g_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_CCW);
    g_Device->SetRenderState(D3DRS_ZENABLE, TRUE);

    if (loaded) {
        PlaceCarOnTurntable(viewer);
        DrawCarShadow(viewer.m_Car, 0.85f);
        BeginObjectRender();
        DrawCar(viewer.m_Car);
        DrawQueuedObjects();
        EndObjectRender();
    }
    EmptyRenderQueue();
    SetFrontEndStates();
}

bool SameCar(const ViewerCarRequest& a, const ViewerCarRequest& b) {
    return strcasecmp(a.Name, b.Name) == 0 && a.ColorIndex == b.ColorIndex && a.DriverIndex == b.DriverIndex;
}

// A pending request waits three frames (further requests within them replace it), then for its ticket,
// then for the engine's loading byte.
void ServePendingRequest(ViewerRecord& viewer) {
    ViewerCarRequest& pending = viewer.m_Pending;
    if (!pending.Name[0]) return;
    if (SameCar(pending, viewer.m_Current)) {
        // The car asked for is shown already: the request and its place in the queue are dropped.
        pending.Name[0] = '\0';
        viewer.m_WaitCounter = 0;
        if (viewer.m_TicketHeld) {
            viewer.m_TicketHeld = 0;
            GiveUpViewerTicket(viewer.m_Ticket);
        }
        return;
    }
    if (viewer.m_LoaderBusy.load(std::memory_order_acquire)) return;
    const int32_t waited = viewer.m_WaitCounter;
    if (waited < INT32_MAX) viewer.m_WaitCounter = waited + 1;
    if (waited <= 2) return;
    if (!viewer.m_TicketHeld) {
        viewer.m_Ticket = TakeViewerTicket();
        viewer.m_TicketHeld = 1;
    }
    if (viewer.m_Ticket > ServedViewerTicket()) return;
    StartViewerLoad(viewer);
}

} // namespace

void RenderViewer(ViewerElement* element) {
    ViewerRecord* viewer = element ? element->GetCarViewer() : nullptr;
    if (!viewer || !viewer->m_Record || !viewer->m_RenderSurface || !g_Device) return;
    const bool waiting = !viewer->m_CarLoaded.load(std::memory_order_acquire) || viewer->m_TicketHeld ||
                         viewer->m_WaitCounter != 0;
    if (waiting && !viewer->m_ClearWholeTarget.load(std::memory_order_acquire))
        viewer->m_LastFrameTime = timeGetTime();
    else
        DrawViewerPicture(*viewer);
    ServePendingRequest(*viewer);
}
