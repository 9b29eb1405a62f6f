// The demo scenario's ground: a ribbon of strips along the circuit with walls at its sides, both in the
// collision grid, on a drawn terrain of 8 x 8 cells whose quads under the ribbon are dropped: grass and rock
// blended by the vertices' alpha, a sandy shore blending into the grass around a lake with its water, and
// the pit building with its glass front reflecting the sky. One vertex slot per cell; every triangle lies in
// the cell of its quad's centroid.
#include "demo/generators/DemoTrackBuild.h"

#include "engine/scenery/SceneryRecords.h"
#include "tools/formats/ProceduralNoise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>

const char* const kDemoTextureNames[kDemoTextureCount] = {
    "asphalt", "kerb", "grass", "wall", "startline", "terrain", "rock", "sand", "water", "glass", "concrete"};

namespace {

constexpr int32_t kCells = 8;                  // cells along each side
constexpr int32_t kTerrainQuads = 8;           // terrain quads along a cell's side
constexpr int32_t kLakeQuads = 32;             // along the side of a cell the lake reaches, for its shore
constexpr float kWaterQuad = 32.0f;            // the water's quads (units)
constexpr float kWaterAlpha = 0.85f;           // the water's opacity before its ripples
constexpr uint32_t kWaterColour = 0x183048;    // the water's base colour, lit by the sun
constexpr uint32_t kBuildingColour = 0x404040; // the building's: its shaded side stays grey
// Texture chunks: one per texture for the road's strips, the walls and the start line (these collide),
// then the ground's, the lake's and the building's, drawn only.
enum : int16_t {
    kStartLineChunk = 4,
    kTerrainChunk = 5,  // grass and rock by the vertex alpha, planar coordinates (class 0)
    kShoreChunk = 6,    // grass and sand by the vertex alpha, the vertices' coordinates (class 1)
    kWaterChunk = 7,    // the water's ripples, blended (class 13)
    kGlassChunk = 8,    // the pit building's glass, reflecting the sky (class 4)
    kConcreteChunk = 9, // its walls and roof (class 2)
    kChunkCount = 10
};
constexpr uint32_t kFullSun = (112u << 24) | (144u << 16);

// The light word of a vertex with this alpha and this much shade (0..1 each): both light bytes map
// 112..144 onto 0..255.
uint32_t LightWithAlpha(float alpha, float shade = 0.0f) {
    const auto byte = [](float v) {
        return uint32_t(112 + std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f / 8.0f));
    };
    return (byte(shade) << 24) | (byte(alpha) << 16);
}

