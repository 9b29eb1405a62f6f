/*
 * Measures the big font's glyph boxes from its atlas and draws screen overlays: small and big
 * text, lap-time digits, gauge needles, sprites and an arc gauge. Most operations append vertices
 * to the shared overlay vertex buffer through an OverlayBatch, unlock it and hand a run to Submit,
 * which draws at once or, between BeginOverlayRuns and EndOverlayRuns, merges runs that follow
 * each other with the same state into one draw. Small text and the arc gauge draw on their own,
 * flushing the open run first. MeasureBigFont fills the glyph table that big-text drawing and
 * width measuring read.
 */
#include "engine/Overlay.h"

#include "engine/GameFile.h"

#include <cstddef>
#include <vector>

// Entry i is character 33 + i; each box is left, top, width and height in atlas pixels, rows
// counted from the top.
BigFontGlyph BigFontGlyphs[kBigFontGlyphCount] = {};

namespace {

constexpr int kAtlasSize = 256;
// A 256 x 256 atlas of 4-byte pixels, alpha at byte 3 of each.
constexpr uint32_t kAtlasBytes = kAtlasSize * kAtlasSize * 4;

// A column of a glyph row has ink when one of its 13 pixels has an alpha of 16 or more. Rows are counted
// from the top; the file stores them bottom-up. Pixels outside the atlas have none.
bool ColumnHasInk(const std::vector<uint8_t>& atlas, int x, int y) {
    for (int yy = y; yy < y + 13; ++yy) {
        if (yy < 0 || yy >= kAtlasSize) continue;
        // Row yy from the top is file row 255 - yy.
        const size_t offset = (static_cast<size_t>(kAtlasSize - 1 - yy) * kAtlasSize + x) * 4;
        if (atlas[offset + 3] >= 16) return true;
    }
    return false;
}

} // namespace

void MeasureBigFont() {
    std::vector<uint8_t> atlas(kAtlasBytes, 0);
    GameFile* file = OpenGameFile("stdstuff\\font1_big_.tga");
    // A missing file leaves the table as it was.
    if (!file) return;
    // Skips the 18-byte TGA header; the pixels are then read as they stand, with no check of the
    // header.
    StreamSkip(18, file);
    // An empty read gives every glyph a 1-pixel box at column i of the first glyph row.
    if (StreamRead(atlas.data(), kAtlasBytes, file) == 0) {
        StreamClose(file);
        for (int i = 0; i < kBigFontGlyphCount; ++i)
            BigFontGlyphs[i] = {static_cast<int16_t>(i), 92, 1, 13};
        return;
    }
    StreamClose(file);

    // Glyph rows start at 92 and lie 14 apart, 13 rows plus a gap: 92, 106, ... 246, whose band
    // runs off the atlas and counts its missing rows as blank.
    int x = 0, y = 92;
    for (BigFontGlyph& glyph : BigFontGlyphs) {
        // Next inked column, row by row; a font with fewer glyphs leaves the rest empty.
        while (y < kAtlasSize) {
            if (x >= kAtlasSize) {
                x = 0;
                y += 14;
            } else if (ColumnHasInk(atlas, x, y)) {
                break;
            } else {
                ++x;
            }
        }
        if (y >= kAtlasSize) break;
        // One blank column of padding is kept on each side: ink in columns 10..14 ends the scan at
        // 15 and gives left 9 and width 7, covering 9..15, and the next search starts at column
        // 15. A glyph inked at column 0 gets left -1.
        const int left = x - 1;
        while (x < kAtlasSize && ColumnHasInk(atlas, x, y))
            ++x;
        glyph = {static_cast<int16_t>(left), static_cast<int16_t>(y), static_cast<int16_t>(x - left + 1), 13};
    }
}

// ---- Drawing ----

#include "engine/Direct3DDevice.h"
#include "engine/DynamicBuffers.h"

#include <algorithm>
#include <cmath>

