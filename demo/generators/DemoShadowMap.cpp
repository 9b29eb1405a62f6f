// The demo scenario's shadows, seen from the sun: every surface of the ground and of the standing objects
// is drawn into a map of depths along the sun's rays, in an oblique frame whose u and v are the ground
// point a ray reaches (u = x - y sx / sy, v = z - y sz / sy) and whose depth is -y. A point lies in shadow
// when a surface lies nearer the sun on its ray. The map over the circuit is the scenario's "ShdwMap.smp";
// a coarser one over the whole grid shades the ground's vertices and marks the objects standing in shade.
#include "demo/generators/DemoTrackBuild.h"

#include "engine/EngineMath.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

constexpr float kFar = 1.0e6f;         // the depth where nothing was drawn
constexpr float kFileTexel = 10.0f;    // units per texel of the file's map
constexpr float kBakeTexel = 20.0f;    // units per texel of the grid's map
constexpr float kBakeBias = 15.0f;     // units a shadowed point lies below the nearest surface
constexpr uint32_t kShadowByte = 140u; // the light byte of a shaded vertex: 88 % shade
constexpr float kCrownHeight = 79.0f;  // a billboard tree's crown: its centre and radius (units)
constexpr float kCrownRadius = 38.0f;

struct ShadowPoint {
    float x, y, z;
};

class DepthMap {
public:
    DepthMap(const float sun[3], float u0, float v0, float texel, int32_t columns, int32_t rows)
        : sx_(sun[0] / sun[1]), sz_(sun[2] / sun[1]), u0_(u0), v0_(v0), texel_(texel), columns_(columns),
          rows_(rows), depth_(size_t(columns) * size_t(rows), kFar) {}

    // Keeps, at every texel centre the triangle covers, the depth nearest the sun.
    void Triangle(ShadowPoint a, ShadowPoint b, ShadowPoint c) {
        float u[3], v[3], h[3];
        Project(a, &u[0], &v[0], &h[0]);
        Project(b, &u[1], &v[1], &h[1]);
        Project(c, &u[2], &v[2], &h[2]);
        const float area = (u[1] - u[0]) * (v[2] - v[0]) - (u[2] - u[0]) * (v[1] - v[0]);
        if (std::fabs(area) < 1e-6f) return;
        const int32_t i0 = std::max(0, int32_t(std::ceil((std::min({u[0], u[1], u[2]}) - u0_) / texel_)));
        const int32_t i1 =
            std::min(columns_ - 1, int32_t(std::floor((std::max({u[0], u[1], u[2]}) - u0_) / texel_)));
        const int32_t j0 = std::max(0, int32_t(std::ceil((std::min({v[0], v[1], v[2]}) - v0_) / texel_)));
        const int32_t j1 =
            std::min(rows_ - 1, int32_t(std::floor((std::max({v[0], v[1], v[2]}) - v0_) / texel_)));
        for (int32_t j = j0; j <= j1; ++j)
            for (int32_t i = i0; i <= i1; ++i) {
                const float pu = u0_ + float(i) * texel_, pv = v0_ + float(j) * texel_;
                const float wb = ((pu - u[0]) * (v[2] - v[0]) - (u[2] - u[0]) * (pv - v[0])) / area;
                const float wc = ((u[1] - u[0]) * (pv - v[0]) - (pu - u[0]) * (v[1] - v[0])) / area;
                if (wb < 0.0f || wc < 0.0f || wb + wc > 1.0f) continue;
                float& d = depth_[size_t(j) * size_t(columns_) + size_t(i)];
                d = std::min(d, h[0] + (h[1] - h[0]) * wb + (h[2] - h[0]) * wc);
            }
    }

