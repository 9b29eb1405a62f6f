/*
 * Tests how the terrain chunk list is built and drawn: DrawSceneryFrame fills ChunkList with
 * key/value pairs and issues one indexed draw per chunk. TerrainDraws maps each recorded draw that
 * uses the scenery index buffer back to its QuadChunk through startIndex / 3, which must equal a
 * chunk's firstTriangle. The tests cover draw order and state grouping, truncation of a full list
 * to the nearest cells, ordering and render states by material class, the water bump flag,
 * skipping of repeated texture matrices, key bits shared by a slot and a texture chunk, and slots
 * whose vertex buffer is gone. Some tests call CollectVisibleCells, BuildChunkDrawList and
 * DrawChunkList one by one, in that order, instead of a full frame.
 */
#include "engine/scenery/SceneryChunks.h"

#include "engine/WaterBump.h"
#include "engine/scenery/SceneryFrame.h"
#include "engine/scenery/SceneryVisibility.h"
#include "tests/support/CountingDevice.h"
#include "tests/support/SceneryFixture.h"

#include <map>

namespace {

class SceneryChunksTest : public test_support::SceneryFixture {
protected:
    // The terrain draws of the last frame, each with the QuadChunk it drew (found by its first triangle).
    struct ChunkDraw {
        int32_t chunk;
        const D3D8DrawRecord* record;
    };
    // The records are kept in a member so the returned record pointers stay valid after return.
    // The next call replaces them, so pointers from an earlier call must not be used after it.
    std::vector<ChunkDraw> TerrainDraws() {
        records = headless->FrameDraws();
        std::map<int32_t, int32_t> byTriangle;
        for (size_t i = 0; i < QuadChunks.size(); ++i)
            byTriangle[QuadChunks[i].firstTriangle] = int32_t(i);
        std::vector<ChunkDraw> draws;
        for (const D3D8DrawRecord& d : records)
            if (d.indexBuffer == SceneryIndexBuffer && d.indexBuffer) {
                // A draw must start on a triangle boundary and at exactly one chunk's first
                // triangle, otherwise it cannot be mapped back to a chunk.
                EXPECT_EQ(d.startIndex % 3, 0u);
                EXPECT_EQ(byTriangle.count(int32_t(d.startIndex / 3)), 1u);
                draws.push_back({byTriangle[int32_t(d.startIndex / 3)], &d});
            }
        return draws;
    }
    std::vector<D3D8DrawRecord> records;
};

TEST_F(SceneryChunksTest, SharedTextureChunkDrawsBackToBackNearerFirstWithOneSetUp) {
    ASSERT_TRUE(Load(Content()));
    // With every chunk on texture chunk 0, one texture set-up must serve the whole frame.
    for (QuadChunk& q : QuadChunks)
        q.texChunk = 0;
    LookFromStart();
    const SceneryFigures f = DrawSceneryFrame();
    ASSERT_GT(f.chunks, 4);
    EXPECT_EQ(f.stateChanges, 1);
    EXPECT_EQ(f.drawCalls, f.chunks);
    const std::vector<ChunkDraw> draws = TerrainDraws();
    ASSERT_EQ(int32_t(draws.size()), f.chunks);
    for (size_t i = 0; i < draws.size(); ++i) {
        // Drawn in list order: slot by slot, nearer cells first within a slot.
        EXPECT_EQ(draws[i].chunk, ChunkList[i].Value & 0x3FFFF);
        EXPECT_EQ(draws[i].record->state.textures[0], draws[0].record->state.textures[0]);
        if (i == 0) continue;
        const int32_t slot = QuadChunks[size_t(draws[i].chunk)].vertexSlot;
        const int32_t previousSlot = QuadChunks[size_t(draws[i - 1].chunk)].vertexSlot;
        // Slots never go down along the list, and within one slot the masked keys never decrease.
        EXPECT_LE(previousSlot, slot);
        if (slot == previousSlot) {
            EXPECT_LE(ChunkList[i - 1].Key & 0x7FF, ChunkList[i].Key & 0x7FF);
        }
    }
}

TEST_F(SceneryChunksTest, FullListKeepsTheNearestCellsChunks) {
    ASSERT_TRUE(Load(Content()));
    // Far outside the grid the edge cells repeat, so there are more chunks than the list holds.
    const float eye[3] = {2048.0f + 6.0f * 1024.0f, 50.0f, 0.0f}, west[3] = {-1, 0, 0};
    Look(eye, west);
    const SceneryFigures f = DrawSceneryFrame();
    ASSERT_EQ(f.chunks, ChunkListCapacity());
    // Twice the visible cell count is more than the capacity, so some visible cells' chunks must
    // be left out.
    ASSERT_GT(VisibleCellCount * 2, ChunkListCapacity());
    // At two chunks per cell, capacity / 2 cells fit, so no listed chunk may have a larger key
    // than the first cell left out.
    const int32_t firstLeftOut = ChunkListCapacity() / 2; // two chunks per cell
    for (int32_t i = 0; i < f.chunks; ++i)
        EXPECT_LE(ChunkList[size_t(i)].Key & 0x7FF, VisibleCells[firstLeftOut].Key);
    EXPECT_EQ(f.drawCalls, f.chunks);
}

TEST_F(SceneryChunksTest, ClassesSortOpaqueThenWaterAlphaTestedAndBlendedLast) {
    // The first argument's high nibble is the class. The largest key of class c, with every other
    // field at its top, must still sort below the smallest key of class c + 1, so class decides
    // the order before anything else.
    for (int32_t c = 0; c < 15; ++c)
        EXPECT_LT(ChunkKey((c << 4) | 0xF, 4095, 15, 225), ChunkKey((c + 1) << 4, 0, 0, 0)) << c;
    ASSERT_TRUE(Load(Content()));
    LookFromStart();
    DrawSceneryFrame();
    const std::vector<ChunkDraw> draws = TerrainDraws();
    ASSERT_FALSE(draws.empty());
    int32_t lastClass = -1;
    std::map<int32_t, int32_t> drawsPerClass;
    for (const ChunkDraw& d : draws) {
        // The class comes from the drawn chunk's TexChunk, found through its QuadChunk.
        const int32_t c = TexChunks[size_t(QuadChunks[size_t(d.chunk)].texChunk)].MaterialClass();
        EXPECT_GE(c, lastClass);
        lastClass = c;
        ++drawsPerClass[c];
        const D3D8StateSnapshot& s = d.record->state;
        // Classes 13 and 15 blend, with alpha test at reference 0 and no depth writes. Class 14
        // only alpha tests, at reference 0x80.
        const bool blended = c == 13 || c == 15, tested = c == 14;
        EXPECT_EQ(s.RenderState(D3DRS_ALPHABLENDENABLE), blended ? 1u : 0u) << c;
        EXPECT_EQ(s.RenderState(D3DRS_ALPHATESTENABLE), blended || tested ? 1u : 0u) << c;
        EXPECT_EQ(s.RenderState(D3DRS_ZWRITEENABLE), blended ? 0u : 1u) << c;
        if (tested) {
            EXPECT_EQ(s.RenderState(D3DRS_ALPHAREF), 0x80u);
        }
        if (blended) {
            EXPECT_EQ(s.RenderState(D3DRS_ALPHAREF), 0u);
        }
        const DWORD coords = s.StageState(0, D3DTSS_TEXCOORDINDEX);
        // Stage 0 takes camera-space positions as texture coordinates only for classes 0 and 13.
        EXPECT_EQ(coords, c == 0 || c == 13 ? DWORD(D3DTSS_TCI_CAMERASPACEPOSITION) : 0u) << c;
        if (c == 4) {
            // Class 4 adds the cube environment map on stage 1 with reflection-vector coordinates.
            EXPECT_EQ(s.StageState(1, D3DTSS_TEXCOORDINDEX), DWORD(D3DTSS_TCI_CAMERASPACEREFLECTIONVECTOR));
            EXPECT_EQ(s.textures[1], g_CubeEnv);
        }
        if (c == 2 || c == 14 || c == 15) {
            EXPECT_EQ(s.textures[1], nullptr) << c;
        }
    }
    // At least five distinct classes must be drawn for the ordering check to mean anything.
    EXPECT_GE(drawsPerClass.size(), 5u);
}

TEST_F(SceneryChunksTest, DrawnWaterMarksTheWaterBumpShown) {
    ASSERT_TRUE(Load(Content()));
    LookFromStart();
    // The first pass draws water. The second clears the material of every class-13 texture chunk,
    // so none is drawn. The flag is reset before each frame so it reflects only that frame.
    for (const bool water : {true, false}) {
        if (!water)
            for (TexChunk& t : TexChunks)
                if (t.MaterialClass() == 13) t.material = 0;
        g_WaterBumpShown = false;
        DrawSceneryFrame();
        bool drawn = false;
        for (const ChunkDraw& d : TerrainDraws())
            drawn |= TexChunks[size_t(QuadChunks[size_t(d.chunk)].texChunk)].MaterialClass() == 13;
        EXPECT_EQ(drawn, water);
        EXPECT_EQ(g_WaterBumpShown, water);
    }
}

TEST_F(SceneryChunksTest, TextureMatricesOnlyWhenAPlaneKeyChanges) {
    ASSERT_TRUE(Load(Content()));
    // Chunks alternate between two texture chunks. The draw list groups them, so two state changes
    // are expected.
    for (size_t i = 0; i < QuadChunks.size(); ++i)
        QuadChunks[i].texChunk = int16_t(i % 2);
    TexChunks[1].material = 0; // both planar
    LookFromStart();
    // The counting wrapper replaces g_Device only around DrawChunkList, so only chunk drawing's
    // calls are recorded, and the real device is restored before any expectation can fail.
    CountingDevice* counting = new CountingDevice(g_Device);
    IDirect3DDevice8* real = g_Device;
    for (const bool sameKeys : {true, false}) {
        // Offsetting both plane keys by 7 makes the second texture chunk's keys differ from the
        // first's. Adding 0 keeps them equal.
        TexChunks[1].planeKey[0] = TexChunks[0].planeKey[0] + (sameKeys ? 0 : 7);
        TexChunks[1].planeKey[1] = TexChunks[0].planeKey[1] + (sameKeys ? 0 : 7);
        // The list is rebuilt after each key change, and the counters are cleared, so each pass
        // counts only its own calls.
        CollectVisibleCells(view, ComputeCellRadius(view));
        BuildChunkDrawList();
        FrameStats = FrameStatistics{};
        g_Device = counting;
        counting->calls.clear();
        DrawChunkList(view);
        g_Device = real;
        EXPECT_EQ(FrameStats.StateChanges, 2);
        int32_t matrices[2] = {0, 0};
        for (const StateCall& c : counting->calls)
            if (c.kind == StateCall::Transform && (c.a == D3DTS_TEXTURE0 || c.a == D3DTS_TEXTURE1))
                ++matrices[c.a - D3DTS_TEXTURE0];
        // Equal plane keys set each texture matrix once, because the second group repeats the
        // keys. Different keys force a second set on each stage.
        EXPECT_EQ(matrices[0], sameKeys ? 1 : 2);
        EXPECT_EQ(matrices[1], sameKeys ? 1 : 2);
    }
    counting->Release();
}

TEST_F(SceneryChunksTest, SlotBitsOverlappingTheTextureChunkStillSwitchTextures) {
    ScenarioContent c = Content();
    // The cells of slot 1 move to slot 16, whose key bits are those of texture chunk 1.
    c.slots[16] = c.slots[1];
    c.slots[1].clear();
    for (ScenarioFileCell& cell : c.cells)
        if (cell.vertexSlot == 1) cell.vertexSlot = 16;
    ASSERT_TRUE(Load(c));
    TexChunks[1].material = 0;
    TexChunks[1].texture[0] = 1;
    TexChunks[1].texture[1] = 1;
    // The two texture chunks now use different loaded textures, so a missed switch shows in stage
    // 0.
    TexChunks[0].texture[0] = TexChunks[0].texture[1] = 0;
    ASSERT_NE(LoadedTextures[0], LoadedTextures[1]);
    for (QuadChunk& q : QuadChunks)
        q.texChunk = q.vertexSlot == 16 ? 0 : q.vertexSlot == 0 ? 1 : q.texChunk;
    const int32_t aliased = ChunkKey(0, 0, 16, 0) >> 15;
    ASSERT_EQ(aliased, ChunkKey(0, 1, 0, 0) >> 15);
    LookFromStart();
    DrawSceneryFrame();
    int32_t checked = 0;
    for (const ChunkDraw& d : TerrainDraws()) {
        const QuadChunk& q = QuadChunks[size_t(d.chunk)];
        const TexChunk& t = TexChunks[size_t(q.texChunk)];
        if (t.MaterialClass() == 13) continue; // stage 0 is the water bump
        EXPECT_EQ(d.record->state.textures[0], LoadedTextures[t.texture[0]]) << d.chunk;
        // Each chunk must also draw from its own slot's vertex buffer.
        EXPECT_EQ(d.record->vertexBuffer, SceneryVertexBuffer[q.vertexSlot]);
        ++checked;
    }
    EXPECT_GT(checked, 8);
}

TEST_F(SceneryChunksTest, ChunksOfASlotWithoutVerticesAreSkipped) {
    ASSERT_TRUE(Load(Content()));
    LookFromStart();
    const int32_t all = DrawSceneryFrame().drawCalls;
    EndFrameAndPresent(); // a new frame of draw records
    int32_t inSlot1 = 0;
    // Count the listed chunks in slot 1 before its buffer is removed.
    for (int32_t i = 0; i < ChunkDrawCount; ++i)
        inSlot1 += QuadChunks[size_t(ChunkList[size_t(i)].Value & 0x3FFFF)].vertexSlot == 1 ? 1 : 0;
    ASSERT_GT(inSlot1, 0);
    // Releasing and nulling slot 1's buffer must drop exactly its chunks from the next frame's
    // draws.
    SceneryVertexBuffer[1]->Release();
    SceneryVertexBuffer[1] = nullptr;
    const SceneryFigures f = DrawSceneryFrame();
    EXPECT_EQ(f.drawCalls, all - inSlot1);
    for (const ChunkDraw& d : TerrainDraws())
        EXPECT_NE(QuadChunks[size_t(d.chunk)].vertexSlot, 1);
}

} // namespace
