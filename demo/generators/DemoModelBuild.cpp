/*
 * Collects triangles per material as flat vertex lists, each vertex carrying its triangle's face
 * normal, and then turns them into one indexed model. Triangle is the only way facets enter; Quad,
 * Box, Prism and Cone all reduce to it and pass an outward hint that fixes winding and normal
 * sign. Finish lays the per-material lists end to end in ascending material id. DemoObject calls
 * Finish and pairs the result with the DemoMaterial materials.
 */
#include "demo/generators/DemoModelBuild.h"

#include <cmath>
#include <utility>

namespace {

constexpr float kFullCircle = 6.2831853f;

} // namespace

void ModelBuild::Triangle(uint32_t material, P3 a, P3 b, P3 c, P3 outward, const float uv[6]) {
    const P3 e1{b.x - a.x, b.y - a.y, b.z - a.z}, e2{c.x - a.x, c.y - a.y, c.z - a.z};
    // n is the cross product (b - a) x (c - a), so its direction follows the winding a, b, c.
    P3 n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
    const float uvs[6] = {0, 0, 1, 0, 1, 1};
    const float* t = uv ? uv : uvs;
    // If n points away from the hint, b and c are stored swapped and the normal is negated, so the
    // stored winding's cross product points outward.
    const bool flip = n.x * outward.x + n.y * outward.y + n.z * outward.z < 0.0f;
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // A degenerate triangle (collinear or repeated corners) has a zero normal and adds no
    // vertices.
    if (length <= 0.0f) return;
    const float sign = flip ? -1.0f : 1.0f;
    n = {n.x / length * sign, n.y / length * sign, n.z / length * sign};
    std::vector<MoxFileVertex>& list = byMaterial[material];
    list.push_back({a.x, a.y, a.z, n.x, n.y, n.z, t[0], t[1]});
    if (flip) {
        // Swapping b and c also swaps their uv pairs, so each coordinate stays on its own corner.
        list.push_back({c.x, c.y, c.z, n.x, n.y, n.z, t[4], t[5]});
        list.push_back({b.x, b.y, b.z, n.x, n.y, n.z, t[2], t[3]});
    } else {
        list.push_back({b.x, b.y, b.z, n.x, n.y, n.z, t[2], t[3]});
        list.push_back({c.x, c.y, c.z, n.x, n.y, n.z, t[4], t[5]});
    }
}

