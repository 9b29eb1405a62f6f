#include "tests/support/BmpPixels.h"
#include "tests/support/MoxFixtures.h"
#include "tests/support/TempDir.h"
#include "tools/formats/ScenarioWriter.h"
#include "tools/formats/StdStuffWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>
#include <regex>

namespace {

using test_support::BmpPixel;
using test_support::Near;

TEST(RenderScenarioCommand, FiguresOfOneViewAndRefusals) {
    TempDir dir(true);
    ASSERT_EQ(RunTool("scenario make Alpen --cells 8 >/dev/null"), 0);
    struct Case {
        const char* flags;
        int radius;
    };
    const Case cases[] = {{"", 15},
                          {"--quality 2", 8},
                          {"--mirror --weather 2", 4},
                          {"--weather 3 --quality 1", 5},
                          {"--camera 0,3000,0 --look 0,0,1", 15}};
    const std::regex line("radius (\\d+) cells (\\d+) chunks (\\d+) drawcalls (\\d+) triangles (\\d+) "
                          "statechanges (\\d+) objects (\\d+) drawn (\\d+) objtriangles (\\d+)\n");
    for (const Case& c : cases) {
        std::string out;
        ASSERT_EQ(RunTool(std::string("render scenario Alpen 1 --backend headless ") + c.flags, &out), 0)
            << c.flags;
        std::smatch m;
        ASSERT_TRUE(std::regex_match(out, m, line)) << out;
        EXPECT_EQ(std::stoi(m[1]), c.radius) << c.flags;
        const int cells = std::stoi(m[2]), chunks = std::stoi(m[3]), calls = std::stoi(m[4]);
        EXPECT_GT(cells, 0) << c.flags;
        EXPECT_LE(chunks, 2 * 64) << "the list holds one entry per QuadChunk";
        EXPECT_EQ(calls, chunks) << c.flags;
        EXPECT_EQ(std::stoi(m[5]), 4 * calls) << "four triangles per chunk";
        EXPECT_LE(std::stoi(m[6]), 6) << "one set-up per texture chunk";
    }
    EXPECT_EQ(RunTool("render scenario Nirgends 1 --backend headless 2>/dev/null"), 1);
    for (const char* args :
         {"render scenario", "render scenario Alpen", "render scenario Alpen x", "render scenario Alpen 1 2",
          "render scenario Alpen 1 --size 0x10", "render scenario Alpen 1 --size 64",
          "render scenario Alpen 1 --camera 1,2", "render scenario Alpen 1 --look 1,2,z",
          "render scenario Alpen 1 --backend vulkan", "render scenario Alpen 1 --quality 3",
          "render scenario Alpen 1 --out", "render scenario Alpen 1 --teapot"})
        EXPECT_EQ(RunTool(std::string(args) + " 2>/dev/null"), 2) << args;
}

// The generated scenario made plain: one texture lit evenly on flat ground and one placed object 200 units
// ahead of the start pose. The sky shows the clouds' colour (which is also the fog colour), the ground shows
// its texture doubled by the vertices' light (the fog is negligible this close), and the object shows its
// texture lit by the ambient terms alone, faded a little into the fog colour.
TEST(RenderScenarioCommand, GeneratedScenarioThroughOpenGl) {
    TempDir dir(true);
    ScenarioOptions o;
    o.name = "Alpen";
    o.clouds = true;
    ScenarioContent c = MakeScenarioContent(o);
    for (TexChunk& t : c.texChunks) {
        t.material = 2 << 4; // single texture
        t.texture[0] = t.texture[1] = 0;
    }
    const uint32_t up = c.slots[0][0].normal;
    for (auto& slot : c.slots)
        for (ScenarioFileVertex& v : slot) {
            v.y = 0.0f;
            v.normal = up;
            v.light = (144u << 24) | (144u << 16);
        }
    for (ScenarioFileCell& cell : c.cells) {
        cell.objPosCount = 0;
        cell.firstObjPos = 0;
        cell.sphere[1] = 0.0f;
    }
    c.objPos.clear();
    // Two crossed squares, 80 x 80 units at scale 2, seen from both sides; their normals point down, away
    // from the sun, so the sun's diffuse term adds nothing. Placed on the ground 200 units ahead.
    ScenarioObjectFile sign;
    sign.name = "Schild";
    sign.model.vertices = {{-20, 40, 0, 0, -1, 0, 0, 0}, {20, 40, 0, 0, -1, 0, 1, 0},
                           {20, 0, 0, 0, -1, 0, 1, 1},   {-20, 0, 0, 0, -1, 0, 0, 1},
                           {0, 40, -20, 0, -1, 0, 0, 0}, {0, 40, 20, 0, -1, 0, 1, 0},
                           {0, 0, 20, 0, -1, 0, 1, 1},   {0, 0, -20, 0, -1, 0, 0, 1}};
    sign.model.triangles = {{0, 1, 2}, {0, 2, 3}, {0, 2, 1}, {0, 3, 2},
                            {4, 5, 6}, {4, 6, 7}, {4, 6, 5}, {4, 7, 6}};
    sign.model.parts = {{0, 0, 8, 0, 7}};
    sign.model.materialIds = {1};
    MtlMaterialText paint = test_support::TexturedMaterial(1, "schild.tga");
    paint.diffuse = {0x808080};
    paint.ambient = {0x404040};
    sign.materials = {paint};
    c.objects.push_back(sign);
    const uint32_t texel = 0xE0A040;
    c.objectTextures["schild.tga"] = 0xFF000000u | texel;
    const float forward[3] = {c.orientation[2], 0.0f, c.orientation[8]};
    const float flat = std::sqrt(forward[0] * forward[0] + forward[2] * forward[2]);
    ASSERT_GT(flat, 0.5f);
    ScenarioFileObjPos placed;
    placed.type = uint16_t(c.objects.size() - 1);
    placed.position[0] = c.start[0] + 200.0f * forward[0] / flat;
    placed.position[2] = c.start[2] + 200.0f * forward[2] / flat;
    placed.scale = 2.0f;
    c.objPos.push_back(placed);
    const int32_t column = int32_t(std::floor(placed.position[0] / kGridCellSize)) + c.columns / 2,
                  row = int32_t(std::floor(placed.position[2] / kGridCellSize)) + c.rows / 2;
    ASSERT_TRUE(column >= 0 && column < c.columns && row >= 0 && row < c.rows);
    c.cells[size_t(row * c.columns + column)].objPosCount = 1;
    c.pathObjects.clear();
    c.pathPoints.clear();
    c.tracks[0].trackObjects.clear();
    ASSERT_TRUE(WriteScenario(".", c));
    ASSERT_TRUE(WriteStdStuff("stdstuff"));

    std::string info;
    ASSERT_EQ(RunTool("scenario info Alpen 1 --vertex 0:0", &info), 0);
    unsigned fog = 0, diffuse = 0;
    float density = 0.0f;
    const size_t weather = info.find("weather density "), vertex = info.find("diffuse 0x");
    ASSERT_NE(weather, std::string::npos);
    ASSERT_NE(vertex, std::string::npos);
    ASSERT_EQ(std::sscanf(info.c_str() + weather, "weather density %f fog 0x%x", &density, &fog), 2);
    ASSERT_EQ(std::sscanf(info.c_str() + vertex, "diffuse 0x%x", &diffuse), 1);

    std::string out;
    ASSERT_EQ(RunTool("render scenario Alpen 1 --size 160x120 --out pic.bmp 2>/dev/null", &out), 0);
    EXPECT_EQ(out.rfind("radius 15 cells ", 0), 0u) << out;
    const std::string bmp = dir.read("pic.bmp");
    ASSERT_GT(bmp.size(), 54u);
    auto channel = [](uint32_t colour, int c) { return float((colour >> (16 - 8 * c)) & 0xFF) / 255.0f; };
    // The cloud plane fades the plain cloud colour into the fog colour, which is that colour lifted by 0x20
    // per channel: the sky lies between the two, clearly below the fog colour of the clear.
    for (const auto& [x, y] : {std::pair{80, 4}, std::pair{10, 10}, std::pair{150, 6}}) {
        const uint32_t sky = BmpPixel(bmp, x, y);
        for (int k = 0; k < 3; ++k) {
            const int value = int((sky >> (16 - 8 * k)) & 0xFF), lifted = int((fog >> (16 - 8 * k)) & 0xFF);
            EXPECT_GE(value, lifted - 0x20 - 3) << std::hex << sky << " at " << x << "," << y;
            EXPECT_LE(value, lifted - 8) << std::hex << sky << " at " << x << "," << y;
        }
    }
    float ground[3];
    const uint32_t grass = c.textures.at("grass");
    for (int k = 0; k < 3; ++k)
        ground[k] = 2.0f * channel(grass, k) * channel(diffuse, k);
    EXPECT_TRUE(Near(BmpPixel(bmp, 80, 115), ground, 6));
    EXPECT_TRUE(Near(BmpPixel(bmp, 20, 110), ground, 6));
    // The object: variant A doubles texture x texture factor (the diffuse colour) x the lit colour, which is
    // 0.6 x the material's ambient colour plus 0.6 x the sun's ambient light; then the range fog, EXP2 at
    // about 200 units, mixes in the fog colour.
    const float ambientDay[3] = {0.16f, 0.18f, 0.2f};
    const float seen = density * 200.0f, kept = std::exp(-seen * seen);
    float object[3];
    for (int k = 0; k < 3; ++k) {
        const float lit = std::min(0.6f * 64.0f / 255 + 0.6f * ambientDay[k], 1.0f);
        const float colour = std::min(2.0f * channel(texel, k) * (128.0f / 255) * lit, 1.0f);
        object[k] = kept * colour + (1.0f - kept) * channel(fog, k);
    }
    EXPECT_TRUE(Near(BmpPixel(bmp, 80, 50), object, 6));
    EXPECT_TRUE(Near(BmpPixel(bmp, 74, 44), object, 6));
}

} // namespace
