// LoadScenario and UnloadScenario on generated scenarios: the records, the variant choice, optional files
// and broken files.
#include "engine/scenery/Scenario.h"
#include "engine/scenery/SceneryObjectPass.h"
#include "engine/Direct3DDevice.h"
#include "tests/support/CountingDevice.h"
#include "tests/support/ScenarioFixtures.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>

using test_support::ExpectNothingHeld;
using test_support::ScenarioFixture;

// Adds nothing to ScenarioFixture; the tests below use its Content, Load and dir_ members and the
// scenario it writes to disk.
class ScenarioLoadTest : public ScenarioFixture {};

// Checks the record helpers without loading a scenario, so each expectation depends only on the
// input value.
TEST(ScenarioRecordTest, PackedNormalsLightBytesAndKickClasses) {
    float n[3];
    // The expected values fit (byte - 128) / 128 for each of the three low bytes, with bits 16-23
    // going to x: 0xFF gives 127/128, 0x80 gives 0 and 0x00 gives -1.
    UnpackNormal(0x00FF8000u, n);
    EXPECT_FLOAT_EQ(n[0], 0.9921875f);
    EXPECT_FLOAT_EQ(n[1], 0.0f);
    EXPECT_FLOAT_EQ(n[2], -1.0f);
    const struct {
        uint32_t byte, level;
    } light[] = {{0, 0}, {112, 0}, {113, 8}, {128, 128}, {143, 248}, {144, 255}, {255, 255}};
    for (const auto& c : light)
        EXPECT_EQ(LightByteToLevel(c.byte), c.level) << c.byte;
    const struct {
        const char* name;
        int16_t kick;
    } kicks[] = {{"zus_tree", -2}, {"ZUSatz", -2}, {"PYLON", 0}, {"Pylon2", -1}, {"van1", 17}, {"Haus", -1}};
    for (const auto& c : kicks)
        EXPECT_EQ(KickClassOf(c.name), c.kick) << c.name;
    EXPECT_EQ(LayerCountOfClass(0), 2);
    EXPECT_EQ(LayerCountOfClass(4), 1);
    EXPECT_EQ(LayerCountOfClass(12), 2);
    EXPECT_EQ(LayerCountOfClass(13), 1);
}

