// The demo car's wheels, shadow, drivers, cockpit and arms.
#include "tools/demo/DemoCar.h"

#include <cmath>
#include <cstdio>

namespace {

// One full turn, 2π radians.
constexpr float kTurn = 6.2831853f;

// A wheel around the x axis: the tread, both side walls and the rim on the outer side (`outer` -1 or +1),
// a dark hub disc on the inner side. The loader fits the tread and side walls to the tyre table's size.
MoxFileModel Wheel(const DemoCarShape& s, int segments, float outer) {
    const float r = s.rimRadius, R = s.tyreRadius, hw = 0.5f * s.tyreWidth;
    const float step = kTurn / float(segments);
    // Gives the point at angle step·k around the x axle at the given x and radius. k = segments
    // comes back to the point at k = 0, which closes each ring.
    auto ring = [&](float x, float radius, int k) {
        return DemoVec3{x, radius * std::cos(step * float(k)), radius * std::sin(step * float(k))};
    };
    MoxMeshBuilder m;
    // The parts follow the order of the ids given to Finish and of the wheel materials in
    // DemoCarPartModels.
    m.Part(0); // rim, with the spokes in its texture
    // A rim disc at rim radius sits at 0.85 of the half width on each face, with its normal along
    // ±x.
    for (const float side : {outer, -outer}) {
        std::vector<DemoVec3> disc;
        for (int k = 0; k < segments; ++k)
            disc.push_back(ring(side * hw * 0.85f, r, k));
        m.Polygon(disc, {side, 0, 0});
    }
    m.Part(1); // side walls
    for (const float side : {-1.0f, 1.0f}) {
        const DemoVec3 n{side, 0, 0};
        // A side wall is the ring between rim and tyre radius. u runs 0..1 around it; v is 0 at
        // the rim and 1 at the tyre edge.
        for (int k = 0; k < segments; ++k) {
            const float u0 = float(k) / float(segments), u1 = float(k + 1) / float(segments);
            m.Quad({ring(side * hw, r, k), ring(side * hw, R, k), ring(side * hw, R, k + 1),
                    ring(side * hw, r, k + 1)},
                   {n, n, n, n}, {u0, 0, u0, 1, u1, 1, u1, 0}, n);
        }
    }
    m.Part(2); // tread
    for (int k = 0; k < segments; ++k) {
        // The tread uses radial normals at both ends of the segment for smooth shading. Their sum
        // gives the segment's middle direction, which decides only the winding.
        const DemoVec3 na = ring(0, 1, k), nc = ring(0, 1, k + 1);
        const float u0 = float(k) / float(segments), u1 = float(k + 1) / float(segments);
        // Here u runs across the tread's width and v around the wheel.
        m.Quad({ring(-hw, R, k), ring(hw, R, k), ring(hw, R, k + 1), ring(-hw, R, k + 1)}, {na, na, nc, nc},
               {0, u0, 1, u0, 1, u1, 0, u1}, MeshNormalised({0, na[1] + nc[1], na[2] + nc[2]}));
    }
    return m.Finish({1, 2, 3});
}

// Zero-padded to two digits: 3 gives "03" and 11 gives "11". The drivers 0..11 all fit the buffer.
std::string Number(int n) {
    char text[8];
    std::snprintf(text, sizeof text, "%02d", n);
    return text;
}

// The driver's torso and arms below the seat point (the helmet's centre), the shoulders leaning by `lean`.
void Figure(MoxMeshBuilder& m, const DemoCarShape& s, float lean) {
    // The torso block has its top corners (bit 1) 1.2 below the seat point and its bottom corners
    // 5.0 below. It is 3.6 wide in x and spans z from −1.4 to +1.0. Only the top is shifted by
    // lean: with lean 0.8 the top's x runs from seat − 1.0 to seat + 2.6.
    const DemoVec3 p = s.seat;
    std::array<DemoVec3, 8> c;
    for (int i = 0; i < 8; ++i) {
        const bool top = i & 2;
        c[size_t(i)] = {p[0] + ((i & 1) ? 1.8f : -1.8f) + (top ? lean : 0.0f), p[1] + (top ? -1.2f : -5.0f),
                        p[2] + ((i & 4) ? 1.0f : -1.4f)};
    }
    m.Block(c);
    // Upper arms at shoulder x ±1.5 (plus lean) reach forward in z to 0.6 short of the hands' z.
    for (const float x : {-1.0f, 1.0f}) {
        const float ax = p[0] + x * 1.5f + lean;
        m.Box(ax - 0.35f, ax + 0.35f, p[1] - 2.2f, p[1] - 1.5f, p[2] - 0.5f, s.hands[2] - 0.6f);
    }
}

void Helmet(MoxMeshBuilder& m, const DemoVec3& at) {
    // A box 2.2 wide, 2.3 tall and 2.4 deep around the point, reaching 0.1 higher above it than
    // below.
    m.Box(at[0] - 1.1f, at[0] + 1.1f, at[1] - 1.1f, at[1] + 1.2f, at[2] - 1.2f, at[2] + 1.2f);
}

// The steering wheel's ring around the hands' point, tilted back, and the sleeves from the shoulders.
MoxFileModel Arms(const DemoCarShape& s) {
    const DemoVec3 h = s.hands;
    const float c = std::cos(s.wheelTilt), sn = std::sin(s.wheelTilt);
    // Points on a 12-step circle around the hands. The circle's y offset is split into y·cos(tilt)
    // up and −y·sin(tilt) along z, which tilts the circle about the x axis. At tilt 0 the ring
    // lies in the x–y plane and faces −z.
    auto at = [&](float radius, int k) {
        const float x = radius * std::cos(kTurn * float(k) / 12.0f),
                    y = radius * std::sin(kTurn * float(k) / 12.0f);
        return DemoVec3{h[0] + x, h[1] + y * c, h[2] - y * sn};
    };
    const DemoVec3 facing{0, sn, -c};
    MoxMeshBuilder m;
    m.Part(0);
    // The rim is 12 flat quads between radius 1.3 and 1.7.
    for (int k = 0; k < 12; ++k)
        m.Flat({at(1.3f, k), at(1.7f, k), at(1.7f, k + 1), at(1.3f, k + 1)}, facing);
    m.Part(1);
    for (const float x : {-1.0f, 1.0f}) {
        // Sleeves run from seat z + 0.8 to 0.3 short of the hands' z, just around the hands'
        // height.
        const float ax = s.seat[0] + x * 1.5f;
        m.Box(ax - 0.35f, ax + 0.35f, h[1] - 0.3f, h[1] + 0.4f, s.seat[2] + 0.8f, h[2] - 0.3f);
    }
    return m.Finish({1, 2});
}

} // namespace

