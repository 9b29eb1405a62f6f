// The car type's lettering on the body: the lettering font is measured, each text is drawn into a label
// texture, and the label takes the place of the "bez2.tga" (64 wide) and "bez1.tga" (128 wide)
// placeholders. Also the pieces both lettering and plates use: font files, glyph measuring, mip levels
// and the body materials' textures.
#include "race/car/CarLettering.h"

#include "engine/Direct3DDevice.h"
#include "engine/EngineDebugPrint.h"
#include "engine/GameFile.h"
#include "engine/ObjectPool.h"
#include "race/state/CarRecord.h"
#include "race/state/RaceState.h"

#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

// ReadTgaPixels skips exactly this many bytes, so the pixels must follow the header directly.
constexpr uint32_t kTgaHeaderSize = 18;
// BuildLabelImage copies this many font rows into each label, so it may not exceed
// kLetteringFontHeight.
constexpr int32_t kLabelHeight = 16;
// This is the longest lettering text that still gives a label; 13 characters or more give none.
constexpr size_t kLabelMaxText = 12;
// The number of pixels a space advances; spaces have no glyph.
constexpr int32_t kLabelBlank = 5;
// With three levels, a 16-row label gets levels of 16, 8 and 4 rows.
constexpr int32_t kLabelLevels = 3;

// Glyph measuring over `width` columns; inked(x) tells whether column x (inside the image) has ink.
template <class Inked> void MeasureGlyphs(int32_t width, int32_t count, Inked inked, GlyphEntry* glyphs) {
    // The column scan carries on from glyph to glyph, so glyph i is the i-th inked run from the
    // left. Blank columns 0 and 1 followed by ink in 2..6 give Start 2 and Width 6, and the next
    // search begins at column 7.
    int32_t x = 0;
    for (int32_t i = 0; i < count; ++i) {
        glyphs[i] = GlyphEntry{};
        while (x < width && !inked(x))
            ++x;
        // Once the columns run out, every later glyph stays at start 0 and width 0.
        if (x >= width) continue; // the image holds no more glyphs
        const int32_t start = x;
        while (x < width && inked(x))
            ++x;
        glyphs[i].Start = static_cast<int16_t>(start);
        glyphs[i].Width = static_cast<int16_t>(x - start + 1);
    }
}

// The lettering font glyph of a character, or -1 for a character that draws nothing.
int32_t LetteringGlyph(uint8_t c) {
    // '0'..'9' map to 0..9 and 'A'..'[' to 10..36, which are the 37 font glyphs; 'C' gives 12.
    // Lowercase letters, spaces and every other character give -1.
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= '[') return c - 'A' + 10;
    return -1;
}

uint32_t Average4(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
    uint32_t out = 0;
    // Each of the four bytes is averaged separately with rounding: 1, 2, 2, 2 give (7 + 2) / 4 =
    // 2. The largest sum, 4 * 255 + 2, still divides to 255, so no channel spills into the next.
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t sum =
            ((a >> shift) & 0xFF) + ((b >> shift) & 0xFF) + ((c >> shift) & 0xFF) + ((d >> shift) & 0xFF);
        out |= ((sum + 2) / 4) << shift;
    }
    return out;
}

} // namespace

void MeasureLetteringGlyphs(const uint32_t* pixels, GlyphEntry glyphs[kLetteringGlyphCount]) {
    MeasureGlyphs(
        kLetteringFontWidth, kLetteringGlyphCount,
        [pixels](int32_t x) {
            for (int32_t y = 0; y < kLetteringFontHeight; ++y)
                if (pixels[y * kLetteringFontWidth + x] > 0xFFFFFFu) return true;
            return false;
        },
        glyphs);
}

void MeasurePlateGlyphs(const uint8_t* pixels, GlyphEntry glyphs[kPlateGlyphCount]) {
    MeasureGlyphs(
        kPlateFontWidth, kPlateGlyphCount,
        [pixels](int32_t x) {
            for (int32_t y = 0; y < kPlateFontHeight; ++y)
                if (pixels[y * kPlateFontWidth + x] != 0) return true;
            return false;
        },
        glyphs);
}

