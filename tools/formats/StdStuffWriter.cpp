#include "tools/formats/StdStuffWriter.h"

#include "tools/formats/Panorama.h"
#include "tools/formats/PtxWriter.h"
#include "tools/formats/StdStuffArt.h"
#include "tools/formats/StrokeFont.h"
#include "tools/formats/TgaFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {

// 5 x 7 pixel font for the characters 32..95: five columns per glyph, bit 0 the top row.
constexpr uint8_t kPixelFont[64][5] = {
    {0x00, 0x00, 0x00, 0x00, 0x00}, {0x00, 0x00, 0x5F, 0x00, 0x00}, {0x00, 0x07, 0x00, 0x07, 0x00},
    {0x14, 0x7F, 0x14, 0x7F, 0x14}, {0x24, 0x2A, 0x7F, 0x2A, 0x12}, {0x23, 0x13, 0x08, 0x64, 0x62},
    {0x36, 0x49, 0x55, 0x22, 0x50}, {0x00, 0x05, 0x03, 0x00, 0x00}, {0x00, 0x1C, 0x22, 0x41, 0x00},
    {0x00, 0x41, 0x22, 0x1C, 0x00}, {0x08, 0x2A, 0x1C, 0x2A, 0x08}, {0x08, 0x08, 0x3E, 0x08, 0x08},
    {0x00, 0x50, 0x30, 0x00, 0x00}, {0x08, 0x08, 0x08, 0x08, 0x08}, {0x00, 0x60, 0x60, 0x00, 0x00},
    {0x20, 0x10, 0x08, 0x04, 0x02}, {0x3E, 0x51, 0x49, 0x45, 0x3E}, {0x00, 0x42, 0x7F, 0x40, 0x00},
    {0x42, 0x61, 0x51, 0x49, 0x46}, {0x21, 0x41, 0x45, 0x4B, 0x31}, {0x18, 0x14, 0x12, 0x7F, 0x10},
    {0x27, 0x45, 0x45, 0x45, 0x39}, {0x3C, 0x4A, 0x49, 0x49, 0x30}, {0x01, 0x71, 0x09, 0x05, 0x03},
    {0x36, 0x49, 0x49, 0x49, 0x36}, {0x06, 0x49, 0x49, 0x29, 0x1E}, {0x00, 0x36, 0x36, 0x00, 0x00},
    {0x00, 0x56, 0x36, 0x00, 0x00}, {0x08, 0x14, 0x22, 0x41, 0x00}, {0x14, 0x14, 0x14, 0x14, 0x14},
    {0x00, 0x41, 0x22, 0x14, 0x08}, {0x02, 0x01, 0x51, 0x09, 0x06}, {0x32, 0x49, 0x79, 0x41, 0x3E},
    {0x7E, 0x11, 0x11, 0x11, 0x7E}, {0x7F, 0x49, 0x49, 0x49, 0x36}, {0x3E, 0x41, 0x41, 0x41, 0x22},
    {0x7F, 0x41, 0x41, 0x22, 0x1C}, {0x7F, 0x49, 0x49, 0x49, 0x41}, {0x7F, 0x09, 0x09, 0x01, 0x01},
    {0x3E, 0x41, 0x41, 0x51, 0x32}, {0x7F, 0x08, 0x08, 0x08, 0x7F}, {0x00, 0x41, 0x7F, 0x41, 0x00},
    {0x20, 0x40, 0x41, 0x3F, 0x01}, {0x7F, 0x08, 0x14, 0x22, 0x41}, {0x7F, 0x40, 0x40, 0x40, 0x40},
    {0x7F, 0x02, 0x04, 0x02, 0x7F}, {0x7F, 0x04, 0x08, 0x10, 0x7F}, {0x3E, 0x41, 0x41, 0x41, 0x3E},
    {0x7F, 0x09, 0x09, 0x09, 0x06}, {0x3E, 0x41, 0x51, 0x21, 0x5E}, {0x7F, 0x09, 0x19, 0x29, 0x46},
    {0x46, 0x49, 0x49, 0x49, 0x31}, {0x01, 0x01, 0x7F, 0x01, 0x01}, {0x3F, 0x40, 0x40, 0x40, 0x3F},
    {0x1F, 0x20, 0x40, 0x20, 0x1F}, {0x7F, 0x20, 0x18, 0x20, 0x7F}, {0x63, 0x14, 0x08, 0x14, 0x63},
    {0x03, 0x04, 0x78, 0x04, 0x03}, {0x61, 0x51, 0x49, 0x45, 0x43}, {0x00, 0x7F, 0x41, 0x41, 0x00},
    {0x02, 0x04, 0x08, 0x10, 0x20}, {0x00, 0x41, 0x41, 0x7F, 0x00}, {0x04, 0x02, 0x01, 0x02, 0x04},
    {0x40, 0x40, 0x40, 0x40, 0x40},
};

