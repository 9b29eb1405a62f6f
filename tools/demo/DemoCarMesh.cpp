// The demo car's description reader, mesh builder and materials.
#include "tools/demo/DemoCar.h"

#include <cmath>
#include <map>
#include <sstream>

// Helmet colours, picked by driver number in DemoCarPartModels as entry d mod 15. The twelve
// drivers 0 to 11 therefore each get a different entry.
const std::array<uint32_t, 15> kDemoCarPaint = {0xB41818, 0x1850B4, 0xE6B414, 0x14823C, 0xE6E6E6,
                                                0x1C1C1C, 0xE66E14, 0x7828A0, 0x28A0B4, 0x8C8C8C,
                                                0x643214, 0xE696AA, 0x0A285A, 0x6EAA28, 0xAAAA96};

DemoVec3 DemoSub(const DemoVec3& a, const DemoVec3& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
DemoVec3 DemoCross(const DemoVec3& a, const DemoVec3& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
float DemoDot(const DemoVec3& a, const DemoVec3& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
// A zero-length vector gives +y instead of a division by zero, so a degenerate face ends up with
// an upward normal rather than NaNs.
DemoVec3 DemoNormalised(const DemoVec3& v) {
    const float l = std::sqrt(DemoDot(v, v));
    return l > 0.0f ? DemoVec3{v[0] / l, v[1] / l, v[2] / l} : DemoVec3{0.0f, 1.0f, 0.0f};
}

// Works in two passes. The first pass maps each line's first word to the numbers after it; text
// after '#' is dropped and blank lines are skipped. The second pass checks every keyword's count
// and only then copies the values into the shape. On failure it returns false with the message in
// error.
bool ParseDemoCar(const std::string& text, DemoCarShape* shape, std::string* error) {
    std::map<std::string, std::vector<float>> values;
    std::istringstream in(text);
    int line = 0;
    for (std::string raw; std::getline(in, raw);) {
        ++line;
        std::istringstream words(raw.substr(0, raw.find('#')));
        std::string key;
        if (!(words >> key)) continue;
        // Creates the entry on first sight. A keyword first given with no numbers leaves an empty
        // entry, which the count check below rejects, because every keyword needs at least one
        // number.
        std::vector<float>& v = values[key];
        if (!v.empty()) return *error = "line " + std::to_string(line) + ": " + key + " again", false;
        for (std::string word; words >> word;) {
            char* end = nullptr;
            // The whole word must convert, so "1.5x" fails at the end check and "inf" or "nan"
            // fail isfinite. The return line sets the message and yields false through the comma
            // operator.
            const float f = std::strtof(word.c_str(), &end);
            if (*end != '\0' || !std::isfinite(f))
                return *error = "line " + std::to_string(line) + ": not a number: " + word, false;
            v.push_back(f);
        }
    }
    // Each keyword with its count of numbers (0: an even count of at least 6).
    const std::pair<const char*, size_t> kKeys[] = {
        {"axles", 1},     {"wheels", 1},    {"tyre", 3},  {"tub", 4},  {"ends", 2},
        {"chamfer", 2},   {"decks", 1},     {"cabin", 2}, {"seat", 3}, {"arms", 4},
        {"hullwidth", 1}, {"clearance", 1}, {"hull", 0}};
    // A count of 0 marks "hull": at least 6 numbers, and an even count, i.e. at least three (z, y)
    // points. For example, 7 numbers fail and 8 numbers give 4 points.
    for (const auto& [key, count] : kKeys) {
        const auto it = values.find(key);
        const size_t n = it == values.end() ? 0 : it->second.size();
        if (count ? n != count : (n < 6 || n % 2))
            return *error = std::string("missing or wrong numbers: ") + key, false;
    }
    // The loop above proved all 13 keywords present, so any extra entry in the map must be an
    // unknown keyword.
    if (values.size() != std::size(kKeys)) return *error = "unknown keyword", false;
    // Every key looked up here exists by now, so operator[] never inserts.
    auto v = [&](const char* key, size_t i) { return values[key][i]; };
    DemoCarShape& s = *shape;
    s.axleZ = v("axles", 0), s.wheelX = v("wheels", 0);
    s.tyreRadius = v("tyre", 0), s.rimRadius = v("tyre", 1), s.tyreWidth = v("tyre", 2);
    s.tubHalfWidth = v("tub", 0), s.tubBottom = v("tub", 1), s.tubTop = v("tub", 2),
    s.tubHalfLength = v("tub", 3);
    s.endsFrom = v("ends", 0), s.bodyHalfWidth = v("ends", 1), s.chamferZ = v("chamfer", 0);
    s.chamferY = v("chamfer", 1), s.deckBottom = v("decks", 0);
    s.cabinBottom = v("cabin", 0), s.cabinTop = v("cabin", 1);
    s.seat = {v("seat", 0), v("seat", 1), v("seat", 2)};
    s.hands = {v("arms", 0), v("arms", 1), v("arms", 2)};
    s.wheelTilt = v("arms", 3);
    s.profile.clear();
    // Pairs are stored as (z, y); Prism places a profile point q at (x, q[1], q[0]).
    for (size_t i = 0; i + 1 < values["hull"].size(); i += 2)
        s.profile.push_back({v("hull", i), v("hull", i + 1)});
    s.hullHalfWidth = v("hullwidth", 0), s.clearance = v("clearance", 0);
    return true;
}

// Closes any open part, then records where the new part starts in the triangle and vertex lists.
// Close turns these ranges into a part entry.
void DemoMesh::Part(uint16_t material) {
    Close();
    m_open = true;
    m_material = material;
    m_firstTriangle = m_model.triangles.size();
    m_firstVertex = m_model.vertices.size();
}

// Each corner gets its own normal and uv pair (uv[2i], uv[2i+1]). The quad is split into triangles
// 0-1-2 and 0-2-3, and both are flipped together when the first one faces away from outward.
void DemoMesh::Quad(const std::array<DemoVec3, 4>& p, const std::array<DemoVec3, 4>& n,
                    const std::array<float, 8>& uv, const DemoVec3& outward) {
    const uint16_t base = uint16_t(m_model.vertices.size());
    for (int i = 0; i < 4; ++i)
        m_model.vertices.push_back(
            {p[i][0], p[i][1], p[i][2], n[i][0], n[i][1], n[i][2], uv[2 * i], uv[2 * i + 1]});
    // Example: p0=(0,0,0), p1=(1,0,0), p2=(1,0,1) give the cross product (0,-1,0). With outward
    // (0,1,0) the dot is -1, so the triangles are stored as a,c,b.
    const bool flip = DemoDot(DemoCross(DemoSub(p[1], p[0]), DemoSub(p[2], p[0])), outward) < 0.0f;
    for (const auto& t : {std::array<int, 3>{0, 1, 2}, std::array<int, 3>{0, 2, 3}}) {
        const uint16_t a = uint16_t(base + t[0]), b = uint16_t(base + t[1]), c = uint16_t(base + t[2]);
        m_model.triangles.push_back(flip ? std::array<uint16_t, 3>{a, c, b}
                                         : std::array<uint16_t, 3>{a, b, c});
    }
}

// The same normal goes on all four corners, and the texture square 0..1 follows the corner order.
void DemoMesh::Flat(const std::array<DemoVec3, 4>& p, const DemoVec3& normal) {
    Quad(p, {normal, normal, normal, normal}, {0, 0, 1, 0, 1, 1, 0, 1}, normal);
}

// Triangles fan out from p[0], which covers the polygon exactly only when it is convex.
void DemoMesh::Polygon(const std::vector<DemoVec3>& p, const DemoVec3& normal) {
    const uint16_t base = uint16_t(m_model.vertices.size());
    // Texture coordinates from the polygon's extent across its two widest axes.
    float lo[3] = {p[0][0], p[0][1], p[0][2]}, hi[3] = {lo[0], lo[1], lo[2]};
    for (const DemoVec3& q : p)
        for (int k = 0; k < 3; ++k)
            lo[k] = std::min(lo[k], q[k]), hi[k] = std::max(hi[k], q[k]);
    int a = 0, b = 1;
    // The thin axis is the one the normal mostly lies along, and u, v come from the other two. A
    // normal of (1,0,0) gives u from z and v from y; (0,1,0) gives u from x and v from z;
    // otherwise u comes from x and v from y.
    const int thin = std::fabs(normal[0]) > 0.5f ? 0 : std::fabs(normal[1]) > 0.5f ? 1 : 2;
    if (thin == 0) a = 2, b = 1;
    if (thin == 1) a = 0, b = 2;
    for (const DemoVec3& q : p) {
        // An axis with no extent gives 0 instead of dividing by zero.
        const float u = hi[a] > lo[a] ? (q[a] - lo[a]) / (hi[a] - lo[a]) : 0.0f;
        const float v = hi[b] > lo[b] ? (q[b] - lo[b]) / (hi[b] - lo[b]) : 0.0f;
        m_model.vertices.push_back({q[0], q[1], q[2], normal[0], normal[1], normal[2], u, v});
    }
    for (size_t i = 1; i + 1 < p.size(); ++i) {
        const uint16_t i0 = base, i1 = uint16_t(base + i), i2 = uint16_t(base + i + 1);
        // Each fan triangle is checked against the normal on its own, so a polygon listed in
        // either direction comes out facing the same way.
        const bool flip = DemoDot(DemoCross(DemoSub(p[i], p[0]), DemoSub(p[i + 1], p[0])), normal) < 0.0f;
        m_model.triangles.push_back(flip ? std::array<uint16_t, 3>{i0, i2, i1}
                                         : std::array<uint16_t, 3>{i0, i1, i2});
    }
}

// The corner index bits select the side: bit 0 for x, bit 1 for y, bit 2 for z (see Box). Each
// kFaces row walks around one face; the first row {0,4,6,2}, for example, is the face with bit 0
// clear.
void DemoMesh::Block(const std::array<DemoVec3, 8>& c) {
    constexpr int kFaces[6][4] = {{0, 4, 6, 2}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                  {2, 6, 7, 3}, {0, 2, 3, 1}, {4, 5, 7, 6}};
    DemoVec3 centre{};
    for (const DemoVec3& v : c)
        for (int k = 0; k < 3; ++k)
            centre[k] += v[k] / 8.0f;
    for (const auto& f : kFaces) {
        const std::array<DemoVec3, 4> p = {c[f[0]], c[f[1]], c[f[2]], c[f[3]]};
        DemoVec3 mid{};
        for (const DemoVec3& v : p)
            for (int k = 0; k < 3; ++k)
                mid[k] += v[k] / 4.0f;
        // Crossing the two diagonals gives a normal even for a face that is not planar. It is then
        // turned away from the block's centre, so the corner order does not matter for a convex
        // block.
        DemoVec3 n = DemoNormalised(DemoCross(DemoSub(p[2], p[0]), DemoSub(p[3], p[1])));
        if (DemoDot(n, DemoSub(mid, centre)) < 0.0f) n = {-n[0], -n[1], -n[2]};
        Flat(p, n);
    }
}

// Corner i takes x1 when bit 0 is set, y1 for bit 1 and z1 for bit 2. For example, i=5 (binary
// 101) gives (x1, y0, z1).
void DemoMesh::Box(float x0, float x1, float y0, float y1, float z0, float z1) {
    std::array<DemoVec3, 8> c;
    for (int i = 0; i < 8; ++i)
        c[size_t(i)] = {(i & 1) ? x1 : x0, (i & 2) ? y1 : y0, (i & 4) ? z1 : z0};
    Block(c);
}

// Extrudes the (z, y) profile along x: two caps facing -x and +x, then one side quad per edge,
// including the closing edge from the last point back to the first.
void DemoMesh::Prism(const std::vector<std::array<float, 2>>& profile, float x0, float x1) {
    std::array<float, 2> centre{};
    // The mean of the profile points, used only to turn the side normals outward.
    for (const auto& q : profile)
        centre[0] += q[0] / float(profile.size()), centre[1] += q[1] / float(profile.size());
    for (const float x : {x0, x1}) {
        std::vector<DemoVec3> cap;
        for (const auto& q : profile)
            cap.push_back({x, q[1], q[0]});
        Polygon(cap, {x == x0 ? -1.0f : 1.0f, 0, 0});
    }
    for (size_t i = 0; i < profile.size(); ++i) {
        const auto& a = profile[i];
        const auto& b = profile[(i + 1) % profile.size()];
        // The edge's normal in (z, y), turned away from the profile's centre.
        DemoVec3 n = DemoNormalised({0, b[0] - a[0], -(b[1] - a[1])});
        const float mz = 0.5f * (a[0] + b[0]) - centre[0], my = 0.5f * (a[1] + b[1]) - centre[1];
        // The dot product of the normal with the edge midpoint's offset from the centre; a
        // negative value means the normal points inward.
        if (n[2] * mz + n[1] * my < 0.0f) n = {0, -n[1], -n[2]};
        Flat({DemoVec3{x0, a[1], a[0]}, DemoVec3{x1, a[1], a[0]}, DemoVec3{x1, b[1], b[0]},
              DemoVec3{x0, b[1], b[0]}},
             n);
    }
}

// Closes the last part, attaches the material ids and hands the model out by move.
MoxFileModel DemoMesh::Finish(std::vector<uint32_t> materialIds) {
    Close();
    m_model.materialIds = std::move(materialIds);
    return std::move(m_model);
}

// Does nothing unless a part is open. A part that gained no triangles is dropped. Ranges are
// stored as uint16_t: first triangle, triangle count, first vertex, and last vertex (inclusive,
// hence size − 1).
void DemoMesh::Close() {
    if (!m_open) return;
    m_open = false;
    if (m_model.triangles.size() == m_firstTriangle) return;
    m_model.parts.push_back({m_material, uint16_t(m_firstTriangle),
                             uint16_t(m_model.triangles.size() - m_firstTriangle), uint16_t(m_firstVertex),
                             uint16_t(m_model.vertices.size() - 1)});
}

// All class words are zero and the ambient colour copies the diffuse colour.
MtlMaterialText DemoCarPlain(uint32_t id, std::vector<uint32_t> diffuse) {
    MtlMaterialText m;
    m.id = id;
    m.matClass = std::array<uint32_t, 4>{0, 0, 0, 0};
    m.diffuse = std::move(diffuse);
    m.ambient = m.diffuse;
    return m;
}

// Starts from a white plain material, sets the second class word and the third one when blended,
// and names the texture.
MtlMaterialText DemoCarTextured(uint32_t id, const std::string& texture, bool blended) {
    MtlMaterialText m = DemoCarPlain(id, {0xFFFFFF});
    m.matClass = std::array<uint32_t, 4>{0, 1, blended ? 1u : 0u, 0};
    m.textureName = texture;
    return m;
}
