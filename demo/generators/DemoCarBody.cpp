// The demo car's body, its low-detail model and the collision hull.
#include "demo/generators/DemoCar.h"

#include <cmath>

namespace {

constexpr uint32_t kGlass = 0x203040, kTrim = 0x181818;

// The full-width nose (side +1) or tail (-1): the end's side profile with its chamfered bottom.
std::vector<std::array<float, 2>> EndProfile(const DemoCarShape& s, float side) {
    std::vector<std::array<float, 2>> p = {{s.endsFrom, s.tubBottom},
                                           {s.chamferZ, s.tubBottom},
                                           {s.tubHalfLength, s.chamferY},
                                           {s.tubHalfLength, s.tubTop},
                                           {s.endsFrom, s.tubTop}};
    for (auto& q : p)
        q[0] *= side;
    return p;
}

// A quad on the end face (z = side * (half length + a hair)), facing out.
void EndQuad(MoxMeshBuilder& m, const DemoCarShape& s, float side, float x0, float x1, float y0, float y1) {
    const float z = side * (s.tubHalfLength + 0.02f);
    m.Flat({DemoVec3{x0, y0, z}, DemoVec3{x1, y0, z}, DemoVec3{x1, y1, z}, DemoVec3{x0, y1, z}},
           {0, 0, side});
}

} // namespace

std::vector<DemoCarModel> DemoCarBodyModels(const DemoCarShape& s) {
    const float w = s.tubHalfWidth, W = s.bodyHalfWidth, e = s.endsFrom;
    const float wheelFront = s.axleZ - s.tyreRadius - 0.2f; // the sills end before the wheel arches
    const float cabinW = w - 0.5f, roof = s.cabinTop - 0.4f;
    MoxMeshBuilder m;
    m.Part(0); // paint: tub, nose, tail, sills, fender decks, waist, roof
    m.Box(-w, w, s.tubBottom, s.tubTop, -e, e);
    for (const float side : {1.0f, -1.0f})
        m.Prism(EndProfile(s, side), -W, W);
    for (const float x : {-1.0f, 1.0f}) {
        const float a = x < 0 ? -W : w, b = x < 0 ? -w : W;
        m.Box(a, b, s.tubBottom, s.tubBottom + 2.0f, -wheelFront, wheelFront);
        for (const float z : {-1.0f, 1.0f}) {
            const float z0 = z * wheelFront, z1 = z * e;
            m.Box(a, b, s.deckBottom, s.tubTop, std::min(z0, z1), std::max(z0, z1));
        }
    }
    const float* cz = s.cabinZ; // rear and front at the waist, then at the roof
    m.Box(-cabinW, cabinW, s.tubTop, s.cabinBottom, cz[0], cz[1]);
    m.Box(-cabinW + 0.6f, cabinW - 0.6f, roof, s.cabinTop, cz[2], cz[3]);
    m.Part(1); // glass: the cabin narrowing to the roof
    {
        std::array<DemoVec3, 8> c;
        for (int i = 0; i < 8; ++i) {
            const bool top = i & 2;
            const float x = top ? cabinW - 0.6f : cabinW;
            c[size_t(i)] = {(i & 1) ? x : -x, top ? roof : s.cabinBottom,
                            (i & 4) ? (top ? cz[3] : cz[1]) : (top ? cz[2] : cz[0])};
        }
        m.Block(c);
    }
    const float lightLow = s.chamferY + 1.0f, lightHigh = s.tubTop - 0.4f;
    m.Part(2); // tail lights (the brake light)
    for (const float x : {-1.0f, 1.0f})
        EndQuad(m, s, -1.0f, x * (W - 2.4f), x * (W - 0.4f), lightLow, lightHigh);
    m.Part(3); // head lights
    for (const float x : {-1.0f, 1.0f})
        EndQuad(m, s, 1.0f, x * (W - 2.4f), x * (W - 0.4f), lightLow, lightHigh);
    m.Part(4); // number plates, front and rear
    for (const float side : {-1.0f, 1.0f})
        EndQuad(m, s, side, -2.2f, 2.2f, s.chamferY + 0.1f, s.chamferY + 1.2f);
    m.Part(5); // side lettering on the doors
    for (const float x : {-1.0f, 1.0f}) {
        const float px = x * (w + 0.02f), y0 = s.tubBottom + 2.4f, y1 = y0 + 1.5f;
        m.Flat({DemoVec3{px, y0, -6.0f}, DemoVec3{px, y0, 6.0f}, DemoVec3{px, y1, 6.0f},
                DemoVec3{px, y1, -6.0f}},
               {x, 0, 0});
    }
    m.Part(6); // hood lettering
    {
        const float y = s.tubTop + 0.02f, z0 = e + 1.0f, z1 = z0 + 1.5f;
        m.Flat({DemoVec3{-3.0f, y, z0}, DemoVec3{3.0f, y, z0}, DemoVec3{3.0f, y, z1}, DemoVec3{-3.0f, y, z1}},
               {0, 1, 0});
    }
    m.Part(7); // trim: the grille and the rear panel between the lights
    for (const float side : {-1.0f, 1.0f})
        EndQuad(m, s, side, -(W - 2.8f), W - 2.8f, lightLow, lightHigh);
    MtlMaterialText brake = MtlPlain(3, {0x500808});
    brake.specular2 = {0xFF2020};
    MtlMaterialText head = MtlPlain(4, {0xF0F0DC});
    std::vector<DemoCarModel> models;
    models.push_back({kDemoCarName,
                      "mox",
                      m.Finish({1, 2, 3, 4, 5, 6, 7, 8}),
                      {MtlPlain(1, {kDemoCarPaint.begin(), kDemoCarPaint.end()}), MtlPlain(2, {kGlass}),
                       brake, head, DemoCarTextured(5, "noplate.tga"), DemoCarTextured(6, "bez1.tga", true),
                       DemoCarTextured(7, "bez2.tga", true), MtlPlain(8, {kTrim})}});

    MoxMeshBuilder low; // two boxes: the body and the cabin
    low.Part(0);
    low.Box(-W, W, s.tubBottom, s.tubTop, -s.tubHalfLength, s.tubHalfLength);
    low.Part(1);
    low.Box(-cabinW, cabinW, s.tubTop, s.cabinTop, cz[0] + 1.0f, cz[1] - 1.0f);
    models.push_back({std::string(kDemoCarName) + "_ldt",
                      "mox",
                      low.Finish({1, 2}),
                      {MtlPlain(1, {kDemoCarPaint.begin(), kDemoCarPaint.end()}), MtlPlain(2, {kGlass})}});
    return models;
}

