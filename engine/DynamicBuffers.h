#pragma once
// The two dynamic vertex buffers every per-frame drawing appends into, each with its append state. A
// caller locks (the write pointer is then at the batch's first vertex), writes at most the vertices left,
// adds their number to the appended count, unlocks and draws from the batch start.
#include "platform/d3d8/D3D8.h"

#include <cstdint>

struct VertexAppendState {
    uint32_t BatchStart = 0; // first vertex of the current batch
    uint32_t Appended = 0;   // vertices appended to the batch
    BYTE* Write = nullptr;   // write pointer of the last lock
};

// 2D pre-transformed vertices: x, y, z, rhw, diffuse, specular, u, v.
constexpr DWORD kOverlayFVF = 0x1C4;
constexpr uint32_t kOverlayVertexSize = 32;
constexpr uint32_t kOverlayBufferBytes = 0x80000;
constexpr uint32_t kOverlayVertexCapacity = kOverlayBufferBytes / kOverlayVertexSize;
// World vertices: x, y, z, diffuse, a 2-float and a 3-float texture coordinate.
constexpr DWORD kWorldFVF = 0x40242;
constexpr uint32_t kWorldVertexSize = 36;
constexpr uint32_t kWorldBufferBytes = 0x145B00;
constexpr uint32_t kWorldVertexCapacity = kWorldBufferBytes / kWorldVertexSize;

extern IDirect3DVertexBuffer8* g_OverlayVB;
extern IDirect3DVertexBuffer8* g_WorldVB;
extern VertexAppendState g_OverlayAppend;
extern VertexAppendState g_WorldAppend;

void CreateDynamicBuffers();
void ReleaseDynamicBuffers();
// Both append states back to empty.
void ResetVertexAppendStates();

// Start a new batch and lock the buffer; false when the buffer is missing, full or cannot be locked.
bool LockOverlayVertices();
bool LockWorldVertices();
// Vertices that still fit behind the current batch (0 without a buffer).
uint32_t OverlayVerticesLeft();
uint32_t WorldVerticesLeft();