namespace {

// The stride handed to the device must match the vertex struct written here.
static_assert(sizeof(OverlayVertex) == kOverlayVertexSize);

// The locked batch of one operation: vertices go behind the batch start, never past the buffer's room.
class OverlayBatch {
public:
    // A failed lock leaves room 0, so Fits is false and nothing is written.
    OverlayBatch() : locked_(LockOverlayVertices()), room_(locked_ ? OverlayVerticesLeft() : 0) {}
    // Unlocks on every return path of an operation.
    ~OverlayBatch() { Unlock(); }
    // Add itself does not check room; callers ask Fits first, six vertices for a quad.
    bool Fits(uint32_t n) const { return locked_ && written_ + n <= room_; }
    void Add(float x, float y, float u, float v, uint32_t colour) {
        reinterpret_cast<OverlayVertex*>(g_OverlayAppend.Write)[written_++] = {x,      y, 0.0f, 1.0f,
                                                                               colour, 0, u,    v};
        // Each vertex is also counted in g_OverlayAppend.Appended, shared with the buffer's other
        // users.
        ++g_OverlayAppend.Appended;
    }
    // Two triangles: top-left, top-right, bottom-left; top-right, bottom-right, bottom-left.
    void AddQuad(float x0, float y0, float x1, float y1, float u0, float v0, float u1, float v1, uint32_t c) {
        Add(x0, y0, u0, v0, c);
        Add(x1, y0, u1, v0, c);
        Add(x0, y1, u0, v1, c);
        Add(x1, y0, u1, v0, c);
        Add(x1, y1, u1, v1, c);
        Add(x0, y1, u0, v1, c);
    }
    uint32_t Written() const { return written_; }
    // Where this batch's first vertex sits in the buffer, used as the draw's start vertex.
    uint32_t Start() const { return g_OverlayAppend.BatchStart; }
    // Must run before drawing from the buffer; later calls do nothing.
    void Unlock() {
        if (locked_) g_OverlayVB->Unlock();
        locked_ = false;
    }

private:
    bool locked_;
    uint32_t room_;
    uint32_t written_ = 0;
};

void StageState(DWORD stage, D3DTEXTURESTAGESTATETYPE type, DWORD value) {
    g_Device->SetTextureStageState(stage, type, value);
}

void Blend(DWORD source, DWORD destination) {
    g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    g_Device->SetRenderState(D3DRS_SRCBLEND, source);
    g_Device->SetRenderState(D3DRS_DESTBLEND, destination);
}

// Stage 0: colour MODULATE texture and diffuse, alpha SELECTARG1 texture; stage 1 off.
void GlyphStages(IDirect3DTexture8* texture) {
    g_Device->SetTexture(0, texture);
    StageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    StageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    StageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    StageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    StageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    StageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
}

// Vertices of the overlay buffer drawn with one state: the big font and digits, the needles, or sprites of
// one texture (a fan of one quad, or a list of quads).
struct OverlayRun {
    enum class Kind { Glyphs, Needles, Sprites };
    Kind kind = Kind::Glyphs;
    IDirect3DTexture8* texture = nullptr;
    // In vertices.
    uint32_t start = 0, count = 0;
    // Drawn as a fan of count - 2 triangles and never merged with another run.
    bool fan = false;
};

// Sets the run's state, draws it and leaves the state its operation leaves.
void DrawRun(const OverlayRun& run) {
    // Every run starts from the common overlay state: no lighting, fog or depth, the overlay
    // buffer on stream 0.
    SetOverlayCommonState();
    switch (run.kind) {
    case OverlayRun::Kind::Glyphs:
        // Blended ONE, INVSRCALPHA.
        GlyphStages(run.texture);
        Blend(D3DBLEND_ONE, D3DBLEND_INVSRCALPHA);
        break;
    case OverlayRun::Kind::Needles:
        // Needles show the texture's colour and alpha alone, ignoring the vertex colour.
        g_Device->SetTexture(0, run.texture);
        StageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
        StageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        StageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
        StageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        Blend(D3DBLEND_ONE, D3DBLEND_INVSRCALPHA);
        break;
    case OverlayRun::Kind::Sprites:
        // Sprites wrap, filter linearly without mipmaps and take colour and alpha from texture x
        // vertex colour, with ordinary source-alpha blending.
        g_Device->SetTexture(0, run.texture);
        for (D3DTEXTURESTAGESTATETYPE address : {D3DTSS_ADDRESSU, D3DTSS_ADDRESSV, D3DTSS_ADDRESSW})
            StageState(0, address, D3DTADDRESS_WRAP);
        StageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
        StageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
        StageState(0, D3DTSS_MIPFILTER, D3DTEXF_NONE);
        StageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        StageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        StageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        StageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
        StageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
        StageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
        StageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
        Blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
        g_Device->SetRenderState(D3DRS_COLORVERTEX, TRUE);
        break;
    }
    // Six listed vertices make 2 triangles; four fanned vertices also make 2.
    if (run.fan)
        g_Device->DrawPrimitive(D3DPT_TRIANGLEFAN, run.start, run.count - 2);
    else
        g_Device->DrawPrimitive(D3DPT_TRIANGLELIST, run.start, run.count / 3);
    // Only blending is turned back off; stage, filter and COLORVERTEX states stay as the run set
    // them.
    g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}

// While runs are gathered (BeginOverlayRuns), the run not drawn yet.
int32_t g_RunDepth = 0;
// True while g_Run holds vertices not yet drawn.
bool g_RunOpen = false;
OverlayRun g_Run;

bool GatheringRuns() {
    return g_RunDepth > 0;
}

// Draws the operation's vertices now, or, while runs are gathered, adds them to the open run when they
// follow it in the buffer with the same state (else the open run is drawn and they open the next).
void Submit(const OverlayRun& run) {
    // An empty run, as when nothing fit, draws nothing and leaves the open run alone.
    if (run.count == 0) return;
    if (!GatheringRuns()) {
        DrawRun(run);
        return;
    }
    // An open sprite run at start 120 with 6 vertices takes a listed sprite of the same texture at
    // start 126 and grows to 12; another texture or a gap flushes it. Fans still become the open
    // run, drawn at the next flush.
    if (g_RunOpen && !run.fan && !g_Run.fan && run.kind == g_Run.kind && run.texture == g_Run.texture &&
        run.start == g_Run.start + g_Run.count) {
        g_Run.count += run.count;
        return;
    }
    FlushOverlayRuns();
    g_Run = run;
    g_RunOpen = true;
}

// The big-font and digit draw.
void DrawGlyphList(OverlayBatch& batch) {
    // The buffer must be unlocked before the draw; digits use the big font texture too.
    batch.Unlock();
    Submit({OverlayRun::Kind::Glyphs, g_TexFont1Big, batch.Start(), batch.Written(), false});
}

// Subtracts 32 from any byte from 97 up, not only letters: 123 becomes 91.
int UpperCase(unsigned char c) {
    return c >= 97 ? c - 32 : c;
}

// Covers 33..94, indexing the table by c - 33: '!' is 0 and '^' is 61.
const BigFontGlyph* BigGlyph(int c) {
    return c >= 33 && c <= 94 ? &BigFontGlyphs[c - 33] : nullptr;
}

// One character of a text run: its quad (when drawn) and how far the pen moves.
struct GlyphStep {
    bool draw = false;
    float width = 0, height = 0, u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    float advance = 0;
};

// Writes a text's glyph quads from the pen at (x - 0.5, y - 0.5); step(c, &glyph) is false for characters
// that are skipped without moving. Stops when the next quad does not fit.
template <class Step>
void WriteGlyphRun(OverlayBatch& batch, const char* text, int32_t x, int32_t y, uint32_t colour, Step step) {
    // The half-pixel shift on the left and top lines screen pixels up with texels.
    float pen = static_cast<float>(x) - 0.5f;
    const float top = static_cast<float>(y) - 0.5f;
    // Room for six vertices is checked before every character, blanks included, so text stops at
    // the first character that finds the buffer short.
    for (const char* p = text; *p && batch.Fits(6); ++p) {
        GlyphStep g;
        // A false step skips the character without moving; a true step without draw only moves the
        // pen.
        if (!step(static_cast<unsigned char>(*p), &g)) continue;
        if (g.draw) batch.AddQuad(pen, top, pen + g.width, top + g.height, g.u0, g.v0, g.u1, g.v1, colour);
        pen += g.advance;
    }
}

// The big font's step: upper case, 6 pixels for a blank, the measured glyphs for "!".."^".
bool BigFontStep(int c, GlyphStep* step) {
    // Lower case is folded before the lookup.
    c = UpperCase(static_cast<unsigned char>(c));
    if (c == 32) {
        step->advance = 6;
        return true;
    }
    const BigFontGlyph* g = BigGlyph(c);
    // Characters without a glyph are skipped. UVs divide atlas pixels by 256 and the advance is
    // the box width with its padding: a box at x 9, width 7 spans u 9/256 to 16/256 and moves the
    // pen 7.
    if (!g) return false;
    *step = {true,
             float(g->width),
             float(g->height),
             g->x / 256.0f,
             g->y / 256.0f,
             (g->x + g->width) / 256.0f,
             (g->y + g->height) / 256.0f,
             float(g->width)};
    return true;
}

} // namespace

