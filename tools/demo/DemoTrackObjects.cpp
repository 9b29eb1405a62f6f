// The demo scenario's objects (trees, grandstands, way-point gates, pylons, the stage's start gate), where
// they stand, and the pictures of the scenery and the objects.
#include "tools/demo/DemoTrackBuild.h"

#include "engine/scenery/SceneryRecords.h"
#include "tools/ProceduralNoise.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {

struct P3 {
    float x, y, z;
};

// A model under construction: facets per material, each wound so that (T2 - T1) x (T3 - T1) points to
// the facet's outside.
struct ModelBuild {
    // The map keeps materials in ascending id order, which is the order Finish emits the parts in;
    // each triangle's three vertices are pushed together, so the list size is always a multiple of
    // three.
    std::map<uint32_t, std::vector<MoxFileVertex>> byMaterial; // three vertices per triangle

    // Computes the face normal as (b - a) x (c - a); when it points against `outward` (negative
    // dot product), b and c swap places and the normal is negated, so the stored winding faces
    // outward. The UVs stay with their vertex through the swap, and the default UVs are (0,0),
    // (1,0), (1,1). A zero `outward` gives a dot product of 0 and keeps the given order.
    void Triangle(uint32_t material, P3 a, P3 b, P3 c, P3 outward, const float uv[6] = nullptr) {
        const P3 e1{b.x - a.x, b.y - a.y, b.z - a.z}, e2{c.x - a.x, c.y - a.y, c.z - a.z};
        P3 n{e1.y * e2.z - e1.z * e2.y, e1.z * e2.x - e1.x * e2.z, e1.x * e2.y - e1.y * e2.x};
        const float uvs[6] = {0, 0, 1, 0, 1, 1};
        const float* t = uv ? uv : uvs;
        bool flip = n.x * outward.x + n.y * outward.y + n.z * outward.z < 0.0f;
        const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
        // Collinear or repeated points give a zero cross product; such triangles are dropped,
        // which also avoids dividing by zero below.
        if (length <= 0.0f) return;
        n = {n.x / length * (flip ? -1.0f : 1.0f), n.y / length * (flip ? -1.0f : 1.0f),
             n.z / length * (flip ? -1.0f : 1.0f)};
        std::vector<MoxFileVertex>& list = byMaterial[material];
        list.push_back({a.x, a.y, a.z, n.x, n.y, n.z, t[0], t[1]});
        if (flip) {
            list.push_back({c.x, c.y, c.z, n.x, n.y, n.z, t[4], t[5]});
            list.push_back({b.x, b.y, b.z, n.x, n.y, n.z, t[2], t[3]});
        } else {
            list.push_back({b.x, b.y, b.z, n.x, n.y, n.z, t[2], t[3]});
            list.push_back({c.x, c.y, c.z, n.x, n.y, n.z, t[4], t[5]});
        }
    }

    // Corner k takes hi on x, y or z when bit 0, 1 or 2 of k is set, so corners 0 to 7 cover the
    // box and each face is emitted as two triangles, twelve in all.
    void Box(uint32_t material, P3 lo, P3 hi) {
        const P3 mid{(lo.x + hi.x) / 2, (lo.y + hi.y) / 2, (lo.z + hi.z) / 2};
        auto corner = [&](int k) {
            return P3{k & 1 ? hi.x : lo.x, k & 2 ? hi.y : lo.y, k & 4 ? hi.z : lo.z};
        };
        // Faces by the bit held fixed and its value.
        for (int axis = 0; axis < 3; ++axis)
            for (int value = 0; value < 2; ++value) {
                int ks[4], m = 0;
                for (int k = 0; k < 8; ++k)
                    if (((k >> axis) & 1) == value) ks[m++] = k;
                // Corners collected in k order zig-zag across the face, for example 0, 2, 4, 6 for
                // the low-x face, where 0 and 6 are diagonal; the swap gives 0, 2, 6, 4, which
                // walks the rim.
                std::swap(ks[2], ks[3]); // around the face
                const P3 a = corner(ks[0]);
                // The vector from the centre to a face corner, with the two free axes zeroed,
                // keeps only plus or minus half the box size along the fixed axis, and Triangle
                // uses it to fix the winding.
                P3 out{a.x - mid.x, a.y - mid.y, a.z - mid.z};
                if (axis != 0) out.x = 0;
                if (axis != 1) out.y = 0;
                if (axis != 2) out.z = 0;
                Triangle(material, corner(ks[0]), corner(ks[1]), corner(ks[2]), out);
                Triangle(material, corner(ks[0]), corner(ks[2]), corner(ks[3]), out);
            }
    }

