/*
 * Drives the tool's mox, render object commands through RunTool on files in a temporary folder and
 * checks output text, exit status and written bytes. mox make turns a record text into a .mox file
 * that must equal BuildMox of the same model. Its refusals must exit 1 with a file:line message
 * and leave no output. mox info loads one or more objects into one pool and prints counts, bounds,
 * flags, parts and materials per slot, with options passed on to the loader. render object draws a
 * textured square and checks pixel colours computed from the lighting terms.
 */
#include "tests/support/BmpPixels.h"
#include "tests/support/MoxFixtures.h"
#include "tools/formats/MoxText.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

using test_support::SquaresModel;
using test_support::TexturedMaterial;
using test_support::WriteModel;

TEST(MoxCommand, MakeWritesRecordsInFileOrder) {
    TempDir dir(true);
    dir.write("model.txt", "# records in any order\n"
                           "material 7\n"
                           "part 0 0 1 0 2\r\n"
                           "\n"
                           "triangle 0 1 2\n"
                           "vertex 1 2 3 0 0 -1 0.5 0.25\n"
                           "  # indented comment\n"
                           "vertex -1 0 0 0 1 0 0 1\n"
                           "vertex 0 -1.5 0 1 0 0 1 1\n"
                           "material 0x10\n");
    ASSERT_EQ(RunTool("mox make model.txt out.mox"), 0);
    MoxFileModel expected;
    expected.vertices = {
        {1, 2, 3, 0, 0, -1, 0.5f, 0.25f}, {-1, 0, 0, 0, 1, 0, 0, 1}, {0, -1.5f, 0, 1, 0, 0, 1, 1}};
    expected.triangles = {{0, 1, 2}};
    expected.parts = {{0, 0, 1, 0, 2}};
    // The text's 0x10 is read as hexadecimal, so the second material id is 16.
    expected.materialIds = {7, 16};
    const std::string bytes = dir.read("out.mox");
    EXPECT_EQ(bytes, BuildMox(expected));
    // A 32-byte header, three 40-byte vertices, one 6-byte triangle, one 12-byte part and two
    // 336-byte materials.
    EXPECT_EQ(bytes.size(), 32u + 3 * 40 + 6 + 12 + 2 * 336);
    EXPECT_EQ(bytes.substr(0, 4), "!XOM");
    // A vertex record holds eight floats in its first 32 bytes; the remaining 8 of its 40 must be
    // zero.
    EXPECT_EQ(bytes.substr(32 + 32, 8), std::string(8, '\0')) << "the vertex's unread bytes";
    // The part record starts at 32 + 120 + 6; its two bytes at offset 2 must be zero.
    EXPECT_EQ(bytes.substr(32 + 120 + 6 + 2, 2), std::string(2, '\0')) << "the part's unread word";
}

TEST(MoxCommand, MakeRefusals) {
    TempDir dir(true);
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"vertex 1 2 3\n", "m.txt:1: vertex takes 8 values"},
        {"material 1\ntriangle 0 1 65536\n", "m.txt:2: not a number from 0 to 65535: 65536"},
        {"\n\npart 0 0 1 0 -2\n", "m.txt:3: not a number from 0 to 65535: -2"},
        {"vertex 1 2 3 0 0 1 nan 0\n", "m.txt:1: not a finite number: nan"},
        {"quad 1 2 3 4\n", "m.txt:1: unknown record: quad"},
        // Texts the game's loader could not load an object of: nothing is written.
        {"",
         "m.txt: no vertex, no triangle, no part, no material: the game loads only objects with vertices, "
         "triangles, parts and materials"},
        {"# a comment only\n\n", "m.txt: no vertex, no triangle, no part, no material: the game loads only "
                                 "objects with vertices, triangles, parts and materials"},
        {"vertex 0 0 0 0 0 1 0 0\ntriangle 0 0 0\nmaterial 1\n",
         "m.txt: no part: the game loads only objects with vertices, triangles, parts and materials"}};
    for (const Case& c : cases) {
        dir.write("m.txt", c.text);
        // A refused text exits 1, prints exactly the message on stderr and must not leave o.mox
        // behind.
        EXPECT_EQ(RunTool("mox make m.txt o.mox 2>err.txt"), 1) << c.text;
        EXPECT_EQ(dir.read("err.txt"), std::string(c.message) + "\n");
        EXPECT_FALSE(std::filesystem::exists(dir.path() / "o.mox")) << c.text;
    }
    // Wrong argument counts, a bad --variant value and unknown options are usage errors with
    // status 2, unlike a missing input file, which gives 1.
    for (const char* args :
         {"mox make m.txt", "mox make a b c", "mox", "mox info", "mox info --wheel 1 2 a.mox",
          "mox info --variant x a.mox", "mox info --bogus a.mox"})
        EXPECT_EQ(RunTool(std::string(args) + " 2>/dev/null"), 2) << args;
    EXPECT_EQ(RunTool("mox make missing.txt o.mox 2>/dev/null"), 1);
}