constexpr uint32_t kInk = 0xFFFFFFFFu;
// Clear texels are transparent black: the digits, needles and big font blend ONE, INVSRCALPHA, which adds
// the texel colour wherever alpha is 0.
constexpr uint32_t kClear = 0x00000000u;
// Ink just strong enough for the measuring: joins the parts of a glyph with gaps between its columns.
constexpr uint32_t kBridge = 0x10101010u;
// What each display-digit cell shows, for the characters "0" to ">".
constexpr char kDisplayDigitShapes[] = "0123456789:/NR.";
constexpr int kGlyphRowTop = 92;
constexpr int kGlyphRowStep = 14;

bool PixelOn(int c, int column, int row) {
    return c >= 32 && c <= 95 && column >= 0 && column < 5 && row >= 0 && row < 7 &&
           ((kPixelFont[c - 32][column] >> row) & 1) != 0;
}

void Put(RgbaImage& image, int x, int y, uint32_t pixel) {
    if (x >= 0 && y >= 0 && x < image.width && y < image.height) image.at(x, y) = pixel;
}

// Big-font glyphs: the stroke font, capitals 11 rows high in the 13-row glyph rows, condensed so that the
// display's signs fit their places ("+" in 10 columns, "-" in 7, a label in its header bar). Texels carry
// their coverage in colour and alpha alike: the overlay blends the font ONE, INVSRCALPHA.
const StrokeScale kBigStroke{0.7f, 0.9f, 2.0f};
constexpr float kBigTop = 1.0f;
constexpr int kBigRows = 13;
// A column is ink for the game's measuring from this alpha on.
constexpr int kInkAlpha = 16;

// The glyph's strokes in a strip of its own: ink from column 1, one column of room on either side.
CoverageImage BigGlyphStrip(int c) {
    CoverageImage strip(StrokeGlyphWidth(c, kBigStroke) + 2, kBigRows);
    DrawStrokeGlyph(strip, c, 1.0f, kBigTop, kBigStroke);
    return strip;
}

bool StripColumnInked(const CoverageImage& strip, int x) {
    for (int y = 0; y < strip.height; ++y)
        if (strip.at(x, y) >= kInkAlpha) return true;
    return false;
}

// The first and last columns of the strip the game's measuring counts as ink.
void StripInk(const CoverageImage& strip, int* first, int* last) {
    *first = strip.width;
    *last = -1;
    for (int x = 0; x < strip.width; ++x)
        if (StripColumnInked(strip, x)) {
            *first = std::min(*first, x);
            *last = x;
        }
}

int BigInkWidth(int c) {
    int first, last;
    StripInk(BigGlyphStrip(c), &first, &last);
    return last - first + 1;
}