void ModelBuild::Quad(uint32_t material, P3 a, P3 b, P3 c, P3 d, P3 outward, const float uv[8]) {
    const float uvs[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    const float* t = uv ? uv : uvs;
    const float first[6] = {t[0], t[1], t[2], t[3], t[4], t[5]};
    // The quad is split along a to c: a b c uses t[0..5], and a c d uses t[0..1], t[4..5] and
    // t[6..7].
    const float second[6] = {t[0], t[1], t[4], t[5], t[6], t[7]};
    Triangle(material, a, b, c, outward, first);
    Triangle(material, a, c, d, outward, second);
}

void ModelBuild::Box(uint32_t material, P3 lo, P3 hi) {
    const P3 mid{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
    // Bits 0, 1 and 2 of k choose hi or lo on x, y and z. For example, k = 5 (binary 101) is
    // (hi.x, lo.y, hi.z).
    auto corner = [&](int k) { return P3{k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z}; };
    // Faces by the bit held fixed and its value.
    for (int axis = 0; axis < 3; ++axis)
        for (int value = 0; value < 2; ++value) {
            int ks[4], m = 0;
            for (int k = 0; k < 8; ++k)
                if (((k >> axis) & 1) == value) ks[m++] = k;
            // For the x = lo face the loop collects 0, 2, 4, 6, which zigzags across the face. The
            // swap makes it 0, 2, 6, 4, which walks the rim.
            std::swap(ks[2], ks[3]); // around the face
            const P3 a = corner(ks[0]);
            // The hint is centre-to-corner with only the fixed axis kept; for the lo.x face it is
            // (lo.x - mid.x, 0, 0).
            P3 out{a.x - mid.x, a.y - mid.y, a.z - mid.z};
            if (axis != 0) out.x = 0;
            if (axis != 1) out.y = 0;
            if (axis != 2) out.z = 0;
            Triangle(material, corner(ks[0]), corner(ks[1]), corner(ks[2]), out);
            Triangle(material, corner(ks[0]), corner(ks[2]), corner(ks[3]), out);
        }
}

void ModelBuild::Prism(uint32_t material, float x, float z, float r, float y0, float y1, int sides) {
    for (int k = 0; k < sides; ++k) {
        // Side k spans k/sides to (k+1)/sides of the circle, with x from sine and z from cosine,
        // so angle 0 points along +z.
        const float a0 = kFullCircle * float(k) / float(sides),
                    a1 = kFullCircle * float(k + 1) / float(sides);
        const P3 p0{x + r * std::sin(a0), y0, z + r * std::cos(a0)},
            p1{x + r * std::sin(a1), y0, z + r * std::cos(a1)};
        const P3 q0{p0.x, y1, p0.z}, q1{p1.x, y1, p1.z};
        const float am = (a0 + a1) / 2.0f;
        const float u0 = float(k) / float(sides), u1 = float(k + 1) / float(sides);
        // u runs k/sides to (k+1)/sides, and v is 1 at y0 and 0 at y1. For example, with 4 sides,
        // k = 1 covers u 0.25 to 0.5.
        const float uv[8] = {u0, 1, u1, 1, u1, 0, u0, 0};
        Quad(material, p0, p1, q1, q0, {std::sin(am), 0.0f, std::cos(am)}, uv);
        // The lid is a fan from the centre at y1 with an upward hint; the bottom is left open.
        Triangle(material, {x, y1, z}, q0, q1, {0.0f, 1.0f, 0.0f});
    }
}

void ModelBuild::Cone(uint32_t material, float r, float y0, float y1, int sides) {
    for (int k = 0; k < sides; ++k) {
        const float a0 = kFullCircle * float(k) / float(sides),
                    a1 = kFullCircle * float(k + 1) / float(sides);
        const P3 p0{r * std::sin(a0), y0, r * std::cos(a0)}, p1{r * std::sin(a1), y0, r * std::cos(a1)};
        const float am = (a0 + a1) / 2.0f;
        const float u0 = float(k) / float(sides), u1 = float(k + 1) / float(sides);
        const float uv[6] = {u0, 1, u1, 1, (u0 + u1) / 2, 0};
        // The hint (radial, r / (y1 - y0)) is the direction of the cone's slanted side. The apex
        // takes the middle of the side's u range at v 0.
        Triangle(material, p0, p1, {0, y1, 0}, {std::sin(am), r / (y1 - y0), std::cos(am)}, uv);
    }
}

MoxFileModel ModelBuild::Finish() const {
    MoxFileModel m;
    for (const auto& [material, list] : byMaterial) {
        // The fields come from running totals: the material's index, the first triangle,
        // list.size() / 3 triangles, and the first and last vertex of the list.
        MoxFilePart part{uint16_t(m.materialIds.size()), uint16_t(m.triangles.size()),
                         uint16_t(list.size() / 3), uint16_t(m.vertices.size()),
                         uint16_t(m.vertices.size() + list.size() - 1)};
        for (size_t k = 0; k < list.size(); k += 3) {
            // Vertices are not shared: triangle k/3 of this material indexes base, base + 1 and
            // base + 2. For example, a second material after 6 vertices starts at 6.
            const uint16_t base = uint16_t(m.vertices.size() + k);
            m.triangles.push_back({base, uint16_t(base + 1), uint16_t(base + 2)});
        }
        m.vertices.insert(m.vertices.end(), list.begin(), list.end());
        m.parts.push_back(part);
        m.materialIds.push_back(material);
    }
    return m;
}

MtlMaterialText DemoMaterial(uint32_t id, uint32_t colour, const char* texture) {
    MtlMaterialText m;
    m.id = id;
    m.diffuse = {colour};
    // Every fourth class byte 0: the parts are solid to contacts.
    m.matClass = std::array<uint32_t, 4>{0, texture ? 1u : 0u, 0, 0};
    if (texture) m.textureName = std::string(texture);
    return m;
}

ScenarioObjectFile DemoObject(const char* name, int16_t kind, const ModelBuild& model,
                              std::vector<MtlMaterialText> materials) {
    ScenarioObjectFile o;
    o.name = name;
    o.kind = kind;
    // Finish runs here, so changes to the ModelBuild after this call do not reach the object.
    o.model = model.Finish();
    o.materials = std::move(materials);
    return o;
}