// A model's textures are looked for beside it, whichever separator its path uses.
TEST(MoxCommand, DefaultTextureFolderIsBesideTheModel) {
    const struct {
        const char* path;
        const char* folder;
    } cases[] = {
        {"a.mox", "Textures"},
        {"Objects\\a.mox", "Objects\\Textures"},
        {"x.d/a.mox", "x.d\\Textures"},
        {"x.d\\y/a.mox", "x.d\\y\\Textures"},
    };
    // With no folder in the path the result is plain Textures; otherwise the folder is kept and
    // Textures is joined with a backslash even when the path used a forward slash.
    for (const auto& c : cases)
        EXPECT_EQ(DefaultTextureFolder(c.path), c.folder) << c.path;
}

TEST(MoxCommand, InfoPrintsEveryObjectOfOnePool) {
    TempDir dir(true);
    dir.write("Props/Textures/wood.PTX", test_support::PlainPtx(0xFF808080));
    // The trailing 1 is passed to TexturedMaterial, and the printout shows mode 1 and blend 1 for
    // this material.
    MtlMaterialText wood = TexturedMaterial(1, "wood.tga", 1);
    wood.texFlags = std::array<uint32_t, 4>{0x21, 0, 0, 0};
    MtlMaterialText missing = TexturedMaterial(2, "none.tga");
    WriteModel(dir, "Props/crate", SquaresModel(2), {wood, missing});
    WriteModel(dir, "Props/shelf", SquaresModel(1), {TexturedMaterial(1, "WOOD.tga")});
    std::string out;
    // Both models share wood.PTX: WOOD.tga and wood.tga resolve to it regardless of case, hence
    // refs 2, while none.tga finds no file and shows loaded 0 refs 0.
    ASSERT_EQ(RunTool("mox info --keep --variant 16 'Props\\crate.mox' 'Props\\shelf.mox'", &out), 0);
    // The radius is the distance from the origin to the farthest box corner: sqrt(30² + 10²) =
    // 31.6228 for two squares, sqrt(10² + 10²) = 14.1421 for one.
    EXPECT_EQ(out, "slot 0\n"
                   "counts vertices 8 triangles 4 parts 2 materials 2\n"
                   "box -10.0000 -10.0000 0.0000 30.0000 10.0000 0.0000\n"
                   "radius 31.6228\n"
                   "flags poses 0 colourclass 1 copy 1\n"
                   "part 0 triangles 0 2 vertices 0 3 material 0\n"
                   "part 1 triangles 2 2 vertices 4 7 material 1\n"
                   "material 0 id 1 mode 1 blend 1 address 0x21 texture \"wood.tga\" loaded 1 refs 2\n"
                   "material 1 id 2 mode 0 blend 0 address 0x00 texture \"none.tga\" loaded 0 refs 0\n"
                   "slot 1\n"
                   "counts vertices 4 triangles 2 parts 1 materials 1\n"
                   "box -10.0000 -10.0000 0.0000 10.0000 10.0000 0.0000\n"
                   "radius 14.1421\n"
                   "flags poses 0 colourclass 1 copy 1\n"
                   "part 0 triangles 0 2 vertices 0 3 material 0\n"
                   "material 0 id 1 mode 1 blend 0 address 0x00 texture \"WOOD.tga\" loaded 1 refs 2\n");

    // Vertices after the texture transform; another folder gets its own texture.
    MtlMaterialText scaled;
    scaled.id = 1;
    scaled.texScale = std::array<float, 2>{2.0f, 0.0f};
    scaled.texOffset = std::array<float, 2>{0.25f, 0.5f};
    WriteModel(dir, "sign", SquaresModel(1), {scaled});
    // --folder points the texture lookup away from the model's own folder, and --vertices adds one
    // line per vertex with its transformed texture coordinates.
    ASSERT_EQ(RunTool("mox info --vertices --folder 'Props\\Textures' sign.mox", &out), 0);
    // Without --keep and --variant the flags show colourclass -1 and copy 0, against 1 and 1
    // above.
    EXPECT_NE(out.find("flags poses 0 colourclass -1 copy 0\n"), std::string::npos) << out;
    EXPECT_NE(out.find("vertex 1 10.0000 10.0000 0.0000 0.0000 0.0000 -1.0000 2.2500 0.5000\n"
                       "vertex 2 10.0000 -10.0000 0.0000 0.0000 0.0000 -1.0000 2.2500 1.5000\n"),
              std::string::npos)
        << out;
}