void BeginOverlayRuns() {
    ++g_RunDepth;
}

// Flushes even when an outer Begin is still open, so each End draws what was gathered so far.
void EndOverlayRuns() {
    FlushOverlayRuns();
    // The depth never drops below 0, so an extra End only flushes.
    if (g_RunDepth > 0) --g_RunDepth;
}

void FlushOverlayRuns() {
    if (!g_RunOpen) return;
    // Cleared before drawing; with no device the run is dropped.
    g_RunOpen = false;
    if (g_Device) DrawRun(g_Run);
}

// No fog, specular, lighting or depth test and write, blending off, the overlay buffer on stream 0
// and no pixel shader.
void SetOverlayCommonState() {
    g_Device->SetRenderState(D3DRS_FOGENABLE, FALSE);
    g_Device->SetRenderState(D3DRS_SPECULARENABLE, FALSE);
    g_Device->SetRenderState(D3DRS_LIGHTING, FALSE);
    g_Device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    g_Device->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
    g_Device->SetStreamSource(0, g_OverlayVB, kOverlayVertexSize);
    g_Device->SetVertexShader(kOverlayFVF);
    g_Device->SetPixelShader(0);
}

void DrawSmallText(const char* text, int32_t x, int32_t y, uint32_t colour) {
    if (!text || !g_Device) return;
    // This draw bypasses Submit, so an open run is drawn first to keep the drawing order.
    FlushOverlayRuns();
    OverlayBatch batch;
    WriteGlyphRun(batch, text, x, y, colour, [](int c, GlyphStep* step) {
        // Characters 32..95 sit in 8-pixel cells along a 512-wide strip: 'A' (65) uses u 264/512
        // to 272/512. Lower case is not folded and is skipped.
        if (c < 32 || c > 95) return false;
        const float u = static_cast<float>(8 * (c - 32));
        *step = {true, 8, 14, u / 512, 0.0f, (u + 8) / 512, 0.4375f, 8};
        return true;
    });
    batch.Unlock();
    if (batch.Written() == 0) return;
    SetOverlayCommonState();
    GlyphStages(g_TexFont1);
    // Glyph edges are cut by an alpha test at 0x80 with blending off; the reference and function
    // stay set afterwards.
    g_Device->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    g_Device->SetRenderState(D3DRS_ALPHAREF, 0x80);
    g_Device->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATEREQUAL);
    g_Device->DrawPrimitive(D3DPT_TRIANGLELIST, batch.Start(), batch.Written() / 3);
    g_Device->SetRenderState(D3DRS_ALPHATESTENABLE, FALSE);
}