TEST_F(ScenarioLoadTest, RecordsMatchWhatTheWriterPutIn) {
    ScenarioContent c = Content();
    c.objects[4].name = "PYLON";     // kickable by its name, whatever the case
    c.objects[3].name = "Pylon2";    // not in the kick table
    c.objects[3].write = false;      // and not loadable
    c.qadHeaderOverride[14] = 12345; // unused words hold anything
    QueuedDrawCount = 9;
    ASSERT_TRUE(Load(c));

    EXPECT_STREQ(ScenarioName, "Alpen");
    // Four columns make a 4 x 4 grid, hence 16 cells.
    EXPECT_EQ(GridColumns, 4);
    ASSERT_EQ(GridCells.size(), 16u);
    EXPECT_EQ(QueuedDrawCount, 0);
    // Vertices: position copied, normal unpacked, alpha and shade from the light bytes, specular kept.
    for (int slot = 0; slot < 3; ++slot) {
        ASSERT_EQ(SceneryVertexCount[slot], c.slots[slot].size());
        for (size_t i = 0; i < c.slots[slot].size(); ++i) {
            const ScenarioFileVertex& f = c.slots[slot][i];
            const MyVtxStructE& v = SceneryVertexCopy[slot][i];
            EXPECT_EQ(v.x, f.x);
            EXPECT_EQ(v.z, f.z);
            EXPECT_EQ(v.specular, f.specular);
            // Alpha is the level of light bits 16-23, and the colour below uses the top byte as
            // the shade.
            EXPECT_EQ(v.diffuse >> 24, LightByteToLevel((f.light >> 16) & 0xFF));
            const uint32_t shade = LightByteToLevel(f.light >> 24);
            // The sun factor is (255 - shade) / 255, so a shade level of 0 lights the vertex fully
            // and 255 leaves only what LightVertexBySun gives at factor 0.
            EXPECT_EQ(v.diffuse & 0xFFFFFF,
                      LightVertexBySun(v.nx, v.ny, v.nz, float(255 - shade) / 255.0f, f.specular));
        }
    }
    // Every chunk takes its cell's slot.
    for (const GridCell& cell : GridCells)
        for (int i = 0; i < cell.quadChunkCount; ++i)
            EXPECT_EQ(QuadChunks[size_t(cell.firstQuadChunk + i)].vertexSlot, cell.vertexSlot);
    // Texture remap: names 0..4 loaded in order, "missing" (5) falls back to 0.
    EXPECT_EQ(TextureNameCount, 6);
    // Six names but five textures: name 5 fails to load, so every chunk that refers to it is
    // remapped to texture 0, as TexChunks[5] shows.
    EXPECT_EQ(LoadedTextureCount, 5);
    EXPECT_EQ(LoadedTextureColours[1], 0x707070u);
    EXPECT_EQ(TexChunks[5].texture[0], 0);
    EXPECT_EQ(TexChunks[5].texture[1], 4);
    EXPECT_EQ(TexChunks[3].SurfaceA(), 2);
    EXPECT_EQ(TexChunks[3].MaterialClass(), 13);
    // Objects: kick classes, the start marker, the billboard bush released after melting.
    ASSERT_EQ(ObjectTypes.size(), 7u);
    // The kick class comes from the name "PYLON" set above, so the case of the name does not
    // matter.
    EXPECT_EQ(ObjectTypes[4].kickClass, 0);
    EXPECT_EQ(ObjectTypes[3].kickClass, -1);
    // Object type 3 was not written, so it gets no slot and keeps kick class -1.
    EXPECT_EQ(ObjectTypes[3].slot, -1);
    EXPECT_EQ(ObjectTypes[0].kickClass, -1);
    // Type 1 is the billboard bush: it has kind 3 and no slot, because its model is released once
    // it has been melted into billboards.
    EXPECT_EQ(ObjectTypes[1].slot, -1);
    EXPECT_EQ(ObjectTypes[1].kind, 3);
    EXPECT_GE(StartMarkerObject, 0);
    EXPECT_EQ(StartMarkerObject, ObjectTypes[6].slot);
    // Placed objects and billboards: every second position is a bush of 4 vertices and 2 triangles.
    ASSERT_EQ(ObjPositions.size(), 32u);
    EXPECT_EQ(ObjPositions[3].type, 1);
    EXPECT_EQ(ObjPositions[3].light, 0);
    EXPECT_FLOAT_EQ(ObjPositions[2].heading, 0.25f);
    EXPECT_FLOAT_EQ(ObjPositions[2].scale, 1.5f);
    // A placement that is not a bush has no triangles and no texture.
    EXPECT_EQ(ObjPosBBs[0].firstTriangle, -1);
    EXPECT_EQ(ObjPosBBs[0].texture, nullptr);
    const ObjPosBB& bb = ObjPosBBs[3];
    EXPECT_EQ(bb.firstVertex, 8); // the bushes of cells 0 and 1 and the placed bush of cell 1 come first
    EXPECT_EQ(bb.firstTriangle, 4);
    EXPECT_EQ(bb.vertexCount, 4);
    // Billboard light values differ per placement: 1.0 here and 0.3 for placement 1.
    EXPECT_FLOAT_EQ(bb.light, 1.0f);
    EXPECT_FLOAT_EQ(ObjPosBBs[1].light, 0.3f);
    EXPECT_NE(bb.texture, nullptr);
    ASSERT_NE(BillboardVertexBuffer, nullptr);
    BYTE* vb = nullptr;
    ASSERT_EQ(BillboardVertexBuffer->Lock(0, 0, &vb, 0), D3D_OK);
    float first[8];
    // Each billboard vertex is 32 bytes, so offset 8 x 32 is the first vertex of bb, and eight
    // floats cover that one whole vertex.
    std::memcpy(first, vb + 8 * 32, sizeof first);
    BillboardVertexBuffer->Unlock();
    EXPECT_FLOAT_EQ(first[0], -40.0f); // (-20, 40, 0) x scale 2
    EXPECT_FLOAT_EQ(first[1], 80.0f);
    // The length of the vector (0, 0, 1.33) is 1.33, so the expected sixth float is -1, the
    // normalised value.
    const float len = std::sqrt(1.33f * 1.33f);
    EXPECT_FLOAT_EQ(first[5], -1.33f / len);
    BYTE* ib = nullptr;
    ASSERT_EQ(BillboardIndexBuffer->Lock(0, 0, &ib, 0), D3D_OK);
    uint16_t indices[3];
    // Each triangle takes three 16-bit indices, so 4 x 3 x 2 = 24 bytes is the start of triangle
    // 4, bb's first triangle. Its indices start at bb's first vertex, 8.
    std::memcpy(indices, ib + 4 * 3 * 2, sizeof indices);
    BillboardIndexBuffer->Unlock();
    EXPECT_EQ(indices[0], 8);
    EXPECT_EQ(indices[2], 10);
    // Track objects: three runs in cells 0, 1 and 15, in cell order, shadow and hidden set at load.
    ASSERT_EQ(TrackObjects.size(), 5u);
    // Each row is {cell, first object, count}: objects 0-1 in cell 0, object 2 in cell 1 and
    // objects 3-4 in cell 15, five in all.
    const int32_t runs[][3] = {{0, 0, 2}, {1, 2, 1}, {15, 3, 2}};
    int32_t cellsWithObjects = 0;
    for (const GridCell& cell : GridCells)
        cellsWithObjects += cell.trackObjectCount > 0 ? 1 : 0;
    EXPECT_EQ(cellsWithObjects, 3);
    for (const auto& r : runs) {
        EXPECT_EQ(GridCells[size_t(r[0])].firstTrackObject, r[1]);
        EXPECT_EQ(GridCells[size_t(r[0])].trackObjectCount, r[2]);
    }
    EXPECT_EQ(TrackObjects[0].type, 5);
    EXPECT_EQ(TrackObjects[1].type, 5);
    for (const TrackObject& o : TrackObjects) {
        // The load clears both flags on every track object, whatever the file held.
        EXPECT_EQ(o.hidden, 0);
        EXPECT_EQ(o.shadow, 0);
    }
    // Surfaces and the map; lamps; the path object with its sound; the shadow map.
    EXPECT_EQ(SurfaceCount, 2);
    EXPECT_STREQ(SurfaceTypes[1].name, "Gebuesch");
    EXPECT_EQ(SurfaceTypes[1].passThrough, 1);
    EXPECT_EQ(SurfaceTypes[0].RearGrip(), 95);
    // Texture 3 maps to surface 1, "Gebuesch". Texture 0 maps to surface 0.
    EXPECT_EQ(SurfaceOfTexture(3), 1);
    EXPECT_EQ(SurfaceOfTexture(0), 0);
    EXPECT_EQ(LampPoints.size(), 2u);
    ASSERT_EQ(PathObjects.size(), 1u);
    EXPECT_STREQ(PathObjects[0].soundName, "motor");
    // The load keeps the sound name but assigns neither a sample nor a voice.
    EXPECT_EQ(PathObjects[0].sample, -1);
    EXPECT_EQ(PathObjects[0].voice, -1);
    EXPECT_EQ(PathPoints[1].speed, 40.0f);
    EXPECT_EQ(ShadowMap.columns, 8u);
    // Eight columns give 8 x 8 = 64 depths.
    EXPECT_EQ(ShadowDepths.size(), 64u);
    EXPECT_NE(SunFlareTexture, nullptr);
    EXPECT_EQ(ScenarioLoaded, 1);

    UnloadScenario();
    // After unloading, the fixture checks that no buffer, texture or record is still held.
    ExpectNothingHeld();
}

