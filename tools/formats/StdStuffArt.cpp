/*
 * Draws the built-in pictures for the dial, rev panel, placeholder screen, number plates and two
 * glyph-strip fonts, and builds an arrow and a chevron model with their materials. Most pictures
 * are made by drawing strokes or shapes into CoverageImage masks and painting each mask onto the
 * image in one colour; rectangles go through FillClipped. Each font strip and its glyph table come
 * from the same PlaceGlyphs call with the same arguments, once drawing and once with no image.
 * This keeps the table equal to what MeasureGlyphColumns reads back from the picture.
 * CheckMoxIndices reports the first index or part range in a model that falls outside it.
 */
#include "tools/formats/StdStuffArt.h"

#include "tools/formats/StrokeFont.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

constexpr float kPiF = 3.14159265f;
// Alpha zero with white colour bytes: the lettering strip's background, on which glyphs are found
// by their alpha.
constexpr uint32_t kClearWhite = 0x00FFFFFFu;
// Columns of the lettering font's badge glyph.
constexpr int32_t kBadgeWidth = 18;

// Pivot of the needles in the dial texture and the scales' angles.
constexpr float kPivotX = 68.0f, kPivotY = 75.0f;
constexpr float kScaleStart = 2.2f;
constexpr float kSpeedSweep = 4.983f;

// Right and bottom are exclusive; the rectangle is clipped to the image, and nothing is drawn when
// it is empty.
void FillClipped(RgbaImage& image, int32_t left, int32_t top, int32_t right, int32_t bottom, uint32_t pixel) {
    for (int32_t y = std::max(0, top); y < std::min(bottom, image.height); ++y)
        for (int32_t x = std::max(0, left); x < std::min(right, image.width); ++x)
            image.at(x, y) = pixel;
}

// A radial stroke around the dial pivot, from radius inner out to radius outer.
void Tick(CoverageImage& ink, float angle, float inner, float outer, float width) {
    const float c = std::cos(angle), s = std::sin(angle);
    DrawStrokeSegment(ink, kPivotX + c * inner, kPivotY + s * inner, kPivotX + c * outer, kPivotY + s * outer,
                      width);
}

// Centres the text's box on (cx, cy). The width uses the same spacing arguments (1, 4) as the
// drawing call. The height is the scaled cap height plus one stroke width. Rounding puts the start
// on a whole pixel.
void TextCentred(RgbaImage& image, const std::string& text, float cx, float cy, const StrokeScale& scale,
                 uint32_t rgb) {
    CoverageImage ink(image.width, image.height);
    const float width = static_cast<float>(StrokeTextWidth(text, scale, 1, 4));
    const float height = static_cast<float>(kStrokeCapHeight) * scale.unitY + scale.stroke;
    DrawStrokeText(ink, text, std::round(cx - width / 2), std::round(cy - height / 2), scale, 1, 4);
    PaintCoverage(image, ink, 0, 0, rgb);
}

// The rows of a glyph strip have ink in the column.
bool ColumnInked(const RgbaImage& image, int32_t x, bool alphaInk) {
    for (int32_t y = 0; y < image.height; ++y) {
        const uint32_t p = image.at(x, y);
        // Lettering strips are white on clear, so their ink is any non-zero alpha. Plate strips
        // are grey on opaque black, so their ink is a non-zero low colour byte.
        if (alphaInk ? (p >> 24) != 0 : (p & 0xFF) != 0) return true;
    }
    return false;
}

