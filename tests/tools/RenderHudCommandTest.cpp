// dravo-tool render hud: the state file, the printed frame and the picture through OpenGL.
#include "tests/race/CarTypeFixture.h"
#include "tests/support/BmpPixels.h"
#include "tests/support/TempDir.h"
#include "race/hud/HudParts.h"
#include "tools/formats/CarWriter.h"
#include "tools/formats/StdStuffWriter.h"
#include "tests/support/ReadWholeFile.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

using test_support::BmpPixel;

// A folder with the standard textures, the car "Demo", and a data set holding its type and the display's
// labels ("L<row>").
class RenderHudCommand : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(RunTool("stdstuff make stdstuff >/dev/null"), 0);
        ASSERT_EQ(RunTool("car make Demo >/dev/null"), 0);
        g_Player.GetDataSet().Reset();
        car_fixture::WriteCarType();
        g_Player.GetDataSet().SetStandardAddress(CellAddress(200, 1, 0));
        for (int32_t row : {542, 543, 544, 545, 546, 547, 548, 549, 550, 551, 552, 967})
            SetCellText(200, 1, row, "L" + std::to_string(row));
        ASSERT_TRUE(g_Player.GetDataSet().SaveFile("race.ndds"));
        g_Player.GetDataSet().Reset();
    }
    int Run(const std::string& state, const std::string& flags, std::string* out) {
        std::ofstream("state.txt") << state;
        return RunTool("render hud state.txt --dataset race.ndds " + flags, out);
    }
    static std::vector<std::string> Lines(const std::string& text, const std::string& prefix) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            if (line.rfind(prefix, 0) == 0) lines.push_back(line);
        return lines;
    }
    static bool Has(const std::string& text, const std::string& line) {
        return text.find(line + "\n") != std::string::npos;
    }

    TempDir dir{true};
};

TEST_F(RenderHudCommand, PrintsViewsCarsDisplayAndDraws) {
    std::string out;
    ASSERT_EQ(Run("# one car, damaged, during the countdown\n"
                  "car 0 type 1 colour 2\n"
                  "set Damage 1\n"
                  "car 0 DamagePoints 50\n"
                  "car 0 Countdown 3.5\n"
                  "car 0 Speed 27.78\n"
                  "car 0 message \"Hello there\"\n",
                  "--backend headless", &out),
              0)
        << out;
    EXPECT_TRUE(Has(out, "view 0 car 0 rect 4 4 636 476")) << out;
    const auto cars = Lines(out, "car 0 view 0 ");
    ASSERT_EQ(cars.size(), 1u) << out;
    EXPECT_EQ(cars[0].rfind("car 0 view 0 drawn 1 body full wheels full brake 0x", 0), 0u) << cars[0];
    EXPECT_TRUE(Has(out, "hud 0 text \"HELLO THERE\" 4 447 0xFFFFFF")) << out;
    EXPECT_TRUE(Has(out, "hud 0 text \"50%\" 123 463 0xB0B0B0")) << out;
    EXPECT_TRUE(Has(out, "hud 0 digits \"100\" 556 459")) << out;
    // The countdown's digit 4, 1.6 times its size, alpha 96.
    EXPECT_TRUE(Has(out, "hud 0 sprite 300.8000 115.2000 38.4000 40.0000 96.0000 2.0000 120.0000 27.0000 0 "
                         "0x60FFFFFF"))
        << out;
    // One car: no position panel.
    EXPECT_EQ(out.find("\"L545\""), std::string::npos);
    EXPECT_FALSE(Lines(out, "draw ").empty());
    ASSERT_EQ(Lines(out, "summary draws ").size(), 1u);

    // A second car ahead: its shadow lies under it, on its wheels as placed.
    // Car 0 brakes at half strength.
    ASSERT_EQ(Run("car 0 type 1\ncar 0 BrakeLight 0.5\ncar 1 type 1\ncar 1 Position 30 0 200\n",
                  "--backend headless", &out),
              0);
    EXPECT_TRUE(Has(out, "car 0 view 0 drawn 1 body full wheels full brake 0x7F0000 shadow 1")) << out;
    EXPECT_TRUE(Has(out, "car 1 view 0 drawn 1 body full wheels full brake 0x000000 shadow 1")) << out;

    // Paused: the cars but no display.
    ASSERT_EQ(Run("car 0 type 1\nset Paused 1\n", "--backend headless", &out), 0);
    EXPECT_TRUE(Lines(out, "hud ").empty()) << out;
    EXPECT_EQ(Lines(out, "car 0 view 0 drawn 1").size(), 1u);
}