// Draws the glyph with its measured ink from column x: the faint edge columns go into the blank column on
// either side, and a column inside the glyph that its strokes leave (nearly) blank gets a pixel of just
// enough alpha on the bottom row, so that the measuring keeps the glyph whole.
void DrawBigGlyph(RgbaImage& atlas, int c, int x, int y) {
    const CoverageImage strip = BigGlyphStrip(c);
    int first, last;
    StripInk(strip, &first, &last);
    for (int sx = std::max(first - 1, 0); sx <= std::min(last + 1, strip.width - 1); ++sx) {
        const bool inside = sx >= first && sx <= last;
        for (int sy = 0; sy < kBigRows; ++sy) {
            uint32_t v = strip.at(sx, sy);
            if (!inside) v = std::min<uint32_t>(v, kInkAlpha - 1);
            if (v) Put(atlas, x + sx - first, y + sy, v << 24 | v << 16 | v << 8 | v);
        }
        if (inside && !StripColumnInked(strip, sx) && strip.at(sx, kBigRows - 1) < kInkAlpha)
            Put(atlas, x + sx - first, y + kBigRows - 1, kBridge);
    }
}

// Where each big glyph's ink starts: one blank column before it, two between glyphs.
struct GlyphPlace {
    int x, y, inkWidth;
};
std::array<GlyphPlace, kBigFontGlyphCount> BigGlyphPlaces() {
    std::array<GlyphPlace, kBigFontGlyphCount> places{};
    int x = 1, y = kGlyphRowTop;
    for (int i = 0; i < kBigFontGlyphCount; ++i) {
        const int width = BigInkWidth(33 + i);
        if (x + width + 1 > 256) {
            x = 1;
            y += kGlyphRowStep;
        }
        places[static_cast<size_t>(i)] = {x, y, width};
        x += width + 2;
    }
    return places;
}

void FillRect(RgbaImage& image, int left, int top, int right, int bottom, uint32_t pixel) {
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x)
            Put(image, x, y, pixel);
}

void FillPolygon(RgbaImage& image, const float (*corners)[2], int n, uint32_t pixel) {
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const float px = x + 0.5f, py = y + 0.5f;
            bool inside = false;
            for (int i = 0, j = n - 1; i < n; j = i++) {
                const float xi = corners[i][0], yi = corners[i][1], xj = corners[j][0], yj = corners[j][1];
                if ((yi > py) != (yj > py) && px < (xj - xi) * (py - yi) / (yj - yi) + xi) inside = !inside;
            }
            if (inside) image.at(x, y) = pixel;
        }
}

// A needle pointing along +x from its pivot: a round hub and a tapering blade, inside the quad
// [left, right] x [-half, half] placed at the texel offset.
void DrawNeedle(RgbaImage& atlas, float left, float right, float half, float ox, float oy) {
    const float blade[4][2] = {{ox + 0, oy - half * 0.6f},
                               {ox + right - 1, oy - 1},
                               {ox + right - 1, oy + 1},
                               {ox + 0, oy + half * 0.6f}};
    FillPolygon(atlas, blade, 4, kInk);
    const float hub = std::min(half, -left) - 0.5f;
    for (int y = static_cast<int>(oy - half); y <= static_cast<int>(oy + half); ++y)
        for (int x = static_cast<int>(ox + left); x <= static_cast<int>(ox); ++x) {
            const float dx = x + 0.5f - ox, dy = y + 0.5f - oy;
            if (dx * dx + dy * dy <= hub * hub) Put(atlas, x, y, kInk);
        }
}

RgbaImage Gradient(int32_t width, int32_t height, uint32_t (*pixel)(float u, float v)) {
    RgbaImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.at(x, y) = pixel((x + 0.5f) / width, (y + 0.5f) / height);
    return image;
}

uint32_t Alpha(float a) {
    return static_cast<uint32_t>(std::clamp(a, 0.0f, 1.0f) * 255.0f + 0.5f) << 24;
}

uint32_t Grey(float g) {
    const uint32_t v = static_cast<uint32_t>(std::clamp(g, 0.0f, 1.0f) * 255.0f + 0.5f);
    return v << 16 | v << 8 | v;
}

RgbaImage BuildNeedles() {
    // A red needle along the middle row, pivot at the left.
    RgbaImage image(128, 16, 0x00FF2020u);
    const float blade[4][2] = {{4, 4}, {124, 7}, {124, 9}, {4, 12}};
    FillPolygon(image, blade, 4, 0xFFFF2020u);
    return image;
}

