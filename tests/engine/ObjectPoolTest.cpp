/*
 * Tests the object pool. LoadObject reads a model file, its material text and its textures into
 * the first free slot of ObjectPool and returns that slot, or -1 on failure; FreeObject empties a
 * slot. The tests show that ObjectPoolCount follows the highest occupied slot. The per-thread
 * globals LoadColourVariant and LoadPoseSet steer a single load and are reset by it. Each test
 * writes its files into a temporary folder with the support helpers and opens a Direct3D 8 tool
 * device first, because loading creates vertex buffers and textures. The last test runs loads on
 * two threads while the main thread frees their slots.
 */
#include "engine/ObjectPool.h"

#include "tests/support/MoxFixtures.h"
#include "tools/harness/ToolDevice.h"

#include <atomic>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

namespace {

using test_support::SquaresModel;
using test_support::TexturedMaterial;
using test_support::WriteModel;

class ObjectPoolTest : public ::testing::Test {
protected:
    // Loading creates device resources, so every test needs the device open.
    void SetUp() override { ASSERT_TRUE(OpenToolDevice()); }
    void TearDown() override {
        // FreeObject ignores empty slots, so the whole range can be freed, and the count must then
        // reach 0 if no slot is left loaded.
        for (int32_t s = 0; s < kObjectPoolSize; ++s)
            FreeObject(s);
        EXPECT_EQ(ObjectPoolCount, 0);
        CloseToolDevice();
    }
    // References held on a texture (without changing them).
    static ULONG Refs(IDirect3DTexture8* t) {
        // AddRef raises the count and Release returns it after lowering it again, so the pair
        // leaves the texture unchanged and yields the current count.
        t->AddRef();
        return t->Release();
    }
    // The vertex buffer's 32-byte vertex i: position, normal, u, v.
    static std::array<float, 8> BufferVertex(const MoxObject& o, int32_t i) {
        std::array<float, 8> f{};
        BYTE* data = nullptr;
        // Locks the whole buffer read-only; vertex i starts at byte i * kMoxVertexSize.
        EXPECT_EQ(o.vertexBuffer->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
        std::memcpy(f.data(), data + size_t(i) * kMoxVertexSize, sizeof f);
        o.vertexBuffer->Unlock();
        return f;
    }

    // Files written here are loaded by relative names such as box.mox.
    TempDir dir{true};
};

TEST_F(ObjectPoolTest, LoadsTakeTheFirstFreeSlotAndFreeingShrinksTheCount) {
    WriteModel(dir, "box", SquaresModel(1));
    for (int32_t i = 0; i < 5; ++i)
        ASSERT_EQ(LoadObject("box.mox", "Textures", false), i);
    FreeObject(2);
    // Freeing slot 2 leaves the count at 5, because the count follows the highest occupied slot,
    // not the number of objects.
    EXPECT_EQ(ObjectPoolCount, 5);
    EXPECT_EQ(LoadObject("box.mox", "Textures", false), 2);
    EXPECT_EQ(ObjectPoolCount, 5);
    FreeObject(4);
    // Slot 2 is occupied again, so freeing 4 and then 3 brings the count down to 3.
    EXPECT_EQ(ObjectPoolCount, 4);
    FreeObject(3);
    EXPECT_EQ(ObjectPoolCount, 3);
    // Invalid and empty slots are ignored.
    for (int32_t slot : {-1, 3, 256, 100000})
        FreeObject(slot);
    EXPECT_EQ(ObjectPoolCount, 3);

    // This fills every remaining slot, so the next load finds none free.
    for (int32_t i = 3; i < kObjectPoolSize; ++i)
        ASSERT_EQ(LoadObject("box.mox", "Textures", false), i);
    EXPECT_EQ(LoadObject("box.mox", "Textures", false), -1); // the 257th
    EXPECT_EQ(ObjectPoolCount, kObjectPoolSize);
    FreeObject(0);
    // The freed slot 0 is the first free slot again.
    EXPECT_EQ(LoadObject("box.mox", "Textures", false), 0);
}

TEST_F(ObjectPoolTest, ColourVariantAndPoseSetApplyToOneLoadOnly) {
    MtlMaterialText m;
    m.id = 1;
    // Eight diffuse values, one for each variant index from 0 to 7.
    m.diffuse = {0x10, 0x20, 0x30, 0x40, 0x50, 0x60, 0x70, 0x80};
    WriteModel(dir, "car", SquaresModel(1), {m});
    struct Case {
        int32_t variant;
        uint32_t diffuse;
        int32_t colourClass;
    };
    // Variants below 15 index the list with clamping (12 takes the last value, -4 the first) and
    // leave colourClass at -1. From 15 upward the seventh value, 0x70, is used and colourClass is
    // variant - 15 capped at 2, so 40 gives 2.
    const Case cases[] = {{0, 0x10, -1}, {3, 0x40, -1}, {12, 0x80, -1}, {-4, 0x10, -1},
                          {15, 0x70, 0}, {16, 0x70, 1}, {17, 0x70, 2},  {40, 0x70, 2}};
    for (const Case& c : cases) {
        LoadColourVariant = c.variant;
        const int32_t slot = LoadObject("car.mox", "Textures", false);
        ASSERT_GE(slot, 0) << c.variant;
        EXPECT_EQ(ObjectPool[slot]->materials[0].diffuse, c.diffuse) << c.variant;
        EXPECT_EQ(ObjectPool[slot]->colourClass, c.colourClass) << c.variant;
        EXPECT_EQ(LoadColourVariant, 0);
        FreeObject(slot);
    }
    // Reset after failed loads too.
    LoadColourVariant = 17;
    LoadPoseSet = 1;
    // With a pose set, the name gains a suffix, here car_1.MOX. That file does not exist, so the
    // load fails, yet both globals are still reset.
    EXPECT_EQ(LoadObject("car", "Textures", false), -1); // no "car_1.MOX"
    EXPECT_EQ(LoadColourVariant, 0);
    EXPECT_EQ(LoadPoseSet, 0);
    // The globals are the loading thread's own.
    LoadColourVariant = 17;
    // A new thread sees 0, so each thread has its own copy of the global.
    std::thread([] { EXPECT_EQ(LoadColourVariant, 0); }).join();
    LoadColourVariant = 0;
}

TEST_F(ObjectPoolTest, PoseFilesNeedTheMainFilesCounts) {
    const MoxFileModel model = SquaresModel(2);
    // The pose raises every vertex by 100, so its buffer contents can be told apart from the main
    // model's.
    MoxFileModel pose = model;
    for (MoxFileVertex& v : pose.vertices)
        v.y += 100.0f;
    MoxFileModel fewer = model;
    fewer.vertices.pop_back();
    MoxFileModel otherMaterials = model;
    otherMaterials.materialIds.push_back(9);
    std::string shortPose = BuildMox(pose);
    // SquaresModel(2) has eight vertices, so this pose ends inside its vertex block.
    shortPose.resize(kMoxHeaderSize + 8 * kMoxFileVertexSize - 1); // one byte short of its vertices
    struct Case {
        const char* name;
        std::string pose2, pose3;
        uint8_t hasPoses;
        bool first, second;
    };
    // With LoadPoseSet 1, loading Driver\dr reads dr_1 as the model and dr_2 and dr_3 as poses,
    // held in poseBuffers[0] and [1]. A pose is kept only when it is complete and has the main
    // file's vertex and material counts. hasPoses is 1 only when both poses are kept.
    const Case cases[] = {
        {"both poses", BuildMox(pose), BuildMox(pose), 1, true, true},
        {"no third pose", BuildMox(pose), "", 0, true, false},
        {"second pose with fewer vertices", BuildMox(fewer), BuildMox(pose), 0, false, true},
        {"third pose with more materials", BuildMox(pose), BuildMox(otherMaterials), 0, true, false},
        {"truncated second pose", shortPose, BuildMox(pose), 0, false, true}};
    for (const Case& c : cases) {
        TempDir caseDir(true);
        MtlMaterialText m;
        m.id = 2;
        m.diffuse = {0x123456};
        WriteModel(caseDir, "Driver/dr_1", model, {m});
        if (!c.pose2.empty()) caseDir.write("Driver/dr_2.mox", c.pose2);
        if (!c.pose3.empty()) caseDir.write("Driver/dr_3.MOX", c.pose3);
        LoadPoseSet = 1;
        const int32_t slot = LoadObject("Driver\\dr", "Driver\\Textures", false);
        ASSERT_GE(slot, 0) << c.name;
        const MoxObject& o = *ObjectPool[slot];
        EXPECT_EQ(o.hasPoses, c.hasPoses) << c.name;
        EXPECT_EQ(o.poseBuffers[0] != nullptr, c.first) << c.name;
        EXPECT_EQ(o.poseBuffers[1] != nullptr, c.second) << c.name;
        EXPECT_EQ(o.materials[1].diffuse, 0x123456u) << c.name << ": the text beside \"dr_1.MOX\"";
        if (o.poseBuffers[0]) {
            BYTE* data = nullptr;
            ASSERT_EQ(o.poseBuffers[0]->Lock(0, 0, &data, D3DLOCK_READONLY), D3D_OK);
            float p[6];
            // Each pose entry holds only position and normal, six floats, at a stride of
            // kMoxPoseVertexSize. Vertex 5 must match the raised pose.
            std::memcpy(p, data + 5 * kMoxPoseVertexSize, sizeof p);
            o.poseBuffers[0]->Unlock();
            const MoxFileVertex& v = pose.vertices[5];
            EXPECT_EQ(std::vector<float>(p, p + 6), (std::vector<float>{v.x, v.y, v.z, v.nx, v.ny, v.nz}));
        }
        FreeObject(slot);
    }
}

TEST_F(ObjectPoolTest, TexturesAreSharedByFolderAndNameWithOneReferencePerMaterial) {
    // The same file name in two folders, with different colours, so any sharing across folders
    // would show.
    dir.write("Textures/wood.PTX", test_support::PlainPtx(0xFF804020));
    dir.write("Other/wood.PTX", test_support::PlainPtx(0xFF102030));
    // The names wood.tga, Wood.tga and WOOD.TGA all resolve to wood.PTX in the given texture
    // folder.
    WriteModel(
        dir, "crate", SquaresModel(3),
        {TexturedMaterial(1, "wood.tga"), TexturedMaterial(2, "Wood.tga"), TexturedMaterial(3, "wood.tga")});
    WriteModel(dir, "shelf", SquaresModel(1), {TexturedMaterial(1, "WOOD.TGA")});

    const int32_t crate = LoadObject("crate.mox", "Textures", false);
    ASSERT_GE(crate, 0);
    IDirect3DTexture8* wood = ObjectPool[crate]->materials[0].texture;
    ASSERT_NE(wood, nullptr);
    for (const MoxMaterial& m : ObjectPool[crate]->materials)
        EXPECT_EQ(m.texture, wood);
    // Three references, one for each material, and none held anywhere else.
    EXPECT_EQ(Refs(wood), 3u);

    // Folder names are compared without regard to case: TEXTURES shares the Textures texture,
    // while Other gets one of its own.
    const int32_t shelf = LoadObject("shelf.mox", "TEXTURES", false);
    const int32_t other = LoadObject("shelf.mox", "Other", false);
    ASSERT_GE(shelf, 0);
    ASSERT_GE(other, 0);
    EXPECT_EQ(ObjectPool[shelf]->materials[0].texture, wood);
    EXPECT_NE(ObjectPool[other]->materials[0].texture, wood);
    EXPECT_EQ(Refs(wood), 4u);

    wood->AddRef(); // our own, to watch the texture's end
    FreeObject(crate);
    // The crate's three references are gone; the shelf's one and ours remain.
    EXPECT_EQ(Refs(wood), 2u);
    FreeObject(shelf);
    // Our release brings the count to 0, so the pool holds no extra reference. The other slot is
    // freed at teardown.
    EXPECT_EQ(wood->Release(), 0u);
}

TEST_F(ObjectPoolTest, MaterialsWithoutTexturesAndObjectsWithoutText) {
    MtlMaterialText noName;
    noName.id = 2;
    noName.matClass = std::array<uint32_t, 4>{0, 2, 0, 0};
    MtlMaterialText untextured = TexturedMaterial(3, "wood.tga");
    untextured.matClass = std::array<uint32_t, 4>{0, 0, 0, 0};
    // Material 1 names a texture file that is absent. Material 2 has textureMode 2 but no name.
    // Material 3 names wood.tga with mode 0, even though wood.PTX exists.
    WriteModel(dir, "Props/sign", SquaresModel(3), {TexturedMaterial(1, "missing.tga"), noName, untextured});
    dir.write("Props/Textures/wood.PTX", test_support::PlainPtx(0xFFFFFFFF));
    const int32_t sign = LoadObject("Props\\sign.mox", "Props\\Textures", false);
    ASSERT_GE(sign, 0);
    const std::vector<MoxMaterial>& m = ObjectPool[sign]->materials;
    EXPECT_EQ(m[0].textureMode, 0) << "a texture that fails to load clears the mode";
    EXPECT_EQ(m[1].textureMode, 2) << "a mode without a name keeps its mode and has no texture";
    EXPECT_EQ(m[2].texture, nullptr) << "untextured materials load nothing";
    for (const MoxMaterial& material : m) {
        EXPECT_EQ(material.texture, nullptr);
        // Each material stores the folder exactly as it was given.
        EXPECT_STREQ(material.textureFolder, "Props\\Textures");
    }

    // There is no text beside bare.mox, so every material keeps zero colours and modes.
    WriteModel(dir, "bare", SquaresModel(2));
    const int32_t bare = LoadObject("bare.mox", "Textures", false);
    ASSERT_GE(bare, 0);
    for (const MoxMaterial& material : ObjectPool[bare]->materials) {
        EXPECT_EQ(material.textureMode, 0);
        EXPECT_EQ(material.diffuse, 0u);
        EXPECT_EQ(material.ambient, 0u);
        EXPECT_EQ(material.blendMode, 0);
    }
    // A texture folder that does not fit the materials' folder field is refused, not cut short.
    EXPECT_EQ(LoadObject("bare.mox", std::string(64, 'f').c_str(), false), -1);
}

// A wheel: a rim part at radius 5 (x -2..2), a tyre part with the given texture at radii `outer` (x -3
// and 3) and `inner` (x 0), and a blended glass part far outside (x 10, radius 20).
MoxFileModel WheelModel(float outer, float inner) {
    MoxFileModel m;
    // Each vertex is x, y, z, a normal, then u and v. Radius is the distance from the x axis,
    // sqrt(y * y + z * z), so (2, 0, 5) lies at 5 just as (-2, 5, 0) does.
    m.vertices = {{-2, 5, 0, 1, 0, 0, 0, 0},    {2, 0, 5, 1, 0, 0, 0, 0},     {-3, outer, 0, 1, 0, 0, 0, 0},
                  {3, 0, outer, 1, 0, 0, 0, 0}, {0, inner, 0, 1, 0, 0, 0, 0}, {10, 20, 0, 1, 0, 0, 0, 0}};
    m.triangles = {{0, 1, 0}, {2, 3, 4}, {5, 5, 5}};
    m.parts = {{0, 0, 1, 0, 1}, {1, 1, 1, 2, 4}, {2, 2, 1, 5, 5}};
    m.materialIds = {1, 2, 3};
    return m;
}

TEST_F(ObjectPoolTest, WheelFittingScalesRimAndTyreToTheWheelSize) {
    dir.write("Textures/profiel01.PTX", test_support::PlainPtx(0xFF202020));
    dir.write("Textures/rim.PTX", test_support::PlainPtx(0xFF202020));
    dir.write("Textures/glass.PTX", test_support::PlainPtx(0x80FFFFFF));
    // Three target sizes. From the case notes, 12 over the model width 6 gives kx 2, 10 over the
    // rim radius 5 gives kr 2, and 24 over the tread radius 8 gives kt 3.
    const WheelSize size{12.0f, 10.0f, 24.0f};
    struct Case {
        const char* name;
        const char* tyreTexture;
        float outer, inner;
        // Expected (x, y, z) of vertices 0 (rim), 2 (tyre tread), 4 (tyre inside), 5 (glass).
        float expected[4][3];
    };
    const Case cases[] = {
        // w = 6, p = 5, q = 8: kx 2, kr 2, kt 3; the tread takes kt, the inner tyre edge kr.
        {"tyre and rim", "PROFIEL01.tga", 8, 5, {{-4, 10, 0}, {-6, 24, 0}, {0, 10, 0}, {20, 40, 0}}},
        // t halfway between rim and tread: k = (3 + 2) / 2.
        {"blend inside the tyre",
         "profiel01.tga",
         8,
         6.5f,
         {{-4, 10, 0}, {-6, 24, 0}, {0, 16.25f, 0}, {20, 40, 0}}},
        // q = p: no blend range, the tyre takes the tyre scale (24 / 5) instead of a NaN.
        {"tyre as deep as the rim",
         "profiel01.tga",
         5,
         5,
         {{-4, 10, 0}, {-6, 24, 0}, {0, 24, 0}, {20, 40, 0}}},
        {"no tyre part", "rim.tga", 8, 5, {{-2, 5, 0}, {-3, 8, 0}, {0, 5, 0}, {10, 20, 0}}},
    };
    // Rim vertex (-2, 5, 0) scales by kx and kr to (-4, 10, 0), and the glass at (10, 20, 0) gets
    // the same factors, giving (20, 40, 0). Tread vertex (-3, 8, 0) takes kx along x and kt in
    // radius, giving (-6, 24, 0).
    for (const Case& c : cases) {
        WriteModel(dir, "wheel", WheelModel(c.outer, c.inner),
                   {[] {
                        MtlMaterialText rim;
                        rim.id = 1;
                        return rim;
                    }(),
                    TexturedMaterial(2, c.tyreTexture), TexturedMaterial(3, "glass.tga", 1)});
        // The tyre is recognised by the profiel01 texture name, matched in any case. When rim.tga
        // stands in its place, no vertex moves at all.
        const int32_t slot = LoadObject("wheel.mox", "Textures", true, nullptr, &size);
        ASSERT_GE(slot, 0) << c.name;
        const MoxObject& o = *ObjectPool[slot];
        const int32_t vertices[4] = {0, 2, 4, 5};
        for (int k = 0; k < 4; ++k) {
            const std::array<float, 8> v = BufferVertex(o, vertices[k]);
            for (int a = 0; a < 3; ++a) {
                EXPECT_NEAR(v[size_t(a)], c.expected[k][a], 1e-4f) << c.name << " vertex " << vertices[k];
                // The object's vertexCopy must hold the same fitted positions as the buffer.
                EXPECT_EQ(o.vertexCopy[size_t(vertices[k])].position[a], v[size_t(a)]);
            }
        }
        // The box reflects the fitted vertices: its maximum x is the glass vertex's fitted 20, or
        // 10 when nothing is fitted.
        EXPECT_NEAR(o.boxMax[0], c.expected[3][0], 1e-4f) << c.name << ": the box after fitting";
        FreeObject(slot);
    }
}

TEST_F(ObjectPoolTest, TextureTransformIsBakedIntoTheVertices) {
    dir.write("Textures/t.PTX", test_support::PlainPtx(0xFFFFFFFF));
    MtlMaterialText turned = TexturedMaterial(1, "t.tga");
    turned.texOffset = std::array<float, 2>{0.5f, 0.25f};
    turned.texScale = std::array<float, 2>{2.0f, 0.0f};
    // A quarter turn, so the cosine is about 0 and the sine is 1.
    turned.texAngle = 1.5707964f;
    MtlMaterialText plain;
    plain.id = 2;
    // No texture, with zero angle and offset; only its U scale of 0 is replaced by 1.
    plain.texScale = std::array<float, 2>{0.0f, 3.0f};
    WriteModel(dir, "sign", SquaresModel(2), {turned, plain});
    const int32_t slot = LoadObject("sign.mox", "Textures", false);
    ASSERT_GE(slot, 0);
    const MoxObject& o = *ObjectPool[slot];
    // Vertices 1 and 5 have (u, v) = (1, 0), vertex 3 (0, 1), vertex 6 (1, 1).
    struct Case {
        int32_t vertex;
        float u, v;
    };
    // u' = cos Su u + sin Su v + 0.5, v' = -sin Sv u + cos Sv v + 0.25 with Sv 0 taken as 1.
    const Case cases[] = {{1, 0.5f, -0.75f}, {3, 2.5f, 0.25f}, {5, 1.0f, 0.0f}, {6, 1.0f, 3.0f}};
    for (const Case& c : cases) {
        const std::array<float, 8> v = BufferVertex(o, c.vertex);
        EXPECT_NEAR(v[6], c.u, 1e-5f) << c.vertex;
        EXPECT_NEAR(v[7], c.v, 1e-5f) << c.vertex;
    }
    // The stored scales keep their nonzero values, and each zero is replaced by 1.
    EXPECT_EQ(o.materials[0].texScaleU, 2.0f);
    EXPECT_EQ(o.materials[0].texScaleV, 1.0f);
    EXPECT_EQ(o.materials[1].texScaleU, 1.0f);
}

TEST_F(ObjectPoolTest, BrokenFilesFailAndLeaveTheSlotEmpty) {
    WriteModel(dir, "good", SquaresModel(2));
    // With a good object in slot 0, every failed load tries slot 1, which must stay empty.
    ASSERT_EQ(LoadObject("good.mox", "Textures", false), 0);
    const std::string good = BuildMox(SquaresModel(2));
    // Builds SquaresModel(2) with one change applied.
    auto with = [](auto change) {
        MoxFileModel m = SquaresModel(2);
        change(m);
        return BuildMox(m);
    };
    struct Case {
        const char* name;
        std::string bytes;
    };
    // The cases imply that SquaresModel(2) has V = 8 and M = 2. Each case breaks one bound on a
    // part or triangle, cuts the file short, or sets counts the file cannot hold.
    const Case cases[] = {
        {"bad magic", with([](MoxFileModel& m) { m.magic = 0x4D4F5822; })},
        {"short header", good.substr(0, 31)},
        {"part material not below M", with([](MoxFileModel& m) { m.parts[1].material = 2; })},
        {"first vertex above last", with([](MoxFileModel& m) { m.parts[0].firstVertex = 4; })},
        {"last vertex not below V", with([](MoxFileModel& m) { m.parts[1].lastVertex = 8; })},
        {"triangle range past T", with([](MoxFileModel& m) { m.parts[1].triangleCount = 3; })},
        {"triangle index not below V", with([](MoxFileModel& m) { m.triangles[3][2] = 8; })},
        {"truncated material block", good.substr(0, good.size() - 1)},
        {"counts beyond the file", with([](MoxFileModel& m) {
             m.headerCounts = std::array<uint32_t, 4>{8, 4, 2, 0x40000000};
         })},
        {"huge vertex count", with([](MoxFileModel& m) {
             m.headerCounts = std::array<uint32_t, 4>{0xFFFFFFFF, 4, 2, 2};
         })},
        {"no materials", with([](MoxFileModel& m) {
             m.materialIds.clear();
             m.parts.clear();
         })},
        {"no vertices", BuildMox(MoxFileModel{})},
    };
    for (const Case& c : cases) {
        dir.write("broken.mox", c.bytes);
        EXPECT_EQ(LoadObject("broken.mox", "Textures", false), -1) << c.name;
        // A failed load neither raises the count nor leaves anything in slot 1.
        EXPECT_EQ(ObjectPoolCount, 1) << c.name;
        EXPECT_EQ(ObjectPool[1], nullptr) << c.name;
    }
    EXPECT_EQ(LoadObject("missing.mox", "Textures", false), -1);
    // After all the failures, slot 1 is still the first free slot.
    EXPECT_EQ(LoadObject("good.mox", "Textures", false), 1);
}

class ObjectPoolThreadTest : public ObjectPoolTest {};

TEST_F(ObjectPoolThreadTest, TwoLoadersAndAFreeingMainThreadKeepCountsAndReferences) {
    dir.write("Textures/wood.PTX", test_support::PlainPtx(0xFF804020));
    WriteModel(dir, "crate", SquaresModel(2),
               {TexturedMaterial(1, "wood.tga"), TexturedMaterial(2, "wood.tga")});
    // Slot 0 stays loaded throughout and holds two references on wood.
    const int32_t first = LoadObject("crate.mox", "Textures", false);
    ASSERT_EQ(first, 0);
    IDirect3DTexture8* wood = ObjectPool[first]->materials[0].texture;
    ASSERT_NE(wood, nullptr);

    constexpr int kLoadsPerThread = 40;
    std::mutex handoff;
    std::vector<int32_t> loaded;
    std::atomic<int> failures{0}, running{2};
    // Each loader sets its own LoadColourVariant before every load, because each load resets it.
    // Variant 1 indexes the list; variant 16 takes the colourClass path.
    auto loader = [&](int32_t variant) {
        for (int i = 0; i < kLoadsPerThread; ++i) {
            LoadColourVariant = variant;
            const int32_t slot = LoadObject("crate.mox", "Textures", false);
            if (slot < 0) {
                ++failures;
                continue;
            }
            // Slots are handed to the main thread through loaded, under handoff.
            std::lock_guard<std::mutex> lock(handoff);
            loaded.push_back(slot);
        }
        --running;
    };
    std::thread a(loader, 1), b(loader, 16);
    int freed = 0;
    // The loop runs until both loaders have finished and every successful load has been freed,
    // that is 80 loads less the failures.
    while (running > 0 || freed < 2 * kLoadsPerThread - failures) {
        int32_t slot = -1;
        {
            std::lock_guard<std::mutex> lock(handoff);
            if (!loaded.empty()) {
                slot = loaded.back();
                loaded.pop_back();
            }
        }
        if (slot < 0) {
            std::this_thread::yield();
            continue;
        }
        {
            // ObjectPool is read while loaders may be filling slots, so the pool lock is held for
            // the read and released before FreeObject.
            auto lock = LockObjectPool();
            EXPECT_EQ(ObjectPool[slot]->materials[1].texture, wood);
        }
        FreeObject(slot);
        ++freed;
    }
    a.join();
    b.join();
    EXPECT_EQ(failures, 0);
    // Only the first object remains, and wood has exactly its two material references, so no load
    // or free gained or lost a reference.
    EXPECT_EQ(ObjectPoolCount, 1);
    EXPECT_EQ(Refs(wood), 2u);
}

} // namespace
