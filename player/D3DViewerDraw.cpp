// The viewer's drawing operations: plain text, lines, rectangles, and letters of texture fonts.
#include "player/D3DViewer.h"
#include "player/DX8Font.h"
#include "player/ViewerVertices.h"

namespace {

constexpr D3DCOLOR kWhite = 0xFFFFFFFFu;

} // namespace

// Draws text with the viewer's text font, top-left at (x, y). It does nothing without the font,
// before initialisation or for null text.
void CD3DViewer::DrawText(int32_t x, int32_t y, const char* text, D3DCOLOR colour) {
    if (!m_TextFont || !m_Initialised || !text) return;
    RECT rect{x, y, x + 20, y + 20};
    // This first pass, with DT_CALCRECT, only measures. It widens the 20 x 20 start rectangle to
    // fit the text and returns the text's height; length -1 takes the text up to its terminator.
    const INT height = m_TextFont->DrawText(text, -1, &rect, DT_CALCRECT, colour);
    rect.bottom = y + height;
    // The second pass draws into the measured rectangle, with its bottom set from the returned
    // height.
    m_TextFont->DrawText(text, -1, &rect, 0, colour);
}

void CD3DViewer::DrawLine(float x1, float y1, float z1, float x2, float y2, float z2, D3DCOLOR colour) {
    if (!m_Device) return;
    const ColourVertex line[2] = {{x1, y1, z1, colour}, {x2, y2, z2, colour}};
    // The line is untextured, and both colour and alpha come from the vertex colour, so it shows
    // the colour exactly as given.
    m_Device->SetVertexShader(kColourFvf);
    m_Device->SetTexture(0, nullptr);
    m_Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    m_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_Device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_DIFFUSE);
    m_Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_SELECTARG1);
    // Alpha blending stays on after this call, so later draws that need other blend states must
    // set them.
    m_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    m_Device->DrawPrimitiveUP(D3DPT_LINELIST, 1, line, sizeof(ColourVertex));
}

void CD3DViewer::FillRect(float x, float y, float z, float width, float height, D3DCOLOR colour) {
    if (!m_Device) return;
    const float x0 = x - 0.5f, y0 = y - 0.5f, x1 = x0 + width, y1 = y0 + height;
    // Corners are in strip order (top-left, top-right, bottom-left, bottom-right), so the
    // two-triangle strip covers the whole rectangle.
    const ColourVertex quad[4] = {
        {x0, y0, z, colour}, {x1, y0, z, colour}, {x0, y1, z, colour}, {x1, y1, z, colour}};
    m_Device->SetVertexShader(kColourFvf);
    m_Device->SetTexture(0, nullptr);
    // The alpha stage and the blend states are not set here, so they stay as the previous draw
    // left them.
    m_Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_Device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    m_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_Device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ColourVertex));
}

// One letter quad from (x - 0.5, y - 0.5), width x height, colours top-left, top-right, bottom-left,
// bottom-right. Glyph textures may hold alpha only, so the colour comes from the vertices and the alpha
// from both.
void CD3DViewer::DrawQuad(float x, float y, float width, float height, const TextureTile* tile,
                          const D3DCOLOR colours[4]) {
    float top = y - 0.5f, bottom = top + height;
    // Example: with a back buffer 480 high, y = 10 and height 16 give top 469.5 and bottom 453.5,
    // so the quad runs upward from the mirrored point.
    if (m_FlipVertical) {
        // Mirrored about the back buffer's height: the cell's first row lies lowest.
        top = float(m_BackBufferDesc.Height) - y - 0.5f;
        bottom = top - height;
    }
    const float left = x - 0.5f, right = left + width;
    // Without a tile the quad spans the full 0..1 range and draws with no texture. With a tile, u
    // and v start at the tile's offset and run over its scale; a tile using 88 pixels of a
    // 128-wide texture ends at u = 0.6875.
    const float u0 = tile ? tile->m_UOffset : 0, v0 = tile ? tile->m_VOffset : 0;
    const float u1 = tile ? u0 + tile->m_UScale : 1, v1 = tile ? v0 + tile->m_VScale : 1;
    const TexturedVertex quad[4] = {{left, top, 0, colours[0], u0, v0},
                                    {right, top, 0, colours[1], u1, v0},
                                    {left, bottom, 0, colours[2], u0, v1},
                                    {right, bottom, 0, colours[3], u1, v1}};
    m_Device->SetVertexShader(kTexturedFvf);
    m_Device->SetTexture(0, tile ? tile->m_Texture : nullptr);
    // The colour stage takes the vertex colour alone; the alpha stage multiplies texture alpha by
    // vertex alpha.
    m_Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_DIFFUSE);
    m_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG1);
    m_Device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    m_Device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    m_Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    // The glyph's cell fills its texture: clamped, the filter at the cell's edge takes no ink from the far
    // edge.
    m_Device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    m_Device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
    m_Device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TexturedVertex));
    // Wrap addressing is restored after the draw, so later textured draws get the address mode
    // they had before.
    m_Device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_WRAP);
    m_Device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_WRAP);
}

