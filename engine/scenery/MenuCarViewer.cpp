#include "engine/scenery/MenuCarViewer.h"

RelaxedAtomic<uint8_t> CubeMapsBuilt{0};

// No viewer exists yet, so there are no targets to release or recreate.
void ReleaseViewerTargets() {}
void RecreateViewerTargets() {}
