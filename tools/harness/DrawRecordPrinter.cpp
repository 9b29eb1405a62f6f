/*
 * Renders recorded Direct3D 8 calls as lines of text in one buffer. Textures are numbered in
 * creation order and remembered with their size even while printing is off, so later draws can
 * name them. Projections, target clears, draws, text and presents are appended only while printing
 * is on. A draw prints one summary line, covering the primitive, FVF, first texture, stage-0 color
 * and alpha ops, blend, address mode, edge antialiasing and fill mode, then one line per vertex
 * read through the recorded layout.
 */
#include "tools/harness/DrawRecordPrinter.h"
#include "tools/harness/ScriptRunText.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

// The D3DTOP value indexes the table directly; 0 has no operation name, and values past the table
// print "?".
const char* OpName(DWORD op) {
    static const char* const kNames[] = {"0",
                                         "DISABLE",
                                         "SELECTARG1",
                                         "SELECTARG2",
                                         "MODULATE",
                                         "MODULATE2X",
                                         "MODULATE4X",
                                         "ADD",
                                         "ADDSIGNED",
                                         "ADDSIGNED2X",
                                         "SUBTRACT",
                                         "ADDSMOOTH",
                                         "BLENDDIFFUSEALPHA",
                                         "BLENDTEXTUREALPHA",
                                         "BLENDFACTORALPHA",
                                         "BLENDTEXTUREALPHAPM",
                                         "BLENDCURRENTALPHA",
                                         "PREMODULATE",
                                         "MODULATEALPHA_ADDCOLOR",
                                         "MODULATECOLOR_ADDALPHA",
                                         "MODULATEINVALPHA_ADDCOLOR",
                                         "MODULATEINVCOLOR_ADDALPHA",
                                         "BUMPENVMAP",
                                         "BUMPENVMAPLUMINANCE",
                                         "DOTPRODUCT3",
                                         "MULTIPLYADD",
                                         "LERP"};
    return op < std::size(kNames) ? kNames[op] : "?";
}

std::string ArgName(DWORD arg) {
    static const char* const kNames[] = {"DIFFUSE", "CURRENT", "TEXTURE", "TFACTOR", "SPECULAR", "TEMP"};
    const DWORD select = arg & D3DTA_SELECTMASK;
    // The low bits pick the source and the flags are added as suffixes, so D3DTA_TEXTURE with
    // D3DTA_ALPHAREPLICATE prints "TEXTURE|ALPHAREPLICATE".
    std::string name = select < std::size(kNames) ? kNames[select] : "?";
    if (arg & 0x10) name += "|COMPLEMENT";
    if (arg & D3DTA_ALPHAREPLICATE) name += "|ALPHAREPLICATE";
    return name;
}

const char* BlendName(DWORD blend) {
    static const char* const kNames[] = {"0",
                                         "ZERO",
                                         "ONE",
                                         "SRCCOLOR",
                                         "INVSRCCOLOR",
                                         "SRCALPHA",
                                         "INVSRCALPHA",
                                         "DESTALPHA",
                                         "INVDESTALPHA",
                                         "DESTCOLOR",
                                         "INVDESTCOLOR",
                                         "SRCALPHASAT",
                                         "BOTHSRCALPHA",
                                         "BOTHINVSRCALPHA"};
    // The D3DBLEND value indexes the table, and anything past BOTHINVSRCALPHA prints "?".
    return blend < std::size(kNames) ? kNames[blend] : "?";
}

const char* PrimitiveName(D3DPRIMITIVETYPE type) {
    switch (type) {
    case D3DPT_POINTLIST:
        return "POINTLIST";
    case D3DPT_LINELIST:
        return "LINELIST";
    case D3DPT_LINESTRIP:
        return "LINESTRIP";
    case D3DPT_TRIANGLELIST:
        return "TRIANGLELIST";
    case D3DPT_TRIANGLESTRIP:
        return "TRIANGLESTRIP";
    case D3DPT_TRIANGLEFAN:
        return "TRIANGLEFAN";
    default:
        return "?";
    }
}

const char* AddressName(DWORD mode) {
    switch (mode) {
    case D3DTADDRESS_WRAP:
        return "wrap";
    case D3DTADDRESS_MIRROR:
        return "mirror";
    case D3DTADDRESS_CLAMP:
        return "clamp";
    default:
        // Any mode other than these three prints as border.
        return "border";
    }
}

// memcpy reads vertex bytes at any offset without alignment or aliasing trouble.
float FloatAt(const BYTE* p) {
    float f;
    std::memcpy(&f, p, sizeof f);
    return f;
}

uint32_t WordAt(const BYTE* p) {
    uint32_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
}

} // namespace

std::string EscapedRecordText(const std::string& text) {
    return EscapedRunText(text, true);
}