TEST_F(RenderHudCommand, RefusesBadArgumentsStatesAndCars) {
    std::string out;
    for (const char* state : {"frob\n", "car 0 Speed 3\n", "car 0 type 1\ncar 0 Speed fast\n",
                              "car 0 type 1\ncar 0 Teapot 1\n", "set Nothing 1\n", "car 9 type 1\n",
                              "car 0 type 1 plate 3 \"unclosed\n", "passing 0 1 2\n", "scenario ..\\up 1\n"})
        EXPECT_EQ(Run(state, "--backend headless 2>/dev/null", &out), 2) << state;
    EXPECT_EQ(Run("car 0 type 77\n", "--backend headless 2>/dev/null", &out), 1);
    EXPECT_EQ(Run("scenario Nowhere 1\n", "--backend headless 2>/dev/null", &out), 1);
    for (const char* args :
         {"render hud", "render hud state.txt --size 0x1", "render hud state.txt --backend vk",
          "render hud a b", "render hud state.txt --teapot"})
        EXPECT_EQ(RunTool(std::string(args) + " 2>/dev/null"), 2) << args;
}

// Every value of the display lies inside its box: a lap time in the display digits (79 pixels of them),
// a neighbour's place, sign and gap in the big font.
TEST_F(RenderHudCommand, ValuesStayInsideTheirBoxes) {
    std::string out;
    ASSERT_EQ(Run("car 0 type 1\ncar 1 type 1\ncar 2 type 1\nset LapCount 3\nset LapRace 1\n"
                  "car 0 Lap 1\ncar 0 LineCrossings 1\ncar 0 LapTimer 66.12\ncar 0 BestLapTime 83.45\n"
                  "car 0 RacePosition 2\ncar 1 RacePosition 1\ncar 2 RacePosition 3\n"
                  "car 1 LineCrossings 1\ncar 1 Flags 0x1000\ncar 2 LineCrossings 1\n",
                  "--backend headless", &out),
              0)
        << out;
    struct Box {
        float x, y, width;
    };
    std::vector<Box> boxes;
    for (const std::string& line : Lines(out, "hud 0 sprite ")) {
        float x, y, w, h, left, top, right, bottom;
        if (std::sscanf(line.c_str(), "hud 0 sprite %f %f %f %f %f %f %f %f", &x, &y, &w, &h, &left, &top,
                        &right, &bottom) == 8 &&
            left == 2.0f && top == 138.0f && right == 142.0f && bottom == 149.0f && h >= 22.0f)
            boxes.push_back({x, y, w});
    }
    const auto glyphs = BigFontAtlasGlyphs();
    const auto bigWidth = [&](const std::string& text) {
        int width = 0;
        for (const char c : text)
            width += c == ' ' ? 6 : glyphs[size_t(std::toupper(static_cast<unsigned char>(c)) - 33)].width;
        return width;
    };
    // A value drawn `rows` below the top of the box it starts in ends within it.
    int checked = 0;
    const auto inside = [&](const std::string& line, const char* form, int rows, bool digits) {
        char text[64];
        int x = 0, y = 0;
        if (std::sscanf(line.c_str(), form, text, &x, &y) != 3) return;
        for (const Box& b : boxes)
            if (b.y == float(y - rows) && float(x) >= b.x && float(x) < b.x + b.width) {
                const int width = digits ? HudDigitsWidth(text) : bigWidth(text);
                EXPECT_LE(float(x + width), b.x + b.width) << line;
                ++checked;
            }
    };
    for (const std::string& line : Lines(out, "hud 0 digits "))
        inside(line, "hud 0 digits \"%63[^\"]\" %d %d", 3, true);
    for (const std::string& line : Lines(out, "hud 0 text "))
        inside(line, "hud 0 text \"%63[^\"]\" %d %d", 1, false);
    // Laps, position, lap time, best lap, and for both neighbours the place, the sign and the gap.
    EXPECT_EQ(checked, 10) << out;
}

