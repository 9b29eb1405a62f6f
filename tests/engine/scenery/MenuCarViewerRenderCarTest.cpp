// dravo-tool render car: the tool-made car in a menu car viewer through the OpenGL backend.
#include "tests/race/DataSetCells.h"
#include "tests/support/BmpPixels.h"
#include "tests/support/TempDir.h"
#include "tools/formats/CarWriter.h"

#include <gtest/gtest.h>
#include <string>

namespace {

using test_support::BmpPixel;

// The menu's choice of car type 2 in paint colour `colour` (1-based), its model row 3 and tyre row 1.
void WriteCarDataSet(const char* path, const char* model, int32_t colour) {
    g_Player.GetDataSet().Reset();
    SetCell(1, 1, 11, 2);
    SetCell(1, 1, 12, 0);
    SetCell(1, 1, 13, colour);
    SetCell(11, 1, 4, 1);
    SetCellText(11, 2, 4, "dv 30");
    SetCell(23, 2, 2, 3);
    SetCell(23, 13, 2, 1);
    SetCell(23, 14, 2, 1);
    SetCellText(30, 2, 3, model);
    SetCell(30, 5, 3, 7);
    SetCell(30, 6, 3, 7);
    SetCell(30, 7, 3, 14);
    SetCell(30, 8, 3, -14);
    SetCell(41, 2, 1, 3);
    SetCell(41, 3, 1, 2);
    SetCell(41, 4, 1, 2);
    ASSERT_TRUE(g_Player.GetDataSet().SaveFile(path));
}

TEST(MenuCarViewerRenderCar, ToolMadeCarInTheMiddleAndTheClearColourInTheCorners) {
    TempDir dir(true);
    ASSERT_EQ(RunTool("car make Kombi >/dev/null"), 0);
    WriteCarDataSet("cars.nds", "Kombi", 1);
    std::string out;
    ASSERT_EQ(RunTool("render car cars.nds --out car.bmp --frames 3", &out), 0);
    EXPECT_EQ(out, "target 512x512 size 400x300 car \"Kombi\" loaded 1\n");
    const std::string bmp = dir.read("car.bmp");
    ASSERT_GT(bmp.size(), 54u);

    // The middle of the picture shows the body's top in its paint (colour 0, red), lit by the viewer's sun.
    const uint32_t paint = kCarPaintColours[0], middle = BmpPixel(bmp, 200, 150);
    const int r = int(middle >> 16), g = int(middle >> 8 & 0xFF), b = int(middle & 0xFF);
    EXPECT_GT(r, 60) << std::hex << middle;
    EXPECT_GT(r, 2 * g) << std::hex << middle << " paint " << paint;
    EXPECT_GT(r, 2 * b) << std::hex << middle;
    // The corners of the used part and of the whole target keep the clear colour.
    for (const auto& [x, y] : {std::pair{0, 0}, {399, 0}, {0, 299}, {399, 299}, {511, 511}, {511, 0}})
        EXPECT_EQ(BmpPixel(bmp, x, y), 0u) << x << "," << y;

    // Another paint colour (blue) and size.
    WriteCarDataSet("cars.nds", "Kombi", 2);
    ASSERT_EQ(RunTool("render car cars.nds --out blue.bmp --size 100x80 --frames 0", &out), 0);
    EXPECT_EQ(out, "target 256x256 size 200x160 car \"Kombi\" loaded 1\n");
    const uint32_t blue = BmpPixel(dir.read("blue.bmp"), 100, 80);
    EXPECT_GT(int(blue & 0xFF), 2 * int(blue >> 16)) << std::hex << blue;
}

TEST(MenuCarViewerRenderCar, NoCarAndWrongArguments) {
    TempDir dir(true);
    // A data set whose choice names no model loads no car.
    WriteCarDataSet("none.nds", "", 1);
    std::string out;
    EXPECT_EQ(RunTool("render car none.nds --out none.bmp", &out), 1);
    EXPECT_EQ(out, "target 512x512 size 400x300 car \"\" loaded 0\n");
    // A car whose body is cut short would show its wheels alone: no car is shown, the file is named.
    ASSERT_EQ(RunTool("car make Kombi >/dev/null"), 0);
    const std::string body = dir.read("Autos/Kombi/Kombi.mox");
    ASSERT_GT(body.size(), 40u);
    dir.write("Autos/Kombi/Kombi.mox", body.substr(0, 40));
    WriteCarDataSet("cut.nds", "Kombi", 1);
    EXPECT_EQ(RunTool("render car cut.nds --out cut.bmp 2> err.txt", &out), 1);
    EXPECT_EQ(out, "target 512x512 size 400x300 car \"Kombi\" loaded 0\n");
    EXPECT_NE(dir.read("err.txt").find("Kombi.mox: is damaged: the car viewer shows no car"),
              std::string::npos)
        << dir.read("err.txt");
    EXPECT_EQ(RunTool("render car missing.nds --out x.bmp 2>/dev/null"), 1);
    for (const char* args :
         {"render car", "render car none.nds", "render car --out x.bmp",
          "render car none.nds --out x.bmp --size 0x10", "render car none.nds --out x.bmp --frames 601",
          "render car none.nds --out x.bmp --frames -1", "render car a b --out x.bmp",
          "render car none.nds --out x.bmp --teapot"})
        EXPECT_EQ(RunTool(std::string(args) + " 2>/dev/null"), 2) << args;
}

} // namespace
