/*
 * Checks the overlay and world vertex buffers, which are filled append-only. Each lock hands out a
 * write pointer just past the vertices already placed, the caller records its count in Appended,
 * and the next lock folds that count into BatchStart. The tests cover the free count, a buffer
 * filled to its last slot, over-claimed counts, the end-of-frame reset, and locking after release.
 */
#include "engine/DynamicBuffers.h"

#include "engine/Direct3DDevice.h"
#include "tools/harness/ToolDevice.h"

#include <gtest/gtest.h>

namespace {

class DynamicBuffersTest : public ::testing::Test {
protected:
    // Every test starts from newly created buffers with nothing appended, so the first lock must
    // see the full capacity free.
    void SetUp() override {
        ASSERT_TRUE(OpenToolDevice());
        CreateDynamicBuffers();
        ASSERT_NE(g_OverlayVB, nullptr);
        ASSERT_NE(g_WorldVB, nullptr);
    }
    void TearDown() override {
        ReleaseDynamicBuffers();
        CloseToolDevice();
    }
};

TEST_F(DynamicBuffersTest, BatchesFollowEachOther) {
    struct Case {
        bool (*lock)();
        IDirect3DVertexBuffer8** buffer;
        VertexAppendState* state;
        uint32_t vertexSize;
        uint32_t capacity;
        uint32_t (*left)();
    };
    // Overlay vertices are 32 bytes and world vertices 36, so after 10 appended vertices the
    // second pointer sits 320 or 360 bytes past the first.
    const Case cases[] = {
        {LockOverlayVertices, &g_OverlayVB, &g_OverlayAppend, 32, 16384, OverlayVerticesLeft},
        {LockWorldVertices, &g_WorldVB, &g_WorldAppend, 36, 37056, WorldVerticesLeft},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.left(), c.capacity);
        ASSERT_TRUE(c.lock());
        BYTE* first = c.state->Write;
        ASSERT_NE(first, nullptr);
        c.state->Appended += 10;
        (*c.buffer)->Unlock();
        EXPECT_EQ(c.left(), c.capacity - 10);
        ASSERT_TRUE(c.lock());
        EXPECT_EQ(c.state->Write - first, static_cast<ptrdiff_t>(10 * c.vertexSize));
        EXPECT_EQ(c.state->BatchStart, 10u);
        EXPECT_EQ(c.state->Appended, 0u);
        (*c.buffer)->Unlock();
    }
}

TEST_F(DynamicBuffersTest, AFullBufferRefusesTheLock) {
    ASSERT_TRUE(LockOverlayVertices());
    // This leaves exactly one free slot, so the next lock must still succeed and start its batch
    // at index capacity minus 1.
    g_OverlayAppend.Appended = kOverlayVertexCapacity - 1;
    g_OverlayVB->Unlock();
    EXPECT_EQ(OverlayVerticesLeft(), 1u);
    ASSERT_TRUE(LockOverlayVertices());
    // The last vertex's slot ends exactly at the end of the buffer.
    EXPECT_EQ(g_OverlayAppend.BatchStart, kOverlayVertexCapacity - 1);
    g_OverlayAppend.Appended = 1;
    g_OverlayVB->Unlock();
    EXPECT_EQ(OverlayVerticesLeft(), 0u);
    EXPECT_FALSE(LockOverlayVertices());
    EXPECT_EQ(g_OverlayAppend.Write, nullptr);
    // A caller that claims more than was there still gets no pointer past the end.
    g_OverlayAppend.Appended = 500;
    EXPECT_FALSE(LockOverlayVertices());
    // The free count stays at zero instead of wrapping below it.
    EXPECT_EQ(OverlayVerticesLeft(), 0u);

    // The end of the frame empties both buffers.
    ResetVertexAppendStates();
    EXPECT_EQ(OverlayVerticesLeft(), kOverlayVertexCapacity);
    ASSERT_TRUE(LockOverlayVertices());
    g_OverlayVB->Unlock();
}

TEST_F(DynamicBuffersTest, MissingBuffersCannotBeLocked) {
    // After release, both locks fail and both buffers report no room.
    ReleaseDynamicBuffers();
    EXPECT_FALSE(LockOverlayVertices());
    EXPECT_FALSE(LockWorldVertices());
    EXPECT_EQ(OverlayVerticesLeft(), 0u);
    EXPECT_EQ(WorldVerticesLeft(), 0u);
}

} // namespace