// Eight wheels: full models with 16 segments and "_ldt" models with 8 segments, for four places
// each.
std::vector<DemoCarModel> DemoCarPartModels(const DemoCarShape& s) {
    const std::string car = kDemoCarName;
    std::vector<DemoCarModel> models;
    const std::vector<MtlMaterialText> wheel = {DemoCarTextured(1, "felge.tga"),
                                                DemoCarTextured(2, "reifen_seite1.tga"),
                                                DemoCarTextured(3, "profiel01.tga")};
    for (const char* low : {"", "_ldt"})
        for (const char* place : {"_r_vl", "_r_vr", "_r_hl", "_r_hr"}) {
            // place[4] is the last letter of "_r_vl" and the others, so 'l' places the rim on the
            // −x side.
            const float outer = place[4] == 'l' ? -1.0f : 1.0f;
            models.push_back({car + place + low, "mox", Wheel(s, low[0] ? 8 : 16, outer), wheel});
        }

    MoxMeshBuilder shadow;
    shadow.Part(0);
    // The shadow is a flat quad 0.05 above the ground, as wide as the body and as long as the tub.
    const float W = s.bodyHalfWidth, L = s.tubHalfLength;
    shadow.Flat(
        {DemoVec3{-W, 0.05f, -L}, DemoVec3{-W, 0.05f, L}, DemoVec3{W, 0.05f, L}, DemoVec3{W, 0.05f, -L}},
        {0, 1, 0});
    // Black, with the third class word set and half transparency.
    MtlMaterialText shade = MtlPlain(1, {0x000000});
    shade.matClass = std::array<uint32_t, 4>{0, 0, 1, 0};
    shade.transparency = 0.5f;
    models.push_back({car + "_sh", "mox", shadow.Finish({1}), {shade}});

    // Drivers: figure 0 is one model with its helmet; figures 1..11 have three poses and a separate head.
    for (int d = 0; d < 12; ++d) {
        // For example, d = 3 gives "Driver/<car>_dr03".
        const std::string stem = "Driver/" + car + "_dr" + Number(d);
        // Odd and even drivers alternate between two suit colours.
        const uint32_t suit = d % 2 ? 0x283C8C : 0xC8C8C8,
                       helmet = kDemoCarPaint[size_t(d) % kDemoCarPaint.size()];
        // Driver 0 is a single "_1" model with two parts, suit and helmet.
        if (d == 0) {
            MoxMeshBuilder m;
            m.Part(0);
            Figure(m, s, 0.0f);
            m.Part(1);
            Helmet(m, s.seat);
            models.push_back(
                {stem + "_1", "mox", m.Finish({1, 2}), {MtlPlain(1, {suit}), MtlPlain(2, {helmet})}});
        } else {
            // Poses _1, _2 and _3 lean 0, −0.8 and +0.8. Only pose _1 carries materials;
            // BuildCarGroup writes no MTL for the others because their lists are empty.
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
        // Every driver, 0 included, gets the same arms geometry with sleeves in that driver's suit
        // colour.
        models.push_back({"Cpit/Arms" + Number(d) + "_" + car,
                          "MOX",
                          Arms(s),
                          {MtlPlain(1, {0x202020}), MtlPlain(2, {suit})}});
    }

    // The cockpit: the dashboard, the windscreen pillars and the roof frame.
    MoxMeshBuilder cpit;
    cpit.Part(0);
    // The cockpit is inset 0.6 from the tub's sides, with the roof frame 0.4 below the cabin top.
    const float w = s.tubHalfWidth - 0.6f, roof = s.cabinTop - 0.4f;
    // The dashboard runs from the tub top to 0.6 above the cabin bottom, between z 6.0 and 8.5.
    cpit.Box(-w, w, s.tubTop, s.cabinBottom + 0.6f, 6.0f, 8.5f);
    cpit.Part(1);
    // Each pillar slants from the cabin bottom at z 9.0, x = ±w, up to the roof at z 6.0, x = ±(w
    // − 0.6). The pillar is 0.4 thick in x and 0.6 in z. A roof rail then runs back from z 6.0 to
    // −10.0.
    for (const float x : {-1.0f, 1.0f}) {
        std::array<DemoVec3, 8> c;
        for (int i = 0; i < 8; ++i) {
            const bool top = i & 2;
            const float px = x * (top ? w - 0.6f : w) + ((i & 1) ? 0.2f : -0.2f);
            c[size_t(i)] = {px, top ? roof : s.cabinBottom, (top ? 6.0f : 9.0f) + ((i & 4) ? 0.3f : -0.3f)};
        }
        cpit.Block(c);
        cpit.Box(x * (w - 0.6f) - 0.2f, x * (w - 0.6f) + 0.2f, roof - 0.3f, roof, -10.0f, 6.0f);
    }
    // Front and rear crossbars join the two roof rails.
    cpit.Box(-(w - 0.6f), w - 0.6f, roof - 0.3f, roof, 5.6f, 6.0f);
    cpit.Box(-(w - 0.6f), w - 0.6f, roof - 0.3f, roof, -10.0f, -9.6f);
    models.push_back(
        {"Cpit/CPIT_" + car, "MOX", cpit.Finish({1, 2}), {MtlPlain(1, {0x262626}), MtlPlain(2, {0x3A3A3A})}});
    return models;
}
