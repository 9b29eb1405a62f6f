#pragma once
// The menu car viewers: cars rendered into render-target textures that front-end images show.
#include "engine/RelaxedAtomic.h"

#include <cstdint>

namespace NVQ {
class CF_Image;
}

// A menu car viewer's record, held by the image that shows it.
struct ViewerRecord;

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
