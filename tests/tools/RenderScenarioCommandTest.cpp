#include "tests/support/BmpPixels.h"
#include "tests/support/TempDir.h"
#include "tools/ScenarioWriter.h"
#include "tools/StdStuffWriter.h"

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

// The generated scenario made plain: one texture lit evenly on flat ground, no objects. From the start pose
// the sky shows the clouds' colour (which is also the fog colour) and the ground shows its texture doubled by
// the vertices' light; the fog is negligible this close.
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
    c.pathObjects.clear();
    c.pathPoints.clear();
    c.tracks[0].trackObjects.clear();
    ASSERT_TRUE(WriteScenario(".", c));
    ASSERT_TRUE(WriteStdStuff("stdstuff"));

    std::string info;
    ASSERT_EQ(RunTool("scenario info Alpen 1 --vertex 0:0", &info), 0);
    unsigned fog = 0, diffuse = 0;
    const size_t weather = info.find(" fog 0x"), vertex = info.find("diffuse 0x");
    ASSERT_NE(weather, std::string::npos);
    ASSERT_NE(vertex, std::string::npos);
    ASSERT_EQ(std::sscanf(info.c_str() + weather, " fog 0x%x", &fog), 1);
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
}

} // namespace
