// Clipping triangles by a hull's face planes, the fan sums and the fixed buffers.
#include "race/physics/ClipContact.h"
#include "race/car/CollisionHull.h"
#include "tools/formats/CobWriter.h"

#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace {

struct HullDeleter {
    void operator()(CollisionHullData* h) const { FreeCollisionHull(h); }
};
using HullPtr = std::unique_ptr<CollisionHullData, HullDeleter>;

HullPtr MakeHull(const CobFileHull& hull) {
    const std::string bytes = BuildCob(hull);
    return HullPtr(ParseCollisionHull(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

// A prism of n sides around the y axis (radius r, y from -1 to 1).
HullPtr Prism(int n, float r) {
    auto hull = std::make_unique<CollisionHullData>();
    for (int i = 0; i < n; ++i) {
        const float a = 6.2831853f * float(i) / float(n);
        for (float y : {-1.0f, 1.0f}) {
            hull->Vertices.insert(hull->Vertices.end(), {r * std::cos(a), y, r * std::sin(a)});
        }
    }
    auto tri = [&](int a, int b, int c) {
        hull->Triangles.insert(hull->Triangles.end(), {uint16_t(a), uint16_t(b), uint16_t(c)});
    };
    for (int i = 0; i < n; ++i) {
        const int j = (i + 1) % n;
        tri(2 * i, 2 * i + 1, 2 * j); // outward: (top - bottom) x (next - bottom)
        tri(2 * j, 2 * i + 1, 2 * j + 1);
    }
    for (int i = 1; i + 1 < n; ++i) {
        tri(0, 2 * i, 2 * (i + 1));         // bottom, facing -y
        tri(1, 2 * (i + 1) + 1, 2 * i + 1); // top, facing +y
    }
    hull->VertexCount = uint32_t(n * 2);
    hull->TriangleCount = uint32_t(hull->Triangles.size() / 3);
    EXPECT_TRUE(ComputeHullFaceNormals(*hull));
    return HullPtr(hull.release());
}

TEST(ClipContact, TrianglesAreClippedToTheBox) {
    HullPtr box = MakeHull(BoxHull(-1, 1, -1, 1, -1, 1));
    ASSERT_TRUE(box);
    ClipSolid solid;
    solid.Hull = box.get();
    struct Case {
        const char* what;
        float a[3], b[3], c[3];
        int count;       // vertices left
        float weightSum; // 3 x twice the area left
        float centroid[3];
    };
    const Case cases[] = {
        {"inside", {0, 0, 0}, {0.5f, 0, 0}, {0, 0, 0.5f}, 3, 3 * 0.25f, {1 / 6.0f, 0, 1 / 6.0f}},
        {"outside", {2, 0, 0}, {3, 0, 0}, {2, 0, 1}, 0, 0, {}},
        // A triangle in y = 0 with its long side on x + z = 1: the box's square less a corner stays.
        {"crossing", {-2, 0, -2}, {-2, 0, 3}, {3, 0, -2}, 5, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ClipPolygon polygon;
        EXPECT_EQ(ClipTriangle(solid, c.a, c.b, c.c, polygon), c.count);
        EXPECT_EQ(polygon.Count, c.count);
        for (int i = 0; i < polygon.Count; ++i)
            for (int k = 0; k < 3; ++k)
                EXPECT_LE(std::fabs(polygon.V[i][k]), 1.0f + 1e-5f);
        ClipContactSums sums;
        if (c.count) sums.AddTriangle(solid, c.a, c.b, c.c, polygon);
        float point[3];
        EXPECT_EQ(sums.Point(nullptr, point), c.count > 0);
        if (c.weightSum > 0) {
            EXPECT_NEAR(sums.WeightSum, c.weightSum, 1e-5f);
            for (int k = 0; k < 3; ++k)
                EXPECT_NEAR(point[k], c.centroid[k], 1e-5f);
        }
    }
    // The crossing piece: the square (area 4) less the corner x + z > 1 (area 0.5, centroid (2/3, 2/3)):
    // area 3.5, centroid -1/21 x 2 on both axes.
    ClipContactSums sums;
    ClipPolygon polygon;
    const float a[3] = {-2, 0, -2}, b[3] = {-2, 0, 3}, c[3] = {3, 0, -2};
    ClipFan fan;
    sums.AddTriangle(solid, a, b, c, polygon, &fan);
    EXPECT_NEAR(sums.WeightSum, 3 * 2 * 3.5f, 1e-4f);
    EXPECT_NEAR(std::fabs(fan.Normal[1]), 2 * 3.5f, 1e-4f);
    const float reference[3] = {10, 20, 30};
    float point[3];
    ASSERT_TRUE(sums.Point(reference, point));
    EXPECT_NEAR(point[0], 10 - 2 / 21.0f, 1e-4f);
    EXPECT_NEAR(point[1], 20, 1e-4f);
    EXPECT_NEAR(point[2], 30 - 2 / 21.0f, 1e-4f);
}

TEST(ClipContact, PlacedSolidClipsInItsOwnAxes) {
    // A long thin box (x from -4 to 4) turned a quarter about y and moved to z = 5: it now lies along z.
    HullPtr bar = MakeHull(BoxHull(-4, 4, -1, 1, -0.5f, 0.5f));
    ASSERT_TRUE(bar);
    const float quarter[9] = {0, 0, 1, 0, 1, 0, -1, 0, 0}; // side axis -> -z, forward axis -> +x
    ClipSolid solid;
    solid.Hull = bar.get();
    solid.Rotation = quarter;
    solid.Origin[2] = 5;
    const float a[3] = {-3, 0, 0}, b[3] = {-3, 0, 10}, c[3] = {3, 0, 0};
    ClipPolygon polygon;
    ASSERT_GE(ClipTriangle(solid, a, b, c, polygon), 3);
    for (int i = 0; i < polygon.Count; ++i) {
        EXPECT_LE(std::fabs(polygon.V[i][0]), 0.5f + 1e-5f);
        EXPECT_GE(polygon.V[i][2], 1 - 1e-5f);
        EXPECT_LE(polygon.V[i][2], 9 + 1e-5f);
    }
    // A hull triangle placed the same way lies where the solid is.
    float p[3], q[3], r[3];
    ClipSolidTriangle(solid, 0, p, q, r);
    for (const float* v : {p, q, r}) {
        EXPECT_LE(std::fabs(v[0]), 0.5f + 1e-5f);
        EXPECT_LE(std::fabs(v[2] - 5), 4 + 1e-5f);
    }
}

TEST(ClipContact, BuffersStayWithinTheirLimits) {
    // A 40-sided prism cuts a 40-gon out of a large triangle: the polygon keeps its first 24 vertices.
    HullPtr prism = Prism(40, 1.0f);
    ClipSolid solid;
    solid.Hull = prism.get();
    const float a[3] = {-10, 0, -10}, b[3] = {-10, 0, 30}, c[3] = {30, 0, -10};
    ClipPolygon polygon;
    EXPECT_EQ(ClipTriangle(solid, a, b, c, polygon), kClipMaxVertices);
    for (int i = 0; i < polygon.Count; ++i)
        EXPECT_LE(std::hypot(polygon.V[i][0], polygon.V[i][2]), 1.0f + 1e-4f);

    // The contact buffer keeps 256 vertices and counts all of them.
    ResetContactVertices();
    const int32_t before = CollResNumMax;
    for (int i = 0; i < 13; ++i)
        AddContactVertices(polygon); // 13 x 24 = 312 offered
    EXPECT_EQ(g_ContactVertices.Count, kContactBufferSize);
    EXPECT_EQ(g_ContactVertices.Offered, 312);
    EXPECT_EQ(CollResNumMax, before > 312 ? before : 312);
    ResetContactVertices();
    EXPECT_EQ(g_ContactVertices.Count, 0);
    EXPECT_EQ(CollResNumMax, before > 312 ? before : 312);
}

TEST(ClipContact, TinyOrMissingContactsDoNotCount) {
    HullPtr box = MakeHull(BoxHull(-1, 1, -1, 1, -1, 1));
    ClipSolid solid;
    solid.Hull = box.get();
    // A polygon remains but its weight sum 3 x 2 x area is below 0.0001.
    const float a[3] = {0, 0, 0}, b[3] = {0.004f, 0, 0}, c[3] = {0, 0, 0.004f};
    ClipContactSums sums;
    ClipPolygon polygon;
    EXPECT_EQ(sums.AddTriangle(solid, a, b, c, polygon), 3);
    EXPECT_EQ(sums.Polygons, 1);
    float point[3];
    EXPECT_FALSE(sums.Point(nullptr, point));
    // No hull, or a hull without normals, clips nothing.
    ClipSolid none;
    EXPECT_EQ(ClipTriangle(none, a, b, c, polygon), 0);
    CollisionHullData bare = *box;
    bare.FaceNormals.clear();
    none.Hull = &bare;
    EXPECT_FALSE(ClipSolidUsable(none));
    EXPECT_EQ(ClipTriangle(none, a, b, c, polygon), 0);
}

TEST(ClipContact, OverlappingHullsMeetBetweenThem) {
    // Two unit boxes overlapping by 0.5 along x: the clipped triangles of one lie in the other's slab.
    HullPtr box = MakeHull(BoxHull(-1, 1, -1, 1, -1, 1));
    CarRecord left, right;
    const float identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(left.Orientation, identity, sizeof identity);
    std::memcpy(right.Orientation, identity, sizeof identity);
    left.CollisionHull = right.CollisionHull = box.get();
    left.Position[0] = 0;
    right.Position[0] = 1.5f;
    const float mid[3] = {0.75f, 0, 0};
    ClipContactSums sums;
    EXPECT_GT(sums.AddSolid(CarClipSolid(left, mid), CarClipSolid(right, mid)), 0);
    float point[3];
    ASSERT_TRUE(sums.Point(mid, point));
    EXPECT_GE(point[0], 0.5f - 1e-4f);
    EXPECT_LE(point[0], 1.0f + 1e-4f);
    left.CollisionHull = right.CollisionHull = nullptr;
}

} // namespace