bool ReadTgaPixels(const char* path, size_t bytes, void* pixels) {
    GameFile* file = OpenGameFile(path);
    if (!file) return false;
    StreamSkip(kTgaHeaderSize, file);
    // A position equal to the header size shows the skip really passed 18 bytes, so a shorter file
    // fails here; the read must then fill the whole buffer.
    const bool whole = file->position == kTgaHeaderSize &&
                       StreamRead(pixels, static_cast<uint32_t>(bytes), file) == static_cast<uint32_t>(bytes);
    // The file is closed on success and on failure alike.
    StreamClose(file);
    return whole;
}

bool LoadLetteringFont(LetteringFont* font) {
    // The buffer is sized before reading, so the read fills exactly width * height four-byte
    // pixels.
    font->Pixels.assign(static_cast<size_t>(kLetteringFontWidth) * kLetteringFontHeight, 0);
    if (!ReadTgaPixels("stdstuff\\bezfont.tga", font->Pixels.size() * sizeof(uint32_t), font->Pixels.data()))
        return false;
    // The file's pixels are little-endian B, G, R, A.
    for (uint32_t& p : font->Pixels) {
        // Each value is rebuilt from its bytes, so the result is the same on any host; on a
        // little-endian host this leaves the value as it was read.
        const auto* b = reinterpret_cast<const uint8_t*>(&p);
        p = static_cast<uint32_t>(b[0]) | static_cast<uint32_t>(b[1]) << 8 |
            static_cast<uint32_t>(b[2]) << 16 | static_cast<uint32_t>(b[3]) << 24;
    }
    MeasureLetteringGlyphs(font->Pixels.data(), font->Glyphs);
    return true;
}

void BoxAverageLevel(const uint32_t* source, int32_t width, int32_t height, uint32_t* destination) {
    // For odd sizes, the last row or column is left out: 5 x 3 gives 2 x 1 from columns 0..3 and
    // rows 0..1. The clamps below only matter when a side is 1, where both samples take the same
    // row or column.
    const int32_t w = std::max(1, width / 2), h = std::max(1, height / 2);
    for (int32_t y = 0; y < h; ++y) {
        const int32_t y0 = std::min(2 * y, height - 1), y1 = std::min(2 * y + 1, height - 1);
        for (int32_t x = 0; x < w; ++x) {
            const int32_t x0 = std::min(2 * x, width - 1), x1 = std::min(2 * x + 1, width - 1);
            destination[y * w + x] = Average4(source[y0 * width + x0], source[y0 * width + x1],
                                              source[y1 * width + x0], source[y1 * width + x1]);
        }
    }
}

IDirect3DTexture8* CreateMipTexture(const uint32_t* pixels, int32_t width, int32_t height, int32_t levels) {
    if (!g_Device || !pixels || width <= 0 || height <= 0 || levels <= 0) return nullptr;
    IDirect3DTexture8* texture = nullptr;
    if (FAILED(g_Device->CreateTexture(static_cast<UINT>(width), static_cast<UINT>(height),
                                       static_cast<UINT>(levels), 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED,
                                       &texture)) ||
        !texture)
        return nullptr;
    // Level 0 is copied so each smaller level can be built and swapped into the same buffer.
    std::vector<uint32_t> level(pixels, pixels + static_cast<size_t>(width) * static_cast<size_t>(height));
    std::vector<uint32_t> next;
    int32_t w = width, h = height;
    for (int32_t i = 0; i < levels; ++i) {
        D3DSURFACE_DESC desc{};
        D3DLOCKED_RECT locked{};
        const UINT index = static_cast<UINT>(i);
        // Each level must have exactly the halved size computed here and a pitch of at least one
        // row; otherwise the texture is released and null is returned. A 64 x 16 label with 3
        // levels gets 64 x 16, 32 x 8 and 16 x 4.
        if (FAILED(texture->GetLevelDesc(index, &desc)) || desc.Width != static_cast<UINT>(w) ||
            desc.Height != static_cast<UINT>(h) || FAILED(texture->LockRect(index, &locked, nullptr, 0)) ||
            !locked.pBits || locked.Pitch < w * 4) {
            texture->Release();
            return nullptr;
        }
        // The copy goes row by row because the locked pitch can be wider than the image.
        for (int32_t y = 0; y < h; ++y)
            std::memcpy(static_cast<uint8_t*>(locked.pBits) + static_cast<size_t>(y) * locked.Pitch,
                        level.data() + static_cast<size_t>(y) * w, static_cast<size_t>(w) * 4);
        texture->UnlockRect(index);
        // No level is built after the last one.
        if (i + 1 < levels) {
            next.resize(static_cast<size_t>(std::max(1, w / 2)) * std::max(1, h / 2));
            BoxAverageLevel(level.data(), w, h, next.data());
            level.swap(next);
            w = std::max(1, w / 2);
            h = std::max(1, h / 2);
        }
    }
    return texture;
}

