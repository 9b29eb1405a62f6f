// The demo car's wheels, shadow, drivers, cockpit and arms.
#include "demo/generators/DemoCar.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr float kTurn = 6.2831853f;

// A wheel around the x axis: the tread, both side walls and the rim on the outer side (`outer` -1 or +1),
// a dark hub disc on the inner side. The loader fits the tread and side walls to the tyre table's size.
MoxFileModel Wheel(const DemoCarShape& s, int segments, float outer) {
    const float r = s.rimRadius, R = s.tyreRadius, hw = 0.5f * s.tyreWidth;
    const float step = kTurn / float(segments);
    auto ring = [&](float x, float radius, int k) {
        return DemoVec3{x, radius * std::cos(step * float(k)), radius * std::sin(step * float(k))};
    };
    MoxMeshBuilder m;
    m.Part(0); // rim, with the spokes in its texture
    for (const float side : {outer, -outer}) {
        std::vector<DemoVec3> disc;
        for (int k = 0; k < segments; ++k)
            disc.push_back(ring(side * hw * 0.85f, r, k));
        m.Polygon(disc, {side, 0, 0});
    }
    m.Part(1); // side walls
    for (const float side : {-1.0f, 1.0f}) {
        const DemoVec3 n{side, 0, 0};
        for (int k = 0; k < segments; ++k) {
            const float u0 = float(k) / float(segments), u1 = float(k + 1) / float(segments);
            m.Quad({ring(side * hw, r, k), ring(side * hw, R, k), ring(side * hw, R, k + 1),
                    ring(side * hw, r, k + 1)},
                   {n, n, n, n}, {u0, 0, u0, 1, u1, 1, u1, 0}, n);
        }
    }
    m.Part(2); // tread
    for (int k = 0; k < segments; ++k) {
        const DemoVec3 na = ring(0, 1, k), nc = ring(0, 1, k + 1);
        const float u0 = float(k) / float(segments), u1 = float(k + 1) / float(segments);
        m.Quad({ring(-hw, R, k), ring(hw, R, k), ring(hw, R, k + 1), ring(-hw, R, k + 1)}, {na, na, nc, nc},
               {0, u0, 1, u0, 1, u1, 0, u1}, MeshNormalised({0, na[1] + nc[1], na[2] + nc[2]}));
    }
    return m.Finish({1, 2, 3});
}