bool WriteStdStuffFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out.flush());
}

} // namespace

RgbaImage BuildSmallFontImage() {
    RgbaImage image(512, 32, kClear);
    for (int i = 0; i < 64; ++i)
        for (int column = 0; column < 5; ++column)
            for (int row = 0; row < 7; ++row)
                if (PixelOn(32 + i, column, row)) {
                    // 2 rows per font row, centred in the 8 x 14 cell.
                    Put(image, 8 * i + 1 + column, row * 2, kInk);
                    Put(image, 8 * i + 1 + column, row * 2 + 1, kInk);
                }
    return image;
}

RgbaImage BuildSignAtlas() {
    RgbaImage image(256, 256, kClear);
    // Kind 1: an arrow to the right; kinds 2 and 3: two and three chevrons, tighter corners. The display
    // mirrors them for the corners to the left.
    const auto cell = [&image](int k, const float(*corners)[2], int n, float dx) {
        std::vector<float> placed(static_cast<size_t>(2 * n));
        for (int i = 0; i < n; ++i) {
            placed[static_cast<size_t>(2 * i)] = corners[i][0] + dx + static_cast<float>((k / 4) * 128);
            placed[static_cast<size_t>(2 * i + 1)] = corners[i][1] + static_cast<float>((k % 4) * 60);
        }
        FillPolygon(image, reinterpret_cast<const float(*)[2]>(placed.data()), n, kInk);
    };
    const float arrow[7][2] = {{24, 22}, {72, 22}, {72, 8}, {104, 30}, {72, 52}, {72, 38}, {24, 38}};
    const float chevron[6][2] = {{0, 8}, {16, 8}, {38, 30}, {16, 52}, {0, 52}, {22, 30}};
    for (int column : {0, 4}) {
        cell(column, arrow, 7, 0);
        for (float dx : {34.0f, 66.0f})
            cell(column + 1, chevron, 6, dx);
        for (float dx : {22.0f, 50.0f, 78.0f})
            cell(column + 2, chevron, 6, dx);
    }
    // Kind 4, the wrong way: its words across the cell.
    CoverageImage words(128, 60);
    const StrokeScale scale{1.0f, 2.0f, 3.0f};
    const int32_t width = StrokeTextWidth("WRONG WAY", scale, 3, 9);
    DrawStrokeText(words, "WRONG WAY", static_cast<float>((128 - width) / 2), 17, scale, 3, 9);
    PaintCoverage(image, words, 0, 180, 0xFFFFFF);
    return image;
}

