#pragma once
// The menu car viewers: cars rendered into render-target textures that front-end images show.

// Release and recreate every viewer's render target and depth buffer around a device reset.
void ReleaseViewerTargets();
void RecreateViewerTargets();