// The picture's share of pixels in the rectangle for which the predicate holds.
template <class F> int CountPixels(const std::string& bmp, int left, int top, int right, int bottom, F f) {
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            n += f(BmpPixel(bmp, x, y)) ? 1 : 0;
    return n;
}

int Grey(uint32_t c) {
    return int(((c >> 16) & 0xFF) + ((c >> 8) & 0xFF) + (c & 0xFF)) / 3;
}

TEST_F(RenderHudCommand, PicturesThroughOpenGl) {
    std::string out;
    // The chase camera behind the car: its paint, lit, fills the middle of the picture (channels in the
    // paint's proportions).
    for (int32_t colour : {1, 2}) {
        ASSERT_EQ(Run("car 0 type 1 colour " + std::to_string(colour) + "\n", "--out car.bmp", &out), 0)
            << out;
        const uint32_t paint = kCarPaintColours[size_t(colour)];
        const uint32_t pixel = BmpPixel(test_support::ReadWholeFile("car.bmp"), 320, 300);
        const auto share = [](uint32_t c, int shift) {
            const float top = float(std::max({(c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF}));
            return float((c >> shift) & 0xFF) / std::max(top, 1.0f);
        };
        for (int shift : {16, 8, 0})
            EXPECT_NEAR(share(pixel, shift), share(paint, shift), 0.15f) << std::hex << pixel << " " << paint;
    }

    // Blinking (hidden) cars leave their shadows on the ground; in the air there are none.
    const std::string blink = "car 0 type 1\ncar 0 ContactGrace 0.1\n";
    ASSERT_EQ(Run(blink, "--out ground.bmp", &out), 0) << out;
    EXPECT_TRUE(Has(out, Lines(out, "car 0 view 0 ")[0])) << out;
    EXPECT_NE(out.find("car 0 view 0 drawn 1 body none wheels none"), std::string::npos) << out;
    EXPECT_NE(out.find(" shadow 1\n"), std::string::npos) << out;
    ASSERT_EQ(Run(blink + "car 0 Flags 0\n", "--out air.bmp", &out), 0) << out;
    EXPECT_NE(out.find(" shadow 0\n"), std::string::npos) << out;
    const auto darker = [](uint32_t c) { return Grey(c) < 0x30 - 8; };
    EXPECT_GT(CountPixels(test_support::ReadWholeFile("ground.bmp"), 160, 120, 480, 360, darker), 50);
    EXPECT_EQ(CountPixels(test_support::ReadWholeFile("air.bmp"), 160, 120, 480, 360, darker), 0);

    // Damage 50: the bar's fill; the countdown's digit is lighter than beside it, a third down.
    ASSERT_EQ(Run("car 0 type 1\ncar 0 Flags 0\ncar 0 ContactGrace 0.1\nset Damage 1\ncar 0 DamagePoints 50\n"
                  "car 0 Countdown 3.5\n",
                  "--out hud.bmp", &out),
              0)
        << out;
    const std::string hud = test_support::ReadWholeFile("hud.bmp");
    // The fill spans x 15..63 at y 463..474; the background beside it at x 70..100 is the bar's empty part.
    const uint32_t fill = BmpPixel(hud, 30, 468), empty = BmpPixel(hud, 90, 468);
    EXPECT_NE(fill, empty);
    // The digit: 38 x 40 pixels centred at x 320, from y 115.
    int lighter = 0;
    for (int y = 118; y < 153; ++y)
        lighter = std::max(lighter, Grey(BmpPixel(hud, 320, y)));
    EXPECT_GT(lighter, Grey(BmpPixel(hud, 250, 135)) + 20);
}

// The way-point arrow's orange, lit or glowing.
bool ArrowOrange(uint32_t c) {
    const int r = int((c >> 16) & 0xFF), g = int((c >> 8) & 0xFF), b = int(c & 0xFF);
    return r >= 180 && g >= 50 && g <= 190 && b <= 110 && r - g >= 60;
}

// The picture's orange pixels (1) that are not orange in the reference picture: the arrow's, not the
// display's.
using Mask = std::vector<uint8_t>;
constexpr int kWidth = 640, kHeight = 480;
Mask OrangeMask(const std::string& bmp, const Mask* reference) {
    Mask mask(size_t(kWidth * kHeight));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const size_t i = size_t(y * kWidth + x);
            mask[i] = ArrowOrange(BmpPixel(bmp, x, y)) && !(reference && (*reference)[i]) ? 1 : 0;
        }
    return mask;
}

