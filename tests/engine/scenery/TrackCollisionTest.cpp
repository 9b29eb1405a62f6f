/*
 * Tests the track collision queries on the fixture's generated scenario. CollectSphereContacts
 * fills the candidate triangle and object lists and their counts. SegmentHitsTrack then tests a
 * segment only against those candidates and returns 0 for no hit, or a hit number: (quad chunk <<
 * 16) + the 1-based triangle within that chunk. DecodeTrackHit unpacks that number into chunk,
 * cell, triangle, texture chunk and vertex slot. A sphere query therefore has to come before each
 * segment query, and a sphere query that lists nothing makes the next segment miss.
 */
#include "engine/scenery/TrackCollision.h"

#include "tests/support/ScenarioFixtures.h"

#include <cmath>

namespace {

class TrackCollisionTest : public test_support::ScenarioFixture {
protected:
    // The corner of a cell of the generated 4 x 4 scenario (column, row from its index).
    static float CellX(int32_t cell) { return float((cell % 4 - 2) * 1024); }
    static float CellZ(int32_t cell) { return float((cell / 4 - 2) * 1024); }
    static bool Empty() {
        return CandidateTriangleCount == 0 && CandidateObjectCount == 0 && TestedTriangleCount == 0;
    }
    // A vertical segment from y 50 down to y -50 through (x, z).
    static int32_t Down(float x, float z, float hit[3]) { return SegmentHitsTrack(x, 50, z, x, -50, z, hit); }
};

TEST_F(TrackCollisionTest, SpheresOutsideTheGridOrNotFiniteGiveEmptyLists) {
    ASSERT_TRUE(Load(Content()));
    const float inf = INFINITY, nan = std::nanf("");
    const float cases[][4] = {{10000, 0, 0, 10}, {5000, 0, 0, 1000}, {0, 0, -4000, 1000}, {-1e30f, 0, 0, 5},
                              {0, 0, 1e38f, 1},  {3e9f, 0, 3e9f, 1}, {nan, 0, 0, 1},      {0, inf, 0, 1},
                              {0, 0, -inf, 1},   {0, 0, 0, inf},     {0, 0, 0, nan},      {0, 0, 0, -5}};
    for (const auto& c : cases) {
        // Filling the lists first shows that a rejected sphere clears them rather than leaving
        // them as they were.
        CollectSphereContacts(-1948, 0, -1948, 30);
        ASSERT_GT(CandidateTriangleCount, 0);
        CollectSphereContacts(c[0], c[1], c[2], c[3]);
        EXPECT_TRUE(Empty()) << c[0] << " " << c[1] << " " << c[2] << " " << c[3];
        float hit[3];
        // The cell 0 triangle gathered before is no longer a candidate, so the drop onto it
        // misses.
        EXPECT_EQ(Down(-1948, -1948, hit), 0);
    }
    UnloadScenario();
    CollectSphereContacts(0, 0, 0, 100);
    EXPECT_TRUE(Empty());
}

TEST_F(TrackCollisionTest, HitsDecodeToTheirChunkCellAndTriangleAndSkipPassThroughSurfaces) {
    ASSERT_TRUE(Load(Content()));
    ASSERT_EQ(SurfaceTypes[1].passThrough, 1); // the leaves' surface, texture chunk 4
    for (int pass = 0; pass < 2; ++pass) {
        for (int32_t cell = 0; cell < 16; ++cell) {
            // Inside the cell's first triangle, which its first chunk holds.
            const float x = CellX(cell) + 100, z = CellZ(cell) + 100;
            CollectSphereContacts(x, 5, z, 30);
            ASSERT_EQ(CandidateTriangleCount, 1) << cell;
            EXPECT_EQ(CandidateTriangles[0], uint32_t(cell) << 16);
            EXPECT_EQ(TestedTriangleCount, 8);
            float hit[3] = {};
            const int32_t number = Down(x, z, hit);
            // Quad chunk cell x 2 maps to texture chunk (cell x 2) % 6. That is 4, the leaves, for
            // cells 2, 5, 8, 11 and 14, which miss only while pass-through is on.
            const bool passThrough = pass == 0 && (cell * 2) % 6 == 4;
            if (passThrough) {
                EXPECT_EQ(number, 0) << cell;
                continue;
            }
            // Hit numbers count triangles from 1 within the chunk: the first triangle of chunk 6,
            // for cell 3, is (6 << 16) + 1 = 393217.
            ASSERT_EQ(number, ((cell * 2) << 16) + 1) << cell;
            EXPECT_NEAR(hit[0], x, 1e-3f);
            EXPECT_NEAR(hit[2], z, 1e-3f);
            // The point lies 100 units in along both axes, so each weight is 100 / 512, about
            // 0.1953.
            EXPECT_NEAR(HitWeights[0], 100.0f / 512.0f, 1e-5f);
            EXPECT_NEAR(HitWeights[1], 100.0f / 512.0f, 1e-5f);
            EXPECT_NEAR(HitNormal[0] * HitNormal[0] + HitNormal[1] * HitNormal[1] +
                            HitNormal[2] * HitNormal[2],
                        1.0f, 1e-5f);
            TrackHit decoded{};
            ASSERT_TRUE(DecodeTrackHit(number, &decoded));
            EXPECT_EQ(decoded.quadChunk, cell * 2);
            EXPECT_EQ(decoded.cell, cell);
            EXPECT_EQ(decoded.triangle, cell * 8);
            EXPECT_EQ(decoded.texChunk, (cell * 2) % 6);
            EXPECT_EQ(decoded.vertexSlot, cell % 3);
        }
        // The second pass repeats every cell with the leaves made solid, so all of them hit.
        SurfaceTypes[1].passThrough = 0;
    }
    TrackHit decoded{};
    // 0 stands for no hit, so it never decodes.
    EXPECT_FALSE(DecodeTrackHit(0, &decoded));
    EXPECT_FALSE(DecodeTrackHit((32 << 16) + 1, &decoded)); // no chunk 32
    EXPECT_FALSE(DecodeTrackHit(4 + 1, &decoded));          // chunk 0 holds 4 triangles
    EXPECT_FALSE(DecodeTrackHit(-1, &decoded));
}

TEST_F(TrackCollisionTest, SegmentsFromBelowAlongTheNormalOrBesideTheTriangleNeverHit) {
    ASSERT_TRUE(Load(Content()));
    // This lists cell 0's first triangle as the one candidate every case below is tested against.
    CollectSphereContacts(-1948, 0, -1948, 30);
    ASSERT_EQ(CandidateTriangleCount, 1);
    struct Case {
        float from[3], to[3];
        bool hits;
    };
    // Only a segment that starts above the plane, ends below it and crosses inside the triangle
    // hits. The point at -1648 lies 400 units further in on both axes, outside that triangle.
    const Case cases[] = {
        {{-1948, 10, -1948}, {-1948, -10, -1948}, true},
        {{-1948, -1, -1948}, {-1948, -20, -1948}, false}, // starts below the plane
        {{-1948, -10, -1948}, {-1948, 10, -1948}, false}, // runs along the normal
        {{-1958, 5, -1948}, {-1938, 5, -1948}, false},    // parallel to the plane
        {{-1948, 10, -1948}, {-1948, 5, -1948}, false},   // ends above it
        {{-1648, 10, -1648}, {-1648, -10, -1648}, false}, // crosses the plane beside the triangle
    };
    for (const Case& c : cases) {
        float hit[3];
        EXPECT_EQ(SegmentHitsTrack(c.from[0], c.from[1], c.from[2], c.to[0], c.to[1], c.to[2], hit) != 0,
                  c.hits)
            << c.from[1] << " " << c.to[1] << " " << c.from[0];
    }
}

TEST_F(TrackCollisionTest, ListsStopAt2048TrianglesWithoutObjects) {
    // A 6 x 6 grid lists 36 x 16 x 8 = 4608 triangles, more than the cap. Both radii stop at 2048
    // triangles, and no objects get listed.
    ASSERT_TRUE(Load(Content(true, 6))); // 36 cells x 16 squares x 8 triangles listed
    for (float r : {1e5f, 1e30f}) {
        CollectSphereContacts(0, 0, 0, r);
        EXPECT_EQ(CandidateTriangleCount, kMaxCandidateTriangles);
        EXPECT_EQ(TestedTriangleCount, kMaxCandidateTriangles);
        EXPECT_EQ(CandidateObjectCount, 0);
    }
}

TEST_F(TrackCollisionTest, OnlyStaticLoadedObjectsAreCandidates) {
    ASSERT_TRUE(Load(Content()));
    // Each cell's first placed object stands at its corner + 100 and has type cell % 7.
    int32_t listed = 0, kicked = 0;
    for (int32_t cell = 0; cell < 16; ++cell) {
        const ObjPos& placed = ObjPositions[size_t(cell * 2)];
        const ObjectType& type = ObjectTypes[size_t(placed.type)];
        CollectSphereContacts(placed.position[0], placed.position[1], placed.position[2], 5);
        // Only types with kickClass -1 and a loaded slot (slot >= 0) are listed. Each entry is the
        // ObjPos index ORed with kCandidateObjPos.
        const bool candidate = type.kickClass == -1 && type.slot >= 0;
        ASSERT_EQ(CandidateObjectCount, candidate ? 1 : 0) << cell << " " << type.name;
        if (candidate) {
            EXPECT_EQ(CandidateObjects[0], uint32_t(cell * 2) | kCandidateObjPos);
        }
        listed += candidate ? 1 : 0;
        kicked += type.slot >= 0 && type.kickClass != -1 ? 1 : 0;
    }
    EXPECT_GT(listed, 0);
    EXPECT_GE(kicked, 2); // the "zus" tree and the pylon
    // Track objects: the house is listed with its flag, the pylon never.
    for (size_t i = 0; i < TrackObjects.size(); ++i) {
        const TrackObject& t = TrackObjects[i];
        // A sphere of radius 1 at the track object's own position must list it, if at all, as its
        // index ORed with kCandidateTrackObject.
        CollectSphereContacts(t.position[0], t.position[1], t.position[2], 1);
        const ObjectType& type = ObjectTypes[size_t(t.type)];
        const bool candidate = type.kickClass == -1 && type.slot >= 0;
        bool found = false;
        for (int32_t k = 0; k < CandidateObjectCount; ++k)
            found |= CandidateObjects[k] == (uint32_t(i) | kCandidateTrackObject);
        EXPECT_EQ(found, candidate) << i << " " << type.name;
    }
}

TEST_F(TrackCollisionTest, TrianglesWithoutVerticesOrChunkAreSkipped) {
    ASSERT_TRUE(Load(Content()));
    float hit[3];
    // A candidate whose cell lists no chunk holding it is passed over.
    CollectSphereContacts(-1948, 0, -1948, 30);
    ASSERT_EQ(CandidateTriangleCount, 1);
    // With no chunk listed for cell 0, the candidate triangle is not found in any chunk and the
    // drop misses.
    GridCells[0].quadChunkCount = 0;
    EXPECT_EQ(Down(-1948, -1948, hit), 0);
    GridCells[0].quadChunkCount = 2;
    GridCells[0].firstQuadChunk = 1; // chunk 1 holds triangles 4..7 only
    EXPECT_EQ(Down(-1948, -1948, hit), 0);
    GridCells[0].firstQuadChunk = 0;
    // Restoring chunk 0 gives hit number (0 << 16) + 1 = 1.
    EXPECT_EQ(Down(-1948, -1948, hit), 1);

    // Cell 0's vertex slot lost its vertices: its triangles are neither tested, listed nor hit.
    delete[] SceneryVertexCopy[0];
    // With the slot left null, both the drop and a fresh sphere query find nothing in cell 0.
    SceneryVertexCopy[0] = nullptr;
    EXPECT_EQ(Down(-1948, -1948, hit), 0);
    CollectSphereContacts(-1948, 0, -1948, 30);
    EXPECT_EQ(CandidateTriangleCount, 0);
    EXPECT_EQ(TestedTriangleCount, 0);
}

} // namespace