// Lays glyphs out from x = 2 with `gap` blank columns between them. Columns inside a glyph that its
// strokes leave blank get a faint pixel on the bottom row, so that the readers' measuring keeps the glyph
// whole.
std::vector<MeasuredGlyph> PlaceGlyphs(RgbaImage* image, const std::vector<int>& chars,
                                       const StrokeScale& scale, float top, int32_t gap, bool alphaInk) {
    std::vector<MeasuredGlyph> glyphs;
    const int32_t height = image ? image->height : 32;
    int32_t x = 2;
    for (const int c : chars) {
        // '[' is the fixed-width badge only in the lettering strip; in the plate strip it is an
        // ordinary glyph.
        const int32_t width = c == '[' && alphaInk ? kBadgeWidth : StrokeGlyphWidth(c, scale);
        if (image) {
            CoverageImage ink(width, height);
            if (c == '[' && alphaInk) {
                // The badge: a frame with "DS" inside.
                const StrokeScale small{0.6f, 0.7f, 1.5f};
                // Frame rows 1 and 14, then columns 1 and 20.
                for (float y : {1.0f, 14.0f})
                    DrawStrokeSegment(ink, 1, y, 20, y, 1.5f);
                for (float bx : {1.0f, 20.0f})
                    DrawStrokeSegment(ink, bx, 1, bx, 14, 1.5f);
                DrawStrokeText(ink, "DS", 3.5f, 2.5f, small, 1, 3);
            } else {
                DrawStrokeGlyph(ink, c, 0, top, scale);
            }
            // A fully blank column would split a glyph into two runs for MeasureGlyphColumns. The
            // faintest coverage on the bottom row bridges it.
            for (int32_t cx = 0; cx < width; ++cx) {
                bool any = false;
                for (int32_t cy = 0; cy < height; ++cy)
                    any = any || ink.at(cx, cy) != 0;
                if (!any) ink.at(cx, height - 1) = 1;
            }
            if (alphaInk)
                PaintCoverage(*image, ink, x, 0, 0xFFFFFF);
            else
                for (int32_t cy = 0; cy < height; ++cy)
                    for (int32_t cx = 0; cx < width; ++cx) {
                        const uint32_t v = ink.at(cx, cy);
                        // Coverage goes into all three colour bytes with full alpha, giving grey
                        // ink whose low byte ColumnInked tests.
                        if (v) image->at(x + cx, cy) = 0xFF000000u | v << 16 | v << 8 | v;
                    }
        }
        // The recorded width is one more than the drawn columns, the same rule MeasureGlyphColumns
        // uses. With gap 3, a 10-column glyph at x = 2 is recorded as {2, 11}, and the next glyph
        // starts at 15.
        glyphs.push_back({x, width + 1});
        x += width + gap;
    }
    return glyphs;
}

// 37 entries: '0'..'9' at indexes 0..9, then 'A'..'Z' and '[' at 10..36. LetteringTextWidth
// indexes the table by this order.
std::vector<int> LetteringChars() {
    std::vector<int> chars;
    for (int c = '0'; c <= '9'; ++c)
        chars.push_back(c);
    for (int c = 'A'; c <= '['; ++c)
        chars.push_back(c);
    return chars;
}

// ASCII 33 through 91, 59 glyphs; a character's index is c - '!'.
std::vector<int> PlateChars() {
    std::vector<int> chars;
    for (int c = '!'; c <= '['; ++c)
        chars.push_back(c);
    return chars;
}

// The lettering glyphs are drawn one row lower (kLetteringTop + 1) in both the image call and the
// table call, so the two match.
const StrokeScale kLetteringScale{0.75f, 1.0f, 2.0f};
constexpr float kLetteringTop = 0.0f;
const StrokeScale kPlateScale{1.6f, 1.75f, 2.0f};
constexpr float kPlateTop = 3.0f;

} // namespace

