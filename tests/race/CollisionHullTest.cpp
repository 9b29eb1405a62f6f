// Reading ".cob" collision hulls, whole and broken.
#include "race/car/CollisionHull.h"
#include "tests/support/TempDir.h"
#include "tools/formats/CobWriter.h"

#include <array>
#include <cmath>
#include <gtest/gtest.h>
#include <string>

namespace {

TEST(CollisionHull, BoxHullReadsBackWithOutwardTriangles) {
    TempDir dir(true);
    ASSERT_TRUE(WriteCobFile("car_colli.cob", BoxHull(-2, 3, 0, 4, -6, 5)));
    // The path's extension is replaced by "cob" whatever it was.
    CollisionHullData* hull = LoadCollisionHull("car_colli.mox");
    ASSERT_NE(hull, nullptr);
    EXPECT_EQ(hull->VertexCount, 8u);
    EXPECT_EQ(hull->TriangleCount, 12u);
    EXPECT_EQ(hull->Bounds[0], -2.0f);
    EXPECT_EQ(hull->Bounds[5], 5.0f);
    // The box's midpoint: x (-2 + 3) / 2 = 0.5, y (0 + 4) / 2 = 2, z (-6 + 5) / 2 = -0.5. For a
    // box, any face's centroid minus this point leans outward.
    const float centre[3] = {0.5f, 2.0f, -0.5f};
    for (uint32_t t = 0; t < hull->TriangleCount; ++t) {
        std::array<std::array<float, 3>, 3> p;
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c)
                p[k][c] = hull->Vertices[size_t(hull->Triangles[3 * t + k]) * 3 + c];
        const float u[3] = {p[1][0] - p[0][0], p[1][1] - p[0][1], p[1][2] - p[0][2]};
        const float v[3] = {p[2][0] - p[0][0], p[2][1] - p[0][1], p[2][2] - p[0][2]};
        // n is (p1 - p0) x (p2 - p0), so its direction follows the triangle's winding order.
        const float n[3] = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
        float outward = 0.0f;
        for (int c = 0; c < 3; ++c)
            outward += n[c] * ((p[0][c] + p[1][c] + p[2][c]) / 3.0f - centre[c]);
        EXPECT_GT(outward, 0.0f) << "triangle " << t << " faces out of the hull";
        // The stored face normal is that direction, normalised.
        const float* fn = &hull->FaceNormals[size_t(t) * 3];
        const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(fn[c], n[c] / length, 1e-6f);
    }
    FreeCollisionHull(hull);
    // FreeCollisionHull takes the pointer by reference and nulls the caller's copy.
    EXPECT_EQ(hull, nullptr);
}

TEST(CollisionHull, CountsAreCheckedAgainstTheFile) {
    CobFileHull box = BoxHull(-1, 1, -1, 1, -1, 1);
    CobFileHull empty;
    CobFileHull badIndex = box;
    // The index 8 equals the vertex count, one past the last valid vertex.
    badIndex.triangles[5][2] = 8;
    CobFileHull tooMany = box;
    // The header claims 13 triangles while the file stores 12.
    tooMany.headerCounts = std::array<uint32_t, 2>{8, 13};
    CobFileHull huge = box;
    // Counts of 0xFFFFFFFF times their strides overflow 32 bits, so the loader must reject them by
    // size rather than let a wrapped product pass.
    huge.headerCounts = std::array<uint32_t, 2>{0xFFFFFFFFu, 0xFFFFFFFFu};
    struct Case {
        const char* what;
        std::string bytes;
        bool loads;
    };
    const Case cases[] = {
        {"box", BuildCob(box), true},
        {"box with bytes after it", BuildCob(box) + "tail", true},
        {"empty hull", BuildCob(empty), true},
        {"triangle index not below the vertex count", BuildCob(badIndex), false},
        {"one triangle more than the file holds", BuildCob(tooMany), false},
        {"counts far past the file", BuildCob(huge), false},
        {"short header", BuildCob(box).substr(0, 43), false},
        {"empty file", "", false},
    };
    TempDir dir(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case overwrites the same file, so the path stays fixed across cases.
        dir.write("hull.cob", c.bytes);
        CollisionHullData* hull = LoadCollisionHull("hull.cob");
        EXPECT_EQ(hull != nullptr, c.loads);
        if (hull) {
            EXPECT_EQ(hull->Vertices.size(), size_t(hull->VertexCount) * 3);
            EXPECT_EQ(hull->Triangles.size(), size_t(hull->TriangleCount) * 3);
        }
        // This also runs for failed loads, with hull null.
        FreeCollisionHull(hull);
    }
    EXPECT_EQ(LoadCollisionHull("missing.cob"), nullptr);
    EXPECT_EQ(LoadCollisionHull(nullptr), nullptr);
}

TEST(CollisionHull, DegenerateTriangleKeepsAZeroNormal) {
    CobFileHull hull = BoxHull(-1, 1, -1, 1, -1, 1);
    // Triangle {0, 0, 1} repeats a vertex, so its cross product is zero; its normal stays zero
    // instead of being divided by a zero length.
    hull.triangles.push_back({0, 0, 1});
    std::string bytes = BuildCob(hull);
    CollisionHullData* loaded =
        ParseCollisionHull(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    ASSERT_NE(loaded, nullptr);
    ASSERT_EQ(loaded->FaceNormals.size(), 13u * 3);
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(loaded->FaceNormals[12 * 3 + c], 0.0f);
    FreeCollisionHull(loaded);
    // A hull built in code whose lists disagree with its counts gets no normals.
    CollisionHullData broken;
    broken.VertexCount = 3;
    broken.TriangleCount = 1;
    broken.Vertices.assign(9, 0.0f);
    // Index 3 is not below VertexCount 3, so ComputeHullFaceNormals fails and leaves FaceNormals
    // empty.
    broken.Triangles = {0, 1, 3};
    EXPECT_FALSE(ComputeHullFaceNormals(broken));
    EXPECT_TRUE(broken.FaceNormals.empty());
}

} // namespace
