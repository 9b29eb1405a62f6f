#include "engine/scenery/MenuCarViewer.h"

RelaxedAtomic<uint8_t> CubeMapsBuilt{0};

// No viewer exists yet: no command makes one, so an image never holds a record, and there are no targets
// to release or recreate.
void ReleaseViewerTargets() {}
void RecreateViewerTargets() {}

bool ViewerCommand(NVQ::CF_Image*, const char*) {
    return false;
}

void UnloadViewer(ViewerRecord*) {}

// No viewer exists yet, so there is no picture to render.
void RenderViewer(NVQ::CF_Image*) {}
