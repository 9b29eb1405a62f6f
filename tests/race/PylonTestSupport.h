#pragma once
// The pylon tests' world: the generated flat scenario (ground y = 0, 4 x 4 cells of 1024 around the
// origin), kickable object types with box models put straight into the object pool, scenery objects in the
// centre cell, and the test car with a box hull (x +-8, y 0..10, z +-20 around its position).
#include "engine/ObjectPool.h"
#include "engine/scenery/Scenario.h"
#include "race/physics/CollisionEvents.h"
#include "race/car/CollisionHull.h"
#include "race/audio/Mixer.h"
#include "race/pylons/Pylons.h"
#include "race/state/RaceState.h"
#include "race/audio/SoundOutput.h"
#include "tests/race/CarPhysicsTestCar.h"
#include "tests/support/ScenarioFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace test_support {

// The block's corner order: bottom then top, each (-x, +z) (+x, +z) (+x, -z) (-x, -z).
inline void BoxHull(CollisionHullData& hull, float hx, float y0, float y1, float hz) {
    hull = CollisionHullData{};
    for (int i = 0; i < 8; ++i) {
        const int c = i & 3;
        hull.Vertices.push_back(c == 0 || c == 3 ? -hx : hx);
        hull.Vertices.push_back(i < 4 ? y0 : y1);
        hull.Vertices.push_back(c < 2 ? hz : -hz);
    }
    for (int t = 0; t < PylonBlock.triangleCount; ++t)
        for (int k = 0; k < 3; ++k)
            hull.Triangles.push_back(PylonBlock.triangles[t][k]);
    hull.VertexCount = 8;
    hull.TriangleCount = uint32_t(PylonBlock.triangleCount);
    const float bounds[6] = {-hx, hx, y0, y1, -hz, hz};
    std::memcpy(hull.Bounds, bounds, sizeof bounds);
    ComputeHullFaceNormals(hull);
}

class PylonWorld : public ScenarioFixture {
protected:
    void SetUp() override {
        ScenarioFixture::SetUp();
        ScenarioOptions o;
        o.name = "Flach";
        o.plane = true;
        ASSERT_TRUE(Load(MakeScenarioContent(o)));
        TrackObjects.clear();
        ObjPositions.clear();
        for (GridCell& cell : GridCells)
            cell.firstTrackObject = cell.trackObjectCount = cell.firstObjPos = cell.objPosCount = 0;
        ResetPylons();
        ResetMixerState();
        g_CollisionEvents = CollisionEventHooks{};
        RaceSetup.SplitScreen = 0;
        BoxHull(hull_, 8.0f, 0.0f, 10.0f, 20.0f);
        CarCount = 1;
        MakeTestCar(Cars[0]);
        Cars[0].Index = 0;
        Cars[0].CollisionHull = &hull_;
        PlaceCarAt(Cars[0], 0.0f, 0.0f, -500.0f);
    }
    void TearDown() override {
        for (CarRecord& car : Cars)
            car.CollisionHull = nullptr;
        CarCount = 0;
        g_CollisionEvents = CollisionEventHooks{};
        ResetPylons();
        ResetMixerState();
        SoundOn = 0;
        ScenarioFixture::TearDown();
    }

    static void PlaceCarAt(CarRecord& car, float x, float y, float z) {
        const float p[3] = {x, y, z};
        std::memcpy(car.Position, p, sizeof p);
        std::memcpy(car.PrevPosition, p, sizeof p);
    }

    // An object type with a box model (x, z within +-half, y 0..height) of the kick class; returns its
    // index in ObjectTypes.
    static int16_t AddType(int16_t kickClass, float half = 3.0f, float height = 6.0f) {
        int32_t slot = 0;
        while (ObjectPool[slot])
            ++slot;
        auto model = std::make_unique<MoxObject>();
        const float lo[3] = {-half, 0.0f, -half}, hi[3] = {half, height, half};
        std::memcpy(model->boxMin, lo, sizeof lo);
        std::memcpy(model->boxMax, hi, sizeof hi);
        model->radius = std::sqrt(2.0f * half * half + height * height);
        ObjectPool[slot] = model.release();
        ObjectPoolCount = std::max(ObjectPoolCount, slot + 1);
        ObjectType type;
        type.slot = slot;
        type.kickClass = kickClass;
        ObjectTypes.push_back(type);
        return int16_t(ObjectTypes.size() - 1);
    }

    // The cell of a point; every object placed here must lie in the same cell as the others of its list.
    static GridCell& CellAt(float x, float z) {
        int32_t cell = 0;
        EXPECT_TRUE(CellOfPoint(x, z, &cell));
        return GridCells[size_t(cell)];
    }

    // A full object at (x, y, z) with the identity frame; objects are listed in one cell, in order.
    static int32_t AddFull(int16_t type, float x, float y, float z, int16_t shadow = 0) {
        TrackObject o{};
        o.type = type;
        o.position[0] = x, o.position[1] = y, o.position[2] = z;
        o.frame[0] = o.frame[4] = o.frame[8] = 1.0f;
        o.shadow = shadow;
        TrackObjects.push_back(o);
        GridCell& cell = CellAt(x, z);
        if (cell.trackObjectCount == 0) cell.firstTrackObject = int16_t(TrackObjects.size() - 1);
        ++cell.trackObjectCount;
        return int32_t(TrackObjects.size() - 1);
    }

    static int32_t AddSimple(int16_t type, float x, float y, float z, float heading, int16_t light = 0) {
        ObjPos o;
        o.type = type;
        o.position[0] = x, o.position[1] = y, o.position[2] = z;
        o.heading = heading;
        o.scale = 1.0f;
        o.light = light;
        ObjPositions.push_back(o);
        GridCell& cell = CellAt(x, z);
        if (cell.objPosCount == 0) cell.firstObjPos = int16_t(ObjPositions.size() - 1);
        ++cell.objPosCount;
        return int32_t(ObjPositions.size() - 1);
    }

    // A pylon of the type standing at (x, y, z) as if kicked, unmoved and upright.
    static Pylon& StandingPylon(int16_t type, float x, float y, float z) {
        Pylon* p = KickObject(type);
        EXPECT_NE(p, nullptr);
        const float at[3] = {x, y, z};
        std::memcpy(p->position, at, sizeof at);
        std::memcpy(p->previousPosition, at, sizeof at);
        p->rotation[0] = p->rotation[4] = p->rotation[8] = 1.0f;
        return *p;
    }

    // Frames of 1/60 s.
    static void RunFrames(int frames) {
        for (int i = 0; i < frames; ++i)
            UpdateCollisions(1.0f / 60.0f);
    }

    CollisionHullData hull_;
};

} // namespace test_support
