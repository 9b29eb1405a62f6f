#pragma once
// The menu car viewers: a car turning on a turntable, rendered into a render-target texture that a
// front-end image shows as its picture. Up to eight viewers exist at once; their cars load on a loader
// thread, one car at a time across all viewers, in the order the viewers asked.
#include "engine/RenderView.h"
#include "platform/d3d8/D3D8.h"
#include "race/RaceServices.h"

#include <atomic>
#include <cstdint>
#include <thread>

// A car a viewer shows or is asked to show: the cells "LoadCar" reads, in the order of a race entry.
struct ViewerCarRequest {
    char Name[32] = {};        // model name, at most 31 characters; empty: no request
    int32_t CarTypeNumber = 0; // row of the car-type table
    int32_t ColorIndex = 0;    // paint colour, counted from 0
    int32_t VariantFlag = 0;   // the model's variant is shown
    int32_t DriverIndex = 0;   // always 0
    int32_t PlateStyle = 0;    // number-plate style
    char PlateText[32] = {};   // upper-cased, at most 31 characters
};

// One viewer, held by its image element as the element's engine data. The front end reads the fields
// after the record pointer: the render target and the picture's used and the texture's full size in
// pixels. The record pointer is null until the viewer is set up, then it points at the record itself.
struct ViewerRecord {
    ViewerRecord* m_Record = nullptr;
    IDirect3DTexture8* m_RenderTarget = nullptr;
    int32_t m_UsedWidth = 0; // twice the element's size
    int32_t m_UsedHeight = 0;
    int32_t m_TextureWidth = 0; // the next powers of two
    int32_t m_TextureHeight = 0;

    IDirect3DSurface8* m_RenderSurface = nullptr; // level 0 of the render target
    IDirect3DSurface8* m_DepthSurface = nullptr;  // 16-bit depth of the texture's size
    D3DVIEWPORT8 m_TargetViewport{};              // the used part of the target
    RenderView m_Camera{};                        // the viewer's own view of the turntable
    CarRecord m_Car{};                            // the shown car; the loader writes it while busy
    uint32_t m_LastFrameTime = 0;                 // milliseconds
    float m_Angle = 0.0f;                         // turntable angle, radians
    // Flags the loader thread sets (release) and the main thread reads (acquire).
    std::atomic<uint8_t> m_JustLoaded{0};
    std::atomic<uint8_t> m_CarLoaded{0};
    std::atomic<uint8_t> m_LoaderBusy{0};
    uint8_t m_TicketHeld = 0;
    std::atomic<uint8_t> m_ClearWholeTarget{0};
    ViewerCarRequest m_Current; // the car loaded or loading
    ViewerCarRequest m_Pending; // the car asked for next
    std::thread m_LoaderThread;
    uint32_t m_Ticket = 0;
    int32_t m_WaitCounter = 0; // frames the pending request has waited
};

// The image element's side of a viewer: its engine data (the viewer record, null by default), set and
// read, and its size in pixels. The front end's image element is one; tools and tests make their own.
class ViewerElement {
public:
    virtual ~ViewerElement() = default;
    virtual void SetCarViewer(ViewerRecord* viewer) = 0;
    virtual ViewerRecord* GetCarViewer() const = 0;
    virtual void GetPixelSize(float* width, float* height) const = 0;
};

constexpr int32_t kViewerSlotCount = 8;
// The viewers that exist; null entries are free.
extern ViewerRecord* ViewerSlots[kViewerSlotCount];
// Load tickets: the next one handed out, and the one whose load may run. Tickets given up by viewers
// that were unloaded before their load started are passed over.
extern uint32_t ViewerTicketNext;
extern std::atomic<uint32_t> ViewerTicketServed;

// The viewer has built the engine's cube maps with its own sun; the scenario loader clears it when it
// builds them for a scenario's sun.
extern std::atomic<uint8_t> CubeMapsBuilt;

// Runs a viewer command of an image's "ExecEngine" property: "InitViewer", "ExitViewer" or "LoadCar"
// (compared ignoring case). Nothing for a null element or text; false for another text.
bool ViewerCommand(ViewerElement* element, const char* command);
// Renders the element's viewer picture for this frame and starts a pending car load when its turn has
// come. Nothing for a null element or one without a viewer.
void RenderViewer(ViewerElement* element);
// Frees the element's viewer: waits for its load, frees the car, the targets and the record; the
// element's engine data becomes null. Nothing for a null element or one without a viewer.
void UnloadViewer(ViewerElement* element);
// Waits for the viewer's loader thread (the data-set lock released meanwhile) and frees the car shown.
void WaitViewerLoad(ViewerRecord* viewer);
// The loader thread's body: loads the viewer's current car.
void ViewerLoadThread(ViewerRecord* viewer);

// Release and recreate every viewer's render target and depth buffer around a device reset.
void ReleaseViewerTargets();
void RecreateViewerTargets();
