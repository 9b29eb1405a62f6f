/*
 * Turns the stroke-font polylines and simple shapes into one-byte coverage images, then paints
 * that coverage onto RGBA images. Each glyph is a text of two-character grid points:
 * ParseStrokeLines splits it into polylines, and Polylines picks the table for characters 32..127
 * or the set for 128..255. StrokeGlyphWidth and DrawStrokeGlyph both shift the ink left by the
 * glyph's smallest x, so the width measured is the width drawn from the pen. StrokeTextWidth and
 * DrawStrokeText apply the same gap and blank rules. Every rasteriser here takes 4 x 4 samples per
 * pixel and rounds the hit count into 0..255.
 */
#include "tools/formats/StrokeFont.h"
#include "tools/formats/StrokeGlyphLines.h"

#include <algorithm>
#include <cmath>

namespace {

// Polylines per character 32..127 (see ParseStrokeLines).
const char* const kGlyphs[96] = {
    "",                                                      // blank
    "00 08|0b 0c",                                           // !
    "00 03|30 33",                                           // "
    "21 2b|61 6b|04 84|08 88",                               // #
    "82 61 21 03 04 25 65 87 89 6b 2b 09|40 4c",             // $
    "00 20 22 02 00|6a 8a 8c 6c 6a|0c 80",                   // %
    "8c 03 01 20 40 51 52 08 0a 2c 5c 88",                   // &
    "00 03",                                                 // '
    "20 02 0a 2c",                                           // (
    "00 22 2a 0c",                                           // )
    "43 49|16 76|24 68|28 64",                               // *
    "42 4a|06 86",                                           // +
    "2a 2c 0e",                                              // ,
    "06 66",                                                 // -
    "0b 0c",                                                 // .
    "0c 60",                                                 // /
    "10 50 62 6a 5c 1c 0a 02 10",                            // 0
    "12 30 3c",                                              // 1
    "02 10 50 62 64 0c 6c",                                  // 2
    "02 10 50 62 64 56 26|56 68 6a 5c 1c 0a",                // 3
    "5c 50 08 68",                                           // 4
    "60 00 05 55 67 6a 5c 1c 0a",                            // 5
    "51 40 10 02 0a 1c 5c 6a 68 56 16 07",                   // 6
    "00 60 62 2c",                                           // 7
    "10 50 62 64 56 16 08 0a 1c 5c 6a 68 56|16 04 02 10",    // 8
    "65 56 16 04 02 10 50 62 6a 5c 1c 0b",                   // 9
    "04 05|0b 0c",                                           // :
    "14 15|1b 1c 0e",                                        // ;
    "62 07 6c",                                              // <
    "05 65|09 69",                                           // =
    "02 67 0c",                                              // >
    "02 10 50 62 64 46 38|3b 3c",                            // ?
    "66 45 25 16 18 29 49 66 6a 8a 86 82 60 20 02 0a 2c 6c", // @
    "0c 40 8c|26 66",                                        // A
    "0c 00 60 82 84 66 06|66 88 8a 6c 0c",                   // B
    "82 60 20 02 0a 2c 6c 8a",                               // C
    "00 50 82 8a 5c 0c 00",                                  // D
    "80 00 0c 8c|06 66",                                     // E
    "80 00 0c|06 66",                                        // F
    "82 60 20 02 0a 2c 6c 8a 87 57",                         // G
    "00 0c|80 8c|06 86",                                     // H
    "00 0c",                                                 // I
    "60 6a 4c 2c 0a",                                        // J
    "00 0c|80 06 8c",                                        // K
    "00 0c 7c",                                              // L
    "0c 00 47 80 8c",                                        // M
    "0c 00 8c 80",                                           // N
    "20 60 82 8a 6c 2c 0a 02 20",                            // O
    "0c 00 60 82 84 66 06",                                  // P
    "20 60 82 8a 6c 2c 0a 02 20|59 8d",                      // Q
    "0c 00 60 82 84 66 06|46 8c",                            // R
    "82 60 20 02 04 26 66 88 8a 6c 2c 0a",                   // S
    "00 80|40 4c",                                           // T
    "00 0a 2c 6c 8a 80",                                     // U
    "00 4c 80",                                              // V
    "00 2c 46 6c 80",                                        // W
    "00 8c|80 0c",                                           // X
    "00 46 80|46 4c",                                        // Y
    "00 80 0c 8c",                                           // Z
    "30 00 0c 3c",                                           // [
    "00 6c",                                                 // backslash
    "00 30 3c 0c",                                           // ]
    "03 30 63",                                              // ^
    "0e 8e",                                                 // _
    "00 22",                                                 // `
    "04 44 56 5c|58 18 0a 1c 4c 5a",                         // a
    "00 0c|06 24 44 66 6a 4c 2c 0a",                         // b
    "64 24 06 0a 2c 6c",                                     // c
    "60 6c|66 44 24 06 0a 2c 4c 6a",                         // d
    "08 68 66 44 24 06 0a 2c 6c",                            // e
    "50 30 22 2c|04 44",                                     // f
    "64 6e 4g 1g|66 44 24 06 0a 2c 4c 6a",                   // g
    "00 0c|06 24 44 66 6c",                                  // h
    "14 1c|11 12",                                           // i
    "24 2e 0g|21 22",                                        // j
    "00 0c|64 08 6c",                                        // k
    "00 0a 1c",                                              // l
    "0c 04|06 24 46 4c|46 64 86 8c",                         // m
    "0c 04|06 24 44 66 6c",                                  // n
    "24 44 66 6a 4c 2c 0a 06 24",                            // o
    "04 0g|06 24 44 66 6a 4c 2c 0a",                         // p
    "64 6g|66 44 24 06 0a 2c 4c 6a",                         // q
    "04 0c|07 34 54",                                        // r
    "64 14 05 07 18 58 69 6b 5c 0c",                         // s
    "20 2a 3c 5c|04 44",                                     // t
    "04 0a 2c 4c 6a|64 6c",                                  // u
    "04 3c 64",                                              // v
    "04 2c 46 6c 84",                                        // w
    "04 6c|64 0c",                                           // x
    "04 3c|64 1g",                                           // y
    "04 64 0c 6c",                                           // z
    "30 21 25 06 27 2b 3c",                                  // {
    "00 0e",                                                 // |
    "00 11 15 26 17 1b 0c",                                  // }
    "06 24 46 64",                                           // ~
    "",                                                      // 127
};

// The 99 and -99 starting values lie outside the grid's 0..16, so the first point replaces both.
// On empty input they stay as they are, which is why every caller checks for no lines first.
void GridExtent(const StrokeLines& lines, float* minX, float* maxX) {
    *minX = 99.0f;
    *maxX = -99.0f;
    for (const auto& line : lines)
        for (const StrokePoint& p : line) {
            *minX = std::min(*minX, p.x);
            *maxX = std::max(*maxX, p.x);
        }
}

// The only place that chooses a glyph source by code. Anything outside 32..255 has no ink,
// including negative values.
StrokeLines Polylines(int c) {
    if (c >= 32 && c < 128) return AsciiStrokeLines(c);
    if (c >= 128 && c < 256) return UpperStrokeLines(c);
    return {};
}

// Gives the distance from point p to the nearest point of segment a-b. Clamping the projection to
// the segment's ends is what gives strokes round caps. For example, p (1,1) against (0,0)-(2,0)
// gives t 0.5 and distance 1. For p (3,0), t is 1.5, clamped to 1, and the distance is again 1.
float SegmentDistance(float px, float py, float ax, float ay, float bx, float by) {
    const float dx = bx - ax, dy = by - ay;
    const float length = dx * dx + dy * dy;
    // A segment of zero length is measured as the point a, so one-point polylines draw as dots.
    float t = length > 0 ? ((px - ax) * dx + (py - ay) * dy) / length : 0.0f;
    t = std::clamp(t, 0.0f, 1.0f);
    const float qx = ax + t * dx - px, qy = ay + t * dy - py;
    return std::sqrt(qx * qx + qy * qy);
}

// This gives 16 samples per pixel, at 1/8, 3/8, 5/8 and 7/8 of each side, so coverage moves in
// steps of about 16.
constexpr int kSamples = 4; // per pixel side

} // namespace