    // Concatenates the per-material lists into one vertex array with one part per material;
    // triangles index consecutive vertices with none shared. A one-material box gives 36 vertices,
    // 12 triangles and a part built from (0, 0, 12, 0, 35). All counts are stored as 16-bit
    // values, so a model must stay under 65536 vertices.
    MoxFileModel Finish() const {
        MoxFileModel m;
        for (const auto& [material, list] : byMaterial) {
            MoxFilePart part{uint16_t(m.materialIds.size()), uint16_t(m.triangles.size()),
                             uint16_t(list.size() / 3), uint16_t(m.vertices.size()),
                             uint16_t(m.vertices.size() + list.size() - 1)};
            for (size_t k = 0; k < list.size(); k += 3) {
                const uint16_t base = uint16_t(m.vertices.size() + k);
                m.triangles.push_back({base, uint16_t(base + 1), uint16_t(base + 2)});
            }
            m.vertices.insert(m.vertices.end(), list.begin(), list.end());
            m.parts.push_back(part);
            m.materialIds.push_back(material);
        }
        return m;
    }
};

// Only one diffuse colour is set; a texture sets the second class word to 1 and records the
// texture name.
MtlMaterialText Material(uint32_t id, uint32_t colour, const char* texture = nullptr) {
    MtlMaterialText m;
    m.id = id;
    m.diffuse = {colour};
    // Every fourth class byte 0: the parts are solid to contacts.
    m.matClass = std::array<uint32_t, 4>{0, texture ? 1u : 0u, 0, 0};
    if (texture) m.textureName = std::string(texture);
    return m;
}

ScenarioObjectFile Object(const char* name, int16_t kind, const ModelBuild& model,
                          std::vector<MtlMaterialText> materials) {
    ScenarioObjectFile o;
    o.name = name;
    o.kind = kind;
    o.model = model.Finish();
    o.materials = std::move(materials);
    return o;
}

// TypeIndex looks objects up by name, so the order pushed here gives the type numbers: Tree1 0,
// Stand1 1, WPGate 2, Pylon 3, Startz 4.
std::vector<ScenarioObjectFile> Objects() {
    std::vector<ScenarioObjectFile> objects;
    // An 8 x 12 m billboard; the renderer turns it towards the camera.
    ModelBuild tree;
    // The first triangle maps bottom-left, bottom-right and top-right to (0,1), (1,1) and (1,0),
    // so v = 1 lies at the base. The cross product of both triangles points to +z, so Triangle
    // flips them to face -z.
    const float front[6] = {0, 1, 1, 1, 1, 0}, back[6] = {0, 1, 1, 0, 0, 0};
    tree.Triangle(1, {-40, 0, 0}, {40, 0, 0}, {40, 120, 0}, {0, 0, -1}, front);
    tree.Triangle(1, {-40, 0, 0}, {40, 120, 0}, {-40, 120, 0}, {0, 0, -1}, back);
    objects.push_back(Object("Tree1", 3, tree, {Material(1, 0x808080, "tree1.tga")}));
    // A grandstand of four rows rising away from the track (local +x faces the track), with a roof.
    ModelBuild stand;
    // Row 0 spans x 6 to 18 and stands 10 high; row 3 spans x -30 to -18 and stands 40 high. Each
    // row runs 300 units along z.
    for (int row = 0; row < 4; ++row)
        stand.Box(1, {-30.0f + 12.0f * float(3 - row), 0, -150},
                  {-30.0f + 12.0f * float(4 - row), 10.0f + 10.0f * float(row), 150});
    // Roof posts at both z ends carry a roof at y 70 to 73 that reaches past the rows on every
    // side.
    stand.Box(2, {-32, 0, -152}, {-28, 70, -148});
    stand.Box(2, {-32, 0, 148}, {-28, 70, 152});
    stand.Box(3, {-34, 70, -155}, {30, 73, 155});
    objects.push_back(
        Object("Stand1", 5, stand, {Material(1, 0x3050A0), Material(2, 0x606060), Material(3, 0xC0C0C0)}));
    // Way-point gate: two posts and a banner across the road.
    ModelBuild gate;
    gate.Box(1, {-84, 0, -3}, {-78, 60, 3});
    gate.Box(1, {78, 0, -3}, {84, 60, 3});
    gate.Box(2, {-78, 48, -1}, {78, 60, 1});
    objects.push_back(Object("WPGate", 0, gate, {Material(1, 0x404040), Material(2, 0xE0C020)}));
    // Pylon: an eight-sided cone on a square foot.
    ModelBuild pylon;
    // Eight facets join a ring of radius 3 at height 0.5 to an apex at height 7. The outward hint
    // is the facet's middle direction tilted upward, so every facet winds away from the axis.
    for (int k = 0; k < 8; ++k) {
        const float a0 = 6.2831853f * float(k) / 8.0f, a1 = 6.2831853f * float(k + 1) / 8.0f;
        const P3 p0{3.0f * std::sin(a0), 0.5f, 3.0f * std::cos(a0)},
            p1{3.0f * std::sin(a1), 0.5f, 3.0f * std::cos(a1)};
        const float am = (a0 + a1) / 2.0f;
        pylon.Triangle(1, p0, p1, {0, 7, 0}, {std::sin(am), 0.4f, std::cos(am)});
    }
    pylon.Box(2, {-3.5f, 0, -3.5f}, {3.5f, 0.5f, 3.5f});
    objects.push_back(Object("Pylon", 0, pylon, {Material(1, 0xF06010), Material(2, 0x202020)}));
    // The start and finish arch of an open track.
    ModelBuild arch;
    arch.Box(1, {-58, 0, -3}, {-52, 50, 3});
    arch.Box(1, {52, 0, -3}, {58, 50, 3});
    arch.Box(2, {-58, 44, -2}, {58, 54, 2});
    objects.push_back(Object("Startz", 0, arch, {Material(1, 0xD0D0D0), Material(2, 0xC02020)}));
    return objects;
}

