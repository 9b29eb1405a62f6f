// dravo-tool overlay: runs one overlay operation on a headless device and prints its draw calls with
// their vertices.
#include "engine/Direct3DDevice.h"
#include "engine/Overlay.h"
#include "engine/PtxTexture.h"
#include "platform/PrintableText.h"
#include "platform/d3d8/D3D8Backend.h"
#include "platform/d3d8/D3D8FrameSink.h"
#include "tools/commands/DravoTool.h"
#include "tools/harness/OverlayDevice.h"
#include "tools/common/ToolArgs.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace overlay_command {
namespace {

// The int32 range check matters where long is wider than 32 bits; a trailing space or any other
// leftover character fails.
bool ParseInt(const std::string& text, int32_t* value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX) return false;
    *value = static_cast<int32_t>(v);
    return true;
}

// Whatever strtof consumes completely is accepted, such as "1e3" for 1000 or "inf"; range errors
// are not checked.
bool ParseFloat(const std::string& text, float* value) {
    if (text.empty()) return false;
    char* end = nullptr;
    *value = std::strtof(text.c_str(), &end);
    return *end == '\0';
}

// 0xAARRGGBB.
bool ParseColour(const std::string& text, uint32_t* value) {
    // "0x" or "0X" followed by 1 to 8 characters, so any value strtoul accepts fits 32 bits:
    // "0xFF00FF00" gives 0xFF00FF00.
    if (text.size() < 3 || text.size() > 10 ||
        (text.compare(0, 2, "0x") != 0 && text.compare(0, 2, "0X") != 0))
        return false;
    char* end = nullptr;
    const unsigned long v = std::strtoul(text.c_str() + 2, &end, 16);
    if (*end != '\0') return false;
    *value = static_cast<uint32_t>(v);
    return true;
}

// Receives each draw the headless device reports and prints one header line, then one line per
// vertex.
class DrawPrinter final : public D3D8FrameSink {
public:
    void OnDraw(const D3D8DrawRecord& draw) override {
        // Only fans and strips are named; every other primitive type prints as "list".
        const char* type = draw.type == D3DPT_TRIANGLEFAN     ? "fan"
                           : draw.type == D3DPT_TRIANGLESTRIP ? "strip"
                                                              : "list";
        std::printf("draw %s %u\n", type, draw.primitiveCount);
        for (UINT i = 0; i < draw.vertexCount; ++i) {
            float xyzw[4], uv[2];
            uint32_t diffuse;
            // The vertex is read as four floats at offset 0, a colour at 16 and two floats at 24;
            // only x, y, u, v and the colour are printed.
            const BYTE* v = draw.Vertex(i);
            std::memcpy(xyzw, v, sizeof xyzw);
            std::memcpy(&diffuse, v + 16, sizeof diffuse);
            std::memcpy(uv, v + 24, sizeof uv);
            std::printf("v %.4f %.4f %.4f %.4f 0x%08X\n", xyzw[0], xyzw[1], uv[0], uv[1], diffuse);
        }
    }
};

// Runs the operation on the device; the texture name of a sprite is loaded first.
int RunOnDevice(const std::function<void()>& operation) {
    // nullptr is the same backend choice qvx draw makes for its headless backend.
    SetD3D8Backend(nullptr);
    DrawPrinter printer;
    if (!OpenOverlayDevice(&printer)) {
        WriteMessage(stderr, "overlay: no headless device\n");
        return 1;
    }
    // The printer is local, so the operation must finish and the device must close before this
    // returns.
    operation();
    std::fflush(stdout);
    CloseOverlayDevice();
    return 0;
}

// The operation's words (count of them); 0, or the exit status for wrong arguments.
int Words(const std::vector<std::string>& args, size_t count, std::vector<std::string>* words) {
    ToolArgs parser;
    if (int status = parser.ParseCommand(args, count)) return status;
    *words = parser.Positional();
    return 0;
}

int Width(const std::vector<std::string>& args) {
    std::vector<std::string> w;
    if (int status = Words(args, 1, &w)) return status;
    return RunOnDevice([&] { std::printf("width %d\n", BigFontTextWidth(w[0].c_str())); });
}

// small, big and digits: <text> <x> <y> <colour>.
int Coloured(const std::vector<std::string>& args, void (*draw)(const char*, int32_t, int32_t, uint32_t)) {
    std::vector<std::string> w;
    if (int status = Words(args, 4, &w)) return status;
    int32_t x = 0, y = 0;
    uint32_t colour = 0;
    if (!ParseInt(w[1], &x) || !ParseInt(w[2], &y) || !ParseColour(w[3], &colour)) return ToolUsage();
    // The lambda captures by reference, which is sound because RunOnDevice calls it before
    // returning.
    return RunOnDevice([&] { draw(w[0].c_str(), x, y, colour); });
}

