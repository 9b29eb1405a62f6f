// The demo scenario's ground: a ribbon of strips along the circuit with walls at its sides, both in the
// collision grid, on a drawn terrain of 8 x 8 cells whose quads under the ribbon are dropped. One vertex
// slot per cell; every triangle lies in the cell of its quad's centroid.
#include "tools/demo/DemoTrackBuild.h"

#include "engine/scenery/SceneryRecords.h"
#include "tools/ProceduralNoise.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>

// Index k is also texture chunk k, so position 4 must stay "startline" and 5 "terrain" to match
// kStartLineChunk and kTerrainChunk.
const char* const kDemoTextureNames[6] = {"asphalt", "kerb", "grass", "wall", "startline", "terrain"};

namespace {

constexpr int32_t kCells = 8;          // cells along each side
constexpr int32_t kTerrainQuads = 8;   // terrain quads along a cell's side
constexpr int32_t kStartLineChunk = 4; // texture chunk of the start line
constexpr int32_t kTerrainChunk = 5;   // texture chunk of the terrain: drawn, not collidable
// Every vertex gets this same light value.
constexpr uint32_t kFullSun = (112u << 24) | (144u << 16);

// Each component from −1 to 1 maps to a byte through v·128 + 128, clamped: −1 gives 0, 0 gives
// 128, and 1 gives 256, clamped to 255. x goes in bits 16–23, y in 8–15 and z in 0–7.
uint32_t PackNormal(float x, float y, float z) {
    const auto byte = [](float v) {
        return uint32_t(std::lround(std::clamp(v * 128.0f + 128.0f, 0.0f, 255.0f)));
    };
    return (byte(x) << 16) | (byte(y) << 8) | byte(z);
}

struct Vertex {
    float x, y, z, u, v;
};

struct Quad {
    std::array<Vertex, 4> corners; // around the quad
    float facing[3];               // the side the triangles face
    int32_t chunk;
};

struct CellBuild {
    std::vector<ScenarioFileVertex> vertices;
    // Indices are local to the cell's vertex list. The map's ascending order makes each cell's
    // chunks come out sorted by chunk number.
    std::map<int32_t, std::vector<std::array<uint16_t, 3>>> triangles; // by texture chunk
};

// The grid is centred on the origin. For example, x just below 0 gives floor = −1, so column
// kCells/2 − 1. Cells are numbered row by row with rows along z; a point outside the grid gives
// −1.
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
    f.normal = PackNormal(n[0], n[1], n[2]);
    f.u = v.u;
    f.v = v.v;
    f.light = kFullSun;
    return f;
}

// Adds a quad to the cell of its centroid as two triangles wound towards its facing side; false when that
// cell is outside the grid or full.
bool AddQuad(std::vector<CellBuild>& cells, const Quad& q) {
    // Only the centroid picks the cell, so the quad's corners may reach into neighbouring cells.
    float cx = 0.0f, cz = 0.0f;
    for (const Vertex& v : q.corners) {
        cx += v.x / 4.0f;
        cz += v.z / 4.0f;
    }
    const int32_t cell = CellIndexAt(cx, cz);
    if (cell < 0) return false;
    const Vertex &a = q.corners[0], &b = q.corners[1], &c = q.corners[2];
    // The normal of the first triangle is turned towards facing and normalised, and all four
    // vertices share it, giving flat shading.
    const float e1[3] = {b.x - a.x, b.y - a.y, b.z - a.z}, e2[3] = {c.x - a.x, c.y - a.y, c.z - a.z};
    float n[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                  e1[0] * e2[1] - e1[1] * e2[0]};
    const bool flip = n[0] * q.facing[0] + n[1] * q.facing[1] + n[2] * q.facing[2] < 0.0f;
    const float length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
    for (float& k : n)
        k = (flip ? -k : k) / length;
    CellBuild& build = cells[size_t(cell)];
    // Fails rather than let the 16-bit local index wrap.
    if (build.vertices.size() + 4 > 0xFFFF) return false; // 16-bit indices per slot
    const uint16_t base = uint16_t(build.vertices.size());
    for (const Vertex& v : q.corners)
        build.vertices.push_back(FileVertex(v, n));
    auto& list = build.triangles[q.chunk];
    // The flipped order reverses both triangles, so they face the same side as the flipped normal.
    if (flip) {
        list.push_back({base, uint16_t(base + 2), uint16_t(base + 1)});
        list.push_back({base, uint16_t(base + 3), uint16_t(base + 2)});
    } else {
        list.push_back({base, uint16_t(base + 1), uint16_t(base + 2)});
        list.push_back({base, uint16_t(base + 2), uint16_t(base + 3)});
    }
    return true;
}