// Each point is two characters, x then y. A blank is skipped and "|" starts a new polyline. For
// example, "00 08|0b 0c" gives the lines (0,0)-(0,8) and (0,11)-(0,12).
StrokeLines ParseStrokeLines(const char* text) {
    // '0'..'9' map to 0..9, and letters from 'a' map to 10 and up, so 'g' is 16, the bottom of
    // descenders.
    const auto grid = [](char c) { return static_cast<float>(c >= 'a' ? c - 'a' + 10 : c - '0'); };
    // Starts with one open polyline, so the first point needs no leading "|".
    StrokeLines lines(1);
    for (const char* p = text; *p;) {
        if (*p == ' ') {
            ++p;
        } else if (*p == '|') {
            lines.emplace_back();
            ++p;
        } else {
            lines.back().push_back({grid(p[0]), grid(p[1])});
            p += 2;
        }
    }
    // Drops the trailing polyline when nothing was added to it, so an empty text such as the
    // blank's yields no lines at all.
    if (lines.back().empty()) lines.pop_back();
    return lines;
}

// Characters 32 and 127 have empty texts, so they come out without ink.
StrokeLines AsciiStrokeLines(int c) {
    if (c < 32 || c > 127) return {};
    return ParseStrokeLines(kGlyphs[c - 32]);
}