bool BuildLabelImage(int32_t width, int32_t height, const char* text, const uint32_t* font,
                     const GlyphEntry* glyphs, std::vector<uint32_t>* pixels) {
    // height is only checked to be 16; the label always has kLabelHeight rows.
    if (!text || !font || !glyphs || width <= 0 || height != kLabelHeight) return false;
    // strnlen stops at 13, so a longer text is seen as too long without reading past it.
    const size_t length = strnlen(text, kLabelMaxText + 1);
    if (length == 0 || length > kLabelMaxText) return false;
    int32_t total = 0;
    bool anyGlyph = false;
    for (size_t i = 0; i < length; ++i) {
        const auto c = static_cast<uint8_t>(text[i]);
        const int32_t g = LetteringGlyph(c);
        // A space both advances by kLabelBlank and, having no glyph, is skipped below.
        if (c == ' ') total += kLabelBlank;
        if (g < 0) continue;
        total += std::max<int32_t>(glyphs[g].Width, 0);
        anyGlyph = true;
    }
    // A text made only of spaces or unmapped characters gives no label, and the pixels are left
    // unwritten.
    if (!anyGlyph) return false;

    // The label is filled with the font image's first pixel as its background.
    pixels->assign(static_cast<size_t>(width) * kLabelHeight, font[0]);
    // The text is centred: width 64 and glyphs of 9 and 10 columns give a total of 19 and a start
    // at (64 - 19) >> 1 = 22. A text wider than the label starts left of 0 and is cut on both
    // sides.
    int32_t x = (width - total) >> 1;
    for (size_t i = 0; i < length; ++i) {
        const auto c = static_cast<uint8_t>(text[i]);
        const int32_t g = LetteringGlyph(c);
        if (c == ' ') x += kLabelBlank;
        if (g < 0) continue;
        const GlyphEntry& glyph = glyphs[g];
        for (int32_t k = 0; k < glyph.Width; ++k) {
            const int32_t column = x + k, source = glyph.Start + k;
            // Columns outside the label or the font image are left as the fill.
            if (column < 0 || column >= width || source < 0 || source >= kLetteringFontWidth) continue;
            // The font is stored bottom row first and the label top row first, so label row y
            // reads font row 15 - y.
            for (int32_t y = 0; y < kLabelHeight; ++y)
                (*pixels)[static_cast<size_t>(y) * width + column] =
                    font[(kLetteringFontHeight - 1 - y) * kLetteringFontWidth + source];
        }
        // Each glyph advances by its measured width, which is its inked run plus one.
        x += std::max<int32_t>(glyph.Width, 0);
    }
    return true;
}

