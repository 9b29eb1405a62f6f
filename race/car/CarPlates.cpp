// Number plates: the car's plate text is drawn with the plate font into its style's background and the
// plate takes the place of the body's "noplate.tga" placeholders.
#include "engine/EngineDebugPrint.h"
#include "engine/GamePath.h"
#include "race/car/CarLettering.h"
#include "race/state/CarRecord.h"
#include "race/state/RaceState.h"

#include <algorithm>
#include <cstring>

// One text box per plate style, indexed by the 0-based style; ApplyPlateStrip takes the box's
// Left, Top and Width from the entry of the plate's style.
const PlateTextBox PlateTextBoxes[kPlateStyleCount] = {
    {158, 58, 17}, {118, 69, 13}, {118, 69, 20}, {118, 69, 20}, {165, 46, 17}, {175, 41, 16},
    {117, 70, 16}, {115, 70, 18}, {175, 41, 18}, {118, 69, 19}, {118, 69, 14}, {118, 69, 18}};

namespace {

// Longest accepted plate text; BuildPlateStrip rejects a longer text rather than cutting it.
constexpr size_t kPlateMaxText = 31;
// Columns a space advances the pen; a space draws nothing.
constexpr int32_t kPlateBlank = 8;
constexpr int32_t kPlateLevels = 5;
constexpr uint8_t kLogoByte = 0x85;

// Darkens the pixel's colour channels by the coverage; alpha stays.
void Darken(uint32_t* pixel, uint32_t coverage) {
    // Zero coverage leaves the pixel untouched; otherwise each colour channel is scaled by (256 -
    // coverage) / 256, e.g. a channel of 200 at coverage 128 gives 200 * 128 >> 8 = 100.
    if (coverage == 0) return;
    uint32_t out = *pixel & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((((*pixel >> shift) & 0xFF) * (256 - coverage)) >> 8) << shift;
    *pixel = out;
}

} // namespace

bool LoadPlateFont(PlateFont* font) {
    // The buffer is sized and zeroed to the font's dimensions first, so ReadTgaPixels is asked for
    // exactly that many bytes; on failure the glyph table stays unmeasured.
    font->Pixels.assign(static_cast<size_t>(kPlateFontWidth) * kPlateFontHeight, 0);
    if (!ReadTgaPixels("stdstuff\\platefont1.tga", font->Pixels.size(), font->Pixels.data())) return false;
    MeasurePlateGlyphs(font->Pixels.data(), font->Glyphs);
    return true;
}

bool LoadPlateBackground(int32_t style, std::vector<uint32_t>* pixels) {
    // The style is 0-based while file numbers start at 1, e.g. style 0 reads "plate01.tga".
    if (style < 0 || style >= kPlateStyleCount) return false;
    char path[32];
    if (!FormatGamePath(path, sizeof path, "stdstuff\\plate%02d.tga", style + 1)) return false;
    std::vector<uint8_t> bytes(static_cast<size_t>(kPlateWidth) * kPlateHeight * 4);
    if (!ReadTgaPixels(path, bytes.size(), bytes.data())) return false;
    pixels->resize(static_cast<size_t>(kPlateWidth) * kPlateHeight);
    // The file holds the bottom row first, each pixel as B, G, R, A.
    for (int32_t y = 0; y < kPlateHeight; ++y)
        for (int32_t x = 0; x < kPlateWidth; ++x) {
            // Output row y reads file row kPlateHeight - 1 - y, and the four bytes are packed with
            // B in the low byte and A in the high byte.
            const uint8_t* b = &bytes[(static_cast<size_t>(kPlateHeight - 1 - y) * kPlateWidth + x) * 4];
            (*pixels)[static_cast<size_t>(y) * kPlateWidth + x] =
                static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
                static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
        }
    return true;
}

bool BuildPlateStrip(const char* text, const uint8_t* font, const GlyphEntry* glyphs, int32_t style,
                     std::vector<uint8_t>* strip, int32_t* textWidth) {
    // The strip is kPlateWidth columns by kPlateFontHeight rows of coverage bytes, with the text
    // left-aligned from column 0; textWidth receives the columns used.
    if (!text || !font || !glyphs || style < 0 || style >= kPlateStyleCount) return false;
    // Scanning one byte past the limit tells a too-long or unterminated text (length 32) from a
    // full one, and never reads more than 32 bytes.
    const size_t length = strnlen(text, kPlateMaxText + 1);
    if (length == 0 || length > kPlateMaxText) return false;
    strip->assign(static_cast<size_t>(kPlateWidth) * kPlateFontHeight, 0);
    int32_t x = 0;
    for (size_t i = 0; i < length; ++i) {
        auto c = static_cast<uint8_t>(text[i]);
        if (c == kLogoByte) c = '[';
        if (c == ' ') {
            if (x + kPlateBlank > kPlateWidth) break;
            x += kPlateBlank;
            continue;
        }
        // Glyphs are indexed from '!' to '['; any other byte, control bytes and lowercase letters
        // included, draws as '?'.
        if (c < '!' || c > '[') c = '?';
        const GlyphEntry& glyph = glyphs[c - '!'];
        // A negative glyph width counts as zero, so the pen never moves backwards.
        const int32_t width = std::max<int32_t>(glyph.Width, 0);
        // The first glyph that does not fit ends the text.
        if (x + width > kPlateWidth) break;
        for (int32_t k = 0; k < width; ++k) {
            const int32_t source = glyph.Start + k;
            // Glyph columns outside the font are skipped but still take their space in the strip.
            if (source < 0 || source >= kPlateFontWidth) continue;
            for (int32_t y = 0; y < kPlateFontHeight; ++y)
                (*strip)[static_cast<size_t>(y) * kPlateWidth + x + k] =
                    font[(kPlateFontHeight - 1 - y) * kPlateFontWidth + source];
        }
        x += width;
    }
    *textWidth = x;
    return true;
}