TEST_F(ScenarioLoadTest, WithoutSurfacesOneDefaultSurfaceAndAZeroMap) {
    ScenarioContent c = Content();
    c.surfaces.clear();
    ASSERT_TRUE(Load(c));
    ASSERT_EQ(SurfaceCount, 1);
    EXPECT_STREQ(SurfaceTypes[0].name, "Default");
    // The default surface's six values. The map below points every texture at it.
    const int16_t expected[6] = {0, 100, 100, 0, 0, 1};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(int16_t(SurfaceTypes[0].values[i]), expected[i]);
    for (int16_t entry : SurfaceMap)
        EXPECT_EQ(entry, 0);
}

TEST_F(ScenarioLoadTest, VariantChoice) {
    // The headless clock at 1 skips no value: the draws are 7 x 52137^k.
    uint32_t state = 7;
    // Mirrors the generator the loader draws from: each draw multiplies the state by 52137 and
    // keeps bits 8-22.
    const auto nextDraw = [&state] {
        state *= 52137u;
        return int32_t((state >> 8) & 0x7FFF);
    };
    const int32_t firstDraw = nextDraw();
    const struct {
        int32_t forced, mode, expected;
    } cases[] = {{2, 3, 2}, {0, 3, 4}, {-1, 0, (firstDraw >> 5) % 3 + 1}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.mode);
        for (int v = 1; v <= 4; ++v) {
            ScenarioContent c = Content();
            c.variant = v;
            // Writes variants 1 to 4, so whichever variant is chosen exists on disk.
            ASSERT_TRUE(WriteScenario(".", c));
        }
        RaceSetup.SceneryOption = k.forced;
        RaceSetup.VariantMode = k.mode;
        ASSERT_TRUE(LoadScenario("Alpen", 0));
        EXPECT_EQ(ScenarioVariant, k.expected);
        if (k.mode == 0) return; // the generator has moved on: mode 1 below starts from the next draws
    }
}