// maximum must be positive, because every scale angle divides by it.
RgbaImage BuildTachoDial(int32_t maximum, bool mph) {
    RgbaImage image(128, 128, 0x00000000u);
    // Face and rim.
    const CoverageImage face = ShapeCoverage(
        128, 128, [](float x, float y) { return std::hypot(x - kPivotX, y - kPivotY) <= 53.0f; });
    for (int32_t y = 0; y < 128; ++y)
        for (int32_t x = 0; x < 128; ++x)
            if (const uint32_t c = face.at(x, y)) image.at(x, y) = (c * 0xE8 / 255) << 24 | 0x141820u;
    CoverageImage rim(128, 128);
    // The rim is a circle of radius 52 drawn as 96 short chords.
    for (int i = 0; i < 96; ++i) {
        const float a0 = 2 * kPiF * static_cast<float>(i) / 96,
                    a1 = 2 * kPiF * static_cast<float>(i + 1) / 96;
        DrawStrokeSegment(rim, kPivotX + 52 * std::cos(a0), kPivotY + 52 * std::sin(a0),
                          kPivotX + 52 * std::cos(a1), kPivotY + 52 * std::sin(a1), 2.0f);
    }
    PaintCoverage(image, rim, 0, 0, 0xA0A4A8);
    // Speed scale: minor ticks every 10, major ticks and numbers every label step.
    const int32_t label = maximum <= 160 ? 20 : maximum <= 360 ? 40 : 80;
    CoverageImage ticks(128, 128);
    for (int32_t v = 0; v <= maximum; v += 10) {
        const float angle = kScaleStart + static_cast<float>(v) / static_cast<float>(maximum) * kSpeedSweep;
        const bool major = v % label == 0;
        Tick(ticks, angle, major ? 42.0f : 46.0f, 50.0f, major ? 2.0f : 1.2f);
    }
    PaintCoverage(image, ticks, 0, 0, 0xFFFFFF);
    const StrokeScale numberScale{0.6f, 0.55f, 2.0f};
    for (int32_t v = 0; v <= maximum; v += label) {
        const float angle = kScaleStart + static_cast<float>(v) / static_cast<float>(maximum) * kSpeedSweep;
        TextCentred(image, std::to_string(v), kPivotX + 33 * std::cos(angle), kPivotY + 33 * std::sin(angle),
                    numberScale, 0xFFFFFF);
    }
    TextCentred(image, mph ? "mph" : "km/h", kPivotX, kPivotY + 16, StrokeScale{0.55f, 0.5f, 2.0f}, 0xC0C8D0);
    // Inner rev scale over pi, red above 90 percent.
    CoverageImage revWhite(128, 128), revRed(128, 128);
    // 17 ticks over half a turn, alternating start radius 17 or 20. Only i = 15 and 16 (f = 0.9375
    // and 1) exceed 0.9 and go red.
    for (int i = 0; i <= 16; ++i) {
        const float f = static_cast<float>(i) / 16;
        Tick(f > 0.9f ? revRed : revWhite, kScaleStart + f * kPiF, i % 2 ? 20.0f : 17.0f, 24.0f, 1.2f);
    }
    // A red arc at radius 25 over the last tenth of the half turn, in 8 chords.
    for (int i = 0; i < 8; ++i) {
        const float a0 = kScaleStart + (0.9f + 0.1f * static_cast<float>(i) / 8) * kPiF;
        const float a1 = kScaleStart + (0.9f + 0.1f * static_cast<float>(i + 1) / 8) * kPiF;
        DrawStrokeSegment(revRed, kPivotX + 25 * std::cos(a0), kPivotY + 25 * std::sin(a0),
                          kPivotX + 25 * std::cos(a1), kPivotY + 25 * std::sin(a1), 2.0f);
    }
    PaintCoverage(image, revWhite, 0, 0, 0xD0D0D0);
    PaintCoverage(image, revRed, 0, 0, 0xE03020);
    // Digit box under the speed digits, gear box beside it, pivot cap.
    FillClipped(image, 46, 109, 90, 128, 0xFF404448);
    FillClipped(image, 47, 110, 89, 127, 0xFF000000);
    FillClipped(image, 106, 104, 125, 124, 0xFF404448);
    FillClipped(image, 107, 105, 124, 123, 0xFF000000);
    const CoverageImage pivot = ShapeCoverage(
        128, 128, [](float x, float y) { return std::hypot(x - kPivotX, y - kPivotY) <= 4.5f; });
    PaintCoverage(image, pivot, 0, 0, 0x909498);
    return image;
}

