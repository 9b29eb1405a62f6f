#pragma once
// The menu car viewers: cars rendered into render-target textures that front-end images show.
#include "engine/RelaxedAtomic.h"
#include "platform/d3d8/D3D8.h"

#include <cstdint>

namespace NVQ {
class CF_Image;
}

// A menu car viewer's record, held by the image that shows it. The front end reads the fields after the
// state word: the render target and the picture's used and the texture's full size in pixels.
struct ViewerRecord {
    uint32_t m_State = 0;
    IDirect3DTexture8* m_RenderTarget = nullptr;
    int32_t m_UsedWidth = 0;
    int32_t m_UsedHeight = 0;
    int32_t m_TextureWidth = 0;
    int32_t m_TextureHeight = 0;
};

// The viewer has built the engine's cube maps with its own sun; the scenario loader clears it when it
// builds them for a scenario's sun.
extern RelaxedAtomic<uint8_t> CubeMapsBuilt;

// Release and recreate every viewer's render target and depth buffer around a device reset.
void ReleaseViewerTargets();
void RecreateViewerTargets();

// Runs a viewer command of an image's "ExecEngine" property ("InitViewer", "ExitViewer", "LoadCar"); the
// viewer record is kept in the image (SetCarViewer / GetCarViewer). True when the command was carried out.
bool ViewerCommand(NVQ::CF_Image* image, const char* command);
// Frees a viewer's car, render target, depth buffer and slot. Nothing for null.
void UnloadViewer(ViewerRecord* record);
// Renders the image's viewer picture into its render target for this frame. Nothing for null, an image
// without a record or a viewer that is gone.
void RenderViewer(NVQ::CF_Image* image);