// Zero-filled, so the name keeps a terminator even when strncpy truncates it.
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
            // Triangle numbers in the lists are relative to the cell's first triangle, and the
            // indices point into the cell's own vertex slot.
            const int32_t global = fc.firstTriangle + t;
            const auto& slot = c.slots[size_t(fc.vertexSlot)];
            const ScenarioFileVertex* v[3];
            for (int m = 0; m < 3; ++m)
                v[m] = &slot[c.indices[size_t(global) * 3 + size_t(m)]];
            // Upward triangles only (walls are vertical); barycentric test in x/z.
            const float d =
                (v[1]->x - v[0]->x) * (v[2]->z - v[0]->z) - (v[2]->x - v[0]->x) * (v[1]->z - v[0]->z);
            if (std::fabs(d) < 1e-6f) continue;
            // a and b are the weights of v1 and v2; the point lies inside when both are at least 0
            // and their sum is at most 1.
            const float a = ((x - v[0]->x) * (v[2]->z - v[0]->z) - (v[2]->x - v[0]->x) * (z - v[0]->z)) / d;
            const float b = ((v[1]->x - v[0]->x) * (z - v[0]->z) - (x - v[0]->x) * (v[1]->z - v[0]->z)) / d;
            if (a < 0.0f || b < 0.0f || a + b > 1.0f) continue;
            ++hits;
            // The surface comes from the quad chunk holding this triangle: its texture's entry in
            // surfaceMap.
            for (int32_t q = 0; q < fc.quadChunkCount; ++q) {
                const QuadChunk& chunk = c.quadChunks[size_t(fc.firstQuadChunk + q)];
                if (global >= chunk.firstTriangle && global < chunk.firstTriangle + chunk.triangleCount)
                    *surface = c.surfaceMap[size_t(c.texChunks[size_t(chunk.texChunk)].texture[0])];
            }
        }
        // Skips the record's two header words and its n triangle numbers.
        offset += 4 + 2 * uint32_t(n);
    }
    return hits;
}

} // namespace

// Returns the first strip with from ≤ |lateral| < to, so each strip serves both sides of the
// centre.
int32_t DemoSurfaceAt(const DemoTrackDescription& track, float lateral) {
    const float l = std::fabs(lateral);
    for (const DemoStrip& s : track.strips)
        if (l >= float(s.from) && l < float(s.to)) return s.surface;
    return -1;
}

// Takes track.samples evenly spaced points, starting track.start metres along the pieces.
// Positions and distances are scaled by 10 from metres to units, and each distance counts from the
// first sample.
DemoCentreSamples SampleDemoCentre(const DemoTrackDescription& track) {
    DemoCentreSamples samples;
    const double spacing = DemoLapLength(track) / track.samples;
    for (int32_t i = 0; i < track.samples; ++i) {
        const DemoCentrePoint p = DemoCentreAt(track, track.start + i * spacing);
        samples.push_back({p.x * 10.0, p.z * 10.0, p.heading, i * spacing * 10.0});
    }
    return samples;
}

// Takes the minimum over every segment, including the closing one from the last sample back to the
// first. t is the projection onto the segment, clamped to its ends.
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