void ApplyPlateStrip(const std::vector<uint8_t>& strip, int32_t textWidth, int32_t style,
                     std::vector<uint32_t>* background) {
    if (style < 0 || style >= kPlateStyleCount || textWidth <= 0) return;
    const PlateTextBox& box = PlateTextBoxes[style];
    // Text wider than its style's box is squeezed into it; narrower text is centred unscaled.
    const int32_t text = std::min(textWidth, kPlateWidth);
    auto column = [&](int32_t x, int32_t y) -> uint32_t {
        // Columns past the strip read as zero coverage; this is what the x + 1 neighbour gets at
        // the strip's right edge.
        return x < kPlateWidth ? strip[static_cast<size_t>(y) * kPlateWidth + x] : 0;
    };
    auto pixel = [&](int32_t x, int32_t y) -> uint32_t* {
        return &(*background)[static_cast<size_t>(box.Top + y) * kPlateWidth + x];
    };
    if (text > box.Width) {
        // Squeezed: box column b samples the strip at b x text / box width in 8.8 fixed point.
        for (int32_t b = 0; b < box.Width; ++b) {
            // Example: text 75 wide in a 50-wide box, b = 1: at = 256 * 75 / 50 = 384, so x = 1
            // and f = 128, an even blend of strip columns 1 and 2.
            const int32_t at = b * 256 * text / box.Width;
            const int32_t x = at >> 8;
            const uint32_t f = static_cast<uint32_t>(at & 0xFF);
            for (int32_t y = 0; y < kPlateFontHeight; ++y)
                Darken(pixel(box.Left + b, y), (column(x, y) * (256 - f) + column(x + 1, y) * f) >> 8);
        }
        return;
    }
    // Example: a box 69 wide and text 40 wide give a left offset of (69 - 40) / 2 = 14 columns.
    const int32_t left = box.Left + (box.Width - text) / 2;
    for (int32_t x = 0; x < text; ++x)
        for (int32_t y = 0; y < kPlateFontHeight; ++y)
            Darken(pixel(left + x, y), column(x, y));
}

IDirect3DTexture8* CreatePlateTextureImage(const char* text, const uint8_t* font, const GlyphEntry* glyphs,
                                           int32_t style) {
    std::vector<uint8_t> strip;
    int32_t width = 0;
    // Null when the text is rejected (empty, too long, null) or the style's background cannot be
    // read; no texture is made then.
    if (!BuildPlateStrip(text, font, glyphs, style, &strip, &width)) return nullptr;
    std::vector<uint32_t> plate;
    if (!LoadPlateBackground(style, &plate)) return nullptr;
    ApplyPlateStrip(strip, width, style, &plate);
    return CreateMipTexture(plate.data(), kPlateWidth, kPlateHeight, kPlateLevels);
}

namespace {

// The car's "noplate.tga" materials: the first gets the new plate, the others share it; without a plate
// they are switched off.
void PlateCar(CarRecord& car, const PlateFont& font) {
    const std::vector<size_t> materials = PlaceholderMaterials(car.BodyObject, "noplate.tga");
    if (materials.empty()) return;
    // PlateText may fill its field with no terminator, so the copy is one byte longer and
    // zero-filled.
    char text[sizeof car.PlateText + 1] = {};
    std::memcpy(text, car.PlateText, sizeof car.PlateText);
    // A null plate still reaches every placeholder below, which then gets no texture.
    IDirect3DTexture8* plate = CreatePlateTextureImage(text, font.Pixels.data(), font.Glyphs, car.PlateStyle);
    // Each placeholder is released as the plate (or nothing) takes its place.
    for (size_t i = 0; i < materials.size(); ++i)
        SetMaterialTexture(car.BodyObject, materials[i], plate, plate && i > 0);
}

} // namespace

// The font is loaded once and shared by all cars; if it cannot be read, no car is changed.
void CreatePlateTexture() {
    EngineDebugPrint("Changing NoPlates...\n");
    PlateFont font;
    if (!LoadPlateFont(&font)) return;
    // Clamping keeps a negative CarCount from plating anything and a larger one from indexing past
    // Cars.
    const int32_t count = std::clamp(CarCount, 0, kMaxCars);
    for (int32_t i = 0; i < count; ++i)
        PlateCar(Cars[i], font);
}

// The single-car form reads the font file again on every call.
void CreatePlateTexture(CarRecord& record) {
    PlateFont font;
    if (!LoadPlateFont(&font)) return;
    PlateCar(record, font);
}