IDirect3DTexture8* CreateLabelTexture(int32_t width, int32_t height, const char* text, const uint32_t* font,
                                      const GlyphEntry* glyphs) {
    std::vector<uint32_t> pixels;
    if (!BuildLabelImage(width, height, text, font, glyphs, &pixels)) return nullptr;
    // The label is built at width x 16 and given three levels.
    return CreateMipTexture(pixels.data(), width, kLabelHeight, kLabelLevels);
}

std::vector<size_t> PlaceholderMaterials(int32_t object, const char* name) {
    std::vector<size_t> found;
    // The pool lock is held until return; callers use the returned indexes later under a separate
    // lock.
    auto lock = LockObjectPool();
    const MoxObject* body = PoolObject(object);
    if (!body) return found;
    for (size_t i = 0; i < body->materials.size(); ++i) {
        const MoxMaterial& m = body->materials[i];
        // Only materials with a texture and a non-zero texture mode count, and names are compared
        // case-insensitively.
        if (m.texture && m.textureMode != 0 && strcasecmp(m.textureName, name) == 0) found.push_back(i);
    }
    return found;
}

void SetMaterialTexture(int32_t object, size_t material, IDirect3DTexture8* texture, bool addReference) {
    auto lock = LockObjectPool();
    MoxObject* body = PoolObject(object);
    if (!body || material >= body->materials.size()) {
        // The caller's reference is released even when there is no such material, so with
        // addReference false the call always consumes it.
        if (texture && !addReference) texture->Release();
        return;
    }
    MoxMaterial& m = body->materials[material];
    // Adding the reference before releasing the old texture keeps a texture alive when it is
    // passed to the material that already holds it.
    if (texture && addReference) texture->AddRef();
    if (m.texture) m.texture->Release();
    m.texture = texture;
    // A null texture also sets the mode to 0, so PlaceholderMaterials skips this material
    // afterwards.
    if (!texture) m.textureMode = 0;
}

namespace {

// Gives the car's lettering materials their labels; without a font they lose their textures and are
// switched off.
void LetterCar(CarRecord& car, const LetteringFont* font) {
    struct Label {
        const char* placeholder;
        int32_t width;
        const char* text;
    };
    // The texts are copied with an end, whatever the record holds.
    char first[sizeof car.TypeData.Lettering1 + 1] = {}, second[sizeof car.TypeData.Lettering2 + 1] = {};
    // Each buffer is one byte longer than its field and zero-filled, so the copied text is
    // terminated even when the record's field is full.
    std::memcpy(first, car.TypeData.Lettering1, sizeof car.TypeData.Lettering1);
    std::memcpy(second, car.TypeData.Lettering2, sizeof car.TypeData.Lettering2);
    // The 64-wide "bez2.tga" takes Lettering1, and the 128-wide "bez1.tga" takes Lettering2.
    const Label labels[] = {{"bez2.tga", 64, first}, {"bez1.tga", 128, second}};
    for (const Label& label : labels)
        for (const size_t material : PlaceholderMaterials(car.BodyObject, label.placeholder)) {
            // Each matching material gets its own texture, because SetMaterialTexture takes over
            // the reference. Without a font, or for a text that gives no label, the material gets
            // null and is switched off.
            IDirect3DTexture8* texture = font ? CreateLabelTexture(label.width, kLabelHeight, label.text,
                                                                   font->Pixels.data(), font->Glyphs)
                                              : nullptr;
            SetMaterialTexture(car.BodyObject, material, texture, false);
        }
}

} // namespace

void CreateCarLabelTexture() {
    EngineDebugPrint("Changing CarTypos...\n");
    LetteringFont font;
    // Without the font, no car is changed.
    if (!LoadLetteringFont(&font)) return;
    // Clamped so that a CarCount outside 0..kMaxCars reads no record beyond the table.
    const int32_t count = std::clamp(CarCount, 0, kMaxCars);
    for (int32_t i = 0; i < count; ++i)
        LetterCar(Cars[i], &font);
}

void CreateCarLabelTexture(CarRecord& record) {
    // With no font, the car's lettering materials lose their textures and are switched off.
    LetterCar(record, nullptr);
}