    // As the game's shadow test reads the map: the depths around the point blended, the point in shadow
    // when it lies more than bias beyond them.
    bool Shadowed(ShadowPoint p, float bias) const {
        float u, v, h;
        Project(p, &u, &v, &h);
        const float fu = (u - u0_) / texel_, fv = (v - v0_) / texel_;
        const float iu = std::floor(fu), iv = std::floor(fv);
        const int32_t i = std::clamp(int32_t(iu), 0, columns_ - 2), j = std::clamp(int32_t(iv), 0, rows_ - 2);
        const float a = fu - iu, b = fv - iv;
        const auto at = [&](int32_t r, int32_t c) {
            return depth_[size_t(r) * size_t(columns_) + size_t(c)];
        };
        const float d = (1 - a) * (1 - b) * at(j, i) + a * (1 - b) * at(j, i + 1) +
                        (1 - a) * b * at(j + 1, i) + a * b * at(j + 1, i + 1);
        return d + bias < h;
    }

    // The file's header: u, v and depth as the map frame's rows, depths in units of one texel's size.
    ShadowMapHeader Header() const {
        ShadowMapHeader header{};
        header.columns = uint32_t(columns_);
        header.rows = uint32_t(rows_);
        header.offsetU = u0_;
        header.scaleU = texel_;
        header.offsetV = v0_;
        header.scaleV = texel_;
        header.offsetH = 0.0f;
        header.scaleH = texel_;
        const float m[9] = {1.0f, 0.0f, 0.0f, -sx_, -sz_, -1.0f, 0.0f, 1.0f, 0.0f};
        std::copy(std::begin(m), std::end(m), header.matrix);
        return header;
    }
    std::vector<float> FileDepths() const {
        std::vector<float> out(depth_.size());
        for (size_t k = 0; k < out.size(); ++k)
            out[k] = depth_[k] / texel_;
        return out;
    }

private:
    void Project(ShadowPoint p, float* u, float* v, float* h) const {
        *u = p.x - sx_ * p.y;
        *v = p.z - sz_ * p.y;
        *h = -p.y;
    }

    float sx_, sz_, u0_, v0_, texel_;
    int32_t columns_, rows_;
    std::vector<float> depth_;
};

// A sphere of triangles: a tree's crown.
void Sphere(DepthMap& map, ShadowPoint centre, float r) {
    constexpr int kRings = 6, kSegments = 10;
    const auto at = [&](int ring, int segment) {
        const float a = 3.1415927f * float(ring) / kRings, b = 6.2831853f * float(segment) / kSegments;
        return ShadowPoint{centre.x + r * std::sin(a) * std::cos(b), centre.y + r * std::cos(a),
                           centre.z + r * std::sin(a) * std::sin(b)};
    };
    for (int ring = 0; ring < kRings; ++ring)
        for (int segment = 0; segment < kSegments; ++segment) {
            map.Triangle(at(ring, segment), at(ring + 1, segment), at(ring + 1, segment + 1));
            map.Triangle(at(ring, segment), at(ring + 1, segment + 1), at(ring, segment + 1));
        }
}

void Model(DepthMap& map, const MoxFileModel& model, const float* position, const float* frame, float scale) {
    std::vector<ShadowPoint> world;
    for (const MoxFileVertex& v : model.vertices) {
        const float local[3] = {v.x * scale, v.y * scale, v.z * scale};
        float turned[3];
        DemoTurn(frame, local, turned);
        world.push_back({position[0] + turned[0], position[1] + turned[1], position[2] + turned[2]});
    }
    for (const auto& t : model.triangles)
        if (t[0] < world.size() && t[1] < world.size() && t[2] < world.size())
            map.Triangle(world[t[0]], world[t[1]], world[t[2]]);
}

