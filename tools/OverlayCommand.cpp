// dravo-tool overlay: runs one overlay operation on a headless device and prints its draw calls with
// their vertices.
#include "engine/Direct3DDevice.h"
#include "engine/Overlay.h"
#include "engine/PtxTexture.h"
#include "platform/d3d8/D3D8Backend.h"
#include "platform/d3d8/D3D8FrameSink.h"
#include "tools/DravoTool.h"
#include "tools/OverlayDevice.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace {

// The same usage text is printed by Usage and given to the registration.
constexpr const char* kUsage =
    "overlay small|big <text> <x> <y> <colour> | overlay shadowed <text> <x> <y> | "
    "overlay digits <text> <x> <y> <colour> | overlay digitsshadowed <text> <x> <y> | overlay width <text> | "
    "overlay needle <x> <y> <angle> <shape> | overlay arc <value> <x> <y> | "
    "overlay sprite <x> <y> <width> <height> <left> <top> <right> <bottom> <mirror> <colour> <texture>";

int Usage() {
    std::fprintf(stderr, "usage: dravo-tool %s\n", kUsage);
    return 2;
}

// The whole string must be a decimal number; errno catches overflow of long, and the explicit
// bounds also hold where long is 64 bits.
bool ParseInt(const std::string& text, int32_t* value) {
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (*end != '\0' || errno != 0 || v < INT32_MIN || v > INT32_MAX) return false;
    *value = static_cast<int32_t>(v);
    return true;
}

// The text is accepted only if strtof consumes all of it.
bool ParseFloat(const std::string& text, float* value) {
    if (text.empty()) return false;
    char* end = nullptr;
    *value = std::strtof(text.c_str(), &end);
    return *end == '\0';
}

// 0xAARRGGBB.
bool ParseColour(const std::string& text, uint32_t* value) {
    // Expects a "0x" or "0X" prefix followed by 1 to 8 hex digits, giving a total length of 3 to
    // 10, for example "0xFF00FF00" as AARRGGBB.
    if (text.size() < 3 || text.size() > 10 ||
        (text.compare(0, 2, "0x") != 0 && text.compare(0, 2, "0X") != 0))
        return false;
    char* end = nullptr;
    const unsigned long v = std::strtoul(text.c_str() + 2, &end, 16);
    if (*end != '\0') return false;
    *value = static_cast<uint32_t>(v);
    return true;
}

// Receives each draw call the headless device records and prints the primitive type and count,
// then one line per vertex.
class DrawPrinter final : public D3D8FrameSink {
public:
    void OnDraw(const D3D8DrawRecord& draw) override {
        // Every type other than fan or strip is printed as "list".
        const char* type = draw.type == D3DPT_TRIANGLEFAN     ? "fan"
                           : draw.type == D3DPT_TRIANGLESTRIP ? "strip"
                                                              : "list";
        std::printf("draw %s %u\n", type, draw.primitiveCount);
        for (UINT i = 0; i < draw.vertexCount; ++i) {
            float xyzw[4], uv[2];
            uint32_t diffuse;
            // Vertices are read by byte offset: four floats at 0, the diffuse colour at 16, and
            // two texture coordinates at 24. memcpy avoids relying on the alignment of the vertex
            // bytes. Only x, y, u, v and the diffuse colour are printed.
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
    SetD3D8Backend(nullptr);
    DrawPrinter printer;
    if (!OpenOverlayDevice(&printer)) {
        std::fprintf(stderr, "overlay: no headless device\n");
        return 1;
    }
    // The operation runs between opening and closing the device so that its draws reach the
    // printer; stdout is flushed before the device closes.
    operation();
    std::fflush(stdout);
    CloseOverlayDevice();
    return 0;
}

int OverlayCommand(const std::vector<std::string>& args) {
    if (args.empty()) return Usage();
    const std::string& op = args[0];
    // n counts the operands after the operation word.
    const size_t n = args.size() - 1;
    int32_t x = 0, y = 0;
    uint32_t colour = 0;
    if (op == "width") {
        if (n != 1) return Usage();
        // A local copy of the text is made for the lambda to capture by reference.
        const std::string text = args[1];
        return RunOnDevice([&] { std::printf("width %d\n", BigFontTextWidth(text.c_str())); });
    }
    if (op == "small" || op == "big" || op == "digits") {
        if (n != 4 || !ParseInt(args[2], &x) || !ParseInt(args[3], &y) || !ParseColour(args[4], &colour))
            return Usage();
        // small, big and digits take the same arguments, so one of the three functions is chosen
        // and called the same way.
        auto draw = op == "small" ? DrawSmallText : op == "big" ? DrawBigText : DrawDigits;
        return RunOnDevice([&] { draw(args[1].c_str(), x, y, colour); });
    }
    if (op == "shadowed" || op == "digitsshadowed") {
        if (n != 3 || !ParseInt(args[2], &x) || !ParseInt(args[3], &y)) return Usage();
        auto draw = op == "shadowed" ? DrawTextShadowed : DrawDigitsShadowed;
        return RunOnDevice([&] { draw(args[1].c_str(), x, y); });
    }
    if (op == "needle") {
        float angle = 0;
        int32_t shape = 0;
        // The needle takes x, y, a float angle and an integer shape, in that order.
        if (n != 4 || !ParseInt(args[1], &x) || !ParseInt(args[2], &y) || !ParseFloat(args[3], &angle) ||
            !ParseInt(args[4], &shape))
            return Usage();
        return RunOnDevice([&] { DrawGaugeNeedle(x, y, angle, shape); });
    }
    if (op == "arc") {
        float value = 0;
        if (n != 3 || !ParseFloat(args[1], &value) || !ParseInt(args[2], &x) || !ParseInt(args[3], &y))
            return Usage();
        return RunOnDevice([&] { DrawArcGauge(value, x, y); });
    }
    if (op == "sprite") {
        float f[8];
        int32_t mirror = 0;
        // A sprite takes eleven operands: eight floats, a mirror flag, a colour and a texture
        // name.
        if (n != 11) return Usage();
        for (int i = 0; i < 8; ++i)
            if (!ParseFloat(args[static_cast<size_t>(1 + i)], &f[i])) return Usage();
        if (!ParseInt(args[9], &mirror) || !ParseColour(args[10], &colour) || args[11].empty())
            return Usage();
        return RunOnDevice([&] {
            // The texture is loaded inside the operation because the device exists only there, and
            // it is released straight after the draw.
            IDirect3DTexture8* texture = LoadTexture(args[11].c_str(), "stdstuff");
            // Any nonzero mirror value is passed on as 1.
            DrawSprite(f[0], f[1], f[2], f[3], f[4], f[5], f[6], f[7], mirror != 0 ? 1 : 0, colour, texture);
            SafeRelease(texture);
        });
    }
    return Usage();
}

const ToolCommandRegistration kRegistration("overlay", kUsage, OverlayCommand);

} // namespace
