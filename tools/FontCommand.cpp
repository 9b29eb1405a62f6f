// dravo-tool font: makes font images from outline fonts and inspects them through the front end's
// texture fonts.
#include "engine/GameFile.h"
#include "engine/Overlay.h"
#include "platform/GlyphRasterizer.h"
#include "platform/CodePage1252.h"
#include "player/DX8Font.h"
#include "player/DX8ImageLoader.h"
#include "tools/DravoTool.h"
#include "tools/TgaFile.h"
#include "tools/ToolViewer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// One usage text feeds both the Usage message and the registration, so the printed usage and the
// registered one cannot drift apart.
constexpr const char* kUsage =
    "font info <image> | font make <face> <pixels> <out.tga> [--glyphs 96|224] | font measure";

int Usage() {
    std::fprintf(stderr, "usage: dravo-tool %s\n", kUsage);
    return 2;
}

int Info(const std::vector<std::string>& args) {
    // Exactly one argument is accepted, and it may not look like an option.
    if (args.size() != 1 || args[0].rfind("--", 0) == 0) return Usage();
    ToolViewer tool;
    if (!tool.Open(DefaultToolTextureFormats())) {
        std::fprintf(stderr, "font: no graphics device\n");
        return 1;
    }
    // The font is loaded through the front end's own texture-font loader against the viewer's
    // device, so the listing shows what the front end would see.
    const CDX8Font* font = CDX8Font::LoadFont(&tool.Viewer(), args[0].c_str(), 1, 0xFF000000u, nullptr);
    if (!font) {
        std::fprintf(stderr, "font: no font: %s\n", args[0].c_str());
        return 1;
    }
    std::printf("glyphs %zu cell %ux%u\n", font->m_Letters.size(), font->m_CellWidth, font->m_CellHeight);
    // Every byte code 0..255 is tried and only those for which Letter returns a record are
    // printed, so codes the font lacks produce no line.
    for (unsigned code = 0; code < 256; ++code)
        if (const CDX8Letter* letter = font->Letter(static_cast<unsigned char>(code)))
            std::printf("%u width %u texture %ux%u format %u\n", code, letter->m_Width,
                        letter->m_Tile.m_TextureWidth, letter->m_Tile.m_TextureHeight,
                        letter->m_Tile.m_Format);
    return 0;
}