void DrawBigText(const char* text, int32_t x, int32_t y, uint32_t colour) {
    if (!text || !g_Device) return;
    OverlayBatch batch;
    // Goes through Submit, so consecutive big texts while runs are gathered merge into one draw.
    WriteGlyphRun(batch, text, x, y, colour, BigFontStep);
    DrawGlyphList(batch);
}

void DrawTextShadowed(const char* text, int32_t x, int32_t y) {
    DrawTextShadowedColor(text, x, y, 0x00FFFFFFu);
}

void DrawTextShadowedColor(const char* text, int32_t x, int32_t y, uint32_t colour) {
    // The shadow goes first, 2 pixels right and 1 down, in black; vertex alpha does not matter
    // because the glyph stages take alpha from the texture only.
    DrawBigText(text, x + 2, y + 1, 0x00000000u);
    DrawBigText(text, x, y, colour);
}

// Adds the advances DrawBigText moves the pen by, blanks included, without regard to buffer room;
// null text gives 0.
int32_t BigFontTextWidth(const char* text) {
    float width = 0;
    for (const char* p = text; p && *p; ++p) {
        GlyphStep step;
        if (BigFontStep(static_cast<unsigned char>(*p), &step)) width += step.advance;
    }
    return static_cast<int32_t>(width);
}