// Linear search by name; an unknown name gives 0, which is Tree1 once Objects has filled c.
int16_t TypeIndex(const ScenarioContent& c, const char* name) {
    for (size_t i = 0; i < c.objects.size(); ++i)
        if (c.objects[i].name == name) return int16_t(i);
    return 0;
}

// The world point (units) at s metres, lateral units to the right.
void PointAt(const DemoTrackDescription& track, double s, double lateral, float* x, float* z,
             float* heading) {
    // The centre point is scaled by 10 into units. The sideways offset is lateral times (cos h,
    // -sin h), so at heading 0 a positive lateral moves along +x and a negative one moves to the
    // left.
    const DemoCentrePoint p = DemoCentreAt(track, s);
    *x = float(p.x * 10.0 + lateral * std::cos(p.heading));
    *z = float(p.z * 10.0 - lateral * std::sin(p.heading));
    *heading = float(p.heading);
}

// Mean-shifted value noise: each channel of the picture averages the colour's.
RgbaImage NoisePicture(int32_t w, int32_t h, uint32_t colour, float amount, uint64_t seed) {
    // Noise is sampled at x / w and y / h, so coordinates run over [0, 1) across the picture.
    const std::vector<PeriodicNoise> octaves = MakeOctaves(8, 4, seed);
    std::vector<double> values(size_t(w * h));
    double mean = 0.0;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            const double v = FractalNoise(octaves, double(x) / w, double(y) / h);
            values[size_t(y * w + x)] = v;
            mean += v / double(w * h);
        }
    RgbaImage image(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            // Subtracting the mean keeps the average near the base colour. The same d goes to all
            // three channels, so the grain changes brightness and not hue; for example, base 0x5A
            // (90) with d = +20 gives 110.
            const double d = (values[size_t(y * w + x)] - mean) * amount;
            uint32_t pixel = 0xFF000000u;
            for (int c = 0; c < 3; ++c) {
                // c = 0, 1, 2 shift by 16, 8, 0 and read red, green and blue; each result is
                // clamped to 0..255, and alpha stays opaque.
                const double base = double((colour >> (16 - 8 * c)) & 0xFF);
                pixel |= uint32_t(std::clamp(std::lround(base + d), 0L, 255L)) << (16 - 8 * c);
            }
            image.at(x, y) = pixel;
        }
    return image;
}

} // namespace