int Make(const std::vector<std::string>& args) {
    std::vector<std::string> positional;
    // Without --glyphs the font gets the 96-glyph layout.
    uint32_t glyphs = CDX8Font::kAsciiGlyphs;
    for (size_t i = 0; i < args.size(); ++i) {
        // "--glyphs" takes the next argument only when one exists; a trailing "--glyphs" falls
        // into the option branch below and ends in usage.
        if (args[i] == "--glyphs" && i + 1 < args.size()) {
            const std::string& count = args[++i];
            if (count == "96")
                glyphs = CDX8Font::kAsciiGlyphs;
            else if (count == "224")
                glyphs = CDX8Font::kFullGlyphs;
            else
                return Usage();
        } else if (args[i].rfind("--", 0) == 0) {
            return Usage();
        } else {
            positional.push_back(args[i]);
        }
    }
    if (positional.size() != 3) return Usage();
    const std::string& pixelText = positional[1];
    // The size must be 1 to 4 plain digits, so atoi cannot overflow. "0" passes this test and is
    // refused by the check below.
    if (pixelText.empty() || pixelText.size() > 4 ||
        pixelText.find_first_not_of("0123456789") != std::string::npos)
        return Usage();
    const int32_t pixels = std::atoi(pixelText.c_str());
    if (pixels < 1) return Usage();

    GlyphRasterizer face;
    if (!face.Open(positional[0], pixels)) {
        std::fprintf(stderr, "font: cannot load face %s\n", positional[0].c_str());
        return 1;
    }
    // Characters 32.. as Windows-1252; the code page's holes stay empty.
    std::vector<GlyphBitmap> bitmaps(glyphs);
    std::vector<bool> present(glyphs, false);
    // Starting at 1 keeps the image at least one pixel wide even when no glyph renders.
    int32_t cellWidth = 1;
    for (uint32_t i = 0; i < glyphs; ++i) {
        // Glyph i is byte 32 + i of the code page: i = 0 is the space, and with 224 glyphs the
        // last, i = 223, is byte 255.
        const uint32_t codePoint = CodePointOf1252(static_cast<unsigned char>(32 + i));
        const bool hole = codePoint >= 0x80 && codePoint < 0xA0; // the code page leaves it undefined
        // A glyph the face cannot render is left absent, and its cell stays transparent.
        if (hole || !face.Render(codePoint, &bitmaps[i])) continue;
        present[i] = true;
        // The cell is as wide as the largest advance among the rendered glyphs.
        cellWidth = std::max(cellWidth, bitmaps[i].advance);
    }
    int32_t cellHeight = std::max(1, face.Ascent() + face.Descent());
    // 96 cells of a height that is a multiple of 7 would make an image height that reads as 224 glyphs.
    if (glyphs == CDX8Font::kAsciiGlyphs && cellHeight % 7 == 0) ++cellHeight;
    // The glyphs stack in a single column, so the height is cells × glyphs. It is computed in 64
    // bits so the product cannot overflow before it is compared with the loader's side limit.
    if (int64_t(cellHeight) * glyphs > int64_t(CDX8TGALoader::kMaxSide) ||
        cellWidth > int32_t(CDX8TGALoader::kMaxSide)) {
        std::fprintf(stderr, "font: %d pixels make too large an image\n", pixels);
        return 1;
    }

    // The background is white with zero alpha, so empty cells and the gaps around glyphs are
    // transparent.
    RgbaImage image(cellWidth, cellHeight * int32_t(glyphs), 0x00FFFFFFu);
    for (uint32_t i = 0; i < glyphs; ++i) {
        if (!present[i]) continue;
        const GlyphBitmap& g = bitmaps[i];
        // Each cell's baseline lies ascent pixels below the cell's top; g.top places the bitmap's
        // rows relative to that baseline.
        const int32_t baseline = int32_t(i) * cellHeight + face.Ascent();
        for (int32_t gy = 0; gy < g.height; ++gy) {
            const int32_t y = baseline - g.top + gy;
            // Rows that fall outside this glyph's own cell are dropped, so a tall glyph cannot
            // bleed into its neighbours; columns are clipped to the cell width the same way.
            if (y < int32_t(i) * cellHeight || y >= int32_t(i + 1) * cellHeight) continue;
            for (int32_t gx = 0; gx < g.width; ++gx) {
                const int32_t x = g.left + gx;
                if (x < 0 || x >= cellWidth) continue;
                const uint32_t coverage = g.coverage[size_t(gy) * g.width + gx];
                // The coverage value goes into the alpha byte, and the colour bits stay white.
                image.at(x, y) = coverage << 24 | 0x00FFFFFFu;
            }
        }
    }
    // The image is written as a 32-bit TGA so that its alpha channel is kept.
    if (!WriteTgaFile(positional[2], image, 32, true)) {
        std::fprintf(stderr, "font: cannot write %s\n", positional[2].c_str());
        return 1;
    }
    return 0;
}

// The big font's glyph records as the device set-up measures them from "stdstuff\font1_big_.tga".
int Measure(const std::vector<std::string>& args) {
    if (!args.empty()) return Usage();
    // The file is opened only to check that it exists and is closed at once; MeasureBigFont does
    // the real reading.
    GameFile* file = OpenGameFile("stdstuff\\font1_big_.tga");
    if (!file) {
        std::fprintf(stderr, "font: no stdstuff\\font1_big_.tga\n");
        return 1;
    }
    StreamClose(file);
    // The glyph records are cleared first, so everything printed comes from this measurement
    // alone.
    for (BigFontGlyph& glyph : BigFontGlyphs)
        glyph = {};
    MeasureBigFont();
    for (int i = 0; i < kBigFontGlyphCount; ++i) {
        const BigFontGlyph& g = BigFontGlyphs[i];
        // Record i describes character 33 + i, so the first line is for '!'.
        std::printf("%c %d %d %d %d\n", 33 + i, g.x, g.y, g.width, g.height);
    }
    return 0;
}

int FontCommand(const std::vector<std::string>& args) {
    // Each subcommand receives only the arguments after its own word.
    if (!args.empty() && args[0] == "measure") return Measure({args.begin() + 1, args.end()});
    if (!args.empty() && args[0] == "info") return Info({args.begin() + 1, args.end()});
    if (!args.empty() && args[0] == "make") return Make({args.begin() + 1, args.end()});
    return Usage();
}

const ToolCommandRegistration kRegistration("font", kUsage, FontCommand);

} // namespace