RgbaImage BuildBigFontAtlas() {
    RgbaImage atlas(256, 256, kClear);
    const auto places = BigGlyphPlaces();
    for (int i = 0; i < kBigFontGlyphCount; ++i)
        DrawBigGlyph(atlas, 33 + i, places[static_cast<size_t>(i)].x, places[static_cast<size_t>(i)].y);
    // The display digits: 15 cells of 13 x 16 at y 70 for the characters "0" to ">" as the display writes
    // them. Beside the digits, ":" and ">" (the lap time's point) are separators the overlay advances 7
    // columns over, so their ink stays within them; ";" stands between a position or lap and its count
    // ("/"), "<" and "=" are the neutral and reverse gears ("N", "R").
    for (int i = 0; i < 15; ++i) {
        const char c = kDisplayDigitShapes[i];
        if (c == ':' || c == '.') {
            // Square dots of 3 x 3 in the middle of the 7 columns: the point on the digits' baseline, the
            // colon's two at a third and two thirds of their height.
            for (const int top : {c == ':' ? 74 : 82, c == ':' ? 80 : 82})
                FillRect(atlas, 13 * i + 2, top, 13 * i + 5, top + 3, kInk);
            continue;
        }
        for (int column = 0; column < 5; ++column)
            for (int row = 0; row < 7; ++row)
                if (PixelOn(c, column, row))
                    for (int d = 0; d < 4; ++d)
                        Put(atlas, 13 * i + 1 + column * 2 + d % 2, 70 + 1 + row * 2 + d / 2, kInk);
    }
    DrawNeedle(atlas, -11, 45, 7, 12, 159);
    DrawNeedle(atlas, 6 - 6, 63, 4, 6, 170);
    // The arc band between radii 36 and 60 around (56, 234).
    for (int y = 160; y < 256; ++y)
        for (int x = 0; x < 120; ++x) {
            const float dx = x + 0.5f - 56, dy = y + 0.5f - 234;
            const float r = std::sqrt(dx * dx + dy * dy);
            if (r >= 36 && r <= 60 && dy < 0) atlas.at(x, y) = kInk;
        }
    // Countdown digits "0".."9" in 24 x 25 cells at (24d, 2) and the cockpit's 23 x 32 digits at (23d, 35).
    CoverageImage digits(256, 256);
    for (int d = 0; d < 10; ++d) {
        DrawStrokeGlyph(digits, '0' + d, static_cast<float>(24 * d + 2), 3, StrokeScale{3.0f, 1.75f, 2.0f});
        DrawStrokeGlyph(digits, '0' + d, static_cast<float>(23 * d + 2), 37, StrokeScale{2.8f, 2.15f, 2.0f});
    }
    PaintCoverage(atlas, digits, 0, 0, 0xFFFFFF);
    // Header bar, tinted by the panel colours.
    FillRect(atlas, 2, 138, 142, 149, kInk);
    // Damage limit marker.
    FillRect(atlas, 142, 160, 144, 175, kInk);
    // Damage bar background: a dark frame with a slot where the fill is drawn over it.
    FillRect(atlas, 128, 182, 256, 198, 0xFFB0B4B8u);
    FillRect(atlas, 129, 183, 255, 197, 0xE0202428u);
    FillRect(atlas, 138, 184, 236, 196, 0xFF000000u);
    // Damage bar fill: green at no damage to red at full damage.
    for (int x = 139; x < 235; ++x) {
        const float t = static_cast<float>(x - 139) / 95.0f;
        const uint32_t red = static_cast<uint32_t>(40 + 200 * t),
                       green = static_cast<uint32_t>(200 - 170 * t);
        FillRect(atlas, x, 201, x + 1, 212, 0xFF000000u | red << 16 | green << 8 | 0x20u);
    }
    // The map dot: a disc in (127, 159)-(136, 168).
    for (int y = 159; y < 168; ++y)
        for (int x = 127; x < 136; ++x) {
            const float dx = x + 0.5f - 131.5f, dy = y + 0.5f - 163.5f;
            if (dx * dx + dy * dy <= 4.6f * 4.6f) atlas.at(x, y) = kInk;
        }
    return atlas;
}

std::array<BigFontGlyph, kBigFontGlyphCount> BigFontAtlasGlyphs() {
    std::array<BigFontGlyph, kBigFontGlyphCount> glyphs{};
    const auto places = BigGlyphPlaces();
    for (size_t i = 0; i < glyphs.size(); ++i)
        glyphs[i] = {static_cast<int16_t>(places[i].x - 1), static_cast<int16_t>(places[i].y),
                     static_cast<int16_t>(places[i].inkWidth + 2), 13};
    return glyphs;
}

std::vector<AtlasRegion> BigFontAtlasRegions() {
    return {{"countdown digits", 0, 2, 240, 27}, {"cockpit digits", 0, 35, 230, 67},
            {"display digits", 0, 70, 195, 86},  {"header bar", 2, 138, 142, 149},
            {"needle 0", 1, 152, 57, 166},       {"needle 1", 12, 166, 69, 174},
            {"map dot", 127, 159, 136, 168},     {"damage marker", 142, 160, 144, 175},
            {"damage bar", 128, 182, 256, 198},  {"damage fill", 139, 201, 235, 212},
            {"arc band", 0, 174, 120, 234}};
}