TEST_F(ScenarioLoadTest, VariantModeOneAndTheVariantThreeCloudColumn) {
    uint32_t state = 7;
    const auto nextDraw = [&state] {
        state *= 52137u;
        return int32_t((state >> 8) & 0x7FFF);
    };
    ScenarioContent c = Content();
    c.clouds = true;
    for (int v = 1; v <= 3; ++v) {
        c.variant = v;
        ASSERT_TRUE(WriteScenario(".", c));
    }
    RaceSetup.SceneryOption = 0;
    RaceSetup.VariantMode = 1;
    ASSERT_TRUE(LoadScenario("Alpen", 0));
    // Mode 1 picks variant 1 or 2 from the first draw. The second draw picks one of the twelve day
    // cloud pictures.
    EXPECT_EQ(ScenarioVariant, (nextDraw() >> 5) % 2 + 1);
    EXPECT_EQ(ScenarioVariant3, 0);
    const int32_t dayPictures[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    EXPECT_EQ(CloudPicture, dayPictures[(nextDraw() >> 5) % 12]);

    RaceSetup.SceneryOption = 3;
    // Option 3 sets ScenarioVariant3 and draws the cloud from pictures 25..31.
    ASSERT_TRUE(LoadScenario("Alpen", 0));
    EXPECT_EQ(ScenarioVariant3, 1);
    EXPECT_EQ(CloudPicture, 25 + (nextDraw() >> 5) % 7);
    // The fog takes the cloud's average colour lifted by 0x20, each channel at most 255.
    const uint32_t average = 0x405060u + uint32_t(CloudPicture) * 0x020304u;
    EXPECT_EQ(uint32_t(FogColour), average + 0x202020u);
}

TEST_F(ScenarioLoadTest, OptionalFilesAndTheWayPointMode) {
    ScenarioContent c = Content();
    c.writeSni = false;
    c.writeSun = false;
    c.shadowHeader.reset();
    c.tracks[0].writeTob = false;
    c.tracks[0].writeTrk = false;
    c.tracks[0].writeWtr = false;
    c.textures.clear();
    for (ScenarioObjectFile& o : c.objects)
        o.write = false;
    // With every optional file left out, the load still succeeds, with empty textures, path
    // objects, track objects and billboards.
    ASSERT_TRUE(Load(c));
    EXPECT_EQ(LoadedTextureCount, 0);
    EXPECT_EQ(PathObjects.size(), 0u);
    EXPECT_EQ(TrackObjects.size(), 0u);
    EXPECT_EQ(BillboardCount, 0);
    EXPECT_EQ(StartMarkerObject, -1);
    // Without a shadow map, no point is in shadow.
    EXPECT_EQ(IsInShadow(100, 0, 100), 0);

    GameMode = 4; // a way-point race needs its ".wtr"
    // In game mode 4 the missing ".wtr" makes the whole load fail, and the unload after it must
    // still leave nothing held.
    EXPECT_FALSE(LoadScenario("Alpen", 0));
    UnloadScenario();
    ExpectNothingHeld();
    c.tracks[0].writeWtr = true;
    ASSERT_TRUE(Load(c));
    ASSERT_EQ(WayPointList.size(), 4u);
    EXPECT_EQ(WayPointList[2].shade, 2);
    // The track segment count stays 0 because the ".trk" file is still not written.
    EXPECT_EQ(TrackSegmentCount, 0);
}

TEST_F(ScenarioLoadTest, NamesThatCannotBeFolders) {
    ASSERT_TRUE(WriteScenario(".", Content()));
    const std::string tooLong(64, 'a');
    // Each name fails even though "Alpen" exists: empty, a parent reference, either path
    // separator, a drive colon, a ".." inside a name, and a 64-character name.
    for (const char* name : {"", "..", "Al\\pen", "a/b", "C:x", "a..b", tooLong.c_str()})
        EXPECT_FALSE(LoadScenario(name, 0)) << name;
    UnloadScenario();
    ExpectNothingHeld();
}

// One broken file per case: the load fails (or degrades as stated) and unloading leaves nothing.
TEST_F(ScenarioLoadTest, BrokenFiles) {
    // Each case has a label, a change applied to fresh content, whether the load must succeed, and
    // an optional check run after the load.
    struct Case {
        const char* what;
        std::function<void(ScenarioContent&)> change;
        bool loads;
        std::function<void()> check;
    };
    // Cases that load show a value clamped or a part dropped instead of the whole load failing.
    const std::vector<Case> cases = {
        {"columns 0", [](ScenarioContent& c) { c.qadHeaderOverride[2] = 0; }, false, {}},
        {"more cells than the file holds", [](ScenarioContent& c) { c.qadHeaderOverride[3] = 5; }, false, {}},
        {"huge object count", [](ScenarioContent& c) { c.qadHeaderOverride[10] = 0xFFFFFFFFu; }, false, {}},
        {"129 texture names", [](ScenarioContent& c) { c.textureNames.resize(129, "x"); }, false, {}},
        {"13 surfaces", [](ScenarioContent& c) { c.surfaces.resize(13, c.surfaces[0]); }, false, {}},
        {"cell chunk range", [](ScenarioContent& c) { c.cells[15].quadChunkCount = 3; }, false, {}},
        {"cell objpos range", [](ScenarioContent& c) { c.cells[2].firstObjPos = 31; }, false, {}},
        {"cell lamp range", [](ScenarioContent& c) { c.cells[1].lampCount = 2; }, false, {}},
        {"cell triangle range", [](ScenarioContent& c) { c.cells[0].firstTriangle = 1000; }, false, {}},
        {"vertex slot 64", [](ScenarioContent& c) { c.cells[0].vertexSlot = 64; }, false, {}},
        {"texchunk index", [](ScenarioContent& c) { c.quadChunks[0].texChunk = 6; }, false, {}},
        {"chunk triangles", [](ScenarioContent& c) { c.quadChunks[31].triangleCount = 5; }, false, {}},
        {"index past its slot", [](ScenarioContent& c) { c.indices[0] = 60; }, false, {}},
        {"objpos type", [](ScenarioContent& c) { c.objPos[0].type = 7; }, false, {}},
        {"track object type", [](ScenarioContent& c) { c.tracks[0].trackObjects[0].type = 7; }, false, {}},
        {"collision offset",
         [](ScenarioContent& c) {
             c.collision[0] = 0xF0;
             c.collision[1] = 0xFF;
         },
         false,
         {}},
        {"collision cell", [](ScenarioContent& c) { c.collision[16 * 16 * 4 + 2] = 16; }, false, {}},
        {"collision triangle", [](ScenarioContent& c) { c.collision[16 * 16 * 4 + 4] = 200; }, false, {}},
        {"texture index outside the names", [](ScenarioContent& c) { c.texChunks[0].texture[0] = 77; }, true,
         [] { EXPECT_EQ(TexChunks[0].texture[0], 0); }},
        {"surface map outside the surfaces", [](ScenarioContent& c) { c.surfaceMap[1] = 9; }, true,
         [] { EXPECT_EQ(SurfaceOfTexture(1), 0); }},
        {"path object past its points",
         [](ScenarioContent& c) {
             // Both added records are dropped, leaving only the fixture's own path object.
             c.pathObjects.push_back({3, 0, 2, 0, "x", 1, 1, 1});
             c.pathObjects.push_back({1, 0, 0, 0, "y", 1, 1, 1});
         },
         true, [] { EXPECT_EQ(PathObjects.size(), 1u); }},
        {"shadow map of one column", [](ScenarioContent& c) { c.shadowHeader->columns = 1; }, true,
         [] {
             // A one-column shadow map is discarded: its column count becomes 0 and nothing is in
             // shadow.
             EXPECT_EQ(IsInShadow(500, 0, 0), 0);
             EXPECT_EQ(ShadowMap.columns, 0u);
         }},
        {"shadow map of scale 0", [](ScenarioContent& c) { c.shadowHeader->scaleH = 0; }, true,
         [] { EXPECT_EQ(ShadowMap.columns, 0u); }},
        {"shadow map with missing depths", [](ScenarioContent& c) { c.shadowDepths.resize(10); }, true,
         [] { EXPECT_TRUE(ShadowDepths.empty()); }},
        {"shadow map with a NaN depth", [](ScenarioContent& c) { c.shadowDepths[5] = std::nanf(""); }, true,
         [] { EXPECT_EQ(ShadowMap.columns, 0u); }},
        {"4097 track objects",
         [](ScenarioContent& c) { c.tracks[0].trackObjects.resize(4097, c.tracks[0].trackObjects[0]); },
         false,
         {}},
    };
    // Every case starts from fresh content and is unloaded and checked before the next one.
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ScenarioContent c = Content();
        k.change(c);
        EXPECT_EQ(Load(c), k.loads);
        if (k.check) k.check();
        UnloadScenario();
        ExpectNothingHeld();
        // Removes the written scenario so the next case writes all its files anew.
        std::filesystem::remove_all("Scenarios");
    }
}