int Small(const std::vector<std::string>& args) {
    return Coloured(args, DrawSmallText);
}
int Big(const std::vector<std::string>& args) {
    return Coloured(args, DrawBigText);
}
int Digits(const std::vector<std::string>& args) {
    return Coloured(args, DrawDigits);
}

// shadowed and digitsshadowed: <text> <x> <y>.
int Shadowed(const std::vector<std::string>& args, void (*draw)(const char*, int32_t, int32_t)) {
    std::vector<std::string> w;
    if (int status = Words(args, 3, &w)) return status;
    int32_t x = 0, y = 0;
    if (!ParseInt(w[1], &x) || !ParseInt(w[2], &y)) return ToolUsage();
    return RunOnDevice([&] { draw(w[0].c_str(), x, y); });
}

int TextShadowed(const std::vector<std::string>& args) {
    return Shadowed(args, DrawTextShadowed);
}
int DigitsShadowed(const std::vector<std::string>& args) {
    return Shadowed(args, DrawDigitsShadowed);
}

// Words in order: x, y, angle as a float, and shape.
int Needle(const std::vector<std::string>& args) {
    std::vector<std::string> w;
    if (int status = Words(args, 4, &w)) return status;
    int32_t x = 0, y = 0, shape = 0;
    float angle = 0;
    if (!ParseInt(w[0], &x) || !ParseInt(w[1], &y) || !ParseFloat(w[2], &angle) || !ParseInt(w[3], &shape))
        return ToolUsage();
    return RunOnDevice([&] { DrawGaugeNeedle(x, y, angle, shape); });
}

int Arc(const std::vector<std::string>& args) {
    std::vector<std::string> w;
    if (int status = Words(args, 3, &w)) return status;
    float value = 0;
    int32_t x = 0, y = 0;
    if (!ParseFloat(w[0], &value) || !ParseInt(w[1], &x) || !ParseInt(w[2], &y)) return ToolUsage();
    return RunOnDevice([&] { DrawArcGauge(value, x, y); });
}

// Eleven words: eight floats, a mirror integer reduced to 0 or 1, a colour, and a texture name
// that must not be empty.
int Sprite(const std::vector<std::string>& args) {
    std::vector<std::string> w;
    if (int status = Words(args, 11, &w)) return status;
    float f[8];
    for (size_t i = 0; i < 8; ++i)
        if (!ParseFloat(w[i], &f[i])) return ToolUsage();
    int32_t mirror = 0;
    uint32_t colour = 0;
    if (!ParseInt(w[8], &mirror) || !ParseColour(w[9], &colour) || w[10].empty()) return ToolUsage();
    return RunOnDevice([&] {
        // The texture is loaded inside the operation because it needs the open device, and it is
        // released right after the draw.
        IDirect3DTexture8* texture = LoadTexture(w[10].c_str(), "stdstuff");
        DrawSprite(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], mirror != 0 ? 1 : 0, colour, texture);
        SafeRelease(texture);
    });
}

// Static registrations add the "overlay" command and one subcommand for each operation, with its
// argument list.
const ToolCommandRegistration kRegistration("overlay", "prints the draw calls of one 2D overlay operation");
const ToolSubcommandRegistration kSmall("overlay", "small", "<text> <x> <y> <0xAARRGGBB>", Small);
const ToolSubcommandRegistration kBig("overlay", "big", "<text> <x> <y> <0xAARRGGBB>", Big);
const ToolSubcommandRegistration kDigits("overlay", "digits", "<text> <x> <y> <0xAARRGGBB>", Digits);
const ToolSubcommandRegistration kShadowed("overlay", "shadowed", "<text> <x> <y>", TextShadowed);
const ToolSubcommandRegistration kDigitsShadowed("overlay", "digitsshadowed", "<text> <x> <y>",
                                                 DigitsShadowed);
const ToolSubcommandRegistration kWidth("overlay", "width", "<text>", Width);
const ToolSubcommandRegistration kNeedle("overlay", "needle", "<x> <y> <angle> <shape>", Needle);
const ToolSubcommandRegistration kArc("overlay", "arc", "<value> <x> <y>", Arc);
const ToolSubcommandRegistration kSprite("overlay", "sprite",
                                         "<x> <y> <width> <height> <left> <top> <right> <bottom> <mirror> "
                                         "<0xAARRGGBB> <texture>",
                                         Sprite);

} // namespace
} // namespace overlay_command