void DrawDigits(const char* text, int32_t x, int32_t y, uint32_t colour) {
    if (!text || !g_Device) return;
    OverlayBatch batch;
    WriteGlyphRun(batch, text, x, y, colour, [](int c, GlyphStep* step) {
        // Characters '0' (48) to '>' (62) index 13 x 16 cells along one row of the big font
        // texture, cell i starting at u 13i/256; anything else is skipped without moving.
        if (c < 48 || c > 62) return false;
        const int i = c - 48;
        // ":" and ">" are the narrow separators of lap times.
        *step = {true,       13,
                 16,         13 * i / 256.0f,
                 0.2734375f, (13 * i + 13) / 256.0f,
                 0.3359375f, (i == 10 || i == 14) ? 7.0f : 13.0f};
        return true;
    });
    DrawGlyphList(batch);
}

void DrawDigitsShadowed(const char* text, int32_t x, int32_t y) {
    // An opaque black shadow 2 pixels right and 1 down, then white.
    DrawDigits(text, x + 2, y + 1, 0xFF000000u);
    DrawDigits(text, x, y, 0xFFFFFFFFu);
}

// Rotates one of two fixed quads by angle about (x, y); any nonzero shape picks the second. A
// corner (px, py) lands at (x + cos·px - sin·py, y + sin·px + cos·py).
void DrawGaugeNeedle(int32_t x, int32_t y, float angle, int32_t shape) {
    struct NeedleShape {
        float corners[4][2];
        float offset[2];
    };
    static const NeedleShape kShapes[2] = {
        {{{-11, -7}, {45, -7}, {45, 7}, {-11, 7}}, {12, 159}},
        {{{6, -4}, {63, -4}, {63, 4}, {6, 4}}, {6, 170}},
    };
    // A NaN or infinite angle draws nothing.
    if (!g_Device || !std::isfinite(angle)) return;
    const NeedleShape& s = kShapes[shape != 0 ? 1 : 0];
    OverlayBatch batch;
    if (!batch.Fits(6)) return;
    const float c = std::cos(angle), sn = std::sin(angle);
    // Two triangles over corners 0, 1, 2 and 0, 2, 3.
    static const int kOrder[6] = {0, 1, 2, 0, 2, 3};
    for (int k : kOrder) {
        // UVs are the unrotated corner plus the shape's offset over 256: shape 0 covers texels (1,
        // 152) to (57, 166).
        const float px = s.corners[k][0], py = s.corners[k][1];
        batch.Add(c * px - sn * py + static_cast<float>(x), c * py + sn * px + static_cast<float>(y),
                  (px + s.offset[0]) / 256, (py + s.offset[1]) / 256, 0xFFFFFFFFu);
    }
    batch.Unlock();
    Submit({OverlayRun::Kind::Needles, g_TexFont1Big, batch.Start(), batch.Written(), false});
}

