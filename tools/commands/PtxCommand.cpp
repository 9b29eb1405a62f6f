// dravo-tool ptx: turns an uncompressed TGA into a PTX texture and inspects PTX textures through the
// game's own loader.
#include "engine/EngineMath.h"
#include "engine/GameFile.h"
#include "engine/PtxTexture.h"
#include "platform/PrintableText.h"
#include "tools/commands/DravoTool.h"
#include "tools/formats/PtxWriter.h"
#include "tools/formats/TgaFile.h"
#include "tools/common/FileReason.h"
#include "tools/common/ToolArgs.h"
#include "tools/harness/ToolDevice.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace ptx_command {
namespace {

// Prints "ptx: message: detail", or "ptx: message" when detail is empty, and returns exit status
// 1; Refuse("unknown format", "FOO") prints "ptx: unknown format: FOO".
int Refuse(const char* message, const std::string& detail = "") {
    WriteMessage(stderr, "ptx: %s%s%s\n", message, detail.empty() ? "" : ": ", detail.c_str());
    return 1;
}

// At most nine digits, so atoi cannot overflow an int (999999999 is below 2^31).
bool ParseCount(const std::string& text, int* value) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    *value = std::atoi(text.c_str());
    return true;
}

int Make(const std::vector<std::string>& args) {
    std::string formatName;
    // levels stays 0 when --levels is absent and goes to WritePtxFile unchanged; a given --levels
    // must be at least 1.
    int levels = 0;
    ToolArgs parser;
    parser.Text("--format", &formatName).Value("--levels", [&levels](const std::string& v) {
        return ParseCount(v, &levels) && levels >= 1;
    });
    if (int status = parser.ParseCommand(args, 2)) return status;
    const std::vector<std::string>& files = parser.Positional();
    RgbaImage image;
    int bits = 0;
    // A non-empty reason means the file could not be read at all; otherwise it was read but is not
    // an accepted TGA.
    if (!ReadTgaFile(files[0], &image, &bits)) {
        const std::string reason = UnreadableFileReason(files[0]);
        if (!reason.empty()) {
            WriteMessage(stderr, "ptx: cannot read %s: %s\n", files[0].c_str(), reason.c_str());
            return 1;
        }
        return Refuse("not an uncompressed 24- or 32-bit TGA", files[0]);
    }
    // The default follows the TGA depth, 32 bits to A8R8G8B8 and anything else to X8R8G8B8;
    // --format overrides it.
    PtxPixelFormat format = bits == 32 ? PtxPixelFormat::A8R8G8B8 : PtxPixelFormat::X8R8G8B8;
    if (!formatName.empty() && !PtxPixelFormatFromName(formatName, &format))
        return Refuse("unknown format", formatName);
    // A 30x32 image is refused for DXT1 or DXT5, while 32x32 passes.
    if (PtxIsCompressed(format) && (image.width % 4 != 0 || image.height % 4 != 0))
        return Refuse("DXT needs a width and height that are multiples of 4");
    const int fullChain = FullMipLevelCount(image.width, image.height);
    // A level count of 0 always passes this check.
    if (levels > fullChain) return Refuse("more levels than the mip chain has", std::to_string(levels));
    if (!WritePtxFile(files[1], image, format, levels)) return Refuse("cannot write", files[1]);
    return 0;
}

// Only the five formats make can write have names; any other format prints as UNKNOWN.
const char* FormatName(D3DFORMAT format) {
    switch (format) {
    case D3DFMT_X1R5G5B5:
        return "X1R5G5B5";
    case D3DFMT_X8R8G8B8:
        return "X8R8G8B8";
    case D3DFMT_A8R8G8B8:
        return "A8R8G8B8";
    case D3DFMT_DXT1:
        return "DXT1";
    case D3DFMT_DXT5:
        return "DXT5";
    default:
        return "UNKNOWN";
    }
}

int Info(const std::vector<std::string>& words) {
    ToolArgs parser;
    if (int status = parser.ParseCommand(words, 1)) return status;
    const std::vector<std::string>& args = parser.Positional();
    if (!OpenToolDevice()) return Refuse("no graphics device");
    uint32_t average = 0;
    IDirect3DTexture8* texture = LoadTexture(args[0].c_str(), nullptr, 0, &average);
    // The texture is read from the .PTX file of the name, as the game reads it.
    std::string path = args[0];
    // The same .PTX path is used for the error reason and for reading the header.
    ChangeExtension(path, "PTX");
    if (!texture) {
        CloseToolDevice();
        return Refuse("no texture",
                      path + ": " + RefusedFileReason(path, "it is not a texture the game can load"));
    }
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    // The header's own level count (0 means the device made a full chain).
    uint8_t header[16] = {};
    if (GameFile* file = OpenGameFile(path.c_str())) {
        StreamRead(header, sizeof header, file);
        StreamClose(file);
    }
    // Only the low 24 bits of the average are printed, as six hex digits.
    std::printf("%ux%u levels %u format %s average 0x%06X\n", desc.Width, desc.Height,
                static_cast<unsigned>(header[12]), FormatName(desc.Format), average & 0xFFFFFFu);
    // The texture is released before the device it belongs to is closed.
    texture->Release();
    CloseToolDevice();
    return 0;
}

const ToolCommandRegistration
    kRegistration("ptx", "turns TGA images into PTX textures and loads them as the game does");
const ToolSubcommandRegistration
    kMake("ptx", "make",
          "<image.tga> <out.ptx> [--format X1R5G5B5|X8R8G8B8|A8R8G8B8|DXT1|DXT5] "
          "[--levels <n>]",
          Make);
const ToolSubcommandRegistration kInfo("ptx", "info", "<game path>", Info);

} // namespace
} // namespace ptx_command