// Everything that casts a shadow: the ground but the water, the placed objects (a billboard tree as its
// crown) and the track objects of the first track.
void DrawScene(DepthMap& map, const ScenarioContent& c) {
    for (const ScenarioFileCell& cell : c.cells) {
        const auto& slot = c.slots[size_t(cell.vertexSlot)];
        for (int32_t q = 0; q < cell.quadChunkCount; ++q) {
            const QuadChunk& chunk = c.quadChunks[size_t(cell.firstQuadChunk + q)];
            if (c.texChunks[size_t(chunk.texChunk)].MaterialClass() == 13) continue;
            for (int32_t t = chunk.firstTriangle; t < chunk.firstTriangle + chunk.triangleCount; ++t) {
                ShadowPoint p[3];
                for (int k = 0; k < 3; ++k) {
                    const ScenarioFileVertex& v = slot[c.indices[size_t(t) * 3 + size_t(k)]];
                    p[k] = {v.x, v.y, v.z};
                }
                map.Triangle(p[0], p[1], p[2]);
            }
        }
    }
    for (const ScenarioFileObjPos& o : c.objPos) {
        const ScenarioObjectFile& object = c.objects[o.type];
        if (object.kind == 3) {
            Sphere(map, {o.position[0], o.position[1] + kCrownHeight * o.scale, o.position[2]},
                   kCrownRadius * o.scale);
            continue;
        }
        float frame[9];
        MatrixFromAngles(frame, 0.0f, o.heading, 0.0f);
        Model(map, object.model, o.position, frame, o.scale);
    }
    if (!c.tracks.empty())
        for (const TrackObject& t : c.tracks[0].trackObjects)
            Model(map, c.objects[size_t(t.type)].model, t.position, t.frame, 1.0f);
}

// The highest point of a placed object (units above its foot).
float TopOf(const ScenarioContent& c, const ScenarioFileObjPos& o) {
    const ScenarioObjectFile& object = c.objects[o.type];
    if (object.kind == 3) return (kCrownHeight + kCrownRadius) * o.scale;
    float top = 0.0f;
    for (const MoxFileVertex& v : object.model.vertices)
        top = std::max(top, v.y);
    return top * o.scale;
}

} // namespace

void BuildDemoShadowMap(const DemoTrackDescription& track, ScenarioContent* c) {
    // The grid's map: the ground's vertices in shade get the shade byte, objects whose top is in shade the
    // light flag.
    const float half = float(c->columns * kGridCellSize) / 2.0f;
    const int32_t bakeSize = int32_t(2.0f * half / kBakeTexel) + 1;
    DepthMap grid(c->sun, -half, -half, kBakeTexel, bakeSize, bakeSize);
    DrawScene(grid, *c);
    for (auto& slot : c->slots)
        for (ScenarioFileVertex& v : slot) {
            const float n[3] = {float(int32_t((v.normal >> 16) & 0xFF) - 128) / 128.0f,
                                float(int32_t((v.normal >> 8) & 0xFF) - 128) / 128.0f,
                                float(int32_t(v.normal & 0xFF) - 128) / 128.0f};
            if (grid.Shadowed({v.x + 3.0f * n[0], v.y + 3.0f * n[1], v.z + 3.0f * n[2]}, kBakeBias))
                v.light = (std::max(kShadowByte, v.light >> 24) << 24) | (v.light & 0x00FFFFFFu);
        }
    for (ScenarioFileObjPos& o : c->objPos)
        o.light =
            grid.Shadowed({o.position[0], o.position[1] + TopOf(*c, o) + 2.0f, o.position[2]}, kBakeBias) ? 1
                                                                                                          : 0;

    // The file's map over the circuit, its walls and some run-off beyond them.
    const DemoCentreSamples line = SampleDemoCentre(track);
    float lo[2] = {std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
    float hi[2] = {-lo[0], -lo[1]};
    for (const auto& s : line) {
        lo[0] = std::min(lo[0], float(s[0]));
        hi[0] = std::max(hi[0], float(s[0]));
        lo[1] = std::min(lo[1], float(s[1]));
        hi[1] = std::max(hi[1], float(s[1]));
    }
    const float margin = float(track.wallLateral) + 100.0f;
    const float u0 = std::floor((lo[0] - margin) / kFileTexel) * kFileTexel;
    const float v0 = std::floor((lo[1] - margin) / kFileTexel) * kFileTexel;
    const int32_t columns = int32_t(std::ceil((hi[0] + margin - u0) / kFileTexel)) + 1;
    const int32_t rows = int32_t(std::ceil((hi[1] + margin - v0) / kFileTexel)) + 1;
    DepthMap file(c->sun, u0, v0, kFileTexel, columns, rows);
    DrawScene(file, *c);
    c->shadowHeader = file.Header();
    c->shadowDepths = file.FileDepths();
}
