/*
 * Draws the terrain. BuildChunkDrawList gives each visible cell's QuadChunks one ChunkList entry
 * per chunk. The entry's key sorts by material, texture chunk, vertex slot and distance; its value
 * packs the cell's offset index with the chunk index. DrawChunkList walks the sorted list and
 * changes the world offset, stream, combiner, texture coordinates, plane matrices, textures or
 * blending only when they differ from the previous chunk, so neighbours in sort order share state.
 * Chunks that fail Drawable's range checks are skipped.
 */
#include "engine/scenery/SceneryChunks.h"

#include "engine/Direct3DDevice.h"
#include "engine/EngineMath.h"
#include "engine/WaterBump.h"
#include "engine/scenery/SceneMatrices.h"
#include "engine/scenery/Scenario.h"
#include "engine/scenery/SceneryVisibility.h"
#include "engine/scenery/TextureCombiners.h"
#include "race/RaceServices.h"

#include <cstring>

int32_t ChunkDrawCount = 0;

namespace {

// A list value keeps the QuadChunk index in its low 18 bits and the CellOffsets index above them.
constexpr int32_t kChunkIndexBits = 18;
constexpr int32_t kChunkIndexMask = (1 << kChunkIndexBits) - 1;

enum class Combiner { Terrain, Single, EnvMap, Water };
enum CoordMode { kPlanar = 0, kFromVertices = 1, kReflection = 2 };
enum BlendMode { kOpaque = 0, kAlphaTested = 1, kBlended = 2 };

struct ClassSetup {
    Combiner combiner;
    int32_t coordMode;
    int32_t blendMode;
};

// Each material class picks a combiner, a source for its texture coordinates and a blend mode;
// classes not listed fall back to planar terrain.
ClassSetup SetupOfClass(int32_t materialClass) {
    switch (materialClass) {
    case 1:
    case 5:
    case 6:
    case 7:
        return {Combiner::Terrain, kFromVertices, kOpaque};
    case 2:
    case 3:
        return {Combiner::Single, kFromVertices, kOpaque};
    case 4:
        return {Combiner::EnvMap, kReflection, kOpaque};
    case 13:
        return {Combiner::Water, kPlanar, kBlended};
    case 14:
        return {Combiner::Single, kFromVertices, kAlphaTested};
    case 15:
        return {Combiner::Single, kFromVertices, kBlended};
    default:
        return {Combiner::Terrain, kPlanar, kOpaque}; // 0, 8..12
    }
}

void SetCombiner(Combiner c) {
    switch (c) {
    case Combiner::Terrain:
        SetTerrainCombiner();
        break;
    case Combiner::Single:
        SetSingleTextureCombiner();
        break;
    case Combiner::EnvMap:
        SetEnvMapCombiner();
        break;
    case Combiner::Water:
        SetWaterCombiner();
        break;
    }
}

// Planar mode makes both stages read the camera-space position through a texture matrix, with two
// coordinates out. Reflection keeps stage 0 on the vertex coordinates and gives stage 1 the
// camera-space reflection vector, turned by the camera frame, with three coordinates for the cube
// map. From-vertices mode reads coordinate set 0 on both stages.
void SetCoordMode(int32_t mode, const RenderView& view) {
    if (mode == kPlanar) {
        for (DWORD stage = 0; stage < 2; ++stage) {
            g_Device->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEPOSITION);
            g_Device->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT2);
        }
    } else if (mode == kReflection) {
        g_Device->SetTextureStageState(0, D3DTSS_TEXCOORDINDEX, 0);
        g_Device->SetTextureStageState(0, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        g_Device->SetTextureStageState(1, D3DTSS_TEXCOORDINDEX, D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR);
        g_Device->SetTextureStageState(1, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_COUNT3);
        D3DMATRIX m;
        Matrix3To4(&m.m[0][0], view.Camera.Frame);
        g_Device->SetTransform(D3DTS_TEXTURE1, &m);
    } else {
        for (DWORD stage = 0; stage < 2; ++stage) {
            g_Device->SetTextureStageState(stage, D3DTSS_TEXCOORDINDEX, 0);
            g_Device->SetTextureStageState(stage, D3DTSS_TEXTURETRANSFORMFLAGS, D3DTTFF_DISABLE);
        }
    }
}

void SetBlendMode(int32_t mode) {
    // Opaque draws with blending and alpha test off and depth writes on. Alpha-tested keeps depth
    // writes and drops pixels with alpha below 0x80, so 0x7F is dropped. Blended turns depth
    // writes off and blends by source alpha; its reference of 0 lets every pixel pass the test.
    g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, mode == kBlended);
    g_Device->SetRenderState(D3DRS_ALPHATESTENABLE, mode != kOpaque);
    g_Device->SetRenderState(D3DRS_ZWRITEENABLE, mode != kBlended);
    if (mode == kOpaque) return;
    g_Device->SetRenderState(D3DRS_ALPHAREF, mode == kAlphaTested ? 0x80 : 0);
    g_Device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    if (mode == kBlended) {
        g_Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        g_Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    }
}

