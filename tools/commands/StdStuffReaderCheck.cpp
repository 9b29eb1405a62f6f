// The lettering and plate fonts as the game reads them: the written files are measured by the game's own
// code, which must find every glyph and fit the demo's label and plate whole.
#include "race/car/CarLettering.h"
#include "tools/formats/StdStuffArt.h"
#include "tools/formats/StdStuffWriter.h"
#include "tools/formats/TgaFile.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// FilePixels takes the pixels from right after this fixed 18-byte TGA header, so it counts on
// BuildTga writing no image ID or colour map before them.
constexpr size_t kTgaHeader = 18;

// Copies count pixels of type Pixel from after the header. A file too short for them copies
// nothing and leaves every pixel zero, so the measuring that follows finds no glyph and the check
// fails instead of reading past the end.
template <typename Pixel> std::vector<Pixel> FilePixels(const std::string& tga, size_t count) {
    std::vector<Pixel> pixels(count);
    if (tga.size() >= kTgaHeader + count * sizeof(Pixel))
        std::memcpy(pixels.data(), tga.data() + kTgaHeader, count * sizeof(Pixel));
    return pixels;
}

// A glyph counts as found when the game's measuring gave it a positive Width; an entry left at
// width 0 is one the game could not find in the image.
int32_t MeasuredGlyphs(const GlyphEntry* glyphs, int32_t count) {
    int32_t found = 0;
    for (int32_t i = 0; i < count; ++i)
        found += glyphs[i].Width > 0 ? 1 : 0;
    return found;
}

} // namespace

// Empty when both fonts pass, else the reason for the first failure. Each font is built, written
// as a TGA (32 bits per pixel for the lettering, 8 for the plate), read back and measured by the
// game's code, and then the sample text must render.
std::string CheckStdStuffWithReaders() {
    const auto lettering = FilePixels<uint32_t>(BuildTga(BuildLetteringFont(), 32, false),
                                                size_t(kLetteringFontWidth) * kLetteringFontHeight);
    GlyphEntry letteringGlyphs[kLetteringGlyphCount];
    MeasureLetteringGlyphs(lettering.data(), letteringGlyphs);
    if (MeasuredGlyphs(letteringGlyphs, kLetteringGlyphCount) != kLetteringGlyphCount)
        return "bezfont: the game does not find 37 glyphs";
    std::vector<uint32_t> label;
    if (!BuildLabelImage(64, kLetteringFontHeight, "DEMO [", lettering.data(), letteringGlyphs, &label))
        return "bezfont: the game makes no label of \"DEMO [\"";

    const auto plate =
        FilePixels<uint8_t>(BuildTga(BuildPlateFont(), 8, false), size_t(kPlateFontWidth) * kPlateFontHeight);
    GlyphEntry plateGlyphs[kPlateGlyphCount];
    MeasurePlateGlyphs(plate.data(), plateGlyphs);
    if (MeasuredGlyphs(plateGlyphs, kPlateGlyphCount) != kPlateGlyphCount)
        return "platefont1: the game does not find 59 glyphs";
    // Every plate style is tried in turn. "DS 100" must build into a strip, and the strip's width
    // may be at most that style's box width; the first style that fails is named by its number.
    for (int32_t style = 0; style < kPlateStyleCount; ++style) {
        std::vector<uint8_t> strip;
        int32_t width = 0;
        if (!BuildPlateStrip("DS 100", plate.data(), plateGlyphs, style, &strip, &width) ||
            width > PlateTextBoxes[style].Width)
            return "platefont1: \"DS 100\" does not fit the box of style " + std::to_string(style);
    }
    return {};
}
