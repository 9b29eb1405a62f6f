/*
 * Builds a small synthetic scenario in memory and writes it as a set of binary level files.
 * MakeScenarioContent lays out a square grid of terrain cells with their vertices, triangles, quad
 * chunks, objects, lamps, tracks, collision grid and shadow map. It then applies the options in a
 * fixed order (plane ground, surface, walls, placements), so later steps see the heights and
 * triangle ranges of earlier ones. Each Build function turns one part into little-endian bytes,
 * and WriteScenario writes them with single-colour textures under
 * root/Scenarios/<name>/V<variant>, skipping all later writes after the first failure.
 */
#include "tools/formats/ScenarioWriter.h"

#include "engine/EngineMath.h"
#include "engine/Vec3.h"
#include "engine/scenery/TrackSegment.h"
#include "tools/formats/PtxWriter.h"
#include "tools/formats/TgaFile.h"

#include <cmath>
#include <cstring>
#include <strings.h>
#include <filesystem>
#include <fstream>

namespace {

// Little-endian byte accumulator used by every writer here; values are split into bytes by
// shifting, so the output does not depend on the host's byte order.
struct Bytes {
    std::string s;
    void U16(uint32_t v) {
        s.push_back(char(v & 0xFF));
        s.push_back(char((v >> 8) & 0xFF));
    }
    void U32(uint32_t v) {
        // U16 keeps only the low 16 bits, so the low half is written first.
        U16(v & 0xFFFF);
        U16(v >> 16);
    }
    void F32(float f) {
        uint32_t bits;
        // Copies the float's bit pattern unchanged.
        std::memcpy(&bits, &f, 4);
        U32(bits);
    }
    void Raw(const void* p, size_t n) { s.append(static_cast<const char*>(p), n); }
    void Name(const std::string& name, size_t size) {
        // Fixed-width name field: longer names are cut and shorter ones are padded with zero
        // bytes, so a name exactly size long gets no terminator.
        std::string field = name.substr(0, size);
        field.resize(size, '\0');
        s += field;
    }
    void Zeros(size_t n) { s.append(n, '\0'); }
};

// Copies each record's in-memory bytes, padding and host byte order included, so the struct
// layouts define the file layout.
template <class T> void RawRecords(Bytes& b, const std::vector<T>& records) {
    for (const T& r : records)
        b.Raw(&r, sizeof r);
}

void Identity(float* m) {
    const float id[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::memcpy(m, id, sizeof id);
}

// A square of 40 units facing -z, textured when a texture is named.
ScenarioObjectFile ObjectFile(const std::string& name, int16_t kind, const std::string& texture = {}) {
    ScenarioObjectFile o;
    o.name = name;
    o.kind = kind;
    o.model.vertices = {{-20, 40, 0, 0, 0, -1, 0, 0},
                        {20, 40, 0, 0, 0, -1, 1, 0},
                        {20, 0, 0, 0, 0, -1, 1, 1},
                        {-20, 0, 0, 0, 0, -1, 0, 1}};
    o.model.triangles = {{0, 1, 2}, {0, 2, 3}};
    o.model.parts = {{0, 0, 2, 0, 3}};
    o.model.materialIds = {1};
    MtlMaterialText m;
    m.id = 1;
    m.diffuse = {0x808080};
    if (!texture.empty()) {
        // A texture gives the material a different class word and the texture's name; untextured
        // squares keep the defaults.
        m.matClass = std::array<uint32_t, 4>{0, 1, 0, 0};
        m.textureName = texture;
    }
    o.materials = {m};
    return o;
}

void AddCell(ScenarioContent& c, int32_t column, int32_t row, int32_t index) {
    // Cells are centred on the grid: with 4 columns, column 0 starts at -2 cell sizes and column 3
    // at +1.
    const float x0 = float((column - c.columns / 2) * kGridCellSize);
    const float z0 = float((row - c.rows / 2) * kGridCellSize);
    // Cells where column + row is odd form a checkerboard that rises along x by 0.05 per unit,
    // reaching 51.2 at the far edge 1024 units away; the other cells are flat.
    const bool sloped = (column + row) % 2 != 0;
    // Cells are spread over three vertex slots, and the indices below count from the start of the
    // cell's slot.
    const int32_t slot = index % 3;
    std::vector<ScenarioFileVertex>& vertices = c.slots[size_t(slot)];
    const uint32_t base = uint32_t(vertices.size());
    const float slope = sloped ? 0.05f : 0.0f;
    // Unit normal of y = slope x: (-slope, 1, 0) divided by its length.
    const float n = 1.0f / std::sqrt(1.0f + slope * slope);
    for (int32_t j = 0; j < 3; ++j) {
        for (int32_t i = 0; i < 3; ++i) {
            const int32_t k = j * 3 + i;
            ScenarioFileVertex v;
            // A 3 x 3 vertex grid with points 512 units apart covers 1024 units from the cell's
            // corner.
            v.x = x0 + float(i) * 512.0f;
            v.z = z0 + float(j) * 512.0f;
            v.y = slope * float(i) * 512.0f;
            v.normal = PackScenarioNormal(-slope * n, n, 0.0f);
            v.u = v.x / 1024.0f;
            v.v = v.z / 1024.0f;
            const uint32_t alpha = 112 + uint32_t((k + index) % 5) * 8;
            const uint32_t shade = 112 + uint32_t((k * 3 + index) % 5) * 8;
            // Shade goes in the top byte and alpha in the next, each ranging over 112..144 in
            // steps of 8 and varied by vertex and cell.
            v.light = (shade << 24) | (alpha << 16);
            v.specular = 0x00604020u + uint32_t(k) * 0x010101u;
            vertices.push_back(v);
        }
    }
    for (int32_t j = 0; j < 2; ++j) {
        for (int32_t i = 0; i < 2; ++i) {
            const uint16_t a = uint16_t(base + uint32_t(j * 3 + i));
            // Each of the four quads becomes two triangles, so every cell has 8; the firstTriangle
            // = index * 8 below holds only because cells are added in index order.
            c.indices.insert(c.indices.end(), {a, uint16_t(a + 3), uint16_t(a + 1)});
            c.indices.insert(c.indices.end(), {uint16_t(a + 1), uint16_t(a + 3), uint16_t(a + 4)});
        }
    }
    ScenarioFileCell cell;
    cell.word0 = uint16_t(index);
    cell.firstTriangle = index * 8;
    cell.drawCost = 8;
    cell.firstQuadChunk = index * 2;
    cell.quadChunkCount = 2;
    cell.sphere[0] = x0 + 512.0f;
    cell.sphere[1] = sloped ? 25.6f : 0.0f;
    cell.sphere[2] = z0 + 512.0f;
    // 724 is about half the diagonal of a 1024-unit square (512 times root 2), so the sphere
    // encloses the cell.
    cell.sphere[3] = 724.0f;
    cell.firstObjPos = int16_t(index * 2);
    cell.objPosCount = 2;
    cell.vertexSlot = int16_t(slot);
    for (int32_t q = 0; q < 2; ++q) {
        // Two chunks of four triangles each, with the texture chunk index cycling through 0..5.
        QuadChunk chunk{index * 8 + q * 4, 4, int16_t((index * 2 + q) % 6), 0};
        c.quadChunks.push_back(chunk);
    }
    ScenarioFileObjPos a;
    // The first record's type cycles through 0..6; the second record is always type 1.
    a.type = uint16_t(index % 7);
    a.light = uint16_t(index % 2);
    a.position[0] = x0 + 100.0f;
    a.position[2] = z0 + 100.0f;
    a.heading = float(index) * 0.25f;
    a.scale = 1.0f + float(index % 3) * 0.5f;
    ScenarioFileObjPos b;
    b.type = 1; // the billboard bush
    b.light = uint16_t((index + 1) % 2);
    b.position[0] = x0 + 300.0f;
    b.position[2] = z0 + 700.0f;
    b.scale = 2.0f;
    c.objPos.push_back(a);
    c.objPos.push_back(b);
    // Only cells 0 and 1 get a lamp, 60 units above their centre.
    if (index < 2) {
        cell.firstLamp = int16_t(c.lamps.size());
        cell.lampCount = 1;
        c.lamps.push_back({{x0 + 512.0f, 60.0f, z0 + 512.0f}, 0});
    }
    c.cells.push_back(cell);
}

TexChunk MakeTexChunk(int32_t materialClass, int16_t t0, int16_t t1, int32_t key) {
    TexChunk t;
    // Zeroing first makes padding and unset fields zero bytes, since the chunk is written raw.
    std::memset(&t, 0, sizeof t);
    t.texture[0] = t0;
    t.texture[1] = t1;
    t.texture[2] = t0;
    t.material = int16_t(materialClass << 4);
    const float planes[8] = {1.0f / 512, 0, 0, 0, 0, 0, 1.0f / 512, 0};
    std::memcpy(t.planes0, planes, sizeof planes);
    std::memcpy(t.planes1, planes, sizeof planes);
    // The second plane set doubles the two non-zero factors to 1/256.
    t.planes1[0] = t.planes1[6] = 1.0f / 256;
    t.planeKey[0] = key;
    t.planeKey[1] = key + 100;
    return t;
}

SurfaceType Surface(const char* name, std::array<uint16_t, 6> values, uint16_t passThrough) {
    SurfaceType s;
    std::memset(&s, 0, sizeof s);
    // strncpy stops one byte short, so with the zeroed struct the name always ends in a zero byte.
    std::strncpy(s.name, name, sizeof s.name - 1);
    std::copy(values.begin(), values.end(), s.values);
    s.passThrough = passThrough;
    return s;
}

ScenarioFileTrackRecord TrackRecord(const float* p, const float* next, float distance) {
    ScenarioFileTrackRecord r;
    std::memcpy(r.position, p, 3 * sizeof(float));
    r.distance = distance;
    // The frame points from this record towards the next point.
    MatrixFromDirection(r.frame, next[0] - p[0], next[1] - p[1], next[2] - p[2]);
    return r;
}

// Records along the points; closed adds the first point again, open adds two records past the end.
std::vector<ScenarioFileTrackRecord> TrackRecords(const std::vector<std::array<float, 3>>& points,
                                                  bool closed) {
    std::vector<ScenarioFileTrackRecord> records;
    float distance = 0.0f;
    const size_t n = points.size();
    for (size_t i = 0; i < n; ++i) {
        const auto& p = points[i];
        // On an open track the last record's next point is clamped to itself, so its direction
        // comes from the previous point instead; this needs at least two points.
        const auto& next = closed ? points[(i + 1) % n] : points[std::min(i + 1, n - 1)];
        const auto& from = (!closed && i + 1 == n) ? points[i - 1] : p;
        ScenarioFileTrackRecord r = TrackRecord(from.data(), next.data(), distance);
        // TrackRecord took the from point as the position; this puts back the record's own point.
        std::memcpy(r.position, p.data(), sizeof r.position);
        r.idealOffset = 20.0f * std::sin(float(i) * 0.4f);
        r.aiDistance = distance * 0.98f;
        r.leftEdge = -500;
        r.rightEdge = 500;
        r.zone = (i >= 10 && i < 16) ? 1 : 0;
        records.push_back(r);
        const auto& q = points[(i + 1) % n];
        // The segment back to the first point is counted only on a closed track, so the repeated
        // last record carries the full loop length.
        if (i + 1 < n || closed)
            distance += Distance3(q.data(), p.data());
    }
    // A closed track repeats record 0 with the full length, so 48 points give 49 records.
    if (closed) {
        ScenarioFileTrackRecord last = records[0];
        last.distance = distance;
        last.aiDistance = distance * 0.98f;
        records.push_back(last);
    }
    // Stored radii: the circle through each record's neighbours.
    for (size_t i = 1; i + 1 < records.size(); ++i)
        records[i].radius = CurveRadiusFromPoints(records[i - 1].position, records[i].position,
                                                  records[i + 1].position, records[i].frame);
    // Only interior records got a radius; the first and last keep the value the record starts
    // with.
    return records;
}

ScenarioTrackFiles MakeTrack(const ScenarioContent& c, bool oval, int32_t number) {
    ScenarioTrackFiles t;
    const float half = float(c.columns * kGridCellSize) / 2.0f;
    std::vector<std::array<float, 3>> points;
    if (oval) {
        const int32_t n = 48;
        // Each track number widens the oval along x: track 1 spans 0.55 of the half width and
        // track 2 spans 0.6, while z stays at 0.35.
        const float a = half * (0.5f + 0.05f * float(number)), b = half * 0.35f;
        for (int32_t i = 0; i < n; ++i) {
            const float angle = 6.2831853f * float(i) / float(n);
            // Angle 0 gives (0, 0, -b), and the points then turn towards +x.
            points.push_back({a * std::sin(angle), 0.0f, -b * std::cos(angle)});
        }
    } else {
        const int32_t n = 40;
        // Forty steps of 1.6 half widths run from -0.8 to +0.8 half widths in z, and two more
        // points lie beyond; the sideways wave grows with the track number.
        for (int32_t i = 0; i < n + 2; ++i) {
            const float z = -half * 0.8f + float(i) * (half * 1.6f / float(n));
            points.push_back({40.0f * std::sin(float(i) * 0.3f) * float(number), 0.0f, z});
        }
    }
    t.closed = oval ? 1 : 0;
    t.records = TrackRecords(points, oval);
    // Track objects over three cells, listed out of cell order.
    const int32_t last = c.columns * c.rows - 1;
    // Cells are numbered row by row, so last is the final cell of the grid.
    const int32_t cells[5] = {0, last, 1, 0, last};
    const int16_t types[5] = {5, 0, 3, 5, 4};
    for (int32_t i = 0; i < 5; ++i) {
        TrackObject o;
        std::memset(&o, 0, sizeof o);
        o.type = types[i];
        const int32_t column = cells[i] % c.columns, row = cells[i] / c.columns;
        o.position[0] = float((column - c.columns / 2) * kGridCellSize) + 200.0f + float(i) * 40.0f;
        o.position[1] = 0.0f;
        o.position[2] = float((row - c.rows / 2) * kGridCellSize) + 300.0f;
        Identity(o.frame);
        o.shadow = 7; // replaced at load
        o.hidden = 3;
        t.trackObjects.push_back(o);
    }
    for (int32_t i = 0; i < 4; ++i) {
        WaterRecord w;
        w.objectType = 5;
        w.shade = int16_t(i);
        // Waypoints sit on records 0, 4, 8 and 12, which both track shapes provide.
        const auto& r = t.records[size_t(i) * 4];
        std::memcpy(w.position, r.position, sizeof w.position);
        std::memcpy(w.frame, r.frame, sizeof w.frame);
        t.wayPoints.push_back(w);
    }
    return t;
}

// One plane y = slope x z over the whole grid, every texture on the first surface, no objects on it.
void MakePlaneGround(ScenarioContent& c, float slope) {
    // Unit normal of y = slope z: (0, 1, -slope) divided by its length; an option slope of 5 gives
    // 0.05.
    const float n = 1.0f / std::sqrt(1.0f + slope * slope);
    for (auto& slot : c.slots)
        for (ScenarioFileVertex& v : slot) {
            v.y = slope * v.z;
            v.normal = PackScenarioNormal(0.0f, n, -slope * n);
        }
    for (ScenarioFileCell& cell : c.cells) {
        cell.sphere[1] = slope * cell.sphere[2];
        // The cell stretches along z by root(1 + slope^2), and its bounding radius grows with it.
        cell.sphere[3] = 724.0f * std::sqrt(1.0f + slope * slope);
        cell.firstObjPos = 0;
        cell.objPosCount = 0;
    }
    c.objPos.clear();
    c.surfaceMap.assign(kSurfaceMapEntries, 0);
    for (ScenarioTrackFiles& t : c.tracks) {
        t.trackObjects.clear();
        // Only heights follow the plane; the record frames keep their flat direction.
        for (ScenarioFileTrackRecord& r : t.records)
            r.position[1] = slope * r.position[2];
        for (WaterRecord& w : t.wayPoints)
            w.position[1] = slope * w.position[2];
    }
    c.start[1] = slope * c.start[2];
}

// Height of a cell's ground at (x, z): the plane through three of its corner vertices.
float GroundHeight(const ScenarioContent& c, int32_t cellIndex, float x, float z) {
    const ScenarioFileCell& cell = c.cells[size_t(cellIndex)];
    const std::vector<ScenarioFileVertex>& slot = c.slots[size_t(cell.vertexSlot)];
    // The first index of the cell's first triangle is its corner vertex, and +2 and +6 are the far
    // corners along x and z in AddCell's 3 x 3 layout. This needs the ground triangles to stay
    // first in the cell.
    const size_t first = c.indices[size_t(cell.firstTriangle) * 3];
    const ScenarioFileVertex& v00 = slot[first];
    const ScenarioFileVertex& v20 = slot[first + 2];
    const ScenarioFileVertex& v02 = slot[first + 6];
    // The height is linear in x and z separately, which is exact for AddCell's slope in x and
    // MakePlaneGround's slope in z.
    return v00.y + (x - v00.x) / (v20.x - v00.x) * (v20.y - v00.y) +
           (z - v00.z) / (v02.z - v00.z) * (v02.y - v00.y);
}

// The cell under (x, z), or -1 outside the grid.
int32_t CellAt(const ScenarioContent& c, float x, float z) {
    // floor keeps negative coordinates in the right cell: with 4 columns, x = -1 gives -1 + 2 =
    // column 1, whose cell starts at minus one cell size.
    const float column = std::floor(x / float(kGridCellSize)) + float(c.columns / 2);
    const float row = std::floor(z / float(kGridCellSize)) + float(c.rows / 2);
    // Written as a negated test so that NaN coordinates also give -1.
    if (!(column >= 0.0f && row >= 0.0f && column < float(c.columns) && row < float(c.rows))) return -1;
    return int32_t(row) * c.columns + int32_t(column);
}

// Adds the walls' triangles to the cells they cross, each cell's triangles staying together (with their
// quad chunks) so that the cell and chunk ranges still hold; a wall gets a chunk on texture chunk 0.
void AddWalls(ScenarioContent& c, const std::vector<float>& walls) {
    std::vector<uint16_t> indices;
    std::vector<QuadChunk> chunks;
    std::vector<int32_t> perCell;
    for (int32_t index = 0; index < int32_t(c.cells.size()); ++index) {
        ScenarioFileCell& cell = c.cells[size_t(index)];
        const int32_t first = int32_t(indices.size() / 3);
        const int32_t firstChunk = int32_t(chunks.size());
        // Each cell's ground triangles are copied into the new list first and its walls after
        // them, so GroundHeight still finds the corner vertex.
        indices.insert(indices.end(), c.indices.begin() + cell.firstTriangle * 3,
                       c.indices.begin() + (cell.firstTriangle + cell.drawCost) * 3);
        for (int32_t q = 0; q < cell.quadChunkCount; ++q) {
            QuadChunk chunk = c.quadChunks[size_t(cell.firstQuadChunk + q)];
            // Chunks keep their offset within the cell's block while the block moves to its new
            // place.
            chunk.firstTriangle += first - cell.firstTriangle;
            chunks.push_back(chunk);
        }
        int32_t count = cell.drawCost;
        const int32_t column = index % c.columns, row = index / c.columns;
        const float x0 = float((column - c.columns / 2) * kGridCellSize);
        const float z0 = float((row - c.rows / 2) * kGridCellSize), z1 = z0 + float(kGridCellSize);
        for (float x : walls) {
            // A wall crosses every cell in the column that holds its x, over the full z range of
            // each cell.
            if (!(x >= x0 && x < x0 + float(kGridCellSize))) continue;
            std::vector<ScenarioFileVertex>& slot = c.slots[size_t(cell.vertexSlot)];
            const uint16_t base = uint16_t(slot.size());
            for (int k = 0; k < 4; ++k) {
                ScenarioFileVertex v{};
                v.x = x;
                v.z = (k & 1) ? z1 : z0;
                // Bottom corners sit on the ground and top corners 40 units higher; bit 0 picks z1
                // and bit 1 picks the top.
                v.y = GroundHeight(c, index, x, v.z) + ((k & 2) ? 40.0f : 0.0f);
                v.normal = PackScenarioNormal(-1.0f, 0.0f, 0.0f);
                v.u = v.z / 1024.0f;
                v.v = v.y / 1024.0f;
                v.light = 0x80800000u;
                slot.push_back(v);
            }
            // Bottom z0, bottom z1, top z0 and bottom z1, top z1, top z0: both face -x.
            indices.insert(indices.end(), {base, uint16_t(base + 1), uint16_t(base + 2), uint16_t(base + 1),
                                           uint16_t(base + 3), uint16_t(base + 2)});
            // Each wall adds a two-triangle chunk right after the cell's triangles so far; a cell
            // with 8 triangles and one wall ends with drawCost 10 and three chunks.
            chunks.push_back({first + count, 2, 0, cell.vertexSlot});
            count += 2;
        }
        cell.firstTriangle = first;
        cell.drawCost = count;
        cell.firstQuadChunk = firstChunk;
        cell.quadChunkCount = int32_t(chunks.size()) - firstChunk;
        perCell.push_back(count);
    }
    c.indices = std::move(indices);
    c.quadChunks = std::move(chunks);
    // The collision grid is rebuilt from the new per-cell counts so that its lists include the
    // wall triangles.
    c.collision = BuildCollisionGrid(c.columns, c.rows, perCell);
}

// A box model of the given side, standing on y = 0, one plain material.
ScenarioObjectFile BoxObjectFile(const std::string& name, float side) {
    ScenarioObjectFile o;
    o.name = name;
    const float h = side * 0.5f;
    // Per face: normal, then four corners counter-clockwise seen from outside.
    const float faces[6][3] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    for (const auto& n : faces) {
        // Two axes spanning the face, with u x v = n.
        const float u[3] = {n[1] + n[2] != 0.0f ? 1.0f : 0.0f, 0.0f, n[0] != 0.0f ? 1.0f : 0.0f};
        float v[3];
        Cross3(n, u, v);
        const uint16_t base = uint16_t(o.model.vertices.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& k : corners) {
            MoxFileVertex vertex{};
            vertex.x = (n[0] + k[0] * u[0] + k[1] * v[0]) * h;
            // Adding h lifts the box so that it spans y = 0 to side.
            vertex.y = (n[1] + k[0] * u[1] + k[1] * v[1]) * h + h;
            vertex.z = (n[2] + k[0] * u[2] + k[1] * v[2]) * h;
            vertex.nx = n[0];
            vertex.ny = n[1];
            vertex.nz = n[2];
            vertex.u = (k[0] + 1) * 0.5f;
            vertex.v = (k[1] + 1) * 0.5f;
            o.model.vertices.push_back(vertex);
        }
        o.model.triangles.push_back({base, uint16_t(base + 1), uint16_t(base + 2)});
        o.model.triangles.push_back({base, uint16_t(base + 2), uint16_t(base + 3)});
    }
    o.model.parts = {{0, 0, 12, 0, 23}};
    o.model.materialIds = {1};
    MtlMaterialText m;
    m.id = 1;
    m.diffuse = {0xC06020};
    o.materials = {m};
    return o;
}

// The placements' objects: simple ones join their cell's ObjPos range (the ranges are laid out again),
// full ones every track's object list.
void AddPlacements(ScenarioContent& c, const std::vector<ScenarioPlacement>& placements) {
    std::vector<std::vector<ScenarioFileObjPos>> byCell(c.cells.size());
    for (size_t index = 0; index < c.cells.size(); ++index) {
        const ScenarioFileCell& cell = c.cells[index];
        // Existing ObjPos records are grouped by cell so that new ones can join their cell before
        // the ranges are rebuilt.
        for (int32_t k = 0; k < cell.objPosCount; ++k)
            byCell[index].push_back(c.objPos[size_t(cell.firstObjPos + k)]);
    }
    for (const ScenarioPlacement& p : placements) {
        const int32_t cellIndex = CellAt(c, p.x, p.z);
        // Placements outside the grid are dropped.
        if (cellIndex < 0) continue;
        size_t type = 0;
        // Names match case-insensitively. An unknown name gets a new box, 10 units wide when
        // KickClassOf returns 0 or more and 40 otherwise.
        while (type < c.objects.size() && strcasecmp(c.objects[type].name.c_str(), p.name.c_str()) != 0)
            ++type;
        if (type == c.objects.size())
            c.objects.push_back(BoxObjectFile(p.name, KickClassOf(p.name.c_str()) >= 0 ? 10.0f : 40.0f));
        // The height comes from the cell's ground corners, so walls are not taken into account.
        const float y = GroundHeight(c, cellIndex, p.x, p.z);
        if (p.simple) {
            ScenarioFileObjPos o;
            o.type = uint16_t(type);
            o.position[0] = p.x;
            o.position[1] = y;
            o.position[2] = p.z;
            o.heading = p.angle;
            o.scale = 1.0f;
            byCell[size_t(cellIndex)].push_back(o);
        } else {
            TrackObject o;
            std::memset(&o, 0, sizeof o);
            o.type = int16_t(type);
            o.position[0] = p.x;
            o.position[1] = y;
            o.position[2] = p.z;
            MatrixFromAngles(o.frame, 0.0f, p.angle, 0.0f);
            // Full placements go into every track's object list, with a frame built from the
            // angle.
            for (ScenarioTrackFiles& t : c.tracks)
                t.trackObjects.push_back(o);
        }
    }
    c.objPos.clear();
    // Ranges are laid out again in cell order, so each cell's records are contiguous.
    for (size_t index = 0; index < c.cells.size(); ++index) {
        c.cells[index].firstObjPos = int16_t(c.objPos.size());
        c.cells[index].objPosCount = int16_t(byCell[index].size());
        c.objPos.insert(c.objPos.end(), byCell[index].begin(), byCell[index].end());
    }
}

bool WriteScenarioFile(const std::filesystem::path& path, const std::string& bytes) {
    std::error_code ec;
    // Directory errors are ignored here; a missing folder shows up as a failed stream.
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // flush reports whether the whole write succeeded.
    return bool(out.flush());
}

} // namespace

std::vector<uint8_t> BuildCollisionGrid(int32_t columns, int32_t rows, int32_t trianglesPerCell) {
    // Uses the same triangle count for every cell.
    return BuildCollisionGrid(columns, rows, std::vector<int32_t>(size_t(columns * rows), trianglesPerCell));
}

std::vector<uint8_t> BuildCollisionGrid(int32_t columns, int32_t rows, const std::vector<int32_t>& perCell) {
    // Each cell is split into 4 x 4 fine cells, and each fine cell has a 4-byte table entry.
    const int32_t fineColumns = columns * 4, fineRows = rows * 4;
    const size_t table = size_t(fineColumns) * size_t(fineRows) * 4;
    Bytes lists;
    std::vector<uint32_t> cellList(size_t(columns * rows));
    for (int32_t cell = 0; cell < columns * rows; ++cell) {
        const int32_t trianglesPerCell = size_t(cell) < perCell.size() ? perCell[size_t(cell)] : 0;
        // Offsets count from the start of the block, table included. With a 2 x 2 grid the table
        // is 8 * 8 * 4 = 256 bytes, so cell 0's list starts at 256 and, with 8 triangles, cell 1's
        // starts at 256 + 22 = 278.
        cellList[size_t(cell)] = uint32_t(table + lists.s.size());
        lists.U16(uint32_t(trianglesPerCell));
        lists.U16(uint32_t(cell));
        // Each list holds the count, the cell index, triangle numbers 0 to count - 1 and a closing
        // zero word.
        for (int32_t t = 0; t < trianglesPerCell; ++t)
            lists.U16(uint32_t(t));
        lists.U16(0);
    }
    Bytes block;
    // All sixteen fine cells of a cell point to the same list.
    for (int32_t r = 0; r < fineRows; ++r)
        for (int32_t col = 0; col < fineColumns; ++col)
            block.U32(cellList[size_t((r / 4) * columns + col / 4)]);
    block.s += lists.s;
    return std::vector<uint8_t>(block.s.begin(), block.s.end());
}

ScenarioContent MakeScenarioContent(const ScenarioOptions& o) {
    ScenarioContent c;
    c.name = o.name;
    c.variant = o.variant;
    c.columns = c.rows = o.cells;
    c.clouds = o.clouds;
    const float sun[3] = {0.3f, 0.8f, 0.52f};
    // Normalises (0.3, 0.8, 0.52), whose length is about 1.0002.
    const float length = Length3(sun);
    for (int k = 0; k < 3; ++k)
        c.sun[k] = sun[k] / length;
    for (int32_t row = 0; row < c.rows; ++row)
        for (int32_t column = 0; column < c.columns; ++column)
            AddCell(c, column, row, row * c.columns + column);
    // 8 per cell matches AddCell; AddWalls rebuilds this grid when walls add triangles.
    c.collision = BuildCollisionGrid(c.columns, c.rows, 8);
    // There are six names but only five coloured textures, so no texture file is written for the
    // sixth, which the last texture chunk uses as index 5.
    c.textureNames = {"grass", "rock", "water", "leaves", "glass", "missing"};
    c.textures = {{"grass", 0xFF308030u},
                  {"rock", 0xFF707070u},
                  {"water", 0x802050A0u},
                  {"leaves", 0xC0206010u},
                  {"glass", 0x60A0C0E0u}};
    c.texChunks = {MakeTexChunk(0, 0, 1, 1),  MakeTexChunk(2, 1, 1, 2),  MakeTexChunk(4, 1, 0, 3),
                   MakeTexChunk(13, 2, 2, 4), MakeTexChunk(14, 3, 3, 5), MakeTexChunk(15, 5, 4, 6)};
    c.objects = {ObjectFile("Haus", 0),  ObjectFile("Busch", 3, "leaf.tga"), ObjectFile("Palme", 4),
                 ObjectFile("Mast", 5),  ObjectFile("zus_tree", 0),          ObjectFile("Pylon", 0),
                 ObjectFile("Startz", 0)};
    c.objectTextures = {{"leaf.tga", 0xC0308020u}};
    c.surfaces = {Surface("Asphalt", {10, 100, 95, 2, 0, 1}, 0),
                  Surface("Gebuesch", {60, 40, 40, 30, 5, 0}, 1)};
    c.surfaceMap.assign(kSurfaceMapEntries, 0);
    // Maps to surface 1, Gebuesch; every other entry maps to surface 0.
    c.surfaceMap[3] = 1; // leaves
    c.pathObjects = {{4, 0, 0, 1, "motor", 80, 100, 50}};
    c.pathPoints = {
        {{-300, 5, -300}, 30, 0}, {{300, 5, -300}, 40, 10}, {{300, 5, 300}, 30, 0}, {{-300, 5, 300}, 20, 0}};
    // At least one track is made even when o.tracks is 0 or negative.
    for (int32_t t = 1; t <= std::max(o.tracks, 1); ++t)
        c.tracks.push_back(MakeTrack(c, o.oval, t));
    // The start is taken from record 1 of the first track.
    const ScenarioFileTrackRecord& startRecord = c.tracks[0].records[1];
    std::memcpy(c.start, startRecord.position, sizeof c.start);
    std::memcpy(c.orientation, startRecord.frame, sizeof c.orientation);
    // A shadow map over the middle four cells, depth measured downwards in steps of 256 units from y = 25600:
    // the half with x >= 0 lies under a roof (first depth 90), the rest sees the sky down to depth 200.
    ShadowMapHeader shadow{};
    shadow.columns = 8;
    shadow.rows = 8;
    shadow.offsetU = -1024.0f;
    shadow.scaleU = 256.0f;
    shadow.offsetV = -1024.0f;
    shadow.scaleV = 256.0f;
    shadow.offsetH = -25600.0f;
    shadow.scaleH = 256.0f;
    const float m[9] = {1, 0, 0, 0, 0, -1, 0, 1, 0};
    std::memcpy(shadow.matrix, m, sizeof m);
    c.shadowHeader = shadow;
    // Column i covers x from -1024 + 256 i, so i >= 4 is exactly the x >= 0 half.
    for (uint32_t j = 0; j < shadow.rows; ++j)
        for (uint32_t i = 0; i < shadow.columns; ++i)
            c.shadowDepths.push_back(i >= 4 ? 90.0f : 200.0f);
    // Plane ground comes before walls and placements so that their heights follow the plane.
    if (o.plane) MakePlaneGround(c, o.slope * 0.01f);
    if (o.surface) {
        const auto& v = *o.surface;
        // The five option values fill six slots with a zero in the fifth, and the reset map sends
        // all textures to this surface.
        c.surfaces[0] = Surface("Boden", {v[0], v[1], v[2], v[3], 0, v[4]}, 0);
        c.surfaceMap.assign(kSurfaceMapEntries, 0);
    }
    if (!o.walls.empty()) AddWalls(c, o.walls);
    if (!o.placements.empty()) AddPlacements(c, o.placements);
    return c;
}

std::string BuildLvl(const ScenarioContent& c) {
    Bytes b;
    for (float v : c.start)
        b.F32(v);
    for (float v : c.orientation)
        b.F32(v);
    for (float v : c.sun)
        b.F32(v);
    // A zero word closes the file after the start, orientation and sun values.
    b.U32(0);
    return b.s;
}

std::string BuildVtx(const ScenarioContent& c) {
    Bytes b;
    // All slot sizes come first, then each slot's vertices in order, 32 bytes each.
    for (const auto& slot : c.slots)
        b.U32(uint32_t(slot.size()));
    for (const auto& slot : c.slots) {
        for (const ScenarioFileVertex& v : slot) {
            b.F32(v.x);
            b.F32(v.y);
            b.F32(v.z);
            b.U32(v.normal);
            b.F32(v.u);
            b.F32(v.v);
            b.U32(v.light);
            b.U32(v.specular);
        }
    }
    return b.s;
}

std::string BuildIdx(const ScenarioContent& c) {
    Bytes b;
    // The count is of indices, three per triangle.
    b.U32(uint32_t(c.indices.size()));
    for (uint16_t i : c.indices)
        b.U16(i);
    return b.s;
}

std::string BuildQad(const ScenarioContent& c) {
    uint32_t w[16] = {0x51414421u,
                      7,
                      uint32_t(c.columns),
                      uint32_t(c.rows),
                      uint32_t(c.cells.size()),
                      uint32_t(c.quadChunks.size()),
                      uint32_t(c.textureNames.size()),
                      uint32_t(c.objects.size()),
                      0xDEADBEEFu,
                      uint32_t(c.texChunks.size()),
                      uint32_t(c.objPos.size()),
                      uint32_t(c.surfaces.size()),
                      uint32_t(c.collision.size()),
                      uint32_t(c.lamps.size()),
                      99,
                      0xFFFFFFFFu};
    // Overrides replace header words by position; positions outside 0..15 are ignored.
    for (const auto& [word, value] : c.qadHeaderOverride)
        if (word >= 0 && word < 16) w[word] = value;
    Bytes b;
    for (uint32_t v : w)
        b.U32(v);
    for (const std::string& name : c.textureNames)
        b.Name(name, kQadNameSize);
    if (!c.objects.empty()) {
        for (const ScenarioObjectFile& o : c.objects)
            b.Name(o.name, kQadNameSize);
        for (const ScenarioObjectFile& o : c.objects)
            b.U16(uint16_t(o.kind));
    }
    for (const ScenarioFileCell& cell : c.cells) {
        b.U16(cell.word0);
        b.U16(cell.word2);
        b.U32(uint32_t(cell.firstTriangle));
        b.U32(uint32_t(cell.drawCost));
        b.U32(uint32_t(cell.firstQuadChunk));
        b.U32(uint32_t(cell.quadChunkCount));
        for (float v : cell.sphere)
            b.F32(v);
        for (int16_t v :
             {cell.firstObjPos, cell.objPosCount, cell.firstLamp, cell.lampCount, cell.vertexSlot})
            b.U16(uint16_t(v));
        // A zero pad word ends each cell record.
        b.U16(0);
    }
    b.Raw(c.collision.data(), c.collision.size());
    RawRecords(b, c.quadChunks);
    RawRecords(b, c.texChunks);
    for (const ScenarioFileObjPos& o : c.objPos) {
        // Each ObjPos record is 100 bytes. After 32 zero bytes come the type, a pad word, a
        // three-float position, heading and scale, ending at byte 56; zeros then run to byte 94
        // for the light word, and 4 zero bytes close the record.
        b.Zeros(32);
        b.U16(o.type);
        b.U16(0);
        for (float v : o.position)
            b.F32(v);
        b.F32(o.heading);
        b.F32(o.scale);
        b.Zeros(94 - 56);
        b.U16(o.light);
        b.Zeros(4);
    }
    RawRecords(b, c.lamps);
    // Surface records and the surface map are written only when surfaces exist, and the map is
    // always kSurfaceMapEntries words, padded with zeros.
    if (!c.surfaces.empty()) {
        RawRecords(b, c.surfaces);
        for (size_t i = 0; i < kSurfaceMapEntries; ++i)
            b.U16(uint16_t(i < c.surfaceMap.size() ? c.surfaceMap[i] : 0));
    }
    return b.s;
}

std::string BuildSni(const ScenarioContent& c) {
    Bytes b;
    b.U32(uint32_t(c.pathObjects.size()));
    b.U32(uint32_t(c.pathPoints.size()));
    // The 16-byte header holds the object count, the point count and 8 zero bytes.
    b.Zeros(8);
    for (const ScenarioFilePathObject& p : c.pathObjects) {
        for (uint16_t v : {p.pointCount, p.objectType, p.firstPoint, p.orientationMode})
            b.U16(v);
        // Each path object is 48 bytes: four words, a 32-byte sound name, three words and a pad
        // word.
        b.Name(p.sound, 32);
        for (uint16_t v : {p.volume, p.pitch, p.range})
            b.U16(v);
        b.U16(0);
    }
    RawRecords(b, c.pathPoints);
    return b.s;
}

namespace {
template <class T> std::string ListFile(const std::vector<T>& records, uint32_t second = 0) {
    Bytes b;
    b.U32(uint32_t(records.size()));
    // Uses the same 16-byte header shape as the sni and trk files: a count, a second word and 8
    // zero bytes.
    b.U32(second);
    b.Zeros(8);
    RawRecords(b, records);
    return b.s;
}
} // namespace

std::string BuildTob(const ScenarioTrackFiles& t) {
    return ListFile(t.trackObjects);
}
std::string BuildWtr(const ScenarioTrackFiles& t) {
    return ListFile(t.wayPoints);
}

std::string BuildTrk(const ScenarioTrackFiles& t) {
    Bytes b;
    b.U32(uint32_t(t.records.size()));
    b.U32(t.closed);
    b.Zeros(8);
    for (const ScenarioFileTrackRecord& r : t.records) {
        for (float v : r.position)
            b.F32(v);
        b.F32(r.distance);
        b.F32(r.radius);
        for (float v : r.frame)
            b.F32(v);
        b.F32(r.idealOffset);
        b.F32(r.aiDistance);
        // Negative edges are stored as their 16-bit two's-complement pattern, so -500 becomes
        // 0xFE0C.
        b.U16(uint16_t(r.leftEdge));
        b.U16(uint16_t(r.rightEdge));
        b.U16(r.zone);
        b.U16(0);
    }
    return b.s;
}

std::string BuildShadowMap(const ShadowMapHeader& header, const std::vector<float>& depths) {
    Bytes b;
    // The header is copied raw, so its struct layout is the file's layout.
    b.Raw(&header, sizeof header);
    for (float d : depths)
        b.F32(d);
    return b.s;
}

bool WriteScenario(const std::string& root, const ScenarioContent& c) {
    namespace fs = std::filesystem;
    // Everything except the clouds goes under root/Scenarios/<name>/V<variant>, for example V2 for
    // variant 2.
    const fs::path folder = fs::path(root) / "Scenarios" / c.name / ("V" + std::to_string(c.variant));
    const auto level = [&](const char* extension) { return folder / (c.name + "." + extension); };
    // && stops at the first failure: no later file is written and false is returned.
    bool ok = WriteScenarioFile(level("lvl"), BuildLvl(c)) && WriteScenarioFile(level("vtx"), BuildVtx(c)) &&
              WriteScenarioFile(level("idx"), BuildIdx(c)) && WriteScenarioFile(level("qad"), BuildQad(c));
    if (c.writeSni) ok = ok && WriteScenarioFile(level("sni"), BuildSni(c));
    // Each scenario texture is a single-level 8 x 8 image of one colour.
    for (const auto& [name, colour] : c.textures)
        ok = ok && WriteScenarioFile(folder / "Textures" / (name + ".ptx"),
                                     BuildPtx(RgbaImage(8, 8, colour), PtxPixelFormat::A8R8G8B8, 1));
    for (const ScenarioObjectFile& o : c.objects) {
        if (!o.write) continue;
        ok = ok && WriteScenarioFile(folder / "Objects" / (o.name + ".mox"), BuildMox(o.model));
        std::string text, error;
        // The mtl text must be produced before its file is written; a failure there skips the
        // write.
        ok = ok && WriteMtlText(o.materials, &text, &error) &&
             WriteScenarioFile(folder / "Objects" / (o.name + ".mtl"), text);
    }
    for (const auto& [name, colour] : c.objectTextures) {
        std::string file = name;
        ChangeExtension(file, "ptx");
        ok = ok && WriteScenarioFile(folder / "Objects" / "Textures" / file,
                                     BuildPtx(RgbaImage(4, 4, colour), PtxPixelFormat::A8R8G8B8, 1));
    }
    for (size_t i = 0; i < c.tracks.size(); ++i) {
        char stem[96];
        // Track files are numbered from 01 with two digits, as in name_01.trk; longer names are
        // cut to fit the 96-byte buffer.
        std::snprintf(stem, sizeof stem, "%s_%02d.", c.name.c_str(), int(i + 1));
        const ScenarioTrackFiles& t = c.tracks[i];
        if (t.writeTob)
            ok = ok && WriteScenarioFile(folder / "Tracks" / (std::string(stem) + "tob"), BuildTob(t));
        if (t.writeWtr)
            ok = ok && WriteScenarioFile(folder / "Tracks" / (std::string(stem) + "wtr"), BuildWtr(t));
        if (t.writeTrk)
            ok = ok && WriteScenarioFile(folder / "Tracks" / (std::string(stem) + "trk"), BuildTrk(t));
    }
    if (c.shadowHeader)
        ok = ok && WriteScenarioFile(folder / "Extra" / "ShdwMap.smp",
                                     BuildShadowMap(*c.shadowHeader, c.shadowDepths));
    if (c.writeSun)
        ok = ok && WriteScenarioFile(folder / "Extra" / "sun1.ptx",
                                     BuildPtx(RgbaImage(8, 8, 0xFFFFF0C0u), PtxPixelFormat::A8R8G8B8, 1));
    if (c.writeEnvMap) {
        RgbaImage panorama(256, 256);
        // Fills a gradient, with red rising by row and green by column.
        for (int32_t y = 0; y < 256; ++y)
            for (int32_t x = 0; x < 256; ++x)
                panorama.at(x, y) = 0xFF000000u | (uint32_t(y) << 16) | (uint32_t(x) << 8) | 0x80u;
        ok = ok && WriteScenarioFile(folder / "Extra" / "envmap.tga", BuildTga(panorama, 24));
    }
    if (c.clouds) {
        // Clouds go in root/Clouds rather than the scenario folder, as Clouds01 to Clouds31, each
        // a slightly different colour.
        for (int32_t n = 1; n <= 31; ++n) {
            char file[32];
            std::snprintf(file, sizeof file, "Clouds%02d.ptx", n);
            const uint32_t colour = 0xFF405060u + uint32_t(n) * 0x00020304u;
            ok = ok && WriteScenarioFile(fs::path(root) / "Clouds" / file,
                                         BuildPtx(RgbaImage(8, 8, colour), PtxPixelFormat::A8R8G8B8, 1));
        }
    }
    return ok;
}

uint32_t PackScenarioNormal(float x, float y, float z) {
    const auto byte = [](float v) {
        // Maps -1..1 to 0..255: -1 gives 0, 0 gives 128, and 1 gives 256, which is clamped to 255.
        return uint32_t(std::lround(std::fmin(std::fmax(v * 128.0f + 128.0f, 0.0f), 255.0f)));
    };
    // x goes in bits 16..23, y in 8..15 and z in 0..7; the top byte stays 0.
    return (byte(x) << 16) | (byte(y) << 8) | byte(z);
}