// The mask's shapes (pixels joined by an edge or a corner): their pixels and boxes.
struct Shape {
    int pixels, left, top, right, bottom;
};
std::vector<Shape> Shapes(const Mask& mask) {
    Mask seen(mask.size());
    std::vector<Shape> shapes;
    std::vector<int> stack;
    for (int start = 0; start < kWidth * kHeight; ++start) {
        if (!mask[size_t(start)] || seen[size_t(start)]) continue;
        Shape shape{0, kWidth, kHeight, -1, -1};
        seen[size_t(start)] = 1;
        stack.push_back(start);
        while (!stack.empty()) {
            const int i = stack.back(), x = i % kWidth, y = i / kWidth;
            stack.pop_back();
            ++shape.pixels;
            shape.left = std::min(shape.left, x);
            shape.top = std::min(shape.top, y);
            shape.right = std::max(shape.right, x);
            shape.bottom = std::max(shape.bottom, y);
            for (int ny = std::max(y - 1, 0); ny <= std::min(y + 1, kHeight - 1); ++ny)
                for (int nx = std::max(x - 1, 0); nx <= std::min(x + 1, kWidth - 1); ++nx) {
                    const int n = ny * kWidth + nx;
                    if (mask[size_t(n)] && !seen[size_t(n)]) {
                        seen[size_t(n)] = 1;
                        stack.push_back(n);
                    }
                }
        }
        shapes.push_back(shape);
    }
    return shapes;
}

// The shape's pixels in its outer tenth at each end along (dx, dy), the end toward (dx, dy) first: at the
// tip of an arrow pointing that way few, at its tail the whole width of the shaft.
std::pair<int, int> EndPixels(const Mask& mask, const Shape& shape, int dx, int dy) {
    const int from = dx != 0 ? shape.left : shape.top, to = dx != 0 ? shape.right : shape.bottom;
    const int reach = std::max((to - from) / 10, 1);
    int low = 0, high = 0;
    for (int y = shape.top; y <= shape.bottom; ++y)
        for (int x = shape.left; x <= shape.right; ++x) {
            if (!mask[size_t(y * kWidth + x)]) continue;
            const int t = dx != 0 ? x : y;
            low += t <= from + reach ? 1 : 0;
            high += t >= to - reach ? 1 : 0;
        }
    return dx + dy > 0 ? std::pair{high, low} : std::pair{low, high};
}

