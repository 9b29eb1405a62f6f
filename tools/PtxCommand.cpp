// dravo-tool ptx: turns an uncompressed TGA into a PTX texture and inspects PTX textures through the
// game's own loader.
#include "engine/EngineMath.h"
#include "engine/GameFile.h"
#include "engine/PtxTexture.h"
#include "tools/DravoTool.h"
#include "tools/PtxWriter.h"
#include "tools/TgaFile.h"
#include "tools/ToolDevice.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// Prints "ptx: message", adds ": detail" only when a detail is given, and always returns 1,
// including for usage errors.
int Refuse(const char* message, const std::string& detail = "") {
    std::fprintf(stderr, "ptx: %s%s%s\n", message, detail.empty() ? "" : ": ", detail.c_str());
    return 1;
}

// Only 1 to 9 plain digits are accepted, with no sign, so the result always fits in an int.
bool ParseCount(const std::string& text, int* value) {
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    *value = std::atoi(text.c_str());
    return true;
}

int Make(const std::vector<std::string>& args) {
    std::vector<std::string> files;
    std::string formatName;
    int levels = 0;
    for (size_t i = 0; i < args.size(); ++i) {
        // The --format value is stored as given and checked only after the TGA has been read.
        if (args[i] == "--format" && i + 1 < args.size()) {
            formatName = args[++i];
        } else if (args[i] == "--levels" && i + 1 < args.size()) {
            // --levels must be at least 1; without the option, levels stays 0 and is passed to
            // WritePtxFile as 0.
            if (!ParseCount(args[++i], &levels) || levels < 1) return Refuse("bad level count", args[i]);
        } else if (args[i].rfind("--", 0) == 0) {
            return Refuse("unknown option", args[i]);
        } else {
            files.push_back(args[i]);
        }
    }
    if (files.size() != 2) return Refuse("usage: ptx make <image.tga> <out.ptx> [--format F] [--levels N]");
    RgbaImage image;
    int bits = 0;
    if (!ReadTgaFile(files[0], &image, &bits))
        return Refuse("not an uncompressed 24- or 32-bit TGA", files[0]);
    // The default format follows the TGA depth: 32-bit keeps alpha as A8R8G8B8 and 24-bit becomes
    // X8R8G8B8. --format overrides it.
    PtxPixelFormat format = bits == 32 ? PtxPixelFormat::A8R8G8B8 : PtxPixelFormat::X8R8G8B8;
    if (!formatName.empty() && !PtxPixelFormatFromName(formatName, &format))
        return Refuse("unknown format", formatName);
    // Block-compressed formats need both sides to be multiples of 4, so, for example, 256×250 is
    // refused.
    if (PtxIsCompressed(format) && (image.width % 4 != 0 || image.height % 4 != 0))
        return Refuse("DXT needs a width and height that are multiples of 4");
    const int fullChain = FullMipLevelCount(image.width, image.height);
    // A requested level count larger than the image's full mip chain is refused before any file is
    // written.
    if (levels > fullChain) return Refuse("more levels than the mip chain has", std::to_string(levels));
    if (!WritePtxFile(files[1], image, format, levels)) return Refuse("cannot write", files[1]);
    return 0;
}

// Only five formats have names; any other format prints as "UNKNOWN".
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

int Info(const std::vector<std::string>& args) {
    if (args.size() != 1) return Refuse("usage: ptx info <game path>");
    if (!OpenToolDevice()) return Refuse("no graphics device");
    uint32_t average = 0;
    // The texture goes through the game's loader, which also reports the image's average colour.
    IDirect3DTexture8* texture = LoadTexture(args[0].c_str(), nullptr, 0, &average);
    if (!texture) {
        CloseToolDevice();
        return Refuse("no texture", args[0]);
    }
    D3DSURFACE_DESC desc{};
    texture->GetLevelDesc(0, &desc);
    // The header's own level count (0 means the device made a full chain).
    std::string path = args[0];
    // The header is read straight from the PTX file. When the file cannot be opened, the header
    // stays zero and the level count prints as 0.
    ChangeExtension(path, "PTX");
    uint8_t header[16] = {};
    if (GameFile* file = OpenGameFile(path.c_str())) {
        StreamRead(header, sizeof header, file);
        StreamClose(file);
    }
    // Only the low 24 bits of the average are printed.
    std::printf("%ux%u levels %u format %s average 0x%06X\n", desc.Width, desc.Height,
                static_cast<unsigned>(header[12]), FormatName(desc.Format), average & 0xFFFFFFu);
    // The texture is released before the device that owns it is closed.
    texture->Release();
    CloseToolDevice();
    return 0;
}

int PtxCommand(const std::vector<std::string>& args) {
    if (!args.empty() && args[0] == "make") return Make({args.begin() + 1, args.end()});
    if (!args.empty() && args[0] == "info") return Info({args.begin() + 1, args.end()});
    return Refuse("usage: ptx make <image.tga> <out.ptx> [--format F] [--levels N] | ptx info <game path>");
}

const ToolCommandRegistration kRegistration("ptx",
                                            "ptx make <image.tga> <out.ptx> [--format F] [--levels N] | "
                                            "ptx info <game path>",
                                            PtxCommand);

} // namespace
