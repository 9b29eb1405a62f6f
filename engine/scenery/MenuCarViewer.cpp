#include "engine/scenery/MenuCarViewer.h"

// No viewer exists yet, so there are no targets to release or recreate.
void ReleaseViewerTargets() {}
void RecreateViewerTargets() {}
