/*
 * Builds MoxFileModel meshes piece by piece. Part opens a material part, and the shape calls
 * (Quad, Flat, Polygon, Block, Box and Prism) append vertices and triangles, wound to face a given
 * outward direction. Close records the open part's triangle and vertex ranges, and Part and Finish
 * both call it. Part must come before shapes for them to belong to a part. Finish closes the last
 * part and moves the model out, so m_model is left moved-from. MtlPlain makes a simple material
 * text.
 */
#include "tools/formats/MoxMeshBuilder.h"

#include "engine/Vec3.h"

#include <algorithm>
#include <cmath>

MeshVec3 MeshSub(const MeshVec3& a, const MeshVec3& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
MeshVec3 MeshCross(const MeshVec3& a, const MeshVec3& b) {
    MeshVec3 c;
    Cross3(a.data(), b.data(), c.data());
    return c;
}
float MeshDot(const MeshVec3& a, const MeshVec3& b) {
    return Dot3(a.data(), b.data());
}
MeshVec3 MeshNormalised(const MeshVec3& v) {
    const float l = Length3(v.data());
    // A zero-length vector yields +y instead of a division by zero.
    return l > 0.0f ? MeshVec3{v[0] / l, v[1] / l, v[2] / l} : MeshVec3{0.0f, 1.0f, 0.0f};
}

void MoxMeshBuilder::Part(uint16_t material) {
    // The previous part is closed first, so each part's ranges start where the last one ended.
    Close();
    m_open = true;
    m_material = material;
    m_firstTriangle = m_model.triangles.size();
    m_firstVertex = m_model.vertices.size();
}

void MoxMeshBuilder::Quad(const std::array<MeshVec3, 4>& p, const std::array<MeshVec3, 4>& n,
                          const std::array<float, 8>& uv, const MeshVec3& outward) {
    const uint16_t base = uint16_t(m_model.vertices.size());
    for (int i = 0; i < 4; ++i)
        m_model.vertices.push_back(
            {p[i][0], p[i][1], p[i][2], n[i][0], n[i][1], n[i][2], uv[2 * i], uv[2 * i + 1]});
    // If triangle (p0, p1, p2) faces away from outward, both triangles are reversed. Corners given
    // counter-clockwise as seen from outward keep their order.
    const bool flip = MeshDot(MeshCross(MeshSub(p[1], p[0]), MeshSub(p[2], p[0])), outward) < 0.0f;
    // Both triangles share the 0-2 diagonal.
    for (const auto& t : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
        const uint16_t a = uint16_t(base + t[0]), b = uint16_t(base + t[1]), c = uint16_t(base + t[2]);
        m_model.triangles.push_back(flip ? std::array<uint16_t, 3>{a, c, b}
                                         : std::array<uint16_t, 3>{a, b, c});
    }
}

void MoxMeshBuilder::Flat(const std::array<MeshVec3, 4>& p, const MeshVec3& normal) {
    // The texture corners (0,0), (1,0), (1,1) and (0,1) follow the corner order, and all four
    // normals are the face normal.
    Quad(p, {normal, normal, normal, normal}, {0, 0, 1, 0, 1, 1, 0, 1}, normal);
}

// Fans triangles from p[0]. p needs at least one point, and triangles appear only from three
// points up.
void MoxMeshBuilder::Polygon(const std::vector<MeshVec3>& p, const MeshVec3& normal) {
    const uint16_t base = uint16_t(m_model.vertices.size());
    // Texture coordinates from the polygon's extent across its two widest axes.
    float lo[3] = {p[0][0], p[0][1], p[0][2]}, hi[3] = {lo[0], lo[1], lo[2]};
    for (const MeshVec3& q : p)
        for (int k = 0; k < 3; ++k)
            lo[k] = std::min(lo[k], q[k]), hi[k] = std::max(hi[k], q[k]);
    int a = 0, b = 1;
    // The axis most aligned with the normal is left out, and u and v come from the other two. For
    // example, normal (0,1,0) gives u from x and v from z. Otherwise the default is x and y.
    const int thin = std::fabs(normal[0]) > 0.5f ? 0 : std::fabs(normal[1]) > 0.5f ? 1 : 2;
    if (thin == 0) a = 2, b = 1;
    if (thin == 1) a = 0, b = 2;
    for (const MeshVec3& q : p) {
        // An axis with zero extent gets coordinate 0, avoiding a division by zero.
        const float u = hi[a] > lo[a] ? (q[a] - lo[a]) / (hi[a] - lo[a]) : 0.0f;
        const float v = hi[b] > lo[b] ? (q[b] - lo[b]) / (hi[b] - lo[b]) : 0.0f;
        m_model.vertices.push_back({q[0], q[1], q[2], normal[0], normal[1], normal[2], u, v});
    }
    for (size_t i = 1; i + 1 < p.size(); ++i) {
        const uint16_t i0 = base, i1 = uint16_t(base + i), i2 = uint16_t(base + i + 1);
        // Each fan triangle is tested for flipping separately against the normal.
        const bool flip = MeshDot(MeshCross(MeshSub(p[i], p[0]), MeshSub(p[i + 1], p[0])), normal) < 0.0f;
        m_model.triangles.push_back(flip ? std::array<uint16_t, 3>{i0, i2, i1}
                                         : std::array<uint16_t, 3>{i0, i1, i2});
    }
}

// The corners follow Box's bit order (bit 0 is x, bit 1 is y, bit 2 is z), with the same face
// table as the collision box.
void MoxMeshBuilder::Block(const std::array<MeshVec3, 8>& c) {
    constexpr int kFaces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                  {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    MeshVec3 centre{};
    for (const MeshVec3& v : c)
        for (int k = 0; k < 3; ++k)
            centre[k] += v[k] / 8.0f;
    for (const auto& f : kFaces) {
        const std::array<MeshVec3, 4> p = {c[f[0]], c[f[1]], c[f[2]], c[f[3]]};
        MeshVec3 mid{};
        for (const MeshVec3& v : p)
            for (int k = 0; k < 3; ++k)
                mid[k] += v[k] / 4.0f;
        // The normal comes from the face's two diagonals. Flipping it away from the block's centre
        // makes it point outward for any corner order of a convex block, and Flat then fixes the
        // winding.
        MeshVec3 n = MeshNormalised(MeshCross(MeshSub(p[2], p[0]), MeshSub(p[3], p[1])));
        if (MeshDot(n, MeshSub(mid, centre)) < 0.0f) n = {-n[0], -n[1], -n[2]};
        Flat(p, n);
    }
}

void MoxMeshBuilder::Box(float x0, float x1, float y0, float y1, float z0, float z1) {
    std::array<MeshVec3, 8> c;
    for (int i = 0; i < 8; ++i)
        c[size_t(i)] = {(i & 1) ? x1 : x0, (i & 2) ? y1 : y0, (i & 4) ? z1 : z0};
    Block(c);
}

// Profile points are (z, y) pairs extruded along x from x0 to x1. The end caps face -x and +x.
void MoxMeshBuilder::Prism(const std::vector<std::array<float, 2>>& profile, float x0, float x1) {
    std::array<float, 2> centre{};
    for (const auto& q : profile)
        centre[0] += q[0] / float(profile.size()), centre[1] += q[1] / float(profile.size());
    for (const float x : {x0, x1}) {
        std::vector<MeshVec3> cap;
        for (const auto& q : profile)
            cap.push_back({x, q[1], q[0]});
        Polygon(cap, {x == x0 ? -1.0f : 1.0f, 0, 0});
    }
    for (size_t i = 0; i < profile.size(); ++i) {
        const auto& a = profile[i];
        const auto& b = profile[(i + 1) % profile.size()];
        // The edge's normal in (z, y), turned away from the profile's centre.
        MeshVec3 n = MeshNormalised({0, b[0] - a[0], -(b[1] - a[1])});
        const float mz = 0.5f * (a[0] + b[0]) - centre[0], my = 0.5f * (a[1] + b[1]) - centre[1];
        // Example: profile (0,0), (2,0), (2,2), (0,2) has centre (1,1). The first edge gives n =
        // +y and a midpoint offset of my = -1, so the product is negative and n flips to -y, away
        // from the centre.
        if (n[2] * mz + n[1] * my < 0.0f) n = {0, -n[1], -n[2]};
        Flat({MeshVec3{x0, a[1], a[0]}, MeshVec3{x1, a[1], a[0]}, MeshVec3{x1, b[1], b[0]},
              MeshVec3{x0, b[1], b[0]}},
             n);
    }
}

MoxFileModel MoxMeshBuilder::Finish(std::vector<uint32_t> materialIds) {
    Close();
    // The given list replaces any material ids already in the model.
    m_model.materialIds = std::move(materialIds);
    return std::move(m_model);
}

void MoxMeshBuilder::Close() {
    if (!m_open) return;
    m_open = false;
    // A part that added no triangles is dropped, not recorded.
    if (m_model.triangles.size() == m_firstTriangle) return;
    // Fields: material, first triangle, triangle count, first vertex and last vertex (inclusive).
    // For example, a single quad on an empty model gives {material, 0, 2, 0, 3}.
    m_model.parts.push_back({m_material, uint16_t(m_firstTriangle),
                             uint16_t(m_model.triangles.size() - m_firstTriangle), uint16_t(m_firstVertex),
                             uint16_t(m_model.vertices.size() - 1)});
}

MtlMaterialText MtlPlain(uint32_t id, std::vector<uint32_t> diffuse) {
    MtlMaterialText m;
    m.id = id;
    // The class words are all zero and the ambient colours copy the diffuse ones.
    m.matClass = std::array<uint32_t, 4>{0, 0, 0, 0};
    m.diffuse = std::move(diffuse);
    m.ambient = m.diffuse;
    return m;
}