// Draws one letter unscaled and returns its advance, the measured ink width. Returns 0 when the
// font, the letter or the device is missing.
float CD3DViewer::DrawLetter(CDX8Font* font, float x, float y, unsigned char character) {
    const CDX8Letter* letter = font ? font->Letter(character) : nullptr;
    if (!letter || !m_Device) return 0;
    const D3DCOLOR white[4] = {kWhite, kWhite, kWhite, kWhite};
    // The quad covers the whole glyph cell in white, but the advance is the narrower measured
    // width, so the next letter's quad may overlap the blank right side of this cell.
    DrawQuad(x, y, float(font->m_CellWidth), float(font->m_CellHeight), &letter->m_Tile, white);
    return float(letter->m_Width);
}

// Works like DrawLetter, but the tile's used size is scaled and each corner gets its own colour;
// it returns the measured width times scaleX.
float CD3DViewer::DrawLetterScaled(CDX8Font* font, float x, float y, unsigned char character, float scaleX,
                                   float scaleY, D3DCOLOR topLeft, D3DCOLOR topRight, D3DCOLOR bottomLeft,
                                   D3DCOLOR bottomRight) {
    const CDX8Letter* letter = font ? font->Letter(character) : nullptr;
    if (!letter || !m_Device) return 0;
    const D3DCOLOR colours[4] = {topLeft, topRight, bottomLeft, bottomRight};
    const TextureTile& tile = letter->m_Tile;
    // In wireframe the quads are drawn bare.
    DrawQuad(x, y, float(tile.m_UsedWidth) * scaleX, float(tile.m_UsedHeight) * scaleY,
             m_Wireframe ? nullptr : &tile, colours);
    // Unlike DrawFontString, no gap is added here.
    return float(letter->m_Width) * scaleX;
}

// Draws a string unscaled from (x, y) and returns its total advance.
float CD3DViewer::DrawFontString(CDX8Font* font, float x, float y, const char* text) {
    if (!font || !text) return 0;
    // An empty letter map, as ReleaseFontTextures leaves it, is refilled once here; if the refill
    // fails, nothing is drawn.
    if (font->m_Letters.empty()) font->Rebuild();
    if (font->m_Letters.empty()) return 0;
    float advance = 0;
    // Each character adds its width plus 2, even a character with no letter. For "ab" with widths
    // 5 and 6 the advance is 5 + 2 + 6 + 2 = 15.
    for (const char* c = text; *c; ++c)
        advance += DrawLetter(font, x + advance, y, static_cast<unsigned char>(*c)) + 2;
    return advance;
}

float CD3DViewer::DrawFontStringScaled(CDX8Font* font, float x, float y, const char* text, float scaleX,
                                       float scaleY, D3DCOLOR topLeft, D3DCOLOR topRight, D3DCOLOR bottomLeft,
                                       D3DCOLOR bottomRight) {
    if (!font || !text) return 0;
    if (font->m_Letters.empty()) font->Rebuild();
    if (font->m_Letters.empty()) return 0;
    float advance = 0;
    // Scaled letters are placed by their scaled width alone, with no gap between them.
    for (const char* c = text; *c; ++c)
        advance += DrawLetterScaled(font, x + advance, y, static_cast<unsigned char>(*c), scaleX, scaleY,
                                    topLeft, topRight, bottomLeft, bottomRight);
    return advance;
}

// The list takes over the font, and RemoveFont and DeleteAllFonts delete it. A null font is
// ignored.
void CD3DViewer::AddFont(CDX8Font* font) {
    if (font) m_Fonts.push_back(font);
}

// A font that is not in the list is neither deleted nor changed.
void CD3DViewer::RemoveFont(CDX8Font* font) {
    for (auto it = m_Fonts.begin(); it != m_Fonts.end(); ++it)
        if (*it == font) {
            delete font;
            m_Fonts.erase(it);
            return;
        }
}

void CD3DViewer::DeleteAllFonts() {
    for (CDX8Font* font : m_Fonts)
        delete font;
    m_Fonts.clear();
}

// The fonts stay listed with their names and flags, so RebuildAllFonts or the next DrawFontString
// can refill them.
void CD3DViewer::ReleaseFontTextures() {
    for (CDX8Font* font : m_Fonts)
        font->m_Letters.clear();
}

uint32_t CD3DViewer::RebuildAllFonts() {
    ReleaseFontTextures();
    for (CDX8Font* font : m_Fonts)
        font->Rebuild();
    // The result is 1 whatever each Rebuild returned.
    return 1;
}
