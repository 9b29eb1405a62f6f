// dravo-tool font: makes font images from outline fonts and inspects them through the front end's
// texture fonts.
#include "engine/GameFile.h"
#include "engine/Overlay.h"
#include "platform/PrintableText.h"
#include "player/DX8Font.h"
#include "player/DX8ImageLoader.h"
#include "tools/commands/DravoTool.h"
#include "tools/formats/FontImage.h"
#include "tools/formats/TgaFile.h"
#include "tools/common/FileReason.h"
#include "tools/common/ToolArgs.h"
#include "tools/harness/ToolViewer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace font_command {
namespace {

// Opens a headless viewer device and loads the image through the front end's own CDX8Font loader.
// It prints the glyph count and cell size, then one line for each character code that has a
// letter.
int Info(const std::vector<std::string>& args) {
    ToolArgs parser;
    if (int status = parser.ParseCommand(args, 1)) return status;
    const std::vector<std::string>& words = parser.Positional();
    ToolViewer tool;
    // Loading a font needs the viewer's device, so with no device the command ends with 1 before
    // touching the file.
    if (!tool.Open(DefaultToolTextureFormats())) {
        WriteMessage(stderr, "font: no graphics device\n");
        return 1;
    }
    const CDX8Font* font = CDX8Font::LoadFont(&tool.Viewer(), words[0].c_str(), 1, 0xFF000000u, nullptr);
    if (!font) {
        WriteMessage(stderr, "font: no font: %s: %s\n", words[0].c_str(),
                     RefusedFileReason(words[0], "it is not a font image the front end can load").c_str());
        return 1;
    }
    std::printf("glyphs %zu cell %ux%u\n", font->m_Letters.size(), font->m_CellWidth, font->m_CellHeight);
    // All 256 byte codes are tried and Letter gives null where there is no glyph, so only codes
    // with glyphs print; a 96-glyph font simply prints fewer lines.
    for (unsigned code = 0; code < 256; ++code)
        if (const CDX8Letter* letter = font->Letter(static_cast<unsigned char>(code)))
            std::printf("%u width %u texture %ux%u format %u\n", code, letter->m_Width,
                        letter->m_Tile.m_TextureWidth, letter->m_Tile.m_TextureHeight,
                        letter->m_Tile.m_Format);
    return 0;
}

// Renders the named outline face at the given pixel size into an RGBA image, then writes it as a
// 32-bit TGA.
int Make(const std::vector<std::string>& args) {
    uint32_t glyphs = CDX8Font::kAsciiGlyphs;
    ToolArgs parser;
    parser.Value("--glyphs", [&glyphs](const std::string& count) {
        // Only the exact texts "96" and "224" are accepted, so "096" or "128" make the option
        // fail.
        if (count != "96" && count != "224") return false;
        glyphs = count == "96" ? CDX8Font::kAsciiGlyphs : CDX8Font::kFullGlyphs;
        return true;
    });
    if (int status = parser.ParseCommand(args, 3)) return status;
    const std::vector<std::string>& positional = parser.Positional();
    const std::string& pixelText = positional[1];
    // Limiting the text to one to four decimal digits keeps atoi far from overflow, giving at most
    // 9999. "0" or "0000" passes this test and is refused just below.
    if (pixelText.empty() || pixelText.size() > 4 ||
        pixelText.find_first_not_of("0123456789") != std::string::npos)
        return ToolUsage();
    const int32_t pixels = std::atoi(pixelText.c_str());
    if (pixels < 1) return ToolUsage();

    RgbaImage image;
    std::string error;
    if (!MakeFontImage(positional[0], pixels, glyphs, &image, &error)) {
        WriteMessage(stderr, "font: %s\n", error.c_str());
        return 1;
    }
    if (!WriteTgaFile(positional[2], image, 32, true)) {
        WriteMessage(stderr, "font: cannot write %s\n", positional[2].c_str());
        return 1;
    }
    return 0;
}

// The big font's glyph records as the device set-up measures them from "stdstuff\font1_big_.tga".
int Measure(const std::vector<std::string>& args) {
    ToolArgs parser;
    if (int status = parser.ParseCommand(args, 0)) return status;
    GameFile* file = OpenGameFile("stdstuff\\font1_big_.tga");
    if (!file) {
        WriteMessage(stderr, "font: no stdstuff\\font1_big_.tga: %s\n",
                     RefusedFileReason("stdstuff\\font1_big_.tga", "it cannot be opened").c_str());
        return 1;
    }
    // The file is opened only to prove it is there and to report why not; MeasureBigFont does its
    // own reading.
    StreamClose(file);
    // Clearing the records first means any glyph the measuring leaves untouched prints as zeros
    // instead of a stale value.
    for (BigFontGlyph& glyph : BigFontGlyphs)
        glyph = {};
    MeasureBigFont();
    for (int i = 0; i < kBigFontGlyphCount; ++i) {
        const BigFontGlyph& g = BigFontGlyphs[i];
        // Record i is printed under character 33 + i, so record 0 shows as '!' and record 32 as
        // 'A' (65).
        std::printf("%c %d %d %d %d\n", 33 + i, g.x, g.y, g.width, g.height);
    }
    return 0;
}

// These registrations run during static initialisation, which is how the font command and its
// subcommands become known to the tool.
const ToolCommandRegistration kRegistration("font", "makes font images and measures the game's fonts");
const ToolSubcommandRegistration kInfo("font", "info", "<image>", Info);
const ToolSubcommandRegistration kMake("font", "make", "<face> <pixels> <out.tga> [--glyphs 96|224]", Make);
const ToolSubcommandRegistration kMeasure("font", "measure", "", Measure);

} // namespace
} // namespace font_command
