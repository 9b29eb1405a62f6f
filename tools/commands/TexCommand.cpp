// dravo-tool tex: loads an image through the front end's texture cache and shows its tiles and texels.
#include "platform/d3d8/D3D8FormatInfo.h"
#include "platform/PrintableText.h"
#include "tools/commands/DravoTool.h"
#include "tools/common/FileReason.h"
#include "tools/common/ToolArgs.h"
#include "tools/harness/ToolViewer.h"

#include <cstdio>
#include <cstdlib>

namespace tex_command {
namespace {

// Decimal digits only, 1 to 10 of them, and the value must fit 32 bits: "4294967295" passes, while
// "4294967296" has 10 digits but is refused by the range test. Signs and spaces are refused.
bool ParseNumber(const std::string& text, uint32_t* value) {
    if (text.empty() || text.size() > 10 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    const unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
    if (v > 0xFFFFFFFFull) return false;
    *value = uint32_t(v);
    return true;
}

// Takes "0x" or "0X" and then 1 to 6 hex digits (3 to 8 characters), so the key is at most 24
// bits. For example "0xFF00FF" gives 0x00FF00FF, and "0x" alone is refused.
bool ParseKey(const std::string& text, uint32_t* key) {
    if (text.size() < 3 || text.size() > 8 || text[0] != '0' || (text[1] != 'x' && text[1] != 'X'))
        return false;
    if (text.find_first_not_of("0123456789abcdefABCDEF", 2) != std::string::npos) return false;
    *key = uint32_t(std::strtoul(text.c_str() + 2, nullptr, 16));
    return true;
}

// "<column>,<row>" with both numbers checked by ParseNumber, so "3,4" gives column 3 and row 4. A
// missing comma or an empty side is refused.
bool ParseCell(const std::string& text, uint32_t* column, uint32_t* row) {
    const size_t comma = text.find(',');
    return comma != std::string::npos && ParseNumber(text.substr(0, comma), column) &&
           ParseNumber(text.substr(comma + 1), row);
}

// Level 0 of the texture as locked: one line per row, two hex digits per byte.
void DumpTexels(IDirect3DTexture8* texture) {
    D3DSURFACE_DESC desc{};
    D3DLOCKED_RECT locked{};
    // If reading the level's description or the read-only lock fails, nothing is printed and
    // nothing is unlocked.
    if (FAILED(texture->GetLevelDesc(0, &desc)) ||
        FAILED(texture->LockRect(0, &locked, nullptr, D3DLOCK_READONLY)))
        return;
    // The bytes per row and the number of rows come from the format helpers, not from desc.Width
    // and desc.Height. Rows are stepped by locked.Pitch, so any padding past rowBytes is never
    // printed.
    const UINT rowBytes = D3D8RowPitch(desc.Format, desc.Width);
    for (UINT y = 0; y < D3D8RowCount(desc.Format, desc.Height); ++y) {
        const BYTE* row = static_cast<const BYTE*>(locked.pBits) + size_t(y) * locked.Pitch;
        for (UINT i = 0; i < rowBytes; ++i)
            std::printf("%02X", row[i]);
        std::printf("\n");
    }
    // Unlocks only on the path where LockRect succeeded.
    texture->UnlockRect(0);
}

int Info(const std::vector<std::string>& args) {
    // Unless options override them, the flags are 1, the colour key is 0 and no tile is dumped.
    uint32_t flags = 1, key = 0, dumpColumn = 0, dumpRow = 0;
    bool dump = false;
    std::vector<D3DFORMAT> formats = DefaultToolTextureFormats();
    ToolArgs parser;
    parser.Value("--flags", [&](const std::string& v) { return ParseNumber(v, &flags); })
        .Value("--key", [&](const std::string& v) { return ParseKey(v, &key); })
        .Value("--formats", [&](const std::string& v) { return ParseFormatList(v, &formats); })
        .Value("--dump", [&](const std::string& v) { return dump = ParseCell(v, &dumpColumn, &dumpRow); });
    if (int status = parser.ParseCommand(args, 1)) return status;
    const std::string& image = parser.Positional()[0];

    ToolViewer tool;
    if (!tool.Open(formats)) {
        WriteMessage(stderr, "tex: no graphics device\n");
        return 1;
    }
    CD3DViewer& viewer = tool.Viewer();
    // The key is given with its top byte forced to 0xFF, so "--key 0xFF00FF" reaches the cache as
    // 0xFFFF00FF.
    TextureRecord* record = viewer.GetTexture(image.c_str(), flags, 0xFF000000u | key);
    if (!record) {
        WriteMessage(stderr, "tex: no texture: %s: %s\n", image.c_str(),
                     RefusedFileReason(image, "it is not an image the texture cache can load").c_str());
        return 1;
    }
    // A tile the image does not have is a wrong --dump: said with the usage, before anything is printed.
    if (dump && (dumpColumn >= record->m_TilesAcross || dumpRow >= record->m_TilesDown))
        return ToolUsageError("--dump " + std::to_string(dumpColumn) + "," + std::to_string(dumpRow) +
                              ": the image has " + std::to_string(record->m_TilesAcross) + "x" +
                              std::to_string(record->m_TilesDown) + " tiles");
    // The image line comes first, then one line per tile in row-major order. The tile at (column,
    // row) has index row * TilesAcross + column; with 3 tiles across, tile 2,1 is index 5.
    std::printf("image %ux%u tiles %ux%u\n", record->m_ImageWidth, record->m_ImageHeight,
                record->m_TilesAcross, record->m_TilesDown);
    for (uint32_t row = 0; row < record->m_TilesDown; ++row)
        for (uint32_t column = 0; column < record->m_TilesAcross; ++column) {
            const TextureTile& tile = *record->m_Tiles[size_t(row) * record->m_TilesAcross + column];
            std::printf("tile %u,%u used %ux%u texture %ux%u format %u uscale %.6g vscale %.6g\n", column,
                        row, tile.m_UsedWidth, tile.m_UsedHeight, tile.m_TextureWidth, tile.m_TextureHeight,
                        tile.m_Format, double(tile.m_UScale), double(tile.m_VScale));
        }
    // Uses the same row-major index as the listing, and the tile was checked against the grid
    // before anything was printed.
    if (dump) DumpTexels(record->m_Tiles[size_t(dumpRow) * record->m_TilesAcross + dumpColumn]->m_Texture);
    return 0;
}

// Registers the "tex" command; Info runs under its "info" subcommand.
const ToolCommandRegistration kRegistration("tex", "loads an image through the front end's texture cache");
const ToolSubcommandRegistration kInfo("tex", "info",
                                       "<image> [--flags <n>] [--key 0x<RRGGBB>] [--formats <n>[,<n>]...] "
                                       "[--dump <col>,<row>]",
                                       Info);

} // namespace
} // namespace tex_command