void DrawRecordPrinter::Append(const char* format, ...) {
    char buffer[512];
    va_list args;
    va_start(args, format);
    // vsnprintf returns the full length it wanted to write, so a line longer than 511 characters
    // is cut to what fits in the buffer; a negative return appends nothing.
    const int n = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (n > 0) text_.append(buffer, std::min<size_t>(size_t(n), sizeof buffer - 1));
}

void DrawRecordPrinter::OnTextureCreated(IDirect3DTexture8* texture, UINT width, UINT height) {
    IDirect3DBaseTexture8* base = texture;
    // Numbers start at 1 and are keyed by the base-texture pointer that draw states hold; a new
    // texture at a reused address replaces the old entry.
    textures_[base] = {width, height, ++textureCount_};
}

void DrawRecordPrinter::OnProjection(const D3DMATRIX& m) {
    if (!printing_) return;
    Append("projection");
    // The matrix prints row by row as 16 values with four decimals.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            Append(" %.4f", m.m[row][col]);
    Append("\n");
}

void DrawRecordPrinter::OnClear(const D3D8ClearRecord& clear) {
    // Clears that touch only depth or stencil are not printed.
    if (!printing_ || !(clear.flags & D3DCLEAR_TARGET)) return;
    Append("clear 0x%08X\n", clear.color);
}

void DrawRecordPrinter::OnDraw(const D3D8DrawRecord& draw) {
    if (!printing_) return;
    const D3D8StateSnapshot& s = draw.state;
    Append("draw %s %u fvf 0x%X tex ", PrimitiveName(draw.type), draw.primitiveCount, s.vertexShader);
    // A null texture prints "none" and one never seen created prints "?"; otherwise the texture
    // prints as width x height and number, e.g. 256x256#3 for the third texture created.
    const auto texture = textures_.find(s.textures[0]);
    if (!s.textures[0])
        Append("none");
    else if (texture == textures_.end())
        Append("?");
    else
        Append("%ux%u#%u", texture->second.width, texture->second.height, texture->second.number);
    Append(" color %s(%s,%s)", OpName(s.StageState(0, D3DTSS_COLOROP)),
           ArgName(s.StageState(0, D3DTSS_COLORARG1)).c_str(),
           ArgName(s.StageState(0, D3DTSS_COLORARG2)).c_str());
    Append(" alpha %s(%s,%s)", OpName(s.StageState(0, D3DTSS_ALPHAOP)),
           ArgName(s.StageState(0, D3DTSS_ALPHAARG1)).c_str(),
           ArgName(s.StageState(0, D3DTSS_ALPHAARG2)).c_str());
    // Blend factors print only when alpha blending is enabled.
    if (s.RenderState(D3DRS_ALPHABLENDENABLE))
        Append(" blend %s,%s", BlendName(s.RenderState(D3DRS_SRCBLEND)),
               BlendName(s.RenderState(D3DRS_DESTBLEND)));
    else
        Append(" blend off");
    Append(" address %s edgeaa %u fill %s\n", AddressName(s.StageState(0, D3DTSS_ADDRESSU)),
           s.RenderState(D3DRS_EDGEANTIALIAS) ? 1u : 0u,
           s.RenderState(D3DRS_FILLMODE) == D3DFILL_WIREFRAME ? "wire" : "solid");

    const D3D8VertexLayout& layout = draw.layout;
    // No vertex lines are printed when the vertex bytes were not captured or the layout has no
    // position.
    if (draw.vertices.empty() || layout.position < 0) return;
    for (UINT i = 0; i < draw.vertexCount; ++i) {
        const BYTE* v = draw.Vertex(i);
        const BYTE* p = v + layout.position;
        // Each vertex prints x y z, plus the fourth float at offset 12 when the vertices are
        // pretransformed.
        Append("  %.4f %.4f %.4f", FloatAt(p), FloatAt(p + 4), FloatAt(p + 8));
        if (layout.transformed) Append(" %.4f", FloatAt(p + 12));
        // A layout without a diffuse color prints 0xFFFFFFFF.
        Append(" 0x%08X", layout.diffuse >= 0 ? WordAt(v + layout.diffuse) : 0xFFFFFFFFu);
        // Only the first texture coordinate set is printed, as u v.
        if (layout.texSets > 0 && layout.texOffset[0] >= 0)
            Append(" %.4f %.4f", FloatAt(v + layout.texOffset[0]), FloatAt(v + layout.texOffset[0] + 4));
        Append("\n");
    }
}

void DrawRecordPrinter::OnText(const D3D8TextRecord& text) {
    if (!printing_) return;
    Append("text %d %d 0x%08X \"", int(text.rect.left), int(text.rect.top), text.color);
    // The text goes straight onto the buffer rather than through Append, so long strings are not
    // cut at 511 characters.
    text_ += EscapedRecordText(text.text) + "\"\n";
}

void DrawRecordPrinter::OnPresent() {
    if (printing_) Append("present\n");
}