TEST_F(ScenarioLoadTest, ShortFilesFailTheLoad) {
    const char* files[] = {"Alpen.lvl", "Alpen.vtx", "Alpen.idx", "Alpen.qad"};
    for (const char* file : files) {
        SCOPED_TRACE(file);
        ScenarioContent c = Content();
        ASSERT_TRUE(WriteScenario(".", c));
        const std::string path = "Scenarios/Alpen/V1/" + std::string(file);
        const std::string bytes = dir_.read(path);
        // Drops only the last byte, so the file is one byte short of what it holds.
        dir_.write(path, bytes.substr(0, bytes.size() - 1));
        EXPECT_FALSE(LoadScenario("Alpen", 0));
        UnloadScenario();
        ExpectNothingHeld();
        // A missing file must fail the load just as a short one does.
        std::filesystem::remove(path);
        EXPECT_FALSE(LoadScenario("Alpen", 0));
        UnloadScenario();
        ExpectNothingHeld();
    }
}

// A slot whose vertex buffer cannot be made is skipped in the file, so the next slot reads its own vertices.
TEST_F(ScenarioLoadTest, AVertexBufferThatCannotBeMadeLeavesItsSlotEmpty) {
    ScenarioContent c = Content();
    // Only slot 1 now has exactly 45 vertices, so the failing length below hits that slot alone.
    c.slots[2].push_back(c.slots[2][0]); // slot 1 holds 45 vertices, slot 2 now 46
    auto* counting = new CountingDevice(g_Device);
    counting->failVertexBufferLength = 45 * sizeof(MyVtxStructE);
    g_Device->Release();
    // The counting device replaces the global device and refuses any vertex buffer of exactly 45
    // vertices.
    g_Device = counting;
    ASSERT_TRUE(Load(c));
    // The slot whose buffer failed ends up empty, with no count, buffer or copy, yet the load
    // succeeds.
    EXPECT_EQ(SceneryVertexCount[1], 0u);
    EXPECT_EQ(SceneryVertexBuffer[1], nullptr);
    EXPECT_EQ(SceneryVertexCopy[1], nullptr);
    ASSERT_EQ(SceneryVertexCount[2], 46u);
    // Slot 2's first vertex matches its own data, which shows the loader skipped slot 1's bytes in
    // the file.
    EXPECT_EQ(SceneryVertexCopy[2][0].x, c.slots[2][0].x);
    EXPECT_EQ(SceneryVertexCopy[2][0].z, c.slots[2][0].z);
    UnloadScenario();
    ExpectNothingHeld();
}