void DrawSprite(float x, float y, float width, float height, float texelLeft, float texelTop,
                float texelRight, float texelBottom, uint8_t mirror, uint32_t colour,
                IDirect3DTexture8* texture) {
    // Texel coordinates become UVs by the top-level size; a texture whose size cannot be read, or
    // is 0, draws nothing.
    D3DSURFACE_DESC desc{};
    if (!g_Device || !texture || FAILED(texture->GetLevelDesc(0, &desc)) || desc.Width == 0 ||
        desc.Height == 0)
        return;
    // Swapping the left and right UVs flips the sprite horizontally.
    if (mirror) std::swap(texelLeft, texelRight);
    const float w = static_cast<float>(desc.Width), h = static_cast<float>(desc.Height);
    const float u0 = texelLeft / w, v0 = texelTop / h, u1 = texelRight / w, v1 = texelBottom / h;
    // Only the left and top edges take the half-pixel shift.
    const float left = x - 0.5f, top = y - 0.5f, right = x + width, bottom = y + height;
    OverlayBatch batch;
    // Alone, a fan of two triangles; gathered into runs, the same two triangles listed.
    const bool listed = GatheringRuns();
    // Nothing is drawn unless all the vertices fit.
    if (!batch.Fits(listed ? 6 : 4)) return;
    batch.Add(left, top, u0, v0, colour);
    batch.Add(right, top, u1, v0, colour);
    batch.Add(right, bottom, u1, v1, colour);
    // Fan order is top-left, top-right, bottom-right, bottom-left; the list repeats top-left and
    // bottom-right after the first three.
    if (listed) {
        batch.Add(left, top, u0, v0, colour);
        batch.Add(right, bottom, u1, v1, colour);
    }
    batch.Add(left, bottom, u0, v1, colour);
    batch.Unlock();
    Submit({OverlayRun::Kind::Sprites, texture, batch.Start(), batch.Written(), !listed});
}

// Draws a band between radii 36 and 60 whose sweep grows linearly with value from a fixed start
// angle; values above 1 count as 1.
void DrawArcGauge(float value, int32_t x, int32_t y) {
    // Also nothing for NaN.
    if (!g_Device || !(value > 0)) return;
    value = std::min(value, 1.0f);
    // 0.5 gives floor(3.5 + 0.99) + 1 = 5 vertex pairs, 10 vertices and 8 strip triangles; any
    // tiny value gives 2 pairs.
    const int n = std::clamp(static_cast<int>(std::floor(value * 7 + 0.99f)) + 1, 2, 16);
    OverlayVertex strip[32];
    for (int j = 0; j < 2 * n; ++j) {
        // Even vertices on the inner radius, odd on the outer, so the strip alternates across the
        // band.
        const float radius = (j % 2 == 0) ? 36.0f : 60.0f;
        const float a =
            static_cast<float>(j / 2) / static_cast<float>(n - 1) * value * 2.0612338f + 0.294961f;
        const float c = std::cos(a) * radius, s = std::sin(a) * radius;
        // Screen points are offset from (x + 71, y + 76) and UVs from texel (56, 234) of the big
        // font texture by the same amounts, so the band shows the matching part of the texture.
        strip[j] = {static_cast<float>(x) + 71 - c,
                    static_cast<float>(y) + 76 - s,
                    0.0f,
                    1.0f,
                    0xFFFFFFFFu,
                    0,
                    (56 - c) / 256,
                    (234 - s) / 256};
    }
    // Drawn from this local array, not the overlay buffer, so an open run is drawn first to keep
    // the order.
    FlushOverlayRuns();
    g_Device->SetVertexShader(kOverlayFVF);
    g_Device->SetPixelShader(0);
    g_Device->SetTexture(0, g_TexFont1Big);
    // Colour is the vertex white, alpha the texture's.
    StageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    StageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    StageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    StageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    StageState(1, D3DTSS_COLOROP, D3DTOP_DISABLE);
    Blend(D3DBLEND_SRCALPHA, D3DBLEND_INVSRCALPHA);
    // SetOverlayCommonState is not called, so depth testing and lighting stay as they are; depth
    // writes are off for this draw only and left on after it.
    g_Device->SetRenderState(D3DRS_ZWRITEENABLE, FALSE);
    // Direct3D 8 leaves stream 0 unbound after DrawPrimitiveUP; later runs rebind it through
    // SetOverlayCommonState.
    g_Device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, static_cast<UINT>(2 * n - 2), strip, kOverlayVertexSize);
    g_Device->SetRenderState(D3DRS_ZWRITEENABLE, TRUE);
    g_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, FALSE);
}