namespace {

std::string Ptx(const RgbaImage& image, PtxPixelFormat format, int levels) {
    return BuildPtx(image, format, levels);
}

std::string CheckAtlas() {
    const RgbaImage atlas = BuildBigFontAtlas();
    const auto glyphs = BigFontAtlasGlyphs();
    const auto regions = BigFontAtlasRegions();
    char message[160];
    for (int i = 0; i < kBigFontGlyphCount; ++i) {
        const BigFontGlyph& g = glyphs[static_cast<size_t>(i)];
        if ((g.y != 92 && g.y != 106 && g.y != 120) || g.x < 0 || g.x + g.width > 256 || g.width <= 2) {
            std::snprintf(message, sizeof message, "big-font glyph '%c' leaves its rows", 33 + i);
            return message;
        }
        for (const AtlasRegion& r : regions)
            if (g.x < r.right && g.x + g.width > r.left && g.y < r.bottom && g.y + 13 > r.top) {
                std::snprintf(message, sizeof message, "big-font glyph '%c' touches the %s", 33 + i, r.name);
                return message;
            }
    }
    for (const AtlasRegion& r : regions) {
        bool ink = false;
        for (int y = r.top; y < r.bottom && !ink; ++y)
            for (int x = r.left; x < r.right && !ink; ++x)
                ink = (atlas.at(x, y) >> 24) >= 16;
        if (!ink) return std::string("atlas region without ink: ") + r.name;
    }
    return {};
}

std::string CheckStrokeFont(const char* name, const RgbaImage& image,
                            const std::vector<MeasuredGlyph>& placed, bool alphaInk) {
    const auto measured = MeasureGlyphColumns(image, static_cast<int32_t>(placed.size()), alphaInk);
    char message[160];
    for (size_t i = 0; i < placed.size(); ++i) {
        if (i >= measured.size() || measured[i].x != placed[i].x || measured[i].width != placed[i].width) {
            std::snprintf(message, sizeof message, "%s glyph %zu lacks the blank column around it", name, i);
            return message;
        }
        if (placed[i].x + placed[i].width > image.width) {
            std::snprintf(message, sizeof message, "%s glyph %zu runs past the image", name, i);
            return message;
        }
    }
    return {};
}

} // namespace