float Smooth(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

struct Vertex {
    float x, y, z, u, v;
};

struct Quad {
    std::array<Vertex, 4> corners; // around the quad
    float facing[3];               // the side the triangles face
    int32_t chunk;
    uint32_t colour = 0; // the base colour the sun lights (the vertices' specular word)
};

struct CellBuild {
    std::vector<ScenarioFileVertex> vertices;
    std::map<int32_t, std::vector<std::array<uint16_t, 3>>> triangles; // by texture chunk
};

int32_t CellIndexAt(float x, float z) {
    const int32_t column = int32_t(std::floor(x / float(kGridCellSize))) + kCells / 2;
    const int32_t row = int32_t(std::floor(z / float(kGridCellSize))) + kCells / 2;
    if (column < 0 || row < 0 || column >= kCells || row >= kCells) return -1;
    return row * kCells + column;
}

ScenarioFileVertex FileVertex(const Vertex& v, const float n[3]) {
    ScenarioFileVertex f{};
    f.x = v.x;
    f.y = v.y;
    f.z = v.z;
    f.normal = PackScenarioNormal(n[0], n[1], n[2]);
    f.u = v.u;
    f.v = v.v;
    f.light = kFullSun;
    return f;
}

// Adds a quad to the cell of its centroid as two triangles wound towards its facing side; false when that
// cell is outside the grid or full.
bool AddQuad(std::vector<CellBuild>& cells, const Quad& q) {
    float cx = 0.0f, cz = 0.0f;
    for (const Vertex& v : q.corners) {
        cx += v.x / 4.0f;
        cz += v.z / 4.0f;
    }
    const int32_t cell = CellIndexAt(cx, cz);
    if (cell < 0) return false;
    const Vertex &a = q.corners[0], &b = q.corners[1], &c = q.corners[2];
    const float e1[3] = {b.x - a.x, b.y - a.y, b.z - a.z}, e2[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
    float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                  e1[0] * e2[1] - e1[1] * e2[0]};
    const bool flip = n[0] * q.facing[0] + n[1] * q.facing[1] + n[2] * q.facing[2] < 0.0f;
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (float& k : n)
        k = (flip ? -k : k) / length;
    CellBuild& build = cells[size_t(cell)];
    if (build.vertices.size() + 4 > 0xFFFF) return false; // 16-bit indices per slot
    const uint16_t base = uint16_t(build.vertices.size());
    for (const Vertex& v : q.corners) {
        build.vertices.push_back(FileVertex(v, n));
        build.vertices.back().specular = q.colour;
    }
    auto& list = build.triangles[q.chunk];
    if (flip) {
        list.push_back({base, uint16_t(base + 2), uint16_t(base + 1)});
        list.push_back({base, uint16_t(base + 3), uint16_t(base + 2)});
    } else {
        list.push_back({base, uint16_t(base + 1), uint16_t(base + 2)});
        list.push_back({base, uint16_t(base + 2), uint16_t(base + 3)});
    }
    return true;
}

SurfaceType Surface(const char* name, std::array<uint16_t, 6> values) {
    SurfaceType s;
    std::memset(&s, 0, sizeof s);
    std::strncpy(s.name, name, sizeof s.name - 1);
    std::copy(values.begin(), values.end(), s.values);
    return s;
}

// A vertical ray through (x, z) against the collision grid: the number of floor triangles it meets and the
// surface of the last one.
int32_t FloorHits(const ScenarioContent& c, float x, float z, int32_t* surface) {
    const int32_t fine = kCells * 4;
    const int32_t i = int32_t(std::floor(x / 256.0f)) + fine / 2,
                  j = int32_t(std::floor(z / 256.0f)) + fine / 2;
    if (i < 0 || j < 0 || i >= fine || j >= fine) return 0;
    uint32_t offset = 0;
    std::memcpy(&offset, c.collision.data() + size_t(j * fine + i) * 4, 4);
    int32_t hits = 0;
    for (;;) {
        uint16_t n = 0, cell = 0;
        std::memcpy(&n, c.collision.data() + offset, 2);
        if (n == 0) break;
        std::memcpy(&cell, c.collision.data() + offset + 2, 2);
        const ScenarioFileCell& fc = c.cells[cell];
        for (uint16_t k = 0; k < n; ++k) {
            uint16_t t = 0;
            std::memcpy(&t, c.collision.data() + offset + 4 + 2 * k, 2);
            const int32_t global = fc.firstTriangle + t;
            const auto& slot = c.slots[size_t(fc.vertexSlot)];
            const ScenarioFileVertex* v[3];
            for (int m = 0; m < 3; ++m)
                v[m] = &slot[c.indices[size_t(global) * 3 + size_t(m)]];
            // Upward triangles only (walls are vertical); barycentric test in x/z.
            const float d =
                (v[1]->x - v[0]->x) * (v[2]->z - v[0]->z) - (v[2]->x - v[0]->x) * (v[1]->z - v[0]->z);
            if (std::fabs(d) < 1e-6f) continue;
            const float a = ((x - v[0]->x) * (v[2]->z - v[0]->z) - (v[2]->x - v[0]->x) * (z - v[0]->z)) / d;
            const float b = ((v[1]->x - v[0]->x) * (z - v[0]->z) - (x - v[0]->x) * (v[1]->z - v[0]->z)) / d;
            if (a < 0.0f || b < 0.0f || a + b > 1.0f) continue;
            ++hits;
            for (int32_t q = 0; q < fc.quadChunkCount; ++q) {
                const QuadChunk& chunk = c.quadChunks[size_t(fc.firstQuadChunk + q)];
                if (global >= chunk.firstTriangle && global < chunk.firstTriangle + chunk.triangleCount)
                    *surface = c.surfaceMap[size_t(c.texChunks[size_t(chunk.texChunk)].texture[0])];
            }
        }
        offset += 4 + 2 * uint32_t(n);
    }
    return hits;
}

// A point (units) at s metres into the pieces, lateral units to the right, at height y.
Vertex PointAt(const DemoTrackDescription& track, double s, double lateral, float y) {
    const DemoCentrePoint p = DemoCentreAt(track, s);
    Vertex v{};
    v.x = float(p.x * 10.0 + lateral * std::cos(p.heading));
    v.z = float(p.z * 10.0 - lateral * std::sin(p.heading));
    v.y = y;
    return v;
}

// The pit building right of the road: a glass front facing the track, a concrete back, ends and roof,
// built in steps along the centre line so that it follows a curve too.
void AddPitBuilding(const DemoTrackDescription& track, std::vector<CellBuild>& cells) {
    if (track.pits[1] <= track.pits[0]) return;
    const double from = track.pits[0], to = track.pits[1];
    const int32_t steps = std::max(1, int32_t(std::lround((to - from) / 5.0)));
    const double front = track.pitsLateral, back = front + track.pitsDepth;
    const float low = -2.0f, high = float(track.pitsHeight);
    auto facing = [&](double s, double side) {
        const DemoCentrePoint p = DemoCentreAt(track, s);
        return std::array<float, 3>{float(side * std::cos(p.heading)), 0.0f,
                                    float(-side * std::sin(p.heading))};
    };
    for (int32_t k = 0; k < steps; ++k) {
        const double s0 = from + (to - from) * k / steps, s1 = from + (to - from) * (k + 1) / steps;
        const double sm = (s0 + s1) / 2.0;
        // The glass: a bay of windows every 4 m, two storeys.
        Quad glass{{PointAt(track, s0, front, low), PointAt(track, s1, front, low),
                    PointAt(track, s1, front, high), PointAt(track, s0, front, high)},
                   {},
                   kGlassChunk};
        const auto in = facing(sm, -1.0);
        std::copy(in.begin(), in.end(), glass.facing);
        const float u0 = float((s0 - from) / 4.0), u1 = float((s1 - from) / 4.0);
        const float uv[4][2] = {{u0, 1.0f}, {u1, 1.0f}, {u1, 0.0f}, {u0, 0.0f}};
        for (int c = 0; c < 4; ++c) {
            glass.corners[size_t(c)].u = uv[c][0];
            glass.corners[size_t(c)].v = uv[c][1];
        }
        glass.colour = kBuildingColour;
        AddQuad(cells, glass);
        Quad wall{{PointAt(track, s0, back, low), PointAt(track, s1, back, low),
                   PointAt(track, s1, back, high), PointAt(track, s0, back, high)},
                  {},
                  kConcreteChunk};
        const auto out = facing(sm, 1.0);
        std::copy(out.begin(), out.end(), wall.facing);
        Quad roof{{PointAt(track, s0, front, high), PointAt(track, s1, front, high),
                   PointAt(track, s1, back, high), PointAt(track, s0, back, high)},
                  {0.0f, 1.0f, 0.0f},
                  kConcreteChunk};
        for (Quad* q : {&wall, &roof})
            for (Vertex& v : q->corners) {
                v.u = (v.x + v.z) / 256.0f;
                v.v = (q == &roof ? v.z - v.x : -v.y) / 256.0f;
            }
        wall.colour = kBuildingColour;
        AddQuad(cells, wall);
        roof.colour = kBuildingColour;
        AddQuad(cells, roof);
    }
    for (const auto& [s, side] : {std::pair<double, double>{from, -1.0}, {to, 1.0}}) {
        Quad end{{PointAt(track, s, front, low), PointAt(track, s, back, low), PointAt(track, s, back, high),
                  PointAt(track, s, front, high)},
                 {},
                 kConcreteChunk};
        const DemoCentrePoint p = DemoCentreAt(track, s);
        end.facing[0] = float(side * std::sin(p.heading));
        end.facing[2] = float(side * std::cos(p.heading));
        for (Vertex& v : end.corners) {
            v.u = (v.x + v.z) / 256.0f;
            v.v = -v.y / 256.0f;
        }
        end.colour = kBuildingColour;
        AddQuad(cells, end);
    }
}

// The lake's surface: level quads wherever the basin lies below it, blended over the lake bed. Their
// specular word holds the colour the sun lights.
void AddWater(const DemoTrackDescription& track, const DemoCentreSamples& line,
              std::vector<CellBuild>& cells) {
    if (track.lake[2] <= 0.0) return;
    const float cx = float(track.lake[0] * 10.0), cz = float(track.lake[1] * 10.0),
                r = float(track.lake[2] * 10.0);
    const int32_t n = int32_t(std::ceil(r / kWaterQuad));
    for (int32_t j = -n; j < n; ++j)
        for (int32_t i = -n; i < n; ++i) {
            const float x0 = cx + float(i) * kWaterQuad, z0 = cz + float(j) * kWaterQuad;
            bool wet = false;
            for (int c = 0; c < 4; ++c)
                wet = wet || DemoLakeDepth(track, line, x0 + kWaterQuad * float(c & 1),
                                           z0 + kWaterQuad * float(c >> 1)) > -2.0f;
            if (!wet) continue;
            const float x1 = x0 + kWaterQuad, z1 = z0 + kWaterQuad;
            Quad q{{Vertex{x0, kDemoWaterLevel, z0, 0, 0}, Vertex{x1, kDemoWaterLevel, z0, 0, 0},
                    Vertex{x1, kDemoWaterLevel, z1, 0, 0}, Vertex{x0, kDemoWaterLevel, z1, 0, 0}},
                   {0.0f, 1.0f, 0.0f},
                   kWaterChunk,
                   kWaterColour};
            const int32_t cell = CellIndexAt(x0 + kWaterQuad / 2, z0 + kWaterQuad / 2);
            if (cell < 0) continue;
            auto& vertices = cells[size_t(cell)].vertices;
            const size_t first = vertices.size();
            if (!AddQuad(cells, q)) continue;
            for (size_t k = first; k < vertices.size(); ++k)
                vertices[k].light = LightWithAlpha(kWaterAlpha);
        }
}

// Rock's share of the ground at a point: on steep slopes and high up.
float RockWeight(float y, const float normal[3]) {
    return std::max(Smooth((0.96f - normal[1]) / 0.06f), Smooth((y - 80.0f) / 50.0f));
}

// The terrain of every cell: a shared grid of vertices, finer where the lake's shore lies, whose quads
// wholly under the ribbon are dropped. Quads near the lake blend grass into sand through a second set of
// the same vertices; the rest blend grass into rock.
void AddTerrain(const DemoTrackDescription& track, const DemoCentreSamples& line,
                std::vector<CellBuild>& cells) {
    const float half = float(kCells * kGridCellSize) / 2.0f;
    const float lakeX = float(track.lake[0] * 10.0), lakeZ = float(track.lake[1] * 10.0);
    const float lakeR = float(track.lake[2] * 10.0);
    auto quadsOf = [&](int32_t column, int32_t row) {
        if (lakeR <= 0.0f || column < 0 || row < 0 || column >= kCells || row >= kCells) return kTerrainQuads;
        const float x0 = float(column) * float(kGridCellSize) - half,
                    z0 = float(row) * float(kGridCellSize) - half;
        const float nx = std::clamp(lakeX, x0, x0 + float(kGridCellSize)) - lakeX;
        const float nz = std::clamp(lakeZ, z0, z0 + float(kGridCellSize)) - lakeZ;
        return std::hypot(nx, nz) < 2.1f * lakeR ? kLakeQuads : kTerrainQuads;
    };
    const float wall = float(track.wallLateral);
    for (int32_t cell = 0; cell < kCells * kCells; ++cell) {
        const int32_t column = cell % kCells, row = cell / kCells;
        const int32_t n = quadsOf(column, row), ratio = n / kTerrainQuads;
        const float step = float(kGridCellSize) / float(n);
        const float x0 = float(column) * float(kGridCellSize) - half;
        const float z0 = float(row) * float(kGridCellSize) - half;
        // A vertex on an edge shared with a coarser cell lies on that cell's straight edge, so no crack
        // opens.
        auto height = [&](int32_t i, int32_t j) {
            const auto at = [&](int32_t a, int32_t b) {
                return DemoTerrainHeight(track, line, x0 + float(a) * step, z0 + float(b) * step);
            };
            const bool coarseX =
                (i == 0 && quadsOf(column - 1, row) < n) || (i == n && quadsOf(column + 1, row) < n);
            const bool coarseZ =
                (j == 0 && quadsOf(column, row - 1) < n) || (j == n && quadsOf(column, row + 1) < n);
            if (coarseX && j % ratio != 0) {
                const int32_t a = j / ratio * ratio;
                const float f = float(j - a) / float(ratio);
                return at(i, a) * (1.0f - f) + at(i, a + ratio) * f;
            }
            if (coarseZ && i % ratio != 0) {
                const int32_t a = i / ratio * ratio;
                const float f = float(i - a) / float(ratio);
                return at(a, j) * (1.0f - f) + at(a + ratio, j) * f;
            }
            return at(i, j);
        };
        CellBuild& build = cells[size_t(cell)];
        const uint16_t base = uint16_t(build.vertices.size());
        const size_t count = size_t((n + 1) * (n + 1));
        std::vector<float> under, sand;
        for (int32_t j = 0; j <= n; ++j)
            for (int32_t i = 0; i <= n; ++i) {
                const float x = x0 + float(i) * step, z = z0 + float(j) * step;
                const float e = 4.0f;
                const float y = height(i, j);
                const float dx = DemoTerrainHeight(track, line, x + e, z) -
                                 DemoTerrainHeight(track, line, x, z),
                            dz = DemoTerrainHeight(track, line, x, z + e) -
                                 DemoTerrainHeight(track, line, x, z);
                float normal[3] = {-dx, e, -dz};
                const float length =
                    std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
                for (float& k : normal)
                    k /= length;
                ScenarioFileVertex v = FileVertex({x, y, z, x / 256.0f, z / 256.0f}, normal);
                // No rock by the lake, where the shore's quads meet the grass.
                const float fromLake =
                    lakeR > 0.0f ? Smooth((std::hypot(x - lakeX, z - lakeZ) - 1.4f * lakeR) / (0.3f * lakeR))
                                 : 1.0f;
                v.light = LightWithAlpha(RockWeight(y, normal) * fromLake);
                build.vertices.push_back(v);
                under.push_back(DemoDistanceToCentre(line, x, z));
                sand.push_back(
                    lakeR > 0.0f ? 1.0f - Smooth((std::hypot(x - lakeX, z - lakeZ) - lakeR) / (0.25f * lakeR))
                                 : 0.0f);
            }
        // The shore's copy of the grid, its alpha the sand's share.
        bool shore = false;
        for (float w : sand)
            shore = shore || w > 0.0f;
        const uint16_t shoreBase = uint16_t(build.vertices.size());
        if (shore)
            for (size_t k = 0; k < count; ++k) {
                ScenarioFileVertex v = build.vertices[base + k];
                // The lake's bed darkens with the depth of water over it.
                v.light = LightWithAlpha(sand[k], (kDemoWaterLevel - v.y) / 20.0f);
                build.vertices.push_back(v);
            }
        const int32_t w = n + 1;
        for (int32_t j = 0; j < n; ++j)
            for (int32_t i = 0; i < n; ++i) {
                const int32_t k = j * w + i;
                const float centre =
                    DemoDistanceToCentre(line, x0 + (float(i) + 0.5f) * step, z0 + (float(j) + 0.5f) * step);
                if (under[size_t(k)] < wall && under[size_t(k + 1)] < wall && under[size_t(k + w)] < wall &&
                    under[size_t(k + w + 1)] < wall && centre < wall)
                    continue;
                const bool sandy = sand[size_t(k)] > 0.0f || sand[size_t(k + 1)] > 0.0f ||
                                   sand[size_t(k + w)] > 0.0f || sand[size_t(k + w + 1)] > 0.0f;
                const uint16_t a = uint16_t((sandy ? shoreBase : base) + k);
                // Wound so that (T2 - T1) x (T3 - T1) points up.
                auto& list = build.triangles[sandy ? kShoreChunk : kTerrainChunk];
                list.push_back({a, uint16_t(a + w), uint16_t(a + 1)});
                list.push_back({uint16_t(a + 1), uint16_t(a + w), uint16_t(a + w + 1)});
            }
    }
}
} // namespace