// Replaces the object list, then places trees, grandstands and pylons into buckets per grid cell,
// and finally rebuilds objPos so that each cell's objects are contiguous.
void BuildDemoTrackObjects(const DemoTrackDescription& track, ScenarioContent* c) {
    c->objects = Objects();
    std::vector<std::vector<ScenarioFileObjPos>> byCell(c->cells.size());
    auto place = [&](const char* name, float x, float z, float y, float heading) {
        // The grid is centred on the origin: x from 0 up to one cell size lands in column columns
        // / 2, and x just below 0 lands in column columns / 2 - 1. Points outside the grid are
        // silently dropped.
        const int32_t column = int32_t(std::floor(x / float(kGridCellSize))) + c->columns / 2;
        const int32_t row = int32_t(std::floor(z / float(kGridCellSize))) + c->rows / 2;
        if (column < 0 || row < 0 || column >= c->columns || row >= c->rows) return;
        ScenarioFileObjPos o;
        o.type = uint16_t(TypeIndex(*c, name));
        o.position[0] = x;
        o.position[1] = y;
        o.position[2] = z;
        o.heading = heading;
        byCell[size_t(row * c->columns + column)].push_back(o);
    };
    const DemoCentreSamples line = SampleDemoCentre(track);
    // Trees scattered beyond the walls, none far out of sight.
    SeededRandom random(uint64_t(track.treeSeed));
    // Half the grid width less 200 units, so random positions stay inside the grid.
    const float reach = float(c->columns * kGridCellSize) / 2.0f - 200.0f;
    // The try limit ends the loop when the track leaves too little room, and then fewer than
    // track.trees are placed.
    for (int32_t placed = 0, tries = 0; placed < track.trees && tries < 100000; ++tries) {
        const float x = float((random.Unit() * 2.0 - 1.0) * reach),
                    z = float((random.Unit() * 2.0 - 1.0) * reach);
        const float d = DemoDistanceToCentre(line, x, z);
        // Rejects points inside the wall distance plus the tree margin plus 40 units, and any
        // farther than 1600 units from the centre line.
        if (d < float(track.wallLateral + track.treeMargin) + 40.0f || d > 1600.0f) continue;
        place("Tree1", x, z, DemoTerrainHeight(line, x, z), 0.0f);
        ++placed;
    }
    // Grandstands outside the left wall of the start straight, facing the track.
    for (double s : track.stands) {
        float x, z, heading;
        // The negative lateral puts each stand on the left, 90 beyond the wall; it takes the
        // track's heading at that point.
        PointAt(track, s, -(track.wallLateral + 90.0), &x, &z, &heading);
        place("Stand1", x, z, DemoTerrainHeight(line, x, z), heading);
    }
    // Pylons on the inner run-off of the chicane (arcs that follow an arc of the other hand), shared by
    // length.
    std::vector<std::pair<double, const DemoTrackPiece*>> chicane; // start of the piece, piece
    // A chicane piece is curved and has a neighbour that turns the other way, which makes the
    // product of their radii negative. `turn` gives 0 past the last piece, so that piece is tested
    // only against the one before it.
    double begin = 0.0, total = 0.0;
    for (size_t i = 0; i < track.pieces.size(); ++i) {
        const DemoTrackPiece& p = track.pieces[i];
        const auto turn = [&](size_t k) { return k < track.pieces.size() ? track.pieces[k].radius : 0.0; };
        const bool before = i > 0 && turn(i - 1) * p.radius < 0.0, after = turn(i + 1) * p.radius < 0.0;
        if (p.radius != 0.0 && (before || after)) {
            chicane.emplace_back(begin, &p);
            total += p.length;
        }
        begin += p.length;
    }
    // The second-to-last strip, or the first when there are fewer than two; its `to` edge plus the
    // pylon margin sets the pylons' lateral distance.
    const DemoStrip& road = track.strips[track.strips.size() >= 2 ? track.strips.size() - 2 : 0];
    for (const auto& [start, piece] : chicane) {
        // Pylons are shared in proportion to length: 12 pylons over pieces of 60 and 40 give
        // lround(7.2) = 7 and lround(4.8) = 5. Rounding can make the sum differ from track.pylons,
        // and with no chicane this loop never divides by total.
        const int32_t count = int32_t(std::lround(track.pylons * piece->length / total));
        for (int32_t k = 0; k < count; ++k) {
            float x, z, heading;
            // A positive radius puts pylons at the right, a negative one at the left.
            const double lateral = (piece->radius > 0.0 ? 1.0 : -1.0) * (road.to + track.pylonMargin);
            // Each pylon stands at the middle of its equal slice: 4 pylons on a 40 m piece stand
            // at 5, 15, 25 and 35 m.
            PointAt(track, start + piece->length * (k + 0.5) / count, lateral, &x, &z, &heading);
            // Pylons stand at height 0, unlike trees and stands, which take the terrain height.
            place("Pylon", x, z, 0.0f, heading);
        }
    }
    c->objPos.clear();
    for (size_t i = 0; i < c->cells.size(); ++i) {
        // The first index and the count are stored as int16_t, so the totals must stay below
        // 32768.
        c->cells[i].firstObjPos = int16_t(c->objPos.size());
        c->cells[i].objPosCount = int16_t(byCell[i].size());
        c->objPos.insert(c->objPos.end(), byCell[i].begin(), byCell[i].end());
    }
}