std::string Number(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// The driver's torso and arms below the seat point (the helmet's centre), the shoulders leaning by `lean`.
void Figure(MoxMeshBuilder& m, const DemoCarShape& s, float lean) {
    const DemoVec3 p = s.seat;
    std::array<DemoVec3, 8> c;
    for (int i = 0; i < 8; ++i) {
        const bool top = i & 2;
        c[size_t(i)] = {p[0] + ((i & 1) ? 1.8f : -1.8f) + (top ? lean : 0.0f), p[1] + (top ? -1.2f : -5.0f),
                        p[2] + ((i & 4) ? 1.0f : -1.4f)};
    }
    m.Block(c);
    for (const float x : {-1.0f, 1.0f}) {
        const float ax = p[0] + x * 1.5f + lean;
        m.Box(ax - 0.35f, ax + 0.35f, p[1] - 2.2f, p[1] - 1.5f, p[2] - 0.5f, s.hands[2] - 0.6f);
    }
}

void Helmet(MoxMeshBuilder& m, const DemoVec3& at) {
    m.Box(at[0] - 1.1f, at[0] + 1.1f, at[1] - 1.1f, at[1] + 1.2f, at[2] - 1.2f, at[2] + 1.2f);
}

// The steering wheel around its own centre, in its plane (x right, y up, facing -z, the column along +z),
// with the gloves at a quarter to three and the forearms reaching back toward the seat: the game places
// it at the wheel's centre, tilts it and turns it with the steering.
MoxFileModel Arms() {
    constexpr float kInner = 1.45f, kOuter = 1.75f, kHub = 0.35f;
    constexpr int kSegments = 20;
    MoxMeshBuilder m;
    m.Part(0); // the wheel: rim, hub, three spokes and the column
    for (int k = 0; k < kSegments; ++k) {
        const float a0 = kTurn * float(k) / float(kSegments), a1 = kTurn * float(k + 1) / float(kSegments);
        std::array<DemoVec3, 8> c;
        for (int i = 0; i < 8; ++i) {
            const float a = (i & 1) ? a1 : a0, r = (i & 2) ? kOuter : kInner;
            c[size_t(i)] = {r * std::cos(a), r * std::sin(a), (i & 4) ? 0.15f : -0.15f};
        }
        m.Block(c);
    }
    m.Box(-kHub, kHub, -kHub, kHub, -0.1f, 0.4f);
    m.Box(-kInner - 0.05f, -kHub, -0.12f, 0.12f, -0.05f, 0.1f);
    m.Box(kHub, kInner + 0.05f, -0.12f, 0.12f, -0.05f, 0.1f);
    m.Box(-0.12f, 0.12f, -kInner - 0.05f, -kHub, -0.05f, 0.1f);
    m.Box(-0.2f, 0.2f, -0.2f, 0.2f, 0.4f, 2.5f);
    m.Part(1); // gloves on the rim
    for (const float x : {-1.0f, 1.0f})
        m.Box(x * 1.6f - 0.25f, x * 1.6f + 0.25f, -0.15f, 0.4f, -0.3f, 0.25f);
    m.Part(2); // forearms, from the gloves down and back toward the elbows
    for (const float x : {-1.0f, 1.0f}) {
        std::array<DemoVec3, 8> c;
        for (int i = 0; i < 8; ++i) {
            const bool elbow = i & 4;
            const float half = elbow ? 0.24f : 0.17f;
            c[size_t(i)] = {x * (elbow ? 1.75f : 1.6f) + ((i & 1) ? half : -half),
                            (elbow ? -0.9f : 0.15f) + ((i & 2) ? half : -half), elbow ? -2.6f : -0.3f};
        }
        m.Block(c);
    }
    return m.Finish({1, 2, 3});
}

// The cockpit as the driver sees it (the body is not drawn in the cockpit camera): the hood through the
// windscreen, the dashboard with its face leaning back toward the seat, the instrument cluster on the face
// under a visor, the windscreen pillars and header, the roof lining and the door tops.
MoxFileModel Cockpit(const DemoCarShape& s) {
    const float w = s.tubHalfWidth - 0.5f; // the cabin's inner half width (the body's glass)
    const float roof = s.cabinTop - 0.4f;  // the roof's underside
    const float screenBase = 9.0f;         // the windscreen's foot, as the body's glass
    const float screenTop = 6.0f;          // and its top at the roof
    const float dashFar = s.tubTop + 0.2f; // the dashboard's top at the windscreen's foot
    const float dashTop = s.cluster[1] + 1.05f, dashBottom = 4.5f;
    const DemoVec3 n = s.clusterFacing, c = s.cluster;
    // A point of the face's plane at (x, y), lifted toward the seat.
    const auto face = [&](float x, float y, float lift) {
        const float z = c[2] - (n[0] * (x - c[0]) + n[1] * (y - c[1])) / n[2];
        return DemoVec3{x + lift * n[0], y + lift * n[1], z + lift * n[2]};
    };
    const float nearZ = face(0, dashTop, 0)[2];
    MoxMeshBuilder m;
    m.Part(0); // the hood, in the car's paint
    const float W = s.bodyHalfWidth;
    m.Flat({DemoVec3{-W, s.tubTop, screenBase}, DemoVec3{W, s.tubTop, screenBase},
            DemoVec3{W, s.tubTop, s.tubHalfLength}, DemoVec3{-W, s.tubTop, s.tubHalfLength}},
           {0, 1, 0});
    m.Part(1); // the dashboard: its top from the windscreen to the driver, its face, the visor
    m.Flat({DemoVec3{-w, dashFar, screenBase}, DemoVec3{w, dashFar, screenBase}, DemoVec3{w, dashTop, nearZ},
            DemoVec3{-w, dashTop, nearZ}},
           MeshNormalised({0, screenBase - nearZ, dashTop - dashFar}));
    m.Flat({face(-w, dashTop, 0), face(w, dashTop, 0), face(w, dashBottom, 0), face(-w, dashBottom, 0)}, n);
    {
        std::array<DemoVec3, 8> v;
        for (int i = 0; i < 8; ++i) {
            const float x = c[0] + ((i & 1) ? 1.2f : -1.2f), y = dashTop + ((i & 2) ? 0.22f : 0.0f);
            v[size_t(i)] = (i & 4) ? DemoVec3{x, y, nearZ + 0.3f} : face(x, y, 0.75f);
        }
        m.Block(v);
    }
    m.Part(2); // the instrument cluster's black face
    const float cx0 = c[0] - 1.1f, cx1 = c[0] + 1.1f, cy0 = c[1] - 0.4f, cy1 = dashTop - 0.05f;
    m.Flat({face(cx0, cy1, 0.01f), face(cx1, cy1, 0.01f), face(cx1, cy0, 0.01f), face(cx0, cy0, 0.01f)}, n);
    m.Part(3); // trim: windscreen pillars and header, roof lining, door tops
    for (const float x : {-1.0f, 1.0f}) {
        std::array<DemoVec3, 8> v;
        for (int i = 0; i < 8; ++i) {
            const bool top = i & 2;
            const bool inner = (i & 1) == (x > 0 ? 0 : 1);
            const float px = x * ((top ? w - 0.6f : w) - (inner ? 0.55f : 0.0f));
            v[size_t(i)] = {px, top ? roof : dashFar,
                            (top ? screenTop : screenBase) + ((i & 4) ? 0.25f : -0.25f)};
        }
        m.Block(v);
    }
    m.Box(-w, w, roof - 0.45f, roof, screenTop - 0.6f, screenTop);
    m.Flat({DemoVec3{-w, roof, screenTop}, DemoVec3{w, roof, screenTop}, DemoVec3{w, roof, -10.0f},
            DemoVec3{-w, roof, -10.0f}},
           {0, -1, 0});
    for (const float x : {-1.0f, 1.0f}) {
        const float door = w - 0.25f; // the door's inner face
        m.Box(x > 0 ? door : -w, x > 0 ? w : -door, s.tubTop, s.cabinBottom, -10.0f, screenBase);
        m.Flat({DemoVec3{x * door, s.tubBottom + 1.5f, -10.0f},
                DemoVec3{x * door, s.tubBottom + 1.5f, screenBase}, DemoVec3{x * door, s.tubTop, screenBase},
                DemoVec3{x * door, s.tubTop, -10.0f}},
               {-x, 0, 0});
    }
    return m.Finish({1, 2, 3, 4});
}

} // namespace

