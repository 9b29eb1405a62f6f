#pragma once
// Car lettering and number plates drawn from bitmap fonts into small textures: the fonts, their measured
// glyph tables and the image steps behind CreateCarLabelTexture and CreatePlateTexture. Every font and
// table is the caller's own, so the race loader and the menu viewer's loader never share state.
#include "platform/d3d8/D3D8.h"
#include "race/state/CarRecord.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// A glyph of a font image: its first column and its width (the inked columns plus one).
struct GlyphEntry {
    int16_t Start = 0;
    int16_t Width = 0;
};

// The lettering font "stdstuff\bezfont.tga": 512 x 16 A8R8G8B8 pixels, bottom row first as in the file,
// glyphs "0".."9", "A".."Z" and "[".
constexpr int32_t kLetteringFontWidth = 512;
constexpr int32_t kLetteringFontHeight = 16;
constexpr int32_t kLetteringGlyphCount = 37;
// The plate font "stdstuff\platefont1.tga": 1024 x 32 coverage bytes, bottom row first, glyphs "!".."[".
constexpr int32_t kPlateFontWidth = 1024;
constexpr int32_t kPlateFontHeight = 32;
constexpr int32_t kPlateGlyphCount = 59;
// Plate backgrounds "stdstuff\plate01.tga".."plate12.tga": 256 x 64 A8R8G8B8.
constexpr int32_t kPlateWidth = 256;
constexpr int32_t kPlateHeight = 64;
constexpr int32_t kPlateStyleCount = 12;

struct LetteringFont {
    std::vector<uint32_t> Pixels; // kLetteringFontWidth x kLetteringFontHeight
    GlyphEntry Glyphs[kLetteringGlyphCount];
};

struct PlateFont {
    std::vector<uint8_t> Pixels; // kPlateFontWidth x kPlateFontHeight
    GlyphEntry Glyphs[kPlateGlyphCount];
};

// Text box of a plate style inside the plate, rows from the top.
struct PlateTextBox {
    int32_t Width, Left, Top;
};
extern const PlateTextBox PlateTextBoxes[kPlateStyleCount];

// Measures the glyphs from column 0: blank columns are skipped, the glyph runs over the inked columns and
// its width is the run plus one. Columns outside the image count as blank; glyphs the image does not
// hold get start 0 and width 0. Ink: a pixel with non-zero alpha (lettering) or a non-zero byte (plate).
void MeasureLetteringGlyphs(const uint32_t* pixels, GlyphEntry glyphs[kLetteringGlyphCount]);
void MeasurePlateGlyphs(const uint8_t* pixels, GlyphEntry glyphs[kPlateGlyphCount]);

// Reads the pixels after a TGA file's 18-byte header; false when the file is missing or shorter.
bool ReadTgaPixels(const char* path, size_t bytes, void* pixels);
// The fonts from "stdstuff", measured. False when the file is missing or shorter than its header and
// pixels.
bool LoadLetteringFont(LetteringFont* font);
bool LoadPlateFont(PlateFont* font);
// The background of plate style 0..11 as 256 x 64 pixels, top row first. False for a missing or short
// file or a style outside 0..11.
bool LoadPlateBackground(int32_t style, std::vector<uint32_t>* pixels);

// The next mip level of a width x height image (top row first): each pixel is the 2 x 2 box average with
// rounding, (a + b + c + d + 2) / 4 per channel. The level is max(1, width / 2) x max(1, height / 2).
void BoxAverageLevel(const uint32_t* source, int32_t width, int32_t height, uint32_t* destination);
// A managed A8R8G8B8 texture of width x height with `levels` levels: level 0 from the pixels (top row
// first), each further level the box average of the one before. Null when the device refuses it or a
// level cannot be locked (the texture is released).
IDirect3DTexture8* CreateMipTexture(const uint32_t* pixels, int32_t width, int32_t height, int32_t levels);

// The pixels of a lettering label (width x 16, top row first): false when the text gives no label.
bool BuildLabelImage(int32_t width, int32_t height, const char* text, const uint32_t* font,
                     const GlyphEntry* glyphs, std::vector<uint32_t>* pixels);
// The label texture: width x 16, 3 levels; null when the text gives no label.
IDirect3DTexture8* CreateLabelTexture(int32_t width, int32_t height, const char* text, const uint32_t* font,
                                      const GlyphEntry* glyphs);

// The plate text as a 256 x 32 coverage strip (top row first) and its width in pixels: false for a style
// outside 0..11, an empty text or one of 32 characters or more.
bool BuildPlateStrip(const char* text, const uint8_t* font, const GlyphEntry* glyphs, int32_t style,
                     std::vector<uint8_t>* strip, int32_t* textWidth);
// Darkens the background (256 x 64, top row first) by the strip set into the style's text box: a text
// wider than the box is squeezed into it, a narrower one centred.
void ApplyPlateStrip(const std::vector<uint8_t>& strip, int32_t textWidth, int32_t style,
                     std::vector<uint32_t>* background);
// The plate texture: 256 x 64, 5 levels; null for a text that gives no plate or a missing background.
IDirect3DTexture8* CreatePlateTextureImage(const char* text, const uint8_t* font, const GlyphEntry* glyphs,
                                           int32_t style);

// Body materials whose texture name is the placeholder (any case) and that have a texture and are switched
// on, by index.
std::vector<size_t> PlaceholderMaterials(int32_t object, const char* name);
// Puts the texture on the material in place of its own, which is released: the material takes over the
// caller's reference, or adds one of its own with addReference. No texture switches the material off.
void SetMaterialTexture(int32_t object, size_t material, IDirect3DTexture8* texture, bool addReference);

// The car's lettering and number-plate textures in place of its body's placeholders. Without a record for
// every car of the race (Cars[0..CarCount)), each logging its debug line; with a record for that car only,
// as the menu viewer shows it: its lettering is switched off, its plate drawn.
void CreateCarLabelTexture();
void CreateCarLabelTexture(CarRecord& record);
void CreatePlateTexture();
void CreatePlateTexture(CarRecord& record);