TEST(MoxCommand, InfoOptionsReachTheLoader) {
    TempDir dir(true);
    WriteModel(dir, "Cars/dr_1", SquaresModel(1));
    dir.write("Cars/dr_2.mox", BuildMox(SquaresModel(1)));
    dir.write("Cars/dr_3.mox", BuildMox(SquaresModel(1)));
    std::string out;
    // The name 'Cars\dr' is given without a number or extension, and with --poses the loader
    // reports poses 1.
    ASSERT_EQ(RunTool("mox info --poses 'Cars\\dr'", &out), 0);
    EXPECT_NE(out.find("flags poses 1 colourclass -1 copy 0\n"), std::string::npos) << out;

    // A wheel without a tyre part is not scaled.
    ASSERT_EQ(RunTool("mox info --wheel 10 20 30 'Cars\\dr_2.mox'", &out), 0);
    EXPECT_NE(out.find("box -10.0000 -10.0000 0.0000 10.0000 10.0000 0.0000\n"), std::string::npos) << out;

    // A failed load ends the run: the earlier objects are printed, nothing of the failed one.
    dir.write("broken.mox", "!XOM");
    // broken.mox holds only the magic, so its load fails with status 1 and dr_3 is never loaded.
    ASSERT_EQ(RunTool("mox info 'Cars\\dr_2.mox' broken.mox 'Cars\\dr_3.mox' 2>/dev/null", &out), 1);
    EXPECT_EQ(out.find("slot 0\n"), 0u) << out;
    EXPECT_EQ(out.find("slot 1"), std::string::npos) << out;
}

using test_support::BmpPixel;
using test_support::Near;

