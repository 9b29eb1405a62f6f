// The pylon table: constants by kind, taking over the oldest pylon, giving kicked objects back.
#include "tests/race/PylonTestSupport.h"

#include <climits>
#include <cmath>
#include <string>

namespace {

using test_support::PylonWorld;

// Adds nothing to PylonWorld. Each test starts on the flat scenario with empty object lists and an
// empty pylon table.
class PylonTable : public PylonWorld {};

TEST_F(PylonTable, EveryKindGetsItsConstantsShapeAndSamples) {
    for (int i = 0; i < 6; ++i)
        ImpactSamples[i] = 103 + i; // bum3 .. bum8
    // Kind 0 takes PylonSample as its hit sample (99 in the row), while the other kinds take an
    // entry of ImpactSamples.
    PylonSample = 99;
    // Model box x -4..6, y -2..8, z -6..4 (V = 1000), radius 9.
    const auto type = [](int16_t kind) {
        // The model's box and radius are overwritten after AddType, so the volume (10 x 10 x 10 =
        // 1000) and radius 9 behind the expected constants are known.
        const int16_t t = AddType(kind);
        MoxObject* m = PoolObject(ObjectTypes[size_t(t)].slot);
        const float lo[3] = {-4, -2, -6}, hi[3] = {6, 8, 4};
        std::memcpy(m->boxMin, lo, sizeof lo);
        std::memcpy(m->boxMax, hi, sizeof hi);
        m->radius = 9.0f;
        return t;
    };
    // Kinds 7, 0x11, 0x17 and 0x40 expect a mass grown from the model volume: sqrt(1000) x 8 ≈
    // 252.98, with inertia fixed at 200.
    const float vMass = std::sqrt(1000.0f) * 8.0f, vInertia = 200.0f;
    // Point 12 is the last of figure A's 13 points. It gives the centre of mass expected for kinds
    // 0x17 and 0x40.
    const float* lastA = PylonFigureA.points[12];
    struct Row {
        int16_t kind;
        float mass, inertia, drag, centre[3], radius;
        const PylonShape* shape;
        int32_t hit, bounce;
    };
    // The hit samples map to ImpactSamples entries: kinds 1 and 2 take entry 0 (103), kind 3 takes
    // entry 2 (105), kinds 4 to 6 take entry 4 (107), and the model-sized kinds take entry 5
    // (108). Here -1 means no sample, and only the ridge kinds have a bounce sample.
    const Row rows[] = {
        {0, 5, 0.8f, 0.01f, {0, 3.2f, 0}, 7.4f, &PylonCone, 99, -1},
        {1, 50, 50, 0.1f, {0, 6, 0}, 20, &PylonRidge, 103, 103},
        {2, 50, 50, 0.1f, {0, 6, 0}, 20, &PylonRidge, 103, 103},
        {3, 5000, 15000, 1.5f, {0, 8, 0}, 35, &PylonBlock, 105, -1},
        {4, 200, 800, 1.5f, {0, 3, 0}, 9, nullptr, 107, -1},
        {5, 200, 800, 1.5f, {0, 3, 0}, 9, nullptr, 107, -1},
        {6, 200, 800, 1.5f, {0, 3, 0}, 9, nullptr, 107, -1},
        {7, vMass, vInertia, 1.5f, {1, 1, -1}, 9, nullptr, 108, -1},
        {0x11, vMass, vInertia, 1.5f, {1, 1, -1}, 9, nullptr, 108, -1},
        {0x12, 5000, 15000, 1.5f, {3, 10.25f, 0}, 35, &PylonFigureA, -1, -1},
        {0x13, 5000, 15000, 1.5f, {22.5f, 10.75f, 0}, 35, &PylonFigureB, -1, -1},
        {0x14, 5000, 15000, 1.5f, {22.5f, 10.75f, 0}, 35, &PylonFigureB, -1, -1},
        {0x15, 5000, 15000, 1.5f, {-24.5f, 20, 0}, 35, &PylonFigureC, -1, -1},
        {0x16, 5000, 15000, 1.5f, {0, 9.5f, -1.31f}, 35, &PylonFigureD, -1, -1},
        {0x17, vMass, vInertia, 1.5f, {lastA[0], lastA[1], lastA[2]}, 9, &PylonFigureA, 108, -1},
        {0x40, vMass, vInertia, 1.5f, {lastA[0], lastA[1], lastA[2]}, 9, &PylonFigureA, 108, -1},
    };
    // Each row kicks through a fresh type, so every row adds exactly one pylon to the count
    // checked at the end.
    for (const Row& r : rows) {
        const std::string what = "kind " + std::to_string(r.kind);
        Pylon* p = KickObject(type(r.kind));
        ASSERT_NE(p, nullptr) << what;
        EXPECT_EQ(p->state, 1) << what;
        EXPECT_EQ(p->kind, r.kind) << what;
        EXPECT_NEAR(p->mass, r.mass, r.mass * 1e-5f) << what;
        EXPECT_NEAR(p->inertia, r.inertia, r.inertia * 1e-5f) << what;
        EXPECT_FLOAT_EQ(p->drag, r.drag) << what;
        for (int k = 0; k < 3; ++k)
            EXPECT_FLOAT_EQ(p->centreOfMass[k], r.centre[k]) << what << " axis " << k;
        EXPECT_FLOAT_EQ(p->radius, r.radius) << what;
        EXPECT_EQ(p->shape, r.shape) << what;
        EXPECT_EQ(p->hitSample, r.hit) << what;
        EXPECT_EQ(p->bounceSample, r.bounce) << what;
        // A pylon made straight from KickObject is awake and tied to no track object.
        EXPECT_EQ(p->resting, 0) << what;
        EXPECT_EQ(p->objectIndex, -1) << what;
    }
    // Objects are tested for kicks with the model's box above 0x16, though such pylons use figure a.
    EXPECT_EQ(KickShapeOfKind(0x17), nullptr);
    EXPECT_EQ(KickShapeOfKind(0x16), &PylonFigureD);
    EXPECT_EQ(KickShapeOfKind(0), &PylonCone);
    // Not kickable: a static object type and a type outside the table.
    EXPECT_EQ(KickObject(AddType(-1)), nullptr);
    EXPECT_EQ(KickObject(int32_t(ObjectTypes.size())), nullptr);
    EXPECT_EQ(KickObject(-1), nullptr);
    // Sixteen rows give sixteen pylons, because the refused kicks added none.
    EXPECT_EQ(PylonCount, int32_t(std::size(rows)));
}

TEST_F(PylonTable, ShapesHaveTheirPointAndTriangleCounts) {
    const struct {
        const PylonShape& shape;
        int32_t points, triangles;
    } shapes[] = {{PylonCone, 5, 6},      {PylonRidge, 6, 8},     {PylonBlock, 8, 12},
                  {PylonFigureA, 13, 20}, {PylonFigureB, 13, 20}, {PylonFigureC, 13, 20},
                  {PylonFigureD, 13, 20}};
    for (const auto& s : shapes) {
        EXPECT_EQ(s.shape.pointCount, s.points);
        EXPECT_EQ(s.shape.triangleCount, s.triangles);
        // Closed surfaces: every edge is used once in each direction.
        int32_t unmatched = 0;
        // For each directed edge a->b this counts the triangles holding b->a. A closed surface
        // with consistent winding has exactly one such triangle, so both none and several count as
        // unmatched.
        for (int32_t t = 0; t < s.shape.triangleCount; ++t)
            for (int e = 0; e < 3; ++e) {
                const uint16_t a = s.shape.triangles[t][e], b = s.shape.triangles[t][(e + 1) % 3];
                int32_t reverse = 0;
                for (int32_t u = 0; u < s.shape.triangleCount; ++u)
                    for (int f = 0; f < 3; ++f)
                        reverse += s.shape.triangles[u][f] == b && s.shape.triangles[u][(f + 1) % 3] == a;
                unmatched += reverse != 1;
            }
        EXPECT_EQ(unmatched, 0) << s.points << " points";
    }
}

// Fills the table to kMaxPylons (64), then kicks one more object.
TEST_F(PylonTable, SixtyFifthKickTakesOverTheOldestAndKeepsARecentlyHitOne) {
    const int16_t cone = AddType(0);
    // 64 cones standing far away, each as the pylon of a full object; pylon 0's cone stands by the car.
    for (int32_t i = 0; i < kMaxPylons; ++i) {
        // Only pylon 0 stands within reach of the car. The others stand at x = 110, 120, and so
        // on.
        const float x = i == 0 ? 0.0f : 100.0f + 10.0f * float(i);
        const int32_t object = AddFull(cone, x, 0.0f, 100.0f);
        Pylon& p = StandingPylon(cone, x, 0.0f, 100.0f);
        p.objectIndex = object;
        p.resting = 1;
        // A hidden object is one currently replaced by its pylon.
        TrackObjects[size_t(object)].hidden = 1;
    }
    EXPECT_EQ(PylonCount, 64);
    // The car hits pylon 0, which becomes the newest.
    PlaceCarAt(Cars[0], 0.0f, 0.0f, 100.0f - 20.0f - 1.0f);
    Cars[0].Velocity[2] = 5.0f;
    UpdateCollisions(1.0f / 60.0f);
    // The hit renews pylon 0's sequence to 64, the next after the 0..63 of the kicks, and wakes
    // it.
    EXPECT_EQ(PylonState[0].sequence, 64);
    EXPECT_EQ(PylonState[0].resting, 0);
    // A 65th object kicked: pylon 1 (the smallest sequence) is taken over and its cone given back.
    const int32_t fresh = AddFull(cone, 500.0f, 0.0f, 100.0f);
    PlaceCarAt(Cars[0], 500.0f, 0.0f, 100.0f - 15.0f);
    Cars[0].Velocity[2] = 0.0f;
    UpdateCollisions(1.0f / 60.0f);
    EXPECT_EQ(PylonCount, 64);
    // Pylon 1 holds sequence 1, the smallest now that pylon 0 has 64, so it becomes the new
    // object's pylon.
    EXPECT_EQ(PylonState[1].objectIndex, fresh);
    EXPECT_EQ(TrackObjects[size_t(fresh)].hidden, 1);
    EXPECT_EQ(TrackObjects[1].hidden, 0); // drawn again
    EXPECT_EQ(TrackObjects[0].hidden, 1); // the recently hit one stays a pylon
    EXPECT_EQ(PylonState[0].objectIndex, 0);
    // The takeover draws 65, which is above pylon 0's 64.
    EXPECT_GT(PylonState[1].sequence, PylonState[0].sequence);
}

TEST_F(PylonTable, ResetGivesEveryKickedObjectBack) {
    const int16_t cone = AddType(0), crate = AddType(8);
    const int32_t full = AddFull(cone, 0.0f, 0.0f, 0.0f);
    // The crate stands within the car's hull, so the single frame below kicks both the crate and
    // the cone.
    const int32_t simple = AddSimple(crate, 5.0f, 0.0f, 8.0f, 0.5f);
    PlaceCarAt(Cars[0], 0.0f, 0.0f, 0.0f);
    UpdateCollisions(1.0f / 60.0f);
    ASSERT_EQ(PylonCount, 2);
    EXPECT_EQ(TrackObjects[size_t(full)].hidden, 1);
    EXPECT_EQ(ObjPositions[size_t(simple)].hidden, 1);
    // A pylon whose object index lies outside the lists gives nothing back.
    Pylon& stray = StandingPylon(cone, 300.0f, 0.0f, 300.0f);
    // This index lies beyond both object lists. The reset must skip it and change no object's
    // hidden flag.
    stray.objectIndex = 1000;
    ResetPylonsAndSounds();
    EXPECT_EQ(TrackObjects[size_t(full)].hidden, 0);
    EXPECT_EQ(ObjPositions[size_t(simple)].hidden, 0);
    EXPECT_EQ(PylonCount, 0);
    // The reset also restarts the sequence counter and frees every slot.
    EXPECT_EQ(PylonSequence, 0);
    for (const Pylon& p : PylonState)
        EXPECT_EQ(p.state, 0);
}

TEST_F(PylonTable, SequenceCounterRenumbersByAgeBeforeItOverflows) {
    const int16_t cone = AddType(0);
    for (int i = 0; i < 3; ++i)
        KickObject(cone);
    // The live sequences, in ascending order, are pylon 1 (7), pylon 2 (INT32_MAX - 9) and pylon 0
    // (INT32_MAX - 1).
    PylonState[0].sequence = INT32_MAX - 1;
    PylonState[1].sequence = 7;
    PylonState[2].sequence = INT32_MAX - 9;
    PylonSequence = INT32_MAX;
    // With the counter at INT32_MAX, the live pylons are renumbered 0..2 in their old order. The
    // next value, 3, is returned and the counter is left at 4.
    EXPECT_EQ(NextPylonSequence(), 3);
    EXPECT_EQ(PylonState[1].sequence, 0);
    EXPECT_EQ(PylonState[2].sequence, 1);
    EXPECT_EQ(PylonState[0].sequence, 2);
    EXPECT_EQ(PylonSequence, 4);
}

} // namespace