CobFileHull DemoCarHull(const DemoCarShape& s) {
    CobFileHull hull;
    const size_t n = s.profile.size();
    hull.bounds = {-s.hullHalfWidth, s.hullHalfWidth, s.profile[0][1],
                   s.profile[0][1],  s.profile[0][0], s.profile[0][0]};
    for (const float x : {-s.hullHalfWidth, s.hullHalfWidth})
        for (const auto& q : s.profile) {
            hull.vertices.push_back({x, q[1], q[0]});
            hull.bounds[2] = std::min(hull.bounds[2], q[1]), hull.bounds[3] = std::max(hull.bounds[3], q[1]);
            hull.bounds[4] = std::min(hull.bounds[4], q[0]), hull.bounds[5] = std::max(hull.bounds[5], q[0]);
        }
    DemoVec3 centre{};
    for (const auto& v : hull.vertices)
        for (int k = 0; k < 3; ++k)
            centre[k] += v[k] / float(hull.vertices.size());
    // Wound outward: a triangle whose normal points at the centre is turned round (the hull is convex).
    auto add = [&](size_t a, size_t b, size_t c) {
        const DemoVec3 &pa = hull.vertices[a], &pb = hull.vertices[b], &pc = hull.vertices[c];
        const bool in = MeshDot(MeshCross(MeshSub(pb, pa), MeshSub(pc, pa)), MeshSub(pa, centre)) < 0.0f;
        hull.triangles.push_back({uint16_t(a), uint16_t(in ? c : b), uint16_t(in ? b : c)});
    };
    for (size_t side = 0; side < 2; ++side)
        for (size_t i = 1; i + 1 < n; ++i)
            add(side * n, side * n + i, side * n + i + 1);
    for (size_t i = 0; i < n; ++i) {
        const size_t j = (i + 1) % n;
        add(i, j, n + j);
        add(i, n + j, n + i);
    }
    return hull;
}

bool CheckDemoCarHull(const CobFileHull& hull, float clearance, std::string* error) {
    for (const auto& t : hull.triangles) {
        const DemoVec3 &a = hull.vertices[t[0]], &b = hull.vertices[t[1]], &c = hull.vertices[t[2]];
        const DemoVec3 n = MeshCross(MeshSub(b, a), MeshSub(c, a));
        if (MeshDot(n, n) <= 0.0f) return *error = "hull: a degenerate triangle", false;
        // Convex and outward: no vertex lies outside a triangle's plane.
        for (const auto& v : hull.vertices)
            if (MeshDot(n, MeshSub(v, a)) > 1e-3f * std::sqrt(MeshDot(n, n)))
                return *error = "hull: not convex or a triangle faces in", false;
    }
    // The ground plane through the origin, tilted by pitch p and roll r: y = z tan p + x tan r.
    for (const float p : {-clearance, 0.0f, clearance})
        for (const float r : {-clearance, 0.0f, clearance})
            for (const auto& v : hull.vertices)
                if (v[1] - v[2] * std::tan(p) - v[0] * std::tan(r) <= 0.0f)
                    return *error = "hull: touches the ground when tilted", false;
    return true;
}