float DemoTerrainHeight(const DemoCentreSamples& line, float x, float z) {
    // Built once and shared by all calls.
    static const std::vector<PeriodicNoise> octaves = MakeOctaves(4, 3, 0xD1A7);
    const float d = DemoDistanceToCentre(line, x, z);
    // ramp is 0 within 400 units of the centre and 1 beyond 1200. It passes through smoothstep 3r²
    // − 2r³, so d = 800 gives 0.5 and a height of −1 + 75·(0.25 + 0.75n). The noise is sampled at
    // coordinates spread 0..1 across the grid.
    const float ramp = std::clamp((d - 400.0f) / 800.0f, 0.0f, 1.0f);
    const float half = float(kCells * kGridCellSize) / 2.0f;
    const double n = FractalNoise(octaves, (x + half) / (2.0f * half), (z + half) / (2.0f * half));
    return -1.0f + 150.0f * ramp * ramp * (3.0f - 2.0f * ramp) * float(0.25 + 0.75 * n);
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
    for (int32_t k = 0; k < 6; ++k)
        chunkOf[kDemoTextureNames[k]] = k;
    // Every strip texture and the wall texture must be one of the six names, because chunkOf[]
    // below would otherwise insert a new entry.
    for (const DemoStrip& strip : track.strips)
        if (!chunkOf.count(strip.texture)) {
            *error = "no texture " + strip.texture;
            return false;
        }
    if (!chunkOf.count(track.wallTexture)) {
        *error = "no texture " + track.wallTexture;
        return false;
    }
    // Offsets a point by lateral units across the heading: +l at heading 0 moves along +x. The
    // index wraps modulo n, so sample n is sample 0 and the ribbon closes.
    auto at = [&](size_t i, double lateral, float y) {
        const auto& s = samples[i % n];
        Vertex v{};
        v.x = float(s[0] + lateral * std::cos(s[2]));
        v.z = float(s[1] - lateral * std::sin(s[2]));
        v.y = y;
        return v;
    };
    // Returns lap for the closing sample instead of sample 0's 0, so v keeps growing over the last
    // segment instead of jumping back.
    auto distance = [&](size_t i) { return i == n ? lap : samples[i][3]; };
    const float up[3] = {0.0f, 1.0f, 0.0f};
    bool inside = true;
    for (size_t i = 0; i < n; ++i) {
        for (const DemoStrip& strip : track.strips) {
            for (int side : {-1, 1}) {
                // side −1 mirrors each strip to the other side of the centre.
                const double inner = side * strip.from, outer = side * strip.to;
                Quad q{
                    {at(i, inner, 0.0f), at(i, outer, 0.0f), at(i + 1, outer, 0.0f), at(i + 1, inner, 0.0f)},
                    {up[0], up[1], up[2]},
                    chunkOf[strip.texture]};
                const double lats[4] = {inner, outer, outer, inner};
                for (int k = 0; k < 4; ++k) {
                    Vertex& v = q.corners[size_t(k)];
                    const double d = distance(i + (k >= 2 ? 1 : 0));
                    // Kerbs run u 0..1 from the inner to the outer edge. A centre strip (from 0)
                    // spans both sides with one mapping: −to gives 0 and +to gives 1. All other
                    // strips take world-planar coordinates.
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
                // The first segment of the centre strip moves to the start-line chunk, with v
                // running 0..1 along that segment.
                if (i == 0 && strip.from == 0) {
                    q.chunk = kStartLineChunk;
                    for (int k = 0; k < 4; ++k)
                        q.corners[size_t(k)].v = k >= 2 ? 1.0f : 0.0f;
                }
                // AddQuad comes first, so every quad is still added after one fails; inside only
                // remembers whether any did.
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
            // facing is the opposite of the side's lateral direction, so each wall faces the
            // centre line.
            q.facing[0] = float(-side * std::cos(s[2]));
            q.facing[2] = float(side * std::sin(s[2]));
            for (int k = 0; k < 4; ++k) {
                Vertex& v = q.corners[size_t(k)];
                // u follows the distance along the lap; v is 1 at the foot and 0 at the top.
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

    // Terrain: a shared 9 x 9 vertex grid per cell; quads wholly under the ribbon are dropped.
    const float step = float(kGridCellSize) / kTerrainQuads;
    const float half = float(kCells * kGridCellSize) / 2.0f;
    std::vector<std::vector<ScenarioFileVertex>> terrain(cells.size());
    std::vector<std::vector<std::array<uint16_t, 3>>> terrainTriangles(cells.size());
    for (int32_t cell = 0; cell < kCells * kCells; ++cell) {
        const float x0 = float(cell % kCells) * float(kGridCellSize) - half;
        const float z0 = float(cell / kCells) * float(kGridCellSize) - half;
        const uint16_t base = uint16_t(cells[size_t(cell)].vertices.size());
        std::vector<float> under;
        for (int32_t j = 0; j <= kTerrainQuads; ++j)
            for (int32_t i = 0; i <= kTerrainQuads; ++i) {
                const float x = x0 + float(i) * step, z = z0 + float(j) * step;
                // The normal comes from finite differences 4 units apart: (−dy, e, −dz) is
                // perpendicular to both steps.
                const float e = 4.0f;
                const float y = DemoTerrainHeight(samples, x, z);
                const float dx = DemoTerrainHeight(samples, x + e, z) - y,
                            dz = DemoTerrainHeight(samples, x, z + e) - y;
                float normal[3] = {-dx, e, -dz};
                const float length =
                    std::sqrt(normal[0] * normal[0] + normal[1] * normal[1] + normal[2] * normal[2]);
                for (float& k : normal)
                    k /= length;
                cells[size_t(cell)].vertices.push_back(FileVertex({x, y, z, x / 256.0f, z / 256.0f}, normal));
                // under holds each vertex's distance from the centre line, in the same order as
                // the vertices.
                under.push_back(DemoDistanceToCentre(samples, x, z));
            }
        for (int32_t j = 0; j < kTerrainQuads; ++j)
            for (int32_t i = 0; i < kTerrainQuads; ++i) {
                const int32_t k = j * (kTerrainQuads + 1) + i;
                const float wall = float(track.wallLateral);
                const float centre = DemoDistanceToCentre(samples, x0 + (float(i) + 0.5f) * step,
                                                          z0 + (float(j) + 0.5f) * step);
                // In the 9-wide vertex row, k + 9 and k + 10 are the next row's corners. A quad is
                // dropped only when all four corners and its centre lie inside the wall distance.
                if (under[size_t(k)] < wall && under[size_t(k + 1)] < wall && under[size_t(k + 9)] < wall &&
                    under[size_t(k + 10)] < wall && centre < wall)
                    continue;
                const uint16_t a = uint16_t(base + k);
                // Wound so that (T2 - T1) x (T3 - T1) points up.
                auto& list = cells[size_t(cell)].triangles[kTerrainChunk];
                list.push_back({a, uint16_t(a + 9), uint16_t(a + 1)});
                list.push_back({uint16_t(a + 1), uint16_t(a + 9), uint16_t(a + 10)});
            }
    }

    // Cells, chunks, indices and the collision lists per fine square of 256 units.
    const int32_t fine = kCells * 4;
    // Per 256-unit square: triangle numbers local to each cell, kept in ascending cell order by
    // the map.
    std::vector<std::map<int32_t, std::vector<uint16_t>>> squares(size_t(fine * fine));
    for (int32_t cell = 0; cell < kCells * kCells; ++cell) {
        CellBuild& build = cells[size_t(cell)];
        ScenarioFileCell fc;
        // A cell's triangles begin where the global index list stands now, grouped by chunk in
        // ascending chunk order.
        fc.firstTriangle = int32_t(c->indices.size() / 3);
        fc.firstQuadChunk = int32_t(c->quadChunks.size());
        fc.vertexSlot = int16_t(cell);
        fc.word0 = uint16_t(cell);
        int32_t count = 0;
        for (const auto& [chunk, list] : build.triangles) {
            // Each chunk records its global first triangle, count, chunk number and cell.
            c->quadChunks.push_back(
                {fc.firstTriangle + count, int32_t(list.size()), int16_t(chunk), int16_t(cell)});
            for (const auto& t : list) {
                c->indices.insert(c->indices.end(), t.begin(), t.end());
                // Terrain is drawn but kept out of the collision lists. Ribbon and wall triangles
                // go into every square their x/z box touches, clamped to the grid.
                if (chunk != kTerrainChunk) {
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
        // drawCost is the cell's triangle count over all of its chunks.
        fc.drawCost = count;
        fc.quadChunkCount = int32_t(c->quadChunks.size()) - fc.firstQuadChunk;
        // Bounding sphere about the cell's middle, wide enough for its hills.
        const float mx = float(cell % kCells) * float(kGridCellSize) - half + 512.0f;
        const float mz = float(cell / kCells) * float(kGridCellSize) - half + 512.0f;
        float low = 1e30f, high = -1e30f, radius = 0.0f;
        // The radius is the farthest vertex from (mx, my, mz), with my halfway between the lowest
        // and highest vertex, so the sphere holds every vertex.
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
        // slots is indexed, not appended, so it must already hold kCells·kCells entries. Slot k
        // belongs to cell k.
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
        // Offsets count from the start of the block, table included. With 32 × 32 squares the
        // table is 4096 bytes, the empty list sits at 4096 and the first real list at 4098.
        offsets[s] = uint32_t(squares.size() * 4 + lists.size());
        for (const auto& [cell, list] : squares[s]) {
            u16(uint32_t(list.size()));
            u16(uint32_t(cell));
            for (uint16_t t : list)
                u16(t);
        }
        // Ends this square's records.
        u16(0);
    }
    c->collision.clear();
    // Each offset is written byte by byte, low byte first.
    for (uint32_t o : offsets)
        for (int k = 0; k < 4; ++k)
            c->collision.push_back(uint8_t(o >> (8 * k)));
    c->collision.insert(c->collision.end(), lists.begin(), lists.end());

    // Texture chunks (single texture, coordinates from the vertices), surfaces and their map.
    c->textureNames.assign(std::begin(kDemoTextureNames), std::end(kDemoTextureNames));
    c->texChunks.clear();
    for (int16_t k = 0; k < 6; ++k) {
        TexChunk t;
        std::memset(&t, 0, sizeof t);
        // Chunk k uses texture k in all three slots; planeKey takes k + 1 and k + 101.
        t.texture[0] = t.texture[1] = t.texture[2] = k;
        t.material = int16_t(2 << 4);
        t.planeKey[0] = k + 1;
        t.planeKey[1] = k + 101;
        c->texChunks.push_back(t);
    }
    // Surface indices 0–3 in this order are the values DemoStrip.surface, wallSurface and the
    // terrain default refer to.
    c->surfaces = {Surface("Asphalt", {0, 100, 100, 0, 0, 1}), Surface("Kerb", {0, 92, 92, 3, 0, 1}),
                   Surface("Grass", {45, 75, 75, 15, 0, 0}), Surface("Wall", {0, 60, 60, 0, 0, 0})};
    c->surfaceMap.assign(kSurfaceMapEntries, 0);
    for (int32_t k = 0; k < 6; ++k) {
        const std::string name = kDemoTextureNames[k];
        // surfaceMap is indexed by texture number. Terrain defaults to surface 2 and the rest to
        // 0. A strip using the texture overrides this, the last such strip winning, and the wall
        // texture takes wallSurface.
        int32_t surface = k == kTerrainChunk ? 2 : 0;
        for (const DemoStrip& s : track.strips)
            if (s.texture == name) surface = s.surface;
        if (name == track.wallTexture) surface = track.wallSurface;
        c->surfaceMap[size_t(k)] = int16_t(surface);
    }

    // Self-test: every metre along the centre, a vertical ray meets exactly one floor triangle of the strip's
    // surface across the ribbon, and none beyond the walls.
    const double metres = DemoLapLength(track);
    // Probes at half-metre offsets, so each probe sits mid-sample, off the ribbon's cross edges.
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
            // Beyond the walls no floor may be hit, since terrain has no collision. Across the
            // ribbon exactly one triangle must be hit, and its surface must be the strip's.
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