RgbaImage BuildRevPanel(bool mph) {
    // The bar: radii 36..60 around (71, 76), angles 0.295 .. 2.356 from the left, upwards.
    RgbaImage image(128, 64, 0x00000000u);
    // The angle is measured from the pivot toward the left (dx = 71 - x) and upward (dy = 76 - y).
    // The track is slightly wider than the tick span in both radius and angle.
    const CoverageImage track = ShapeCoverage(128, 64, [](float x, float y) {
        const float dx = 71 - x, dy = 76 - y;
        const float r = std::hypot(dx, dy);
        const float a = std::atan2(dy, dx);
        return r >= 35 && r <= 61 && a >= 0.28f && a <= 2.37f;
    });
    for (int32_t y = 0; y < 64; ++y)
        for (int32_t x = 0; x < 64 * 2; ++x)
            if (const uint32_t c = track.at(x, y)) image.at(x, y) = (c * 0x90 / 255) << 24 | 0x101418u;
    CoverageImage white(128, 64), red(128, 64);
    for (int i = 0; i <= 16; ++i) {
        const float f = static_cast<float>(i) / 16;
        // 0.294961 + 2.0612338 = 2.3561948, so the 17 ticks span the bar's angles exactly.
        const float a = f * 2.0612338f + 0.294961f;
        const float outer = i % 2 ? 63.0f : 66.0f;
        // Ticks run outward from radius 61 to 63 or 66, mirrored like the track by subtracting
        // from the centre.
        DrawStrokeSegment(f > 0.9f ? red : white, 71 - std::cos(a) * 61, 76 - std::sin(a) * 61,
                          71 - std::cos(a) * outer, 76 - std::sin(a) * outer, 1.5f);
    }
    PaintCoverage(image, white, 0, 0, 0xFFFFFF);
    PaintCoverage(image, red, 0, 0, 0xE03020);
    TextCentred(image, mph ? "RPM" : "U/MIN", 71, 56, StrokeScale{0.6f, 0.55f, 2.0f}, 0xC0C8D0);
    return image;
}

RgbaImage BuildMultiDummy() {
    RgbaImage image(256, 256, 0xFF5A5E64u);
    for (int32_t y = 0; y < 256; ++y)
        for (int32_t x = 0; x < 256; ++x)
            if (((x + y) / 16) % 2) image.at(x, y) = 0xFF62666Cu;
    FillClipped(image, 0, 100, 256, 156, 0xFF30343Au);
    TextCentred(image, "DRAVOSPRINT", 128, 128, StrokeScale{2.2f, 2.6f, 2.0f}, 0xFFFFFF);
    return image;
}

RgbaImage BuildLetteringFont() {
    RgbaImage image(512, 16, kClearWhite);
    // 512 x 16, white glyphs on clear white, measured by alpha.
    PlaceGlyphs(&image, LetteringChars(), kLetteringScale, kLetteringTop + 1, 3, true);
    return image;
}

RgbaImage BuildPlateFont() {
    // 1024 x 32, grey glyphs on opaque black, measured by the low colour byte.
    RgbaImage image(1024, 32, 0xFF000000u);
    PlaceGlyphs(&image, PlateChars(), kPlateScale, kPlateTop, 2, false);
    return image;
}

std::vector<MeasuredGlyph> LetteringFontGlyphs() {
    return PlaceGlyphs(nullptr, LetteringChars(), kLetteringScale, kLetteringTop + 1, 3, true);
}

std::vector<MeasuredGlyph> PlateFontGlyphs() {
    return PlaceGlyphs(nullptr, PlateChars(), kPlateScale, kPlateTop, 2, false);
}

std::vector<MeasuredGlyph> MeasureGlyphColumns(const RgbaImage& image, int32_t count, bool alphaInk) {
    std::vector<MeasuredGlyph> glyphs;
    int32_t x = 0;
    for (int32_t i = 0; i < count; ++i) {
        while (x < image.width && !ColumnInked(image, x, alphaInk))
            ++x;
        if (x >= image.width) break;
        const int32_t start = x;
        while (x < image.width && ColumnInked(image, x, alphaInk))
            ++x;
        glyphs.push_back({start, x - start + 1});
    }
    return glyphs;
}

