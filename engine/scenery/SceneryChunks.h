#pragma once
// The terrain stage of the scenery frame: the visible cells' QuadChunks as one draw list, sorted by
// material class, texture chunk, vertex slot and distance, drawn with as few state changes as possible.
#include "engine/RenderView.h"

#include <cstdint>

// Entries of ChunkList in use this view.
extern int32_t ChunkDrawCount;
// The list's capacity: one entry per QuadChunk of the scenario.
int32_t ChunkListCapacity();

// The draw-list key: material class bits 27..30, texture chunk from bit 15, vertex slot from bit 11, the
// cell distance key below. Slots above 15 share bits with the texture chunk: the key only sorts.
int32_t ChunkKey(int32_t material, int32_t texChunk, int32_t vertexSlot, int32_t distanceKey);
// Fills ChunkList from the cut VisibleCells and sorts it.
void BuildChunkDrawList();
// Draws the list with the terrain states in force; adds triangles, draw calls and state changes to the
// frame statistics.
void DrawChunkList(const RenderView& view);