bool StrokeGlyphHasInk(int c) {
    return !Polylines(c).empty();
}

// Adds the full stroke width to the span of the centre lines, half for each round cap. For 'A' (x
// 0..8) with unitX 1.5 and stroke 2, that is ceil(12 + 2) = 14. A vertical-only glyph such as 'I'
// is just ceil(stroke) wide.
int32_t StrokeGlyphWidth(int c, const StrokeScale& scale) {
    const auto lines = Polylines(c);
    if (lines.empty()) return 0;
    float minX, maxX;
    GridExtent(lines, &minX, &maxX);
    return static_cast<int32_t>(std::ceil((maxX - minX) * scale.unitX + scale.stroke));
}

// The glyph's points are mapped to pixels, offset by half a stroke right and down so the caps
// start at x and top. Pixels inside the stroked shape's box are then sampled against all segments.
void DrawStrokeGlyph(CoverageImage& image, int c, float x, float top, const StrokeScale& scale) {
    const auto lines = Polylines(c);
    if (lines.empty()) return;
    float minX, maxX;
    GridExtent(lines, &minX, &maxX);
    const float half = scale.stroke * 0.5f;
    // Segments in pixel coordinates.
    struct Segment {
        float ax, ay, bx, by;
    };
    std::vector<Segment> segments;
    float left = 1e9f, right = -1e9f, upper = 1e9f, lower = -1e9f;
    for (const auto& line : lines)
        for (size_t i = 0; i < line.size(); ++i) {
            const StrokePoint& a = line[i];
            // On the last point b repeats a. For a polyline of one point this makes a dot segment.
            const StrokePoint& b = line[i + 1 < line.size() ? i + 1 : i];
            // Subtracting minX puts the leftmost ink at the pen position whatever column the glyph
            // starts on in the grid.
            const Segment s{x + half + (a.x - minX) * scale.unitX, top + half + a.y * scale.unitY,
                            x + half + (b.x - minX) * scale.unitX, top + half + b.y * scale.unitY};
            segments.push_back(s);
            left = std::min({left, s.ax, s.bx});
            right = std::max({right, s.ax, s.bx});
            upper = std::min({upper, s.ay, s.by});
            lower = std::max({lower, s.ay, s.by});
            // For polylines of two or more points, this stops after the segment ending at the last
            // point, so there is no extra zero-length segment. A one-point polyline ends after its
            // single dot.
            if (line.size() > 1 && i + 2 == line.size()) break;
        }
    // The box is widened by half a stroke for the caps and clipped to the image. If the glyph is
    // wholly off the image, the loops do not run.
    const int x0 = std::max(0, static_cast<int>(std::floor(left - half)));
    const int x1 = std::min(image.width - 1, static_cast<int>(std::ceil(right + half)));
    const int y0 = std::max(0, static_cast<int>(std::floor(upper - half)));
    const int y1 = std::min(image.height - 1, static_cast<int>(std::ceil(lower + half)));
    for (int py = y0; py <= y1; ++py)
        for (int px = x0; px <= x1; ++px) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float fx = static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSamples;
                    const float fy = static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSamples;
                    // A sample counts once even where segments overlap at joints, so a glyph's own
                    // strokes never add up past full coverage.
                    for (const Segment& s : segments)
                        if (SegmentDistance(fx, fy, s.ax, s.ay, s.bx, s.by) <= half) {
                            ++hits;
                            break;
                        }
                }
            if (hits == 0) continue;
            // Rounds hits × 255 / 16. For example, 16 hits give (4080 + 8) / 16 = 255 and 8 hits
            // give 128. This value is added to what the pixel already holds and capped at 255, so
            // separate glyphs that overlap do add up.
            const int value =
                image.at(px, py) + (hits * 255 + kSamples * kSamples / 2) / (kSamples * kSamples);
            image.at(px, py) = static_cast<uint8_t>(std::min(value, 255));
        }
}

// A character without ink adds `blank` and resets `first`, so a gap comes only between two inked
// glyphs that touch. "AB C" is w(A) + gap + w(B) + blank + w(C). The cast to unsigned char sends
// bytes 128..255 to the upper set rather than negative codes.
int32_t StrokeTextWidth(const std::string& text, const StrokeScale& scale, int32_t gap, int32_t blank) {
    int32_t width = 0;
    bool first = true;
    for (const char ch : text) {
        const int c = static_cast<unsigned char>(ch);
        if (!StrokeGlyphHasInk(c)) {
            width += blank;
            first = true;
            continue;
        }
        if (!first) width += gap;
        width += StrokeGlyphWidth(c, scale);
        first = false;
    }
    return width;
}