// One text box per plate style 0..11, chosen by the clamped style.
const std::array<PlateBox, 12> kPlateBoxes = {{{158, 58, 17},
                                               {118, 69, 13},
                                               {118, 69, 20},
                                               {118, 69, 20},
                                               {165, 46, 17},
                                               {175, 41, 16},
                                               {117, 70, 16},
                                               {115, 70, 18},
                                               {175, 41, 18},
                                               {118, 69, 19},
                                               {118, 69, 14},
                                               {118, 69, 18}}};

RgbaImage BuildPlateImage(int32_t style) {
    // Plate colour, band colour, frame colour per style.
    static const uint32_t kColours[12][3] = {
        {0xFFF4F4F0, 0xFF2040A0, 0xFF202020}, {0xFFF8E040, 0xFF202020, 0xFF202020},
        {0xFFF4F4F0, 0xFF208040, 0xFF303030}, {0xFFE8ECF4, 0xFFA02020, 0xFF303030},
        {0xFFF8E040, 0xFF2040A0, 0xFF202020}, {0xFFF4F4F0, 0xFF505050, 0xFF101010},
        {0xFFD8F0D8, 0xFF206030, 0xFF204020}, {0xFFF0E0C0, 0xFF805020, 0xFF403020},
        {0xFFE0E0E0, 0xFF3060C0, 0xFF202020}, {0xFFF4F4F0, 0xFFC06020, 0xFF303030},
        {0xFFF0D8D8, 0xFF902030, 0xFF401818}, {0xFFD8E4F8, 0xFF2050A0, 0xFF182040}};
    // Out-of-range styles clamp: -3 uses style 0, 20 uses style 11.
    const PlateBox& box = kPlateBoxes[static_cast<size_t>(std::clamp(style, 0, 11))];
    const uint32_t* colours = kColours[static_cast<size_t>(std::clamp(style, 0, 11))];
    // The frame colour fills the whole plate; the plate colour then covers all but a 3-pixel
    // border.
    RgbaImage image(256, 64, colours[2]);
    FillClipped(image, 3, 3, 253, 61, colours[0]);
    // A band at the left, clear of the text box, with three dots of our own.
    if (box.left >= 40) {
        // The band runs from x = 5 to 6 pixels short of the box, and is drawn only when the box
        // starts at 40 or beyond. For box.left 118 the band covers 5..111 and the dots sit at x
        // 58.5.
        FillClipped(image, 5, 5, box.left - 6, 59, colours[1]);
        const float cx = static_cast<float>(5 + box.left - 6) / 2;
        const CoverageImage dots = ShapeCoverage(256, 64, [cx](float x, float y) {
            for (const float cy : {20.0f, 32.0f, 44.0f})
                if (std::hypot(x - cx, y - cy) <= 3.0f) return true;
            return false;
        });
        PaintCoverage(image, dots, 0, 0, 0xF0F0F0);
    }
    // Two screw heads right of the box where there is room.
    if (box.left + box.width <= 236) {
        // Centred between the box's right edge R and x = 253: for R = 187 the screws sit at x 220,
        // rows 12 and 52.
        const float sx = static_cast<float>(box.left + box.width + 256 - 3) / 2;
        const CoverageImage screws = ShapeCoverage(256, 64, [sx](float x, float y) {
            return std::hypot(x - sx, y - 12) <= 2.5f || std::hypot(x - sx, y - 52) <= 2.5f;
        });
        PaintCoverage(image, screws, 0, 0, 0x808080);
    }
    // The text box stays the plain plate colour.
    FillClipped(image, box.left, box.top, box.left + box.width, std::min(box.top + 32, 61), colours[0]);
    return image;
}