TEST(RenderObjectCommand, DrawsBothVariantsThroughOpenGl) {
    TempDir dir(true);
    // A square facing the camera, textured with a plain texture; its normals face away from the sun, so
    // only the ambient and emissive terms light it.
    MoxFileModel square = SquaresModel(1);
    // Normals along x face away from the sun, so only the ambient and emissive terms light the
    // square.
    for (MoxFileVertex& v : square.vertices) {
        v.nx = 1.0f;
        v.nz = 0.0f;
    }
    MtlMaterialText m = TexturedMaterial(1, "paint.tga");
    m.diffuse = {0x808080};
    m.ambient = {0x404040};
    WriteModel(dir, "Obj/sign", square, {m});
    const uint32_t texel = 0xE0A040;
    dir.write("Obj/Textures/paint.PTX", test_support::PlainPtx(0xFF000000u | texel));

    const float tex[3] = {224.0f / 255, 160.0f / 255, 64.0f / 255};
    const float ambientDay[3] = {0.16f, 0.18f, 0.2f};
    const float colour = 64.0f / 255; // the Ambient colour
    struct Case {
        const char* flags;
        float factor;   // texture factor per channel
        float emissive; // Ambient colour weight
        float ambient;  // material ambient
        float doubled;  // stage 1 doubles in variant A
    };
    // Variant A uses half the texture factor, 0.6 weights and a doubling stage; --marked uses
    // factor 212/255, full weights and no doubling.
    const Case cases[] = {{"", 128.0f / 255, 0.6f, 0.6f, 2.0f}, {"--marked", 212.0f / 255, 1.0f, 1.0f, 1.0f}};
    for (const Case& c : cases) {
        std::string out;
        ASSERT_EQ(
            RunTool(std::string("render object ") + c.flags + " --out pic.bmp 'Obj\\sign.mox' 2>/dev/null",
                    &out),
            0)
            << c.flags;
        EXPECT_EQ(out, "triangles 2\n");
        const std::string bmp = dir.read("pic.bmp");
        ASSERT_GT(bmp.size(), 54u);
        float expected[3];
        for (int k = 0; k < 3; ++k) {
            // Red in variant A: 0.6 × 64/255 + 0.6 × 0.16 = 0.2466, times 2 × 224/255 × 128/255
            // gives about 0.217; with --marked, 0.2510 + 0.16 = 0.4110, times 224/255 × 212/255,
            // gives about 0.300.
            const float lit = std::min(c.emissive * colour + c.ambient * ambientDay[k], 1.0f);
            expected[k] = c.doubled * tex[k] * c.factor * lit;
        }
        EXPECT_TRUE(Near(BmpPixel(bmp, 160, 120), expected)) << c.flags;
        EXPECT_TRUE(Near(BmpPixel(bmp, 140, 100), expected)) << c.flags;
        const float clear[3] = {64.0f / 255, 64.0f / 255, 64.0f / 255};
        // The clear colour 64/255 on each channel must show where the square does not reach.
        EXPECT_TRUE(Near(BmpPixel(bmp, 5, 5), clear)) << c.flags;
        EXPECT_TRUE(Near(BmpPixel(bmp, 160, 20), clear))
            << c.flags << ": the square ends 45 pixels off the centre";
    }
}

TEST(RenderObjectCommand, SizeAndRefusals) {
    TempDir dir(true);
    WriteModel(dir, "sq", SquaresModel(1));
    std::string out;
    ASSERT_EQ(
        RunTool("render object --size 64x48 --yaw 0.5 --night --out small.bmp sq.mox 2>/dev/null", &out), 0);
    EXPECT_EQ(out, "triangles 2\n");
    const std::string bmp = dir.read("small.bmp");
    uint32_t w = 0, h = 0;
    // The BMP width and height sit at byte offsets 18 and 22 of the standard info header.
    std::memcpy(&w, bmp.data() + 18, 4);
    std::memcpy(&h, bmp.data() + 22, 4);
    EXPECT_EQ(w, 64u);
    EXPECT_EQ(h, 48u);
    EXPECT_EQ(RunTool("render object --out x.bmp missing.mox 2>/dev/null"), 1);
    // A missing model exits 1; a missing --out, a bad --size or --yaw, extra models and unknown
    // subcommands exit 2.
    for (const char* args :
         {"render object sq.mox", "render object --out x.bmp", "render object --size 0x4 --out x.bmp sq.mox",
          "render object --size 64 --out x.bmp sq.mox", "render object --yaw z --out x.bmp sq.mox",
          "render object --out x.bmp sq.mox extra.mox", "render", "render teapot"})
        EXPECT_EQ(RunTool(std::string(args) + " 2>/dev/null"), 2) << args;
}

} // namespace
