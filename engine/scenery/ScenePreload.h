#pragma once
// Makes the scenery's textures and vertex buffers resident by drawing with each once, after a load and
// after a device reset, so that the first race frame does not stall.

void TouchSceneResources();
void PreloadSceneResources();