int32_t DemoSurfaceAt(const DemoTrackDescription& track, float lateral) {
    const float l = std::fabs(lateral);
    for (const DemoStrip& s : track.strips)
        if (l >= float(s.from) && l < float(s.to)) return s.surface;
    return -1;
}

DemoCentreSamples SampleDemoCentre(const DemoTrackDescription& track) {
    DemoCentreSamples samples;
    const double spacing = DemoLapLength(track) / track.samples;
    for (int32_t i = 0; i < track.samples; ++i) {
        const DemoCentrePoint p = DemoCentreAt(track, track.start + i * spacing);
        samples.push_back({p.x * 10.0, p.z * 10.0, p.heading, i * spacing * 10.0});
    }
    return samples;
}

float DemoDistanceToCentre(const DemoCentreSamples& samples, float x, float z) {
    double best = 1e30;
    for (size_t i = 0; i < samples.size(); ++i) {
        const auto& a = samples[i];
        const auto& b = samples[(i + 1) % samples.size()];
        const double dx = b[0] - a[0], dz = b[1] - a[1];
        const double t = std::clamp(((x - a[0]) * dx + (z - a[1]) * dz) / (dx * dx + dz * dz), 0.0, 1.0);
        best = std::min(best, std::hypot(x - a[0] - t * dx, z - a[1] - t * dz));
    }
    return float(best);
}

