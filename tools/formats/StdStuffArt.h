#pragma once
// The artwork of "stdstuff" beyond the fonts and the atlas: tacho dials and rev panels, the lettering and
// plate fonts, the plate backgrounds, the split-screen filler panel and the two standard models.
#include "tools/formats/MoxWriter.h"
#include "tools/formats/MtlWriter.h"
#include "tools/formats/RgbaImage.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Dial maxima of the km/h dials 1..8 and the mph dials 1..6.
constexpr std::array<int32_t, 8> kTachoKmhMaxima = {220, 240, 260, 280, 300, 330, 360, 480};
constexpr std::array<int32_t, 6> kTachoMphMaxima = {140, 160, 180, 200, 220, 300};

// A 128 x 128 dial: the speed scale from 2.2 rad clockwise over 4.983 rad, the inner rev scale over pi,
// pivot, digit box and gear box.
RgbaImage BuildTachoDial(int32_t maximum, bool mph);
// The 128 x 64 panel behind the cockpit rev bar: ticks around the bar's arc.
RgbaImage BuildRevPanel(bool mph);
// 256 x 256 grey panel with the game's name.
RgbaImage BuildMultiDummy();

// Glyph positions as the lettering and plate readers measure them: first column and width (inked columns
// plus one).
struct MeasuredGlyph {
    int32_t x = 0;
    int32_t width = 0;
};
// The lettering font: 512 x 16, "0".."9", "A".."Z" and a badge for "[", white with coverage as alpha.
RgbaImage BuildLetteringFont();
// The plate font: 1024 x 32 coverage (written as 8-bit grey) for "!".."[".
RgbaImage BuildPlateFont();
// Measures glyphs as the readers do: from column 0, skip blank columns, the glyph runs over inked columns.
// inked(x) tells whether column x has ink. Fewer records than asked when the image runs out.
std::vector<MeasuredGlyph> MeasureGlyphColumns(const RgbaImage& image, int32_t count, bool alphaInk);
// Where the writer put each glyph (the same records the measuring must give).
std::vector<MeasuredGlyph> LetteringFontGlyphs();
std::vector<MeasuredGlyph> PlateFontGlyphs();

// Widths of texts as the lettering code lays them out (a blank 5 columns) and as the plate code does (a
// blank 8 columns, characters outside "!".."[" as "?").
int32_t LetteringTextWidth(const std::string& text);
int32_t PlateTextWidth(const std::string& text);

// Plate text boxes of the 12 styles: width, left, top.
struct PlateBox {
    int32_t width, left, top;
};
extern const std::array<PlateBox, 12> kPlateBoxes;
// Background of plate style 0..11: 256 x 64, the style's text box plain.
RgbaImage BuildPlateImage(int32_t style);

// The way-point arrow and the ideal-line marker with their materials.
MoxFileModel BuildArrowModel();
std::vector<MtlMaterialText> ArrowMaterials();
MoxFileModel BuildMarkerModel();
std::vector<MtlMaterialText> MarkerMaterials();
// The index checks the object loader makes: triangle indices within the vertices, parts within the
// triangles and vertices, material numbers within the materials. Empty when the model passes.
std::string CheckMoxIndices(const MoxFileModel& model);
