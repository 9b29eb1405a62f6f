// The demo scenario's object models: trees and firs, grandstand, way-point gate, pylon, start arch, lamp
// post, footbridge, crate, barrel, marshal post, helicopter, boat and the turning sign. Units of 0.1 m, the
// origin on the ground; roadside objects face the track along their +x, moving ones travel along +z.
#include "demo/generators/DemoModelBuild.h"
#include "demo/generators/DemoTrackBuild.h"

#include <cmath>

namespace {

// A material drawn blended by its texture's alpha (blend mode 1).
MtlMaterialText BlendedMaterial(uint32_t id, uint32_t colour, const char* texture) {
    MtlMaterialText m = DemoMaterial(id, colour, texture);
    m.matClass = std::array<uint32_t, 4>{0, 1, 1, 0};
    return m;
}

// A material that glows: its ambient colour lights it by itself, at night too.
MtlMaterialText GlowingMaterial(uint32_t id, uint32_t colour) {
    MtlMaterialText m = DemoMaterial(id, colour);
    m.ambient = {0xFFFFFF};
    return m;
}

// The bridge's banner: its texture repeated along the deck (wrapped in u and v), lit a little by itself
// so that it reads in the deck's shade.
MtlMaterialText BannerMaterial(uint32_t id) {
    MtlMaterialText m = DemoMaterial(id, 0x808080, "banner.tga");
    m.ambient = {0x606060};
    m.texFlags = std::array<uint32_t, 4>{0x11, 0, 0, 0};
    return m;
}

ScenarioObjectFile Tree() {
    // An 8 x 12 m billboard; the renderer turns it towards the camera.
    ModelBuild tree;
    const float front[6] = {0, 1, 1, 1, 1, 0}, back[6] = {0, 1, 1, 0, 0, 0};
    tree.Triangle(1, {-40, 0, 0}, {40, 0, 0}, {40, 120, 0}, {0, 0, -1}, front);
    tree.Triangle(1, {-40, 0, 0}, {40, 120, 0}, {-40, 120, 0}, {0, 0, -1}, back);
    return DemoObject("Tree1", 3, tree, {DemoMaterial(1, 0x808080, "tree1.tga")});
}

ScenarioObjectFile Fir() {
    // A trunk and three tiers of needles, 12.5 m high; it sways in the wind.
    ModelBuild fir;
    fir.Prism(1, 0, 0, 2.5f, 0, 30, 6);
    fir.Cone(2, 35, 20, 65, 8);
    fir.Cone(2, 27, 50, 95, 8);
    fir.Cone(2, 19, 80, 125, 8);
    return DemoObject("Fir1", 4, fir, {DemoMaterial(1, 0x5A3C1E), DemoMaterial(2, 0x808080, "fir1.tga")});
}

ScenarioObjectFile Stand() {
    // A grandstand of four rows rising away from the track, with a roof.
    ModelBuild stand;
    for (int row = 0; row < 4; ++row)
        stand.Box(1, {-30.0f + 12.0f * float(3 - row), 0, -150},
                  {-30.0f + 12.0f * float(4 - row), 10.0f + 10.0f * float(row), 150});
    stand.Box(2, {-32, 0, -152}, {-28, 70, -148});
    stand.Box(2, {-32, 0, 148}, {-28, 70, 152});
    stand.Box(3, {-34, 70, -155}, {30, 73, 155});
    return DemoObject("Stand1", 5, stand,
                      {DemoMaterial(1, 0x3050A0), DemoMaterial(2, 0x606060), DemoMaterial(3, 0xC0C0C0)});
}

ScenarioObjectFile Gate() {
    // Way-point gate: two posts and a banner across the road.
    ModelBuild gate;
    gate.Box(1, {-84, 0, -3}, {-78, 60, 3});
    gate.Box(1, {78, 0, -3}, {84, 60, 3});
    gate.Box(2, {-78, 48, -1}, {78, 60, 1});
    return DemoObject("WPGate", 0, gate, {DemoMaterial(1, 0x404040), DemoMaterial(2, 0xE0C020)});
}

ScenarioObjectFile StartGate() {
    // The first way point, where a way-point run starts: the gate's posts with yellow tops and no banner,
    // so that the car under it sees the road ahead and the display stays clear.
    ModelBuild gate;
    gate.Box(1, {-84, 0, -3}, {-78, 48, 3});
    gate.Box(1, {78, 0, -3}, {84, 48, 3});
    gate.Box(2, {-84, 48, -3}, {-78, 60, 3});
    gate.Box(2, {78, 48, -3}, {84, 60, 3});
    return DemoObject("WPStart", 0, gate, {DemoMaterial(1, 0x404040), DemoMaterial(2, 0xE0C020)});
}

ScenarioObjectFile PylonModel() {
    // An eight-sided cone on a square foot.
    ModelBuild pylon;
    for (int k = 0; k < 8; ++k) {
        const float a0 = 6.2831853f * float(k) / 8.0f, a1 = 6.2831853f * float(k + 1) / 8.0f;
        const P3 p0{3.0f * std::sin(a0), 0.5f, 3.0f * std::cos(a0)},
            p1{3.0f * std::sin(a1), 0.5f, 3.0f * std::cos(a1)};
        const float am = (a0 + a1) / 2.0f;
        pylon.Triangle(1, p0, p1, {0, 7, 0}, {std::sin(am), 0.4f, std::cos(am)});
    }
    pylon.Box(2, {-3.5f, 0, -3.5f}, {3.5f, 0.5f, 3.5f});
    return DemoObject("Pylon", 0, pylon, {DemoMaterial(1, 0xF06010), DemoMaterial(2, 0x202020)});
}

ScenarioObjectFile Arch() {
    // The start and finish arch of an open track.
    ModelBuild arch;
    arch.Box(1, {-58, 0, -3}, {-52, 50, 3});
    arch.Box(1, {52, 0, -3}, {58, 50, 3});
    arch.Box(2, {-58, 44, -2}, {58, 54, 2});
    return DemoObject("Startz", 0, arch, {DemoMaterial(1, 0xD0D0D0), DemoMaterial(2, 0xC02020)});
}

ScenarioObjectFile Lamp() {
    // A post with an arm over the road and its lamp, which glows.
    ModelBuild lamp;
    lamp.Prism(1, 0, 0, 1.5f, 0, 88, 6);
    lamp.Box(1, {0, 84, -1}, {50, 87, 1});
    const float* head = kDemoLampLight;
    lamp.Box(2, {head[0] - 6, head[1], -3}, {head[0] + 6, head[1] + 5, 3});
    lamp.Box(1, {head[0] - 7, head[1] + 5, -4}, {head[0] + 7, head[1] + 7, 4});
    return DemoObject("Lamp1", 0, lamp, {DemoMaterial(1, 0x707880), GlowingMaterial(2, 0xFFF0C0)});
}

ScenarioObjectFile Bridge() {
    // A footbridge across the road: a deck with railings on two towers beyond the walls.
    ModelBuild bridge;
    bridge.Box(1, {-280, 55, -25}, {280, 63, 25});
    // The game's name along both sides of the deck, seven times across.
    const float banner[8] = {0, 1, 7, 1, 7, 0, 0, 0};
    for (float z : {-25.5f, 25.5f})
        bridge.Quad(5, {-280, 55, z}, {280, 55, z}, {280, 63, z}, {-280, 63, z}, {0, 0, z}, banner);
    for (float side : {-1.0f, 1.0f}) {
        bridge.Box(2, {-280, 63, side > 0 ? 22.0f : -25.0f}, {280, 73, side > 0 ? 25.0f : -22.0f});
        bridge.Box(3, {side > 0 ? 230.0f : -280.0f, 0, -28}, {side > 0 ? 280.0f : -230.0f, 80, 28});
        bridge.Box(4, {side > 0 ? 228.0f : -282.0f, 80, -30}, {side > 0 ? 282.0f : -228.0f, 84, 30});
    }
    return DemoObject("Bridge1", 0, bridge,
                      {DemoMaterial(1, 0x9A9A9A), DemoMaterial(2, 0x2050A0), DemoMaterial(3, 0xB0A890),
                       DemoMaterial(4, 0xA03020), BannerMaterial(5)});
}

ScenarioObjectFile Crate() {
    ModelBuild crate;
    crate.Box(1, {-6, 0, -6}, {6, 12, 6});
    return DemoObject("Kiste1", 0, crate, {DemoMaterial(1, 0x808080, "crate.tga")});
}

ScenarioObjectFile Barrel() {
    ModelBuild barrel;
    barrel.Prism(1, 0, 0, 3.0f, 0, 9, 10);
    return DemoObject("HFASS", 0, barrel, {DemoMaterial(1, 0x808080, "barrel.tga")});
}

ScenarioObjectFile Marshal() {
    // A marshal's hut with a window towards the track and a flat roof.
    ModelBuild hut;
    hut.Box(1, {-12, 0, -10}, {12, 24, 10});
    hut.Box(2, {11, 12, -7}, {12.5f, 20, 7});
    hut.Box(3, {-14, 24, -12}, {14, 26, 12});
    return DemoObject("Marshal1", 0, hut,
                      {DemoMaterial(1, 0xE07020), DemoMaterial(2, 0x203040), DemoMaterial(3, 0xD0D0D0)});
}

ScenarioObjectFile HelicopterModel() {
    // A cabin with its glass nose, a tail boom with a fin, two skids and the rotor disc, whose texture the
    // race turns.
    ModelBuild heli;
    heli.Box(1, {-8, 6, -20}, {8, 22, 20});
    heli.Box(2, {-7, 8, 20}, {7, 20, 30});
    heli.Box(1, {-2, 14, -85}, {2, 19, -20});
    heli.Box(1, {-1, 14, -95}, {1, 36, -85});
    for (float x : {-10.0f, 10.0f}) {
        heli.Box(3, {x - 1, 0, -24}, {x + 1, 2, 28});
        heli.Box(3, {x - 1, 2, -12}, {x + 1, 6, -10});
        heli.Box(3, {x - 1, 2, 10}, {x + 1, 6, 12});
    }
    heli.Box(3, {-1.5f, 22, -1.5f}, {1.5f, 26, 1.5f});
    const float uv[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    const P3 a{-55, 26, -55}, b{55, 26, -55}, c{55, 26, 55}, d{-55, 26, 55};
    heli.Quad(4, a, b, c, d, {0, 1, 0}, uv);
    heli.Quad(4, a, b, c, d, {0, -1, 0}, uv);
    return DemoObject("Heli1", 0, heli,
                      {DemoMaterial(1, 0xE8B820), DemoMaterial(2, 0x203048), DemoMaterial(3, 0x303030),
                       BlendedMaterial(4, 0x808080, "rotor.tga")});
}

ScenarioObjectFile Boat() {
    // A motor boat: a hull sharp at the bow, a cabin; its waterline at y 0.
    ModelBuild boat;
    const P3 stern[4] = {{-8, -4, -22}, {8, -4, -22}, {8, 7, -22}, {-8, 7, -22}};
    const P3 mid[4] = {{-8, -4, 8}, {8, -4, 8}, {8, 7, 8}, {-8, 7, 8}};
    const P3 bow[2] = {{0, -2, 30}, {0, 9, 30}};
    boat.Quad(1, stern[0], stern[1], stern[2], stern[3], {0, 0, -1});
    boat.Quad(1, stern[1], mid[1], mid[2], stern[2], {1, 0, 0});
    boat.Quad(1, stern[0], mid[0], mid[3], stern[3], {-1, 0, 0});
    boat.Quad(2, stern[3], stern[2], mid[2], mid[3], {0, 1, 0});
    boat.Quad(1, mid[1], bow[0], bow[1], mid[2], {1, 0, 0.5f});
    boat.Quad(1, mid[0], bow[0], bow[1], mid[3], {-1, 0, 0.5f});
    boat.Triangle(2, mid[3], mid[2], bow[1], {0, 1, 0});
    boat.Box(3, {-5, 7, -14}, {5, 14, 2});
    boat.Box(4, {-4.5f, 10, 2}, {4.5f, 13.5f, 2.5f});
    return DemoObject("Boat1", 0, boat,
                      {DemoMaterial(1, 0xF0F0F0), DemoMaterial(2, 0x9A6A3A), DemoMaterial(3, 0xF0F0F0),
                       DemoMaterial(4, 0x203048)});
}

ScenarioObjectFile Sign() {
    // A two-sided sign on a post, turning on the spot.
    ModelBuild sign;
    sign.Prism(1, 0, 0, 1.0f, 0, 32, 6);
    const float front[8] = {0, 1, 1, 1, 1, 0, 0, 0}, back[8] = {1, 1, 0, 1, 0, 0, 1, 0};
    sign.Quad(2, {-22, 30, 1}, {22, 30, 1}, {22, 50, 1}, {-22, 50, 1}, {0, 0, 1}, front);
    sign.Quad(2, {-22, 30, -1}, {22, 30, -1}, {22, 50, -1}, {-22, 50, -1}, {0, 0, -1}, back);
    sign.Box(1, {-23, 29, -1}, {23, 30, 1});
    sign.Box(1, {-23, 50, -1}, {23, 51, 1});
    return DemoObject("Sign1", 0, sign, {DemoMaterial(1, 0x707880), DemoMaterial(2, 0x808080, "sign.tga")});
}

} // namespace

std::vector<ScenarioObjectFile> DemoSceneryObjects() {
    return {Tree(),  Stand(),  Gate(),    PylonModel(),      Arch(), Fir(),  Lamp(),     Bridge(),
            Crate(), Barrel(), Marshal(), HelicopterModel(), Boat(), Sign(), StartGate()};
}
