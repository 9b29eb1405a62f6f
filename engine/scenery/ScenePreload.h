#pragma once
// Makes the scenery's textures and vertex buffers resident by drawing with each once, after a load and
// after a device reset, so that the first race frame does not stall.
#include "platform/d3d8/D3D8.h"

// One small screen-space triangle with the texture on stage 0; null does nothing.
void TouchTexture(IDirect3DBaseTexture8* texture);
// One triangle from vertex 0 of the buffer, bound as stream 0 with the stride and vertex format.
void TouchVertexBuffer(IDirect3DVertexBuffer8* buffer, UINT stride, DWORD vertexFormat);
// Every scenery texture and vertex buffer, every billboard texture, every pool object's textures and
// vertex buffer, within the current scene and the current view's camera.
void TouchSceneResources();
// Discards the managed resources from video memory, then touches them all again.
void PreloadSceneResources();