MoxFileModel BuildArrowModel() {
    // A flat arrow pointing +z: a shaft 16 wide from z -24 to 2, a head 40 wide from 2 to the tip at 24, 8
    // thick. It lies centred under its origin, 540 units (2.7 at the race's scale 0.005) down: turned toward
    // any way point it stays in the same place, 0.7 below and 0.8 ahead of the eye of a camera whose origin
    // stands 2 above and 0.8 ahead of it, so the camera sees it from above, tip up for a way point ahead,
    // down for one behind. The top face is orange; the walls and the bottom face are darker, so the top's
    // outline stays sharp.
    const float outline[7][2] = {{-8, -24}, {8, -24}, {8, 2}, {20, 2}, {0, 24}, {-20, 2}, {-8, 2}};
    // Vertices 0..6 form the top outline, 7..13 the bottom.
    constexpr float kHalfThick = 4.0f, kCentre = -540.0f;
    MoxFileModel model;
    const auto add = [&](float x, float y, float z, float nx, float ny, float nz) {
        model.vertices.push_back({x, y + kCentre, z, nx, ny, nz, 0, 0});
    };
    // The top outline lies at y = +4 with an upward normal, the bottom at y = -4 with a downward
    // one.
    for (const float y : {kHalfThick, -kHalfThick})
        for (const auto& p : outline)
            add(p[0], y, p[1], 0, y > 0 ? 1.0f : -1.0f, 0);
    // Top (seen from +y) and bottom faces: the shaft as two triangles, the head as one.
    const uint16_t top[3][3] = {{0, 2, 1}, {0, 6, 2}, {5, 4, 3}};
    for (const auto& t : top)
        model.triangles.push_back({t[0], t[1], t[2]});
    for (const auto& t : top)
        model.triangles.push_back({uint16_t(t[0] + 7), uint16_t(t[2] + 7), uint16_t(t[1] + 7)});
    // Side walls with their own vertices and outward normals.
    for (int i = 0; i < 7; ++i) {
        const auto& a = outline[i];
        const auto& b = outline[(i + 1) % 7];
        // The edge direction (dx, dz) turned to (dz, -dx). The first edge, (-8,-24) to (8,-24),
        // gives (0, -16), normalised to (0, -1), facing away from the shaft's end.
        float nx = b[1] - a[1], nz = -(b[0] - a[0]);
        const float length = std::hypot(nx, nz);
        nx /= length;
        nz /= length;
        // Each wall adds four vertices and two triangles: 7 walls give 28 vertices, for 42
        // vertices and 20 triangles in all.
        const auto base = static_cast<uint16_t>(model.vertices.size());
        add(a[0], kHalfThick, a[1], nx, 0, nz);
        add(b[0], kHalfThick, b[1], nx, 0, nz);
        add(b[0], -kHalfThick, b[1], nx, 0, nz);
        add(a[0], -kHalfThick, a[1], nx, 0, nz);
        model.triangles.push_back({base, uint16_t(base + 2), uint16_t(base + 1)});
        model.triangles.push_back({base, uint16_t(base + 3), uint16_t(base + 2)});
    }
    // The top face in the first material, the rest in the second.
    model.parts = {{0, 0, 3, 0, 6},
                   {1, 3, static_cast<uint16_t>(model.triangles.size() - 3), 7,
                    static_cast<uint16_t>(model.vertices.size() - 1)}};
    // The two parts use material indexes 0 and 1, which name ids 1 and 2 from ArrowMaterials.
    model.materialIds = {1, 2};
    return model;
}

std::vector<MtlMaterialText> ArrowMaterials() {
    // Drawn in their own colours, unlit: the same by day and at night.
    MtlMaterialText top, sides;
    top.id = 1;
    top.diffuse = {0xFF7010};
    top.ambient = {0xFF7010};
    sides.id = 2;
    sides.diffuse = {0x782808};
    sides.ambient = {0x782808};
    return {top, sides};
}