std::vector<StdStuffFile> BuildStdStuffFiles() {
    std::vector<StdStuffFile> files;
    const auto add = [&files](std::string name, std::string bytes) {
        files.push_back({std::move(name), std::move(bytes)});
    };
    const auto argb = PtxPixelFormat::A8R8G8B8;
    const RgbaImage atlas = BuildBigFontAtlas();
    add("Font1.PTX", Ptx(BuildSmallFontImage(), argb, 1));
    add("font1_big_.tga", BuildTga(atlas, 32, false));
    add("Font1_big.PTX", Ptx(atlas, argb, 1));
    add("Pfeile.PTX", Ptx(BuildSignAtlas(), argb, 1));
    add("Needles1.PTX", Ptx(BuildNeedles(), argb, 1));
    // The fog grows with the range: alpha from 0 near to 255 far.
    add("rangefogtable.PTX",
        Ptx(Gradient(256, 4, [](float u, float) { return Alpha(u) | 0xFFFFFFu; }), argb, 1));
    add("White.PTX", Ptx(RgbaImage(8, 8, 0xFFFFFFFFu), argb, 0));
    // Sampled across the mark: dark rubber, soft at both edges.
    add("skid1.PTX",
        Ptx(Gradient(64, 64,
                     [](float u, float) { return Alpha(0.8f * std::sin(3.1415927f * u)) | Grey(0.1f); }),
            argb, 0));
    add("particle1.PTX",
        Ptx(Gradient(64, 64,
                     [](float u, float v) {
                         const float r = std::sqrt((u - 0.5f) * (u - 0.5f) + (v - 0.5f) * (v - 0.5f)) * 2;
                         return Alpha((1 - r) * (1 - r)) | Grey(0.9f);
                     }),
            argb, 0));
    add("carshdw.PTX", Ptx(Gradient(64, 64,
                                    [](float u, float v) {
                                        const float e = std::min(std::min(u, 1 - u), std::min(v, 1 - v)) * 5;
                                        return Alpha(0.7f * std::min(e, 1.0f));
                                    }),
                           argb, 0));
    // Tileable ripples around a mid-grey bump, in the alpha too: the water takes its shading from it.
    add("wasserbump.PTX", Ptx(Gradient(128, 128,
                                       [](float u, float v) {
                                           const float t = 6.2831853f;
                                           const float g =
                                               0.5f + 0.25f * std::sin(t * 2 * u) * std::cos(t * 3 * v);
                                           return Alpha(g) | Grey(g);
                                       }),
                              argb, 0));
    add("envmap.tga", BuildPanoramaTga(105));
    add("MultiDummy.PTX", Ptx(BuildMultiDummy(), PtxPixelFormat::X1R5G5B5, 1));
    add("bezfont.tga", BuildTga(BuildLetteringFont(), 32, false));
    add("platefont1.tga", BuildTga(BuildPlateFont(), 8, false));
    for (int style = 0; style < 12; ++style) {
        char name[32];
        std::snprintf(name, sizeof name, "plate%02d.tga", style + 1);
        add(name, BuildTga(BuildPlateImage(style), 32, false));
    }
    std::string mtl, error;
    add("Pfeil1.mox", BuildMox(BuildArrowModel()));
    if (WriteMtlText(ArrowMaterials(), &mtl, &error)) add("Pfeil1.MTL", mtl);
    add("idealobp.mox", BuildMox(BuildMarkerModel()));
    if (WriteMtlText(MarkerMaterials(), &mtl, &error)) add("idealobp.MTL", mtl);
    add("tachos/tachokmh0.PTX", Ptx(BuildRevPanel(false), argb, 1));
    add("tachos/tachomph0.PTX", Ptx(BuildRevPanel(true), argb, 1));
    for (size_t i = 0; i < kTachoKmhMaxima.size(); ++i)
        add("tachos/tachokmh" + std::to_string(i + 1) + ".PTX",
            Ptx(BuildTachoDial(kTachoKmhMaxima[i], false), argb, 1));
    for (size_t i = 0; i < kTachoMphMaxima.size(); ++i)
        add("tachos/tachomph" + std::to_string(i + 1) + ".PTX",
            Ptx(BuildTachoDial(kTachoMphMaxima[i], true), argb, 1));
    return files;
}

std::string CheckStdStuff() {
    std::string failure = CheckAtlas();
    if (failure.empty())
        failure = CheckStrokeFont("bezfont", BuildLetteringFont(), LetteringFontGlyphs(), true);
    if (failure.empty()) failure = CheckStrokeFont("platefont1", BuildPlateFont(), PlateFontGlyphs(), false);
    if (failure.empty() && LetteringFontGlyphs().size() != 37) failure = "bezfont does not hold 37 glyphs";
    if (failure.empty() && PlateFontGlyphs().size() != 59) failure = "platefont1 does not hold 59 glyphs";
    // The demo's lettering fits the narrow lettering texture and its plate every style's text box whole.
    if (failure.empty() && LetteringTextWidth("DEMO [") > 64)
        failure = "bezfont: \"DEMO [\" is wider than 64";
    for (size_t style = 0; failure.empty() && style < kPlateBoxes.size(); ++style)
        if (PlateTextWidth("DS 100") > kPlateBoxes[style].width)
            failure = "platefont1: \"DS 100\" is wider than the box of style " + std::to_string(style);
    if (failure.empty()) failure = CheckStdStuffWithReaders();
    if (failure.empty()) {
        failure = CheckMoxIndices(BuildArrowModel());
        if (!failure.empty()) failure = "Pfeil1.mox: " + failure;
    }
    if (failure.empty()) {
        failure = CheckMoxIndices(BuildMarkerModel());
        if (!failure.empty()) failure = "idealobp.mox: " + failure;
    }
    return failure;
}

bool WriteStdStuff(const std::string& folder) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path dir(folder);
    fs::create_directories(dir / "tachos", error);
    bool ok = true;
    for (const StdStuffFile& file : BuildStdStuffFiles())
        ok &= WriteStdStuffFile(dir / fs::path(file.name), file.bytes);
    return ok;
}