// An index out of range yields no texture, so that stage is left unbound.
IDirect3DTexture8* SceneryTexture(int32_t index) {
    return index >= 0 && index < kMaxLoadedTextures ? LoadedTextures[index] : nullptr;
}

// The single-texture classes 2, 3, 14 and 15 unbind stage 1, and class 4 puts the cube environment
// map there. Water, class 13, uses the water bump texture on stage 0 and marks it as shown.
void SetClassTextures(int32_t materialClass, const TexChunk& t) {
    IDirect3DBaseTexture8* stage0 = SceneryTexture(t.texture[0]);
    IDirect3DBaseTexture8* stage1 = SceneryTexture(t.texture[1]);
    if (materialClass == 2 || materialClass == 3 || materialClass == 14 || materialClass == 15)
        stage1 = nullptr;
    if (materialClass == 4) stage1 = g_CubeEnv;
    if (materialClass == 13) {
        stage0 = g_WaterBumpTexture;
        g_WaterBumpShown = true;
    }
    g_Device->SetTexture(0, stage0);
    g_Device->SetTexture(1, stage1);
}

// Texture matrix of a plane set: camera space -> world -> (u, v).
void SetPlaneMatrix(DWORD stage, const float* planes) {
    // Column 0 of p holds the u plane and column 1 the v plane. With row vectors this gives u =
    // planes[0]x + planes[1]y + planes[2]z + planes[3]. Multiplying by CameraToWorld first turns
    // the camera-space position the device feeds in back into world space.
    const float p[16] = {planes[0], planes[4], 0, 0, planes[1], planes[5], 0, 0,
                         planes[2], planes[6], 0, 0, planes[3], planes[7], 0, 1};
    D3DMATRIX m;
    MatMul4x4(&m.m[0][0], CameraToWorld, p);
    g_Device->SetTransform(D3DTRANSFORMSTATETYPE(D3DTS_TEXTURE0 + stage), &m);
}

// A chunk can be drawn: its slot has a buffer with vertices, its texture chunk exists and its triangles
// lie within the index list.
bool Drawable(const QuadChunk& chunk) {
    const int32_t slot = chunk.vertexSlot;
    if (slot < 0 || slot >= kSceneryVertexSlots || !SceneryVertexBuffer[slot] ||
        SceneryVertexCount[slot] == 0)
        return false;
    if (chunk.texChunk < 0 || size_t(chunk.texChunk) >= TexChunks.size()) return false;
    if (chunk.firstTriangle < 0 || chunk.triangleCount <= 0) return false;
    // The sum is taken in 64 bits so a large first triangle cannot wrap; first triangle 10 with
    // count 4 needs 42 indices.
    const uint64_t end = (uint64_t(chunk.firstTriangle) + uint64_t(chunk.triangleCount)) * 3;
    return end <= SceneryIndices.size();
}

} // namespace

int32_t ChunkListCapacity() {
    return int32_t(ChunkList.size());
}

int32_t ChunkKey(int32_t material, int32_t texChunk, int32_t vertexSlot, int32_t distanceKey) {
    // Example: material 0x10, texture chunk 2, slot 3 and distance 5 give 0x08000000 + 0x10000 +
    // 0x1800 + 5 = 0x08011805. The mask keeps bit 31 clear, so every key is non-negative.
    const uint32_t key = (uint32_t(material) & 0xF0u) << 23 | (uint32_t(texChunk) & 0xFFFFu) << 15 |
                         (uint32_t(vertexSlot) & 0xFFFFu) << 11 | (uint32_t(distanceKey) & 0x7FFu);
    return int32_t(key & 0x7FFFFFFFu);
}

namespace {

// Appends the chunks of one visible cell; false once the list is full.
bool AppendCellChunks(const SortPair& visible, int32_t capacity) {
    // The visible cell's value carries the cell index in its low 16 bits and its CellOffsets index
    // above them.
    const int32_t number = visible.Value >> 16;
    const GridCell& cell = GridCells[size_t(visible.Value & 0xFFFF)];
    for (int32_t q = 0; q < cell.quadChunkCount; ++q) {
        // Capacity is checked before each chunk, so a full list stops partway through a cell and
        // the caller then stops taking cells.
        if (ChunkDrawCount >= capacity) return false;
        const int64_t index = int64_t(cell.firstQuadChunk) + q;
        // The value holds 18 bits of chunk index: a chunk beyond them could not be found again.
        if (index < 0 || size_t(index) >= QuadChunks.size() || index > kChunkIndexMask) continue;
        const QuadChunk& chunk = QuadChunks[size_t(index)];
        const bool known = chunk.texChunk >= 0 && size_t(chunk.texChunk) < TexChunks.size();
        // A chunk with no valid texture chunk sorts as material 0; Drawable drops it at draw time.
        const int32_t material = known ? TexChunks[size_t(chunk.texChunk)].material : 0;
        ChunkList[size_t(ChunkDrawCount++)] = {
            ChunkKey(material, chunk.texChunk, cell.vertexSlot, visible.Key),
            number << kChunkIndexBits | int32_t(index)};
    }
    return true;
}

} // namespace

