#pragma once
// Writer of the standard files of "stdstuff": the fonts, the overlay atlas, needles, arrows, the range
// fog table, skid and particle textures, the car shadow, the water bump, the environment panorama, the
// split-screen filler, the tacho dials ("tachos"), the lettering and plate fonts, the plate backgrounds and
// the way-point arrow and ideal-line marker models.
// Everything is drawn from a pixel font and shapes defined in the source, so the output is the same
// everywhere.
#include "engine/Overlay.h"
#include "tools/formats/RgbaImage.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// The small font: 512 x 32, glyph i (character 32 + i) in the 8 x 14 cell at x 8i.
RgbaImage BuildSmallFontImage();
// The 256 x 256 atlas of the in-race display's signs ("Pfeile"): kind k (1..8) in the 128 x 60 cell at
// ((k - 1) / 4 x 128, (k - 1) mod 4 x 60), white on clear for the display to colour: 1 a bend to the right
// (an arrow), 2 and 3 tighter ones (two and three chevrons), 4 the wrong way ("WRONG WAY"), 5..7 as 1..3,
// 8 none. Ink keeps two rows from each cell's edges, so that the filtered sign shows nothing of its
// neighbours.
RgbaImage BuildSignAtlas();
// The 256 x 256 atlas of the big font, digits, needles, arc band and map dot.
RgbaImage BuildBigFontAtlas();
// The glyph records MeasureBigFont finds in that atlas, one per character "!".."^".
std::array<BigFontGlyph, kBigFontGlyphCount> BigFontAtlasGlyphs();

// One file of the folder: its name inside "stdstuff" ("/" before the file name of a subfolder) and bytes.
struct StdStuffFile {
    std::string name;
    std::string bytes;
};
// Every standard file, in a fixed order.
std::vector<StdStuffFile> BuildStdStuffFiles();

// The atlas regions the overlay and the in-race display sample, left, top, right, bottom (exclusive).
struct AtlasRegion {
    const char* name;
    int32_t left, top, right, bottom;
};
std::vector<AtlasRegion> BigFontAtlasRegions();

// The checks of the written artwork: the big-font glyphs stay on their rows and off every other atlas
// region, every region has ink, the stroke fonts measure into exactly their glyphs, and the models pass
// the object loader's index checks. Empty when all pass, else the first failure.
std::string CheckStdStuff();
// The fonts measured and used by the game's own lettering and plate code; empty when all is well.
std::string CheckStdStuffWithReaders();

// Writes every standard file into folder (created when missing); false when a file cannot be written.
bool WriteStdStuff(const std::string& folder);