namespace {

// Hills rising away from the road.
float HillHeight(const DemoCentreSamples& line, float x, float z) {
    static const std::vector<PeriodicNoise> octaves = MakeOctaves(4, 3, 0xD1A7);
    const float d = DemoDistanceToCentre(line, x, z);
    const float ramp = std::clamp((d - 400.0f) / 800.0f, 0.0f, 1.0f);
    const float half = float(kCells * kGridCellSize) / 2.0f;
    const double n = FractalNoise(octaves, (x + half) / (2.0f * half), (z + half) / (2.0f * half));
    return -1.0f + 150.0f * ramp * ramp * (3.0f - 2.0f * ramp) * float(0.25 + 0.75 * n);
}

// Distance (units) from the lake's centre and its radius; a radius of 0 when there is no lake.
float LakeDistance(const DemoTrackDescription& track, float x, float z, float* radius) {
    *radius = float(track.lake[2] * 10.0);
    return std::hypot(x - float(track.lake[0] * 10.0), z - float(track.lake[1] * 10.0));
}

} // namespace

float DemoTerrainHeight(const DemoTrackDescription& track, const DemoCentreSamples& line, float x, float z) {
    float radius = 0.0f;
    const float r = LakeDistance(track, x, z, &radius);
    if (radius > 0.0f && r < radius) {
        const float q = r / radius;
        return -1.0f - 45.0f * (1.0f - q * q); // the basin, its rim level with the ground
    }
    const float hills = HillHeight(line, x, z);
    if (radius > 0.0f && r < 2.0f * radius) return -1.0f + (hills + 1.0f) * Smooth((r - radius) / radius);
    return hills;
}

