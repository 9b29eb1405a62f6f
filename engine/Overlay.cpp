#include "engine/Overlay.h"

#include "engine/GameFile.h"

#include <cstddef>
#include <vector>

BigFontGlyph BigFontGlyphs[kBigFontGlyphCount] = {};

namespace {

constexpr int kAtlasSize = 256;
constexpr uint32_t kAtlasBytes = kAtlasSize * kAtlasSize * 4;

// A column of a glyph row has ink when one of its 13 pixels has an alpha of 16 or more. Rows are counted
// from the top; the file stores them bottom-up. Pixels outside the atlas have none.
bool ColumnHasInk(const std::vector<uint8_t>& atlas, int x, int y) {
    for (int yy = y; yy < y + 13; ++yy) {
        if (yy < 0 || yy >= kAtlasSize) continue;
        const size_t offset = (static_cast<size_t>(kAtlasSize - 1 - yy) * kAtlasSize + x) * 4;
        if (atlas[offset + 3] >= 16) return true;
    }
    return false;
}

} // namespace

void MeasureBigFont() {
    std::vector<uint8_t> atlas(kAtlasBytes, 0);
    GameFile* file = OpenGameFile("stdstuff\\font1_big_.tga");
    if (!file) return;
    StreamSkip(18, file);
    if (StreamRead(atlas.data(), kAtlasBytes, file) == 0) {
        StreamClose(file);
        for (int i = 0; i < kBigFontGlyphCount; ++i)
            BigFontGlyphs[i] = {static_cast<int16_t>(i), 92, 1, 13};
        return;
    }
    StreamClose(file);

    int x = 0, y = 92;
    for (BigFontGlyph& glyph : BigFontGlyphs) {
        // Next inked column, row by row; a font with fewer glyphs leaves the rest empty.
        while (y < kAtlasSize) {
            if (x >= kAtlasSize) {
                x = 0;
                y += 14;
            } else if (ColumnHasInk(atlas, x, y)) {
                break;
            } else {
                ++x;
            }
        }
        if (y >= kAtlasSize) break;
        const int left = x - 1;
        while (x < kAtlasSize && ColumnHasInk(atlas, x, y))
            ++x;
        glyph = {static_cast<int16_t>(left), static_cast<int16_t>(y), static_cast<int16_t>(x - left + 1), 13};
    }
}
