/*
 * Checks that PreloadSceneResources touches each loaded texture and vertex buffer through the
 * headless device's recorded draws. The fixture loads a pool model of two textured squares, and
 * Touched sorts the frame's draw records into textures drawn from client memory and vertex buffers
 * drawn by Primitive calls. Multisets keep duplicates, so a resource touched twice shows as a
 * count of two. The three tests cover a pool with no scenario, a loaded scenario with its
 * billboards, and the preload that HandleLostDevice runs again after a device reset.
 */
#include "engine/scenery/ScenePreload.h"

#include "engine/ObjectPool.h"
#include "tests/support/MoxFixtures.h"
#include "tests/support/SceneryFixture.h"

#include <set>

namespace {

class ScenePreloadTest : public test_support::SceneryFixture {
protected:
    // Loads a model of two textured squares into the pool.
    int32_t LoadModel() {
        // Both materials name the same texture file, so the pool may give them one shared texture,
        // which the reset test counts twice.
        dir_.write("Textures/paint.PTX", test_support::PlainPtx(0xFFC08040));
        test_support::WriteModel(
            dir_, "obj", test_support::SquaresModel(2),
            {test_support::TexturedMaterial(1, "paint.tga"), test_support::TexturedMaterial(2, "paint.tga")});
        // LoadObject returns the pool slot, negative on failure, which the tests reject with
        // ASSERT_GE before using PoolObject.
        return LoadObject("obj.mox", "Textures", false);
    }
    // What the draws since the last present touched: textures drawn from client memory, vertex buffers.
    void Touched(std::multiset<const void*>* textures, std::multiset<const void*>* buffers) {
        // Each PrimitiveUP draw must be exactly one primitive and is counted by its stage-0
        // texture. Every other draw must be a non-indexed Primitive and is counted by its vertex
        // buffer.
        for (const D3D8DrawRecord& d : headless->FrameDraws()) {
            if (d.call == D3D8DrawRecord::Call::PrimitiveUP) {
                EXPECT_EQ(d.primitiveCount, 1u);
                textures->insert(d.state.textures[0]);
            } else {
                EXPECT_EQ(d.call, D3D8DrawRecord::Call::Primitive);
                buffers->insert(d.vertexBuffer);
            }
        }
    }
};

TEST_F(ScenePreloadTest, WithoutAScenarioOnlyThePoolObjectsAreTouched) {
    const int32_t slot = LoadModel();
    ASSERT_GE(slot, 0);
    const MoxObject& object = *PoolObject(slot);
    ASSERT_EQ(object.materials.size(), 2u);
    // The discard count is read before the preload, so the check below sees exactly the one
    // discard the preload adds.
    const UINT discards = headless->DiscardCount();
    PreloadSceneResources();
    EXPECT_EQ(headless->DiscardCount(), discards + 1);
    std::multiset<const void*> textures, buffers;
    Touched(&textures, &buffers);
    // One entry per material: with a shared texture the multiset holds that pointer twice, and a
    // touch per material is still required.
    EXPECT_EQ(textures,
              (std::multiset<const void*>{object.materials[0].texture, object.materials[1].texture}));
    EXPECT_EQ(buffers, std::multiset<const void*>{object.vertexBuffer});
    // Buffer touches must use the model's vertex stride and keep the font texture bound on stage
    // 0.
    for (const D3D8DrawRecord& d : headless->FrameDraws())
        if (d.call == D3D8DrawRecord::Call::Primitive) {
            EXPECT_EQ(d.stride, kMoxVertexSize);
            EXPECT_EQ(d.state.textures[0], g_TexFont1);
        }
}

TEST_F(ScenePreloadTest, ScenarioTexturesBuffersAndBillboardsAreTouched) {
    ASSERT_TRUE(Load(Content()));
    LookFromStart();
    PreloadSceneResources();
    std::multiset<const void*> textures, buffers;
    Touched(&textures, &buffers);
    // Loaded textures may be shared by several users, so each non-null one only needs to appear at
    // least once.
    for (int32_t i = 0; i < LoadedTextureCount; ++i)
        if (LoadedTextures[i]) {
            EXPECT_GE(textures.count(LoadedTextures[i]), 1u) << i;
        }
    for (const ObjPosBB& bb : ObjPosBBs)
        if (bb.texture) {
            EXPECT_GE(textures.count(bb.texture), 1u);
        }
    for (int slot = 0; slot < kSceneryVertexSlots; ++slot)
        EXPECT_EQ(buffers.count(SceneryVertexBuffer[slot]), SceneryVertexCount[slot] > 0 ? 1u : 0u) << slot;
    int32_t objects = 0;
    for (int32_t slot = 0; slot < kObjectPoolSize; ++slot)
        if (const MoxObject* o = PoolObject(slot)) {
            // Every occupied pool slot's vertex buffer is touched exactly once.
            EXPECT_EQ(buffers.count(o->vertexBuffer), 1u);
            ++objects;
        }
    EXPECT_GT(objects, 0);
}

TEST_F(ScenePreloadTest, DeviceResetPreloadsAgain) {
    const int32_t slot = LoadModel();
    ASSERT_GE(slot, 0);
    EndFrameAndPresent();
    headless->LoseDevice();
    // While the device is lost and not yet resettable, HandleLostDevice reports that the frame
    // cannot be drawn.
    EXPECT_FALSE(HandleLostDevice());
    headless->MakeResettable();
    const UINT discards = headless->DiscardCount();
    EXPECT_FALSE(HandleLostDevice()); // the frame of the reset is skipped
    EXPECT_EQ(headless->ResetCount(), 1u);
    // The reset runs the preload again, which adds one more discard.
    EXPECT_EQ(headless->DiscardCount(), discards + 1);
    std::multiset<const void*> textures, buffers;
    Touched(&textures, &buffers);
    // Both materials share one texture here, so it is touched twice, once per material.
    EXPECT_EQ(textures.count(PoolObject(slot)->materials[0].texture), 2u);
    EXPECT_EQ(buffers.count(PoolObject(slot)->vertexBuffer), 1u);
}

} // namespace