// The arrow object stands 2 above and 0.8 ahead of the camera; its model hangs under the eye and is drawn
// with a projection of its own. In every camera, for a way point ahead, to the side or behind, it is one
// orange shape, whole inside the picture, at most a quarter of it, clear of the countdown's digit at its
// largest, with its tip toward the way point; the two sides are mirror images. Without the arrow object
// nothing is orange.
TEST_F(RenderHudCommand, WayPointArrowWholeInEveryCameraAndDirection) {
    std::string out;
    // The countdown's digit at its largest, as the first moment of a second draws it.
    ASSERT_EQ(Run("car 0 type 1\ncar 0 Countdown 3.999\n", "--backend headless", &out), 0) << out;
    float digit[4] = {0, 0, 0, 0};
    for (const std::string& line : Lines(out, "hud 0 sprite ")) {
        float x, y, w, h, left, top, right, bottom;
        if (std::sscanf(line.c_str(), "hud 0 sprite %f %f %f %f %f %f %f %f", &x, &y, &w, &h, &left, &top,
                        &right, &bottom) == 8 &&
            top == 2.0f && bottom == 27.0f && right - left == 24.0f)
            digit[0] = x, digit[1] = y, digit[2] = x + w, digit[3] = y + h;
    }
    ASSERT_GT(digit[3] - digit[1], 70.0f) << out;

    struct Case {
        const char* camera;
        int32_t mode;
        int degrees; // the way point's bearing from the car's heading, right positive
        int rise;    // its height over the car's
    };
    std::vector<Case> cases;
    const std::pair<const char*, int32_t> cameras[] = {
        {"bumper", 0}, {"near chase", 1}, {"far chase", 2}, {"cockpit", 3}, {"hood", 4}};
    for (const auto& [camera, mode] : cameras)
        for (const int degrees : {45, 90, 135, -45, -90, -135})
            cases.push_back({camera, mode, degrees, 0});
    for (const auto& [camera, mode] : {cameras[1], cameras[3]})
        for (const int degrees : {0, 180})
            cases.push_back({camera, mode, degrees, 0});
    cases.push_back({"near chase, up a slope", 1, 90, 60});
    cases.push_back({"hood, down a slope", 4, 180, -60});

    // Each camera's picture without a way point: the display's own orange (the dial's marks) is not the
    // arrow.
    Mask references[5];
    for (const auto& [camera, mode] : cameras) {
        ASSERT_EQ(Run("car 0 type 1\nset CameraMode " + std::to_string(mode) + " 1 1 1 1\n",
                      "--out plain.bmp", &out),
                  0)
            << out;
        references[mode] = OrangeMask(test_support::ReadWholeFile("plain.bmp"), nullptr);
    }
    std::vector<std::vector<Shape>> pictures;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.camera) + ", " + std::to_string(c.degrees) + " degrees");
        const double bearing = c.degrees * 3.14159265358979 / 180.0;
        char next[64];
        std::snprintf(next, sizeof next, "%.2f %d %.2f", 600.0 * std::sin(bearing), c.rise,
                      600.0 * std::cos(bearing));
        ASSERT_EQ(Run("car 0 type 1\nset CameraMode " + std::to_string(c.mode) +
                          " 1 1 1 1\nwaypoint 0 0 0\n" + "waypoint " + next + "\n",
                      "--out arrow.bmp", &out),
                  0)
            << out;
        const Mask mask = OrangeMask(test_support::ReadWholeFile("arrow.bmp"), &references[c.mode]);
        const std::vector<Shape> shapes = Shapes(mask);
        pictures.push_back(shapes);
        ASSERT_EQ(shapes.size(), 1u) << [&] {
            std::string list;
            for (const Shape& shape : shapes)
                list += std::to_string(shape.pixels) + " pixels at " + std::to_string(shape.left) + "," +
                        std::to_string(shape.top) + " - " + std::to_string(shape.right) + "," +
                        std::to_string(shape.bottom) + "\n";
            return list;
        }();
        const Shape& arrow = shapes[0];
        EXPECT_GT(arrow.pixels, 1000);
        EXPECT_GT(arrow.left, 0);
        EXPECT_GT(arrow.top, 0);
        EXPECT_LT(arrow.right, kWidth - 1);
        EXPECT_LT(arrow.bottom, kHeight - 1);
        EXPECT_LE((arrow.right - arrow.left + 1) * (arrow.bottom - arrow.top + 1), kWidth * kHeight / 4);
        EXPECT_TRUE(float(arrow.bottom) < digit[1] || float(arrow.top) > digit[3] ||
                    float(arrow.right) < digit[0] || float(arrow.left) > digit[2])
            << "arrow " << arrow.left << "," << arrow.top << " - " << arrow.right << "," << arrow.bottom;
        // Straight ahead the tip points up the picture, behind down, to the side sideways.
        if (c.degrees % 90 == 0) {
            const int dx = c.degrees == 90 ? 1 : c.degrees == -90 ? -1 : 0;
            const int dy = c.degrees == 0 ? -1 : c.degrees == 180 ? 1 : 0;
            const auto [tip, tail] = EndPixels(mask, arrow, dx, dy);
            EXPECT_LT(2 * tip, tail) << "tip end " << tip << ", tail end " << tail;
        }
    }
    // A way point on the left shows the mirror image of one on the right (within a pixel or two).
    for (size_t i = 0; i < 6 * std::size(cameras); i += 6)
        for (size_t k = 0; k < 3; ++k) {
            SCOPED_TRACE(std::string(cases[i].camera) + ", " + std::to_string(cases[i + k].degrees) +
                         " degrees");
            const Shape &right = pictures[i + k][0], &left = pictures[i + k + 3][0];
            EXPECT_NEAR(right.left + left.right, kWidth - 1, 2);
            EXPECT_NEAR(right.right + left.left, kWidth - 1, 2);
            EXPECT_NEAR(right.top, left.top, 1);
            EXPECT_NEAR(right.pixels, left.pixels, right.pixels / 20);
        }

    // Two stacked views, each with its car's arrow in its own half.
    ASSERT_EQ(
        Run("car 0 type 1\ncar 1 type 1 colour 1\nset SplitScreen 1\nset CarPort 1 2 -1 -1 -1 -1 -1 -1\n"
            "set CameraMode 1 1 0 1 1\nwaypoint 0 0 0\nwaypoint 600 0 150\n",
            "--out split.bmp", &out),
        0)
        << out;
    const std::string split = test_support::ReadWholeFile("split.bmp");
    EXPECT_GT(CountPixels(split, 0, 0, 640, 120, ArrowOrange), 100);
    EXPECT_GT(CountPixels(split, 0, 240, 640, 360, ArrowOrange), 100);
    std::remove("stdstuff/Pfeil1.mox");
    ASSERT_EQ(Run("car 0 type 1\nwaypoint 0 0 0\nwaypoint 0 0 600\n", "--out none.bmp", &out), 0) << out;
    EXPECT_TRUE(Shapes(OrangeMask(test_support::ReadWholeFile("none.bmp"), &references[1])).empty());
}

TEST_F(RenderHudCommand, TwoCarsOnAScenarioTrack) {
    ASSERT_EQ(RunTool("scenario make Alpen --cells 8 >/dev/null"), 0);
    std::string out;
    ASSERT_EQ(Run("scenario Alpen 1\n"
                  "car 0 type 1\n"
                  "car 1 type 1 colour 1\n"
                  "car 0 RacePosition 2\ncar 1 RacePosition 1\n"
                  "car 0 LineCrossings 1\ncar 1 LineCrossings 1\n"
                  "car 1 Flags 0x100F\n"
                  "passing 1 0 12.5\n",
                  "--backend headless", &out),
              0)
        << out;
    EXPECT_EQ(Lines(out, "car 0 view 0 ").size(), 1u) << out;
    EXPECT_EQ(Lines(out, "car 1 view 0 ").size(), 1u) << out;
    EXPECT_TRUE(Has(out, "hud 0 digits \"2;2\" 14 22")) << out;
    EXPECT_TRUE(Has(out, "hud 0 text \"FIN\" 43 59 0xFFFFFF")) << out;
    EXPECT_NE(Lines(out, "car 0 view 0 ")[0].find(" shadow 1"), std::string::npos) << out;
}

} // namespace