std::vector<DemoCarModel> DemoCarPartModels(const DemoCarShape& s) {
    const std::string car = kDemoCarName;
    std::vector<DemoCarModel> models;
    const std::vector<MtlMaterialText> wheel = {DemoCarTextured(1, "felge.tga"),
                                                DemoCarTextured(2, "reifen_seite1.tga"),
                                                DemoCarTextured(3, "profiel01.tga")};
    for (const char* low : {"", "_ldt"})
        for (const char* place : {"_r_vl", "_r_vr", "_r_hl", "_r_hr"}) {
            const float outer = place[4] == 'l' ? -1.0f : 1.0f;
            models.push_back({car + place + low, "mox", Wheel(s, low[0] ? 8 : 16, outer), wheel});
        }

    MoxMeshBuilder shadow;
    shadow.Part(0);
    const float W = s.bodyHalfWidth, L = s.tubHalfLength;
    shadow.Flat(
        {DemoVec3{-W, 0.05f, -L}, DemoVec3{-W, 0.05f, L}, DemoVec3{W, 0.05f, L}, DemoVec3{W, 0.05f, -L}},
        {0, 1, 0});
    MtlMaterialText shade = MtlPlain(1, {0x000000});
    shade.matClass = std::array<uint32_t, 4>{0, 0, 1, 0};
    shade.transparency = 0.5f;
    models.push_back({car + "_sh", "mox", shadow.Finish({1}), {shade}});

    // Drivers: figure 0 is one model with its helmet; figures 1..11 have three poses and a separate head.
    for (int d = 0; d < 12; ++d) {
        const std::string stem = "Driver/" + car + "_dr" + Number(d);
        const uint32_t suit = d % 2 ? 0x283C8C : 0xC8C8C8,
                       helmet = kDemoCarPaint[size_t(d) % kDemoCarPaint.size()];
        if (d == 0) {
            MoxMeshBuilder m;
            m.Part(0);
            Figure(m, s, 0.0f);
            m.Part(1);
            Helmet(m, s.seat);
            models.push_back(
                {stem + "_1", "mox", m.Finish({1, 2}), {MtlPlain(1, {suit}), MtlPlain(2, {helmet})}});
        } else {
            const float leans[3] = {0.0f, -0.8f, 0.8f};
            for (int pose = 0; pose < 3; ++pose) {
                MoxMeshBuilder m;
                m.Part(0);
                Figure(m, s, leans[pose]);
                models.push_back({stem + "_" + std::to_string(pose + 1), "MOX", m.Finish({1}),
                                  pose == 0 ? std::vector<MtlMaterialText>{MtlPlain(1, {suit})}
                                            : std::vector<MtlMaterialText>{}});
            }
            MoxMeshBuilder head; // around the head's own origin, placed at the seat point by the game
            head.Part(0);
            Helmet(head, {0, 0, 0});
            models.push_back(
                {"Driver/" + car + "_hd" + Number(d), "mox", head.Finish({1}), {MtlPlain(1, {helmet})}});
        }
        models.push_back({"Cpit/Arms" + Number(d) + "_" + car,
                          "MOX",
                          Arms(),
                          {MtlPlain(1, {0x202022}), MtlPlain(2, {0x141414}), MtlPlain(3, {suit})}});
    }

    models.push_back({"Cpit/CPIT_" + car,
                      "MOX",
                      Cockpit(s),
                      {MtlPlain(1, {kDemoCarPaint.begin(), kDemoCarPaint.end()}), MtlPlain(2, {0x6A6E76}),
                       MtlPlain(3, {0x0A0A0C}), MtlPlain(4, {0x50545A})}});
    return models;
}