// Advances the pen exactly as StrokeTextWidth counts, so the width returned is the one
// StrokeTextWidth gives for the same text and spacing.
int32_t DrawStrokeText(CoverageImage& image, const std::string& text, float x, float top,
                       const StrokeScale& scale, int32_t gap, int32_t blank) {
    float pen = x;
    bool first = true;
    for (const char ch : text) {
        const int c = static_cast<unsigned char>(ch);
        if (!StrokeGlyphHasInk(c)) {
            pen += static_cast<float>(blank);
            first = true;
            continue;
        }
        if (!first) pen += static_cast<float>(gap);
        DrawStrokeGlyph(image, c, pen, top, scale);
        pen += static_cast<float>(StrokeGlyphWidth(c, scale));
        first = false;
    }
    return static_cast<int32_t>(pen - x);
}

// Pixels hold alpha in the top byte and the colour in the low 24 bits.
void PaintCoverage(RgbaImage& image, const CoverageImage& coverage, int32_t x, int32_t y, uint32_t rgb) {
    for (int32_t cy = 0; cy < coverage.height; ++cy)
        for (int32_t cx = 0; cx < coverage.width; ++cx) {
            const uint32_t c = coverage.at(cx, cy);
            const int32_t ix = x + cx, iy = y + cy;
            // Coverage 0 and positions outside the image leave the pixel untouched, so the
            // coverage image may hang over the edges.
            if (c == 0 || ix < 0 || iy < 0 || ix >= image.width || iy >= image.height) continue;
            const uint32_t under = image.at(ix, iy);
            // A fully transparent pixel takes the colour outright, with the coverage as its alpha,
            // so whatever colour it held never mixes in.
            if ((under >> 24) == 0) {
                image.at(ix, iy) = c << 24 | (rgb & 0xFFFFFFu);
                continue;
            }
            uint32_t out = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const uint32_t from = (under >> shift) & 0xFF;
                // The alpha channel blends towards 255, so painting only ever makes a pixel more
                // opaque.
                const uint32_t to = shift == 24 ? 0xFF : (rgb >> shift) & 0xFF;
                // This is a rounded linear blend of every channel. For example, alpha 128 under
                // coverage 128 gives (128 × 127 + 255 × 128 + 127) / 255 = 192.
                out |= ((from * (255 - c) + to * c + 127) / 255) << shift;
            }
            image.at(ix, iy) = out;
        }
}

// Unlike the glyphs, the end points are taken as pixel coordinates as they stand, with no
// half-stroke offset. The coverage adds up, capped at 255, like DrawStrokeGlyph.
void DrawStrokeSegment(CoverageImage& image, float ax, float ay, float bx, float by, float width) {
    const float half = width * 0.5f;
    const int x0 = std::max(0, static_cast<int>(std::floor(std::min(ax, bx) - half)));
    const int x1 = std::min(image.width - 1, static_cast<int>(std::ceil(std::max(ax, bx) + half)));
    const int y0 = std::max(0, static_cast<int>(std::floor(std::min(ay, by) - half)));
    const int y1 = std::min(image.height - 1, static_cast<int>(std::ceil(std::max(ay, by) + half)));
    for (int py = y0; py <= y1; ++py)
        for (int px = x0; px <= x1; ++px) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float fx = static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSamples;
                    const float fy = static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSamples;
                    if (SegmentDistance(fx, fy, ax, ay, bx, by) <= half) ++hits;
                }
            if (hits == 0) continue;
            const int value =
                image.at(px, py) + (hits * 255 + kSamples * kSamples / 2) / (kSamples * kSamples);
            image.at(px, py) = static_cast<uint8_t>(std::min(value, 255));
        }
}

// Each pixel's value comes only from the 16 samples of the inside test, with the same rounding as
// the strokes, in a new zeroed image. Nothing accumulates, and the test sees positions such as px
// + 0.125.
CoverageImage ShapeCoverage(int32_t width, int32_t height, const std::function<bool(float, float)>& inside) {
    CoverageImage image(width, height);
    for (int py = 0; py < height; ++py)
        for (int px = 0; px < width; ++px) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    if (inside(static_cast<float>(px) + (static_cast<float>(sx) + 0.5f) / kSamples,
                               static_cast<float>(py) + (static_cast<float>(sy) + 0.5f) / kSamples))
                        ++hits;
            image.at(px, py) =
                static_cast<uint8_t>((hits * 255 + kSamples * kSamples / 2) / (kSamples * kSamples));
        }
    return image;
}