void BuildChunkDrawList() {
    ChunkDrawCount = 0;
    const int32_t capacity = ChunkListCapacity();
    // The loop ends after the last visible cell, or at the first cell that finds the list full.
    for (int32_t i = 0; i < VisibleCellCount && AppendCellChunks(VisibleCells[i], capacity); ++i) {
    }
    // Ascending keys put chunks of the same material, texture chunk and slot next to each other.
    // The draw loop then changes state between runs rather than for every chunk.
    QuickSortPairs(ChunkList.data(), ChunkDrawCount);
}

void DrawChunkList(const RenderView& view) {
    if (!g_Device) return;
    // The have flags mark which cached values are valid yet, so the first drawable chunk sets
    // every state whatever the cached numbers hold.
    bool haveOffsets = false, haveState = false, haveMode = false, haveBlend = false;
    bool haveKey[2] = {false, false};
    float lastX = 0.0f, lastZ = 0.0f;
    int32_t lastSlot = -1, lastTex = -1, lastClass = -1, lastMode = -1, lastBlend = -1;
    int32_t lastKey[2] = {0, 0};
    for (int32_t i = 0; i < ChunkDrawCount; ++i) {
        const int32_t value = ChunkList[size_t(i)].Value;
        const QuadChunk& chunk = QuadChunks[size_t(value & kChunkIndexMask)];
        if (!Drawable(chunk)) continue;
        const float* offsets = CellOffsets[value >> kChunkIndexBits];
        // The world matrix changes only with the cell's x and z offset; chunks of one cell, and
        // cells with the same offset, reuse it.
        if (!haveOffsets || offsets[0] != lastX || offsets[1] != lastZ) {
            haveOffsets = true;
            lastX = offsets[0];
            lastZ = offsets[1];
            D3DMATRIX world;
            static const float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
            BuildWorldMatrix(&world.m[0][0], lastX, 0.0f, lastZ, 1.0f, kIdentity);
            g_Device->SetTransform(D3DTS_WORLD, &world);
        }
        if (chunk.vertexSlot != lastSlot) {
            lastSlot = chunk.vertexSlot;
            g_Device->SetStreamSource(0, SceneryVertexBuffer[lastSlot], sizeof(MyVtxStructE));
        }
        const TexChunk& tex = TexChunks[size_t(chunk.texChunk)];
        const int32_t materialClass = tex.MaterialClass();
        // Changes are decided on the chunk's own texture chunk and class, not on the key, whose slot bits
        // may overlap the texture-chunk bits.
        if (!haveState || chunk.texChunk != lastTex || materialClass != lastClass) {
            ++FrameStats.StateChanges;
            const ClassSetup setup = SetupOfClass(materialClass);
            // The combiner depends only on the class, so a new texture chunk within the same class
            // keeps it.
            if (!haveState || materialClass != lastClass) SetCombiner(setup.combiner);
            if (!haveMode || setup.coordMode != lastMode) {
                SetCoordMode(setup.coordMode, view);
                // The reflection mode replaced stage 1's matrix: the next planar chunk sets it again.
                if (setup.coordMode == kReflection) haveKey[1] = false;
                haveMode = true;
                lastMode = setup.coordMode;
            }
            if (setup.coordMode == kPlanar) {
                const float* planes[2] = {tex.planes0, tex.planes1};
                for (int stage = 0; stage < 2; ++stage) {
                    // A stage's plane matrix is set again only when its plane key differs from the
                    // last one set on that stage.
                    if (haveKey[stage] && tex.planeKey[stage] == lastKey[stage]) continue;
                    haveKey[stage] = true;
                    lastKey[stage] = tex.planeKey[stage];
                    SetPlaneMatrix(DWORD(stage), planes[stage]);
                }
            }
            SetClassTextures(materialClass, tex);
            if (!haveBlend || setup.blendMode != lastBlend) {
                SetBlendMode(setup.blendMode);
                haveBlend = true;
                lastBlend = setup.blendMode;
            }
            haveState = true;
            lastTex = chunk.texChunk;
            lastClass = materialClass;
        }
        // Indices start at the chunk's first triangle times three; the vertex range given is the
        // slot's whole buffer from vertex 0.
        g_Device->DrawIndexedPrimitive(D3DPT_TRIANGLELIST, 0, SceneryVertexCount[lastSlot],
                                       UINT(chunk.firstTriangle) * 3, UINT(chunk.triangleCount));
        ++FrameStats.DrawCalls;
        FrameStats.Triangles += chunk.triangleCount;
    }
}