float DemoLakeDepth(const DemoTrackDescription& track, const DemoCentreSamples& line, float x, float z) {
    return kDemoWaterLevel - DemoTerrainHeight(track, line, x, z);
}

bool BuildDemoTrackGeometry(const DemoTrackDescription& track, ScenarioContent* c, std::string* error) {
    c->columns = c->rows = kCells;
    std::vector<CellBuild> cells(size_t(kCells * kCells));
    const DemoCentreSamples samples = SampleDemoCentre(track);
    const size_t n = samples.size();
    const double lap = DemoLapLength(track) * 10.0;
    // Whole texture repeats around the lap, so the loop's seam does not show: about 8 m of asphalt and a red
    // and white kerb pair every 4 m.
    const double asphaltScale = std::round(lap / 80.0) / lap, kerbScale = std::round(lap / 40.0) / lap;
    std::map<std::string, int32_t> chunkOf;
    for (int32_t k = 0; k < kTerrainChunk; ++k)
        chunkOf[kDemoTextureNames[k]] = k;
    for (const DemoStrip& strip : track.strips)
        if (!chunkOf.count(strip.texture)) {
            *error = "no texture " + strip.texture;
            return false;
        }
    if (!chunkOf.count(track.wallTexture)) {
        *error = "no texture " + track.wallTexture;
        return false;
    }
    auto at = [&](size_t i, double lateral, float y) {
        const auto& s = samples[i % n];
        Vertex v{};
        v.x = float(s[0] + lateral * std::cos(s[2]));
        v.z = float(s[1] - lateral * std::sin(s[2]));
        v.y = y;
        return v;
    };
    auto distance = [&](size_t i) { return i == n ? lap : samples[i][3]; };
    const float up[3] = {0.0f, 1.0f, 0.0f};
    bool inside = true;
    for (size_t i = 0; i < n; ++i) {
        for (const DemoStrip& strip : track.strips) {
            for (int side : {-1, 1}) {
                const double inner = side * strip.from, outer = side * strip.to;
                Quad q{
                    {at(i, inner, 0.0f), at(i, outer, 0.0f), at(i + 1, outer, 0.0f), at(i + 1, inner, 0.0f)},
                    {up[0], up[1], up[2]},
                    chunkOf[strip.texture]};
                const double lats[4] = {inner, outer, outer, inner};
                for (int k = 0; k < 4; ++k) {
                    Vertex& v = q.corners[size_t(k)];
                    const double d = distance(i + (k >= 2 ? 1 : 0));
                    if (strip.texture == "kerb") {
                        v.u = float((std::fabs(lats[k]) - strip.from) / (strip.to - strip.from));
                        v.v = float(d * kerbScale);
                    } else if (strip.from == 0) {
                        v.u = float((lats[k] + strip.to) / (2.0 * strip.to));
                        v.v = float(d * asphaltScale);
                    } else { // planar
                        v.u = v.x / 256.0f;
                        v.v = v.z / 256.0f;
                    }
                }
                if (i == 0 && strip.from == 0) {
                    q.chunk = kStartLineChunk;
                    for (int k = 0; k < 4; ++k)
                        q.corners[size_t(k)].v = k >= 2 ? 1.0f : 0.0f;
                }
                inside = AddQuad(cells, q) && inside;
            }
        }
        // Walls facing the track.
        for (int side : {-1, 1}) {
            const double l = side * double(track.wallLateral);
            const float h = float(track.wallHeight);
            Quad q{{at(i, l, 0.0f), at(i + 1, l, 0.0f), at(i + 1, l, h), at(i, l, h)},
                   {0.0f, 0.0f, 0.0f},
                   chunkOf[track.wallTexture]};
            const auto& s = samples[i];
            q.facing[0] = float(-side * std::cos(s[2]));
            q.facing[2] = float(side * std::sin(s[2]));
            for (int k = 0; k < 4; ++k) {
                Vertex& v = q.corners[size_t(k)];
                v.u = float(distance(i + (k == 1 || k == 2 ? 1 : 0)) * asphaltScale);
                v.v = k >= 2 ? 0.0f : 1.0f;
            }
            inside = AddQuad(cells, q) && inside;
        }
    }
    if (!inside) {
        *error = "the road leaves the grid or fills a cell beyond its 65535 vertices";
        return false;
    }

    AddPitBuilding(track, cells);
    AddWater(track, samples, cells);
    AddTerrain(track, samples, cells);

    // Cells, chunks, indices and the collision lists per fine square of 256 units.
    const float half = float(kCells * kGridCellSize) / 2.0f;
    const int32_t fine = kCells * 4;
    std::vector<std::map<int32_t, std::vector<uint16_t>>> squares(size_t(fine * fine));
    for (int32_t cell = 0; cell < kCells * kCells; ++cell) {
        CellBuild& build = cells[size_t(cell)];
        ScenarioFileCell fc;
        fc.firstTriangle = int32_t(c->indices.size() / 3);
        fc.firstQuadChunk = int32_t(c->quadChunks.size());
        fc.vertexSlot = int16_t(cell);
        fc.word0 = uint16_t(cell);
        int32_t count = 0;
        for (const auto& [chunk, list] : build.triangles) {
            c->quadChunks.push_back(
                {fc.firstTriangle + count, int32_t(list.size()), int16_t(chunk), int16_t(cell)});
            for (const auto& t : list) {
                c->indices.insert(c->indices.end(), t.begin(), t.end());
                if (chunk < kTerrainChunk) {
                    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
                    for (uint16_t index : t) {
                        const ScenarioFileVertex& v = build.vertices[index];
                        lo[0] = std::min(lo[0], v.x), hi[0] = std::max(hi[0], v.x);
                        lo[1] = std::min(lo[1], v.z), hi[1] = std::max(hi[1], v.z);
                    }
                    const int32_t i0 = std::max(0, int32_t(std::floor(lo[0] / 256.0f)) + fine / 2);
                    const int32_t i1 = std::min(fine - 1, int32_t(std::floor(hi[0] / 256.0f)) + fine / 2);
                    const int32_t j0 = std::max(0, int32_t(std::floor(lo[1] / 256.0f)) + fine / 2);
                    const int32_t j1 = std::min(fine - 1, int32_t(std::floor(hi[1] / 256.0f)) + fine / 2);
                    for (int32_t j = j0; j <= j1; ++j)
                        for (int32_t i = i0; i <= i1; ++i)
                            squares[size_t(j * fine + i)][cell].push_back(uint16_t(count));
                }
                ++count;
            }
        }
        fc.drawCost = count;
        fc.quadChunkCount = int32_t(c->quadChunks.size()) - fc.firstQuadChunk;
        // Bounding sphere about the cell's middle, wide enough for its hills.
        const float mx = float(cell % kCells) * float(kGridCellSize) - half + 512.0f;
        const float mz = float(cell / kCells) * float(kGridCellSize) - half + 512.0f;
        float low = 1e30f, high = -1e30f, radius = 0.0f;
        for (const ScenarioFileVertex& v : build.vertices) {
            low = std::min(low, v.y);
            high = std::max(high, v.y);
        }
        const float my = (low + high) / 2.0f;
        for (const ScenarioFileVertex& v : build.vertices)
            radius = std::max(radius, std::sqrt((v.x - mx) * (v.x - mx) + (v.y - my) * (v.y - my) +
                                                (v.z - mz) * (v.z - mz)));
        fc.sphere[0] = mx;
        fc.sphere[1] = my;
        fc.sphere[2] = mz;
        fc.sphere[3] = radius;
        c->slots[size_t(cell)] = std::move(build.vertices);
        c->cells.push_back(fc);
    }
    // The block: one offset per square, then the lists; empty squares share one empty list.
    std::string lists(2, '\0');
    std::vector<uint32_t> offsets(squares.size(), uint32_t(squares.size() * 4));
    auto u16 = [&](uint32_t v) {
        lists.push_back(char(v & 0xFF));
        lists.push_back(char(v >> 8));
    };
    for (size_t s = 0; s < squares.size(); ++s) {
        if (squares[s].empty()) continue;
        offsets[s] = uint32_t(squares.size() * 4 + lists.size());
        for (const auto& [cell, list] : squares[s]) {
            u16(uint32_t(list.size()));
            u16(uint32_t(cell));
            for (uint16_t t : list)
                u16(t);
        }
        u16(0);
    }
    c->collision.clear();
    for (uint32_t o : offsets)
        for (int k = 0; k < 4; ++k)
            c->collision.push_back(uint8_t(o >> (8 * k)));
    c->collision.insert(c->collision.end(), lists.begin(), lists.end());

    // Texture chunks: the road's, the walls' and the start line's a texture each from the vertices'
    // coordinates; the ground's, the lake's and the building's as their classes draw them.
    c->textureNames.assign(std::begin(kDemoTextureNames), std::end(kDemoTextureNames));
    c->texChunks.clear();
    // Texture indices of stages 0 and 1 and the material class.
    const int16_t layout[kChunkCount][3] = {{0, 0, 2}, {1, 1, 2}, {2, 2, 2},  {3, 3, 2}, {4, 4, 2},
                                            {5, 6, 0}, {5, 7, 1}, {8, 8, 13}, {9, 9, 4}, {10, 10, 2}};
    for (int16_t k = 0; k < kChunkCount; ++k) {
        TexChunk t;
        std::memset(&t, 0, sizeof t);
        t.texture[0] = t.texture[2] = layout[k][0];
        t.texture[1] = layout[k][1];
        t.material = int16_t(layout[k][2] << 4);
        t.planeKey[0] = k + 1;
        t.planeKey[1] = k + 101;
        c->texChunks.push_back(t);
    }
    // Planar coordinates (u = a x + b y + c z + d, then v): the grass as the run-off's, the rock a little
    // larger and running up the slopes; the water's ripples every 16 m.
    const float grass[8] = {1.0f / 256, 0, 0, 0, 0, 0, 1.0f / 256, 0};
    const float rock[8] = {1.0f / 192, 0, 0, 0, 0, 1.0f / 192, 1.0f / 320, 0};
    const float ripples[8] = {1.0f / 160, 0, 0, 0, 0, 0, 1.0f / 160, 0};
    std::copy(std::begin(grass), std::end(grass), c->texChunks[kTerrainChunk].planes0);
    std::copy(std::begin(rock), std::end(rock), c->texChunks[kTerrainChunk].planes1);
    std::copy(std::begin(ripples), std::end(ripples), c->texChunks[kWaterChunk].planes0);
    std::copy(std::begin(ripples), std::end(ripples), c->texChunks[kWaterChunk].planes1);
    c->surfaces = {Surface("Asphalt", {0, 100, 100, 0, 0, 1}), Surface("Kerb", {0, 92, 92, 3, 0, 1}),
                   Surface("Grass", {45, 75, 75, 15, 0, 0}), Surface("Wall", {0, 60, 60, 0, 0, 0})};
    c->surfaceMap.assign(kSurfaceMapEntries, 0);
    for (int32_t k = 0; k < kDemoTextureCount; ++k) {
        const std::string name = kDemoTextureNames[k];
        // The ground's textures count as grass, the building's as wall; neither is in the collision grid.
        int32_t surface = k >= kTerrainChunk ? (name == "glass" || name == "concrete" ? 3 : 2) : 0;
        for (const DemoStrip& s : track.strips)
            if (s.texture == name) surface = s.surface;
        if (name == track.wallTexture) surface = track.wallSurface;
        c->surfaceMap[size_t(k)] = int16_t(surface);
    }

    // Self-test: every metre along the centre, a vertical ray meets exactly one floor triangle of the strip's
    // surface across the ribbon, and none beyond the walls.
    const double metres = DemoLapLength(track);
    for (double s = 0.5; s < metres; s += 1.0) {
        const DemoCentrePoint p = DemoCentreAt(track, s);
        // Off the strips' shared edges, where two triangles meet.
        for (float lateral :
             {1.0f, -1.0f, 30.0f, -30.0f, 65.0f, -65.0f, 130.0f, -130.0f, 190.0f, -190.0f, 215.0f, -215.0f}) {
            const float x = float(p.x * 10.0 + lateral * std::cos(p.heading));
            const float z = float(p.z * 10.0 - lateral * std::sin(p.heading));
            int32_t surface = -1;
            const int32_t hits = FloorHits(*c, x, z, &surface);
            const int32_t expected = DemoSurfaceAt(track, lateral);
            if ((expected < 0 && hits != 0) || (expected >= 0 && (hits != 1 || surface != expected))) {
                *error = "collision self-test: " + std::to_string(hits) + " floor triangles of surface " +
                         std::to_string(surface) + " at " + std::to_string(s) + " m, lateral " +
                         std::to_string(int(lateral));
                return false;
            }
        }
    }
    return true;
}