// Kerb: red in the top 32 rows, white below. Wall: noise with two dark rows at the top and bottom
// edges. Startline: an 8-pixel checker, where (x/8 + y/8) is odd for black, so (8, 0) is black.
std::vector<std::pair<std::string, RgbaImage>> DemoSceneryTextures() {
    std::vector<std::pair<std::string, RgbaImage>> out;
    out.emplace_back("asphalt", NoisePicture(128, 128, 0x5A5A5A, 60.0f, 11));
    RgbaImage kerb(64, 64);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x)
            kerb.at(x, y) = y < 32 ? 0xFFC81E1Eu : 0xFFF0F0F0u;
    out.emplace_back("kerb", kerb);
    out.emplace_back("grass", NoisePicture(128, 128, 0x4E6B30, 70.0f, 12));
    RgbaImage wall = NoisePicture(128, 64, 0xA0A0A0, 30.0f, 13);
    for (int32_t x = 0; x < 128; ++x)
        for (int32_t y : {0, 1, 62, 63})
            wall.at(x, y) = 0xFF505050u;
    out.emplace_back("wall", wall);
    RgbaImage start(64, 64);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x)
            start.at(x, y) = ((x / 8 + y / 8) % 2) ? 0xFF101010u : 0xFFF0F0F0u;
    out.emplace_back("startline", start);
    out.emplace_back("terrain", NoisePicture(128, 128, 0x5A6E38, 90.0f, 14));
    return out;
}

std::vector<std::pair<std::string, RgbaImage>> DemoObjectTextures() {
    // The tree: a trunk and a round crown, transparent around them.
    RgbaImage tree(64, 128, 0x00000000u);
    const std::vector<PeriodicNoise> octaves = MakeOctaves(8, 2, 21);
    for (int32_t y = 0; y < 128; ++y)
        for (int32_t x = 0; x < 64; ++x) {
            // The crown is an ellipse centred on (31.5, 44) with radii of 30 and 44 pixels,
            // covering rows 0 to 88. The trunk takes columns 29 to 35 from row 80 down, and the
            // crown wins where the two overlap.
            const float dx = (float(x) - 31.5f) / 30.0f, dy = (float(y) - 44.0f) / 44.0f;
            const double n = FractalNoise(octaves, x / 64.0, y / 128.0);
            if (dx * dx + dy * dy < 1.0f)
                tree.at(x, y) =
                    0xFF000000u | (uint32_t(30 + 40 * n) << 16) | (uint32_t(70 + 70 * n) << 8) | 0x20u;
            else if (y >= 80 && std::abs(x - 32) < 4)
                tree.at(x, y) = 0xFF5A3C1Eu;
        }
    return {{"tree1.tga", tree}};
}

RgbaImage DemoSunGlow() {
    RgbaImage glow(64, 64);
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64; ++x) {
            // d is the distance from the centre as a fraction of 32 pixels. v = 1 - d is clamped,
            // and k = 255 v² falls to 0 at the rim; for example d = 0.5 gives k = 63. Blue is 0.8
            // k, so the glow is warm, and alpha stays opaque.
            const float d = std::hypot(float(x) - 31.5f, float(y) - 31.5f) / 32.0f;
            const float v = std::clamp(1.0f - d, 0.0f, 1.0f);
            const uint32_t k = uint32_t(255.0f * v * v);
            glow.at(x, y) = 0xFF000000u | (k << 16) | (k << 8) | uint32_t(float(k) * 0.8f);
        }
    return glow;
}