MoxFileModel BuildMarkerModel() {
    // A chevron pointing +z lying 0.2 above the ground: two arms of 8 units, 2.5 wide, both faces.
    const float outline[6][2] = {{-8, -4}, {0, 4}, {8, -4}, {8, -1}, {0, 7}, {-8, -1}};
    MoxFileModel model;
    // Vertices 0..5 face up (+y); 6..11 are the same points facing down.
    for (const float side : {1.0f, -1.0f})
        for (const auto& p : outline)
            model.vertices.push_back({p[0], 0.2f, p[1], 0, side, 0, 0, 0});
    const uint16_t top[4][3] = {{0, 5, 4}, {0, 4, 1}, {1, 4, 3}, {1, 3, 2}};
    for (const auto& t : top) {
        model.triangles.push_back({t[0], t[1], t[2]});
        // Each top triangle gets a reversed copy on the bottom: 8 triangles in one part.
        model.triangles.push_back({uint16_t(t[0] + 6), uint16_t(t[2] + 6), uint16_t(t[1] + 6)});
    }
    model.parts = {{0, 0, static_cast<uint16_t>(model.triangles.size()), 0,
                    static_cast<uint16_t>(model.vertices.size() - 1)}};
    model.materialIds = {1};
    return model;
}

std::vector<MtlMaterialText> MarkerMaterials() {
    MtlMaterialText m;
    m.id = 1;
    m.matClass = std::array<uint32_t, 4>{0, 0, 1, 0};
    m.diffuse = {0x30E040};
    m.ambient = {0x187020};
    m.transparency = 0.4f;
    return {m};
}

// Returns an empty string when every index is in range, else a message naming the first problem.
// Triangles are checked against the vertex count first. Then each part is checked: its triangle
// range, its vertex range, its material index, and that its triangles use only its own vertices.
std::string CheckMoxIndices(const MoxFileModel& model) {
    const size_t vertices = model.vertices.size(), triangles = model.triangles.size();
    char message[128];
    for (size_t t = 0; t < triangles; ++t)
        for (const uint16_t index : model.triangles[t])
            if (index >= vertices) {
                std::snprintf(message, sizeof message, "triangle %zu names vertex %u of %zu", t, index,
                              vertices);
                return message;
            }
    for (size_t p = 0; p < model.parts.size(); ++p) {
        const MoxFilePart& part = model.parts[p];
        const bool bad = size_t(part.firstTriangle) + part.triangleCount > triangles ||
                         part.firstVertex > part.lastVertex || part.lastVertex >= vertices ||
                         part.material >= model.materialIds.size();
        bool outside = false;
        // The !bad test keeps the loop from reading triangles past the end when the part's range
        // is already out of bounds.
        for (size_t t = part.firstTriangle; !bad && t < size_t(part.firstTriangle) + part.triangleCount; ++t)
            for (const uint16_t index : model.triangles[t])
                outside = outside || index < part.firstVertex || index > part.lastVertex;
        if (bad || outside) {
            std::snprintf(message, sizeof message, "part %zu reaches outside the model", p);
            return message;
        }
    }
    return {};
}

// Builds the glyph table anew on each call. A space counts 5; characters other than digits and
// 'A'..'[' (lower case, for instance) add nothing.
int32_t LetteringTextWidth(const std::string& text) {
    const auto glyphs = LetteringFontGlyphs();
    int32_t width = 0;
    for (const char c : text) {
        if (c == ' ')
            width += 5;
        else if (c >= '0' && c <= '9')
            width += glyphs[size_t(c - '0')].width;
        else if (c >= 'A' && c <= '[')
            width += glyphs[size_t(c - 'A' + 10)].width;
    }
    return width;
}

// A space counts 8; any character outside '!'..'[', such as 'a', is measured as '?'.
int32_t PlateTextWidth(const std::string& text) {
    const auto glyphs = PlateFontGlyphs();
    int32_t width = 0;
    for (const char c : text) {
        if (c == ' ')
            width += 8;
        else
            width += glyphs[size_t((c < '!' || c > '[' ? '?' : c) - '!')].width;
    }
    return width;
}
