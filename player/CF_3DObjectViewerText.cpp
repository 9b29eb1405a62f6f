// Text layout: line breaking (line feeds and word wrap), alignment in the element's box, one glyph quad per
// character, elements embedded as "{{Name}}" and the blinking caret of the edit control. Computed anew for
// every pass of every frame.
#include "player/CF_3DObjectViewer.h"

#include "QUIMCommon/NVQ/CEditControl.h"
#include "QUIMCommon/NVQ/CF_Font.h"
#include "QUIMCommon/NVQ/CF_Text.h"
#include "platform/Time.h"
#include "player/DX8Font.h"

#include <algorithm>
#include <cmath>

namespace NVQ {

namespace {

// Field order must match the vertex format set in SetTextRenderStates (XYZ, DIFFUSE, TEX1),
// because quads of this struct go to DrawPrimitiveUP with sizeof(GlyphVertex) as the stride.
struct GlyphVertex {
    float x, y, z;
    D3DCOLOR colour;
    float u, v;
};

// The scales of one text pass.
struct TextScales {
    // All three stay 1 when the text does not scale, so widths and cells are then the font's own
    // pixel sizes.
    float x = 1, y = 1, spacing = 1;
};

// The scales are percentages multiplied together. Font 100 and text 100 give 100 * 100 * 0.0001 =
// 1, and text 150 gives 1.5. Spacing then applies the distance scaling's x on top of the letter
// scale: x = 1 with distance 120 gives 1.2. A missing font counts as 100 on each axis.
TextScales ScalesOf(const CF_Text& text, const CF_Font* font) {
    TextScales s;
    if (!text.GetScaling()) return s;
    const tCTriple<float> fontScale = font ? font->GetLetterScaling() : tCTriple<float>{100, 100, 100};
    const tCTriple<float> textScale = text.GetLetterScaling();
    s.x = fontScale.x * textScale.x * 0.0001f;
    s.y = fontScale.y * textScale.y * 0.0001f;
    s.spacing = s.x * text.GetDistanceScaling().x * 0.01f;
    return s;
}

// A "{{Name}}" at `at` whose closing pair lies before `limit`: the name's range; false when there is none.
bool FindReference(const std::string& s, size_t at, size_t limit, size_t* nameBegin, size_t* nameEnd) {
    // Checking at + 1 < limit first keeps s[at + 1] in range. The "}}" search is not bounded by
    // limit, so a pair found past limit is rejected afterwards. For "a{{Logo}}b" at 1, the name is
    // [3, 7) and needs limit >= 9.
    if (at + 1 >= limit || s[at] != '{' || s[at + 1] != '{') return false;
    const size_t close = s.find("}}", at + 2);
    if (close == std::string::npos || close + 2 > limit) return false;
    *nameBegin = at + 2;
    *nameEnd = close;
    return true;
}

} // namespace

CF_Element* CF_3DObjectViewer::EmbeddedElement(const CF_Text* text, const std::string& name) const {
    if (!m_ElementMap) return nullptr;
    const auto it = m_ElementMap->find(name);
    if (it == m_ElementMap->end()) return nullptr;
    auto* element = dynamic_cast<CF_Element*>(it->second);
    // When no reference is found, the braces and name are laid out and drawn as ordinary letters.
    // That includes a text naming itself.
    if (!element || element == text) return nullptr;
    // A text already being drawn further up counts as no reference, and texts nest only so deep: a text
    // and the texts it names cannot recurse without end.
    if (dynamic_cast<const CF_Text*>(element)) {
        if (std::find(m_TextChain.begin(), m_TextChain.end(), element) != m_TextChain.end()) return nullptr;
        // LayoutAndDrawText pushes its text before it breaks lines, so the outermost text already
        // counts as 1. At most four texts are thus in the chain at once. Non-text elements are not
        // limited here.
        if (m_TextChain.size() >= kMaxTextNesting) return nullptr;
    }
    return element;
}

// Colour comes from the vertex alone (SELECTARG2), and alpha is the glyph texture's alpha times
// the vertex alpha, so the texture gives the shape and the vertices the colour. These states are
// set again after each embedded element is drawn.
void CF_3DObjectViewer::SetTextRenderStates() {
    if (!m_Device) return;
    m_Device->SetVertexShader(D3DFVF_XYZ | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    m_Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_Device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    m_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_SELECTARG2);
    m_Device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    m_Device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    m_Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    m_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    m_Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    // A glyph's cell fills its texture: filtered at the cell's edge, wrapping would blend in the far edge's
    // ink (a letter's left stroke beside its right edge).
    m_Device->SetTextureStageState(0, D3DTSS_ADDRESSU, D3DTADDRESS_CLAMP);
    m_Device->SetTextureStageState(0, D3DTSS_ADDRESSV, D3DTADDRESS_CLAMP);
}

// The width check runs only at the start of a word: spaces add their advance without ever
// breaking. A line closed before a word keeps the spaces ahead of it, and TrimSoftLines removes
// them later. Wrapping needs word wrap on and a box width of at least 0.
std::vector<CF_3DObjectViewer::TextLine> CF_3DObjectViewer::BreakLines(CF_Text* text, CDX8Font* fontObject,
                                                                       float spacing, float spaceAdvance) {
    const std::string s = text->GetString();
    const float limit = text->GetSize().x;
    const bool wrap = text->GetWordWrap() && limit >= 0;
    const CDX8Letter* brace = fontObject->Letter('{');
    std::vector<TextLine> lines;
    size_t start = 0, i = 0;
    float w = 0;
    // Captures start and w by reference, so each line takes the values current when it is closed.
    auto close = [&](size_t end, uint8_t hard) { lines.push_back({start, end, w, hard}); };
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // A CR adds no width and ends no line. Only LF breaks, and a CR straight after an LF is
        // skipped with it.
        if (c == 13) {
            ++i;
        } else if (c == 10) {
            close(i, 1);
            start = i + 1;
            if (start < s.size() && s[start] == '\r') ++start;
            i = start;
            w = 0;
        } else if (c == ' ') {
            w += spaceAdvance;
            ++i;
        } else {
            // A line already at or past the limit closes before the next word, even if that word
            // is empty.
            if (wrap && w >= limit) {
                close(i, 0);
                start = i;
                w = 0;
            }
            // The word runs to the first byte at or below 32; embedded elements count with their width.
            float wordWidth = 0;
            size_t j = i;
            while (j < s.size() && static_cast<unsigned char>(s[j]) > 32) {
                size_t nameBegin, nameEnd;
                if (FindReference(s, j, s.size(), &nameBegin, &nameEnd)) {
                    if (CF_Element* element =
                            EmbeddedElement(text, s.substr(nameBegin, nameEnd - nameBegin))) {
                        wordWidth += element->GetBounds().extent.x;
                        if (brace) wordWidth += float(brace->m_Width);
                        j = nameEnd + 2;
                        continue;
                    }
                }
                if (const CDX8Letter* letter = fontObject->Letter(static_cast<unsigned char>(s[j])))
                    wordWidth += float(letter->m_Width) * spacing;
                ++j;
            }
            // Uses >=, so a word that ends exactly at the limit also moves to a new line. With
            // limit 100, w 90 and a word of 20, 110 >= 100 closes the line at i. A word wider than
            // the box at the start of a line closes an empty line (start == i) and is still placed
            // whole on the next one. TrimSoftLines then drops that empty line.
            if (wrap && w + wordWidth >= limit) {
                close(i, 0);
                start = i;
                w = 0;
            }
            // Reached for bytes at or below 32 other than CR, LF and space (a tab, say). These are
            // skipped with no width, although the wrap checks above still ran.
            if (j == i) {
                ++i; // a control character
            } else {
                w += wordWidth;
                i = j;
            }
        }
    }
    // The last line is always closed, so an empty string, or one ending in an LF, yields a final
    // empty soft line. TrimSoftLines then removes it.
    close(s.size(), 0);
    return lines;
}

void CF_3DObjectViewer::TrimSoftLines(const std::string& text, std::vector<TextLine>& lines,
                                      float spaceAdvance) {
    std::vector<TextLine> kept;
    kept.reserve(lines.size());
    for (TextLine line : lines) {
        // Lines that end at an LF keep their spaces and width, and stay even when empty, so "\n\n"
        // still gives blank lines. For a soft line " ab  ", begin moves by 1 and end by 2, and 3 *
        // spaceAdvance comes off the width.
        if (!line.hardBreak) {
            while (line.begin < line.end && text[line.begin] == ' ') {
                ++line.begin;
                line.width -= spaceAdvance;
            }
            while (line.end > line.begin && text[line.end - 1] == ' ') {
                --line.end;
                line.width -= spaceAdvance;
            }
            if (line.begin == line.end) continue;
        }
        kept.push_back(line);
    }
    lines.swap(kept);
}

// The push here and the pop at the end bracket the whole layout, with no return in between, so
// EmbeddedElement sees this text as being drawn. The shadow pass draws glyphs only, at the shadow
// offset in the shadow colour. It still advances past embedded elements so the glyphs line up with
// the main pass.
void CF_3DObjectViewer::LayoutAndDrawText(CF_Text* text, CF_Font* font, CDX8Font* fontObject, bool shadow) {
    if (!text || !fontObject || !m_Device) return;
    m_TextChain.push_back(text);

    tCTriple<float> p = text->GetPosition();
    if (shadow) {
        const tCTriple<float> offset = text->GetShadowOffset();
        p = {p.x + offset.x, p.y + offset.y, p.z + offset.z};
    }
    const tCTriple<float> size = text->GetSize();
    D3DCOLOR q[4];
    CornerColours(*text, shadow, q);
    // The Q0 corner's alpha is the text's alpha for the caret, which never gets brighter than it.
    const uint32_t textAlpha = q[0] >> 24;

    const TextScales scale = ScalesOf(*text, font);
    const float cellW = float(fontObject->m_CellWidth) * scale.x;
    const float cellH = float(fontObject->m_CellHeight) * scale.y;
    const CDX8Letter* space = fontObject->Letter(' ');
    const float spaceAdvance = space ? float(space->m_Width) * scale.spacing : 0.0f;

    const std::string s = text->GetString();
    std::vector<TextLine> lines = BreakLines(text, fontObject, scale.spacing, spaceAdvance);
    TrimSoftLines(s, lines, spaceAdvance);

    // d is a percentage of the cell height per line. With box height 100, 3 lines, cellH 20 and d
    // 100, VAlign 2 puts the block at y0 = 100 - 60 = 40 and VAlign 1 at 50 - 30 = 20. Any other
    // value puts it at the top.
    const float n = float(lines.size()), d = text->GetDistanceScaling().y;
    float y0 = 0;
    if (text->GetVAlign() == 2)
        y0 = size.y - n * d * cellH * 0.01f;
    else if (text->GetVAlign() == 1)
        y0 = size.y * 0.5f - n * d * cellH * 0.005f;

    CF_Text* caretText = CEditControl::PublishedElement();
    const size_t caretIndex = CEditControl::PublishedCaret();
    const uint32_t blink = GetTickCount() % 1200 < 600 ? 0x20u : 0xFFu;

    for (const TextLine& line : lines) {
        float origin = p.x;
        // Each line aligns by its trimmed width. A width of 60 in a box 100 wide at x 10 starts at
        // 50 when right-aligned (2) and at 30 when centred (1).
        if (text->GetHAlign() == 2)
            origin = p.x + size.x - line.width;
        else if (text->GetHAlign() == 1)
            origin = p.x + size.x * 0.5f - line.width * 0.5f;
        // Snapping to whole pixels and moving half a pixel back lines quad edges up with pixel
        // edges under Direct3D's texel-to-pixel mapping, so glyphs stay sharp.
        const float y = std::floor(p.y + y0 - 0.5f) - 0.5f;
        float x = 0;
        size_t i = line.begin;
        while (i < line.end) {
            size_t nameBegin, nameEnd;
            // The reference must close within this line, so one split by a line break is drawn as
            // letters.
            if (FindReference(s, i, line.end, &nameBegin, &nameEnd)) {
                if (CF_Element* element = EmbeddedElement(text, s.substr(nameBegin, nameEnd - nameBegin))) {
                    const ElementBox bounds = element->GetBounds();
                    // The element is moved to the pen position and centred on the glyph cell
                    // (cellH 20 and height 10 put it 5 lower). After drawing it goes back to its
                    // stored position, and the text states are set again because DrawElement may
                    // change them.
                    if (!shadow) {
                        const tCTriple<float> before = element->GetPosition();
                        const float ex = std::floor(origin + x) - 0.5f;
                        const float ey =
                            std::floor((cellH - bounds.extent.y) * 0.5f + p.y + y0 - 0.5f) - 0.5f;
                        element->MoveTo({ex, ey, 0.0f});
                        DrawElement(element);
                        element->MoveTo(before);
                        SetTextRenderStates();
                    }
                    x += bounds.extent.x;
                    i = nameEnd + 2;
                    continue;
                }
            }
            const unsigned char c = static_cast<unsigned char>(s[i]);
            // A byte the font has no letter for draws nothing and advances nothing. The quad
            // always spans a full cell, while the pen moves by the letter's scaled width.
            if (const CDX8Letter* letter = fontObject->Letter(c)) {
                const float left = std::floor(origin + float(letter->m_LeftOffset) * scale.x + x) - 0.5f;
                const TextureTile& tile = letter->m_Tile;
                const float u0 = tile.m_UOffset, v0 = tile.m_VOffset;
                const float u1 = u0 + tile.m_UScale, v1 = v0 + tile.m_VScale;
                // The vertices are top-left, top-right, bottom-left, bottom-right, the order a
                // two-triangle strip needs.
                GlyphVertex quad[4] = {{left, y, 0, q[0], u0, v0},
                                       {left + cellW, y, 0, q[1], u1, v0},
                                       {left, y + cellH, 0, q[2], u0, v1},
                                       {left + cellW, y + cellH, 0, q[3], u1, v1}};
                // The caret blinks: 600 ms faint, 600 ms at the text's alpha.
                if (c == static_cast<unsigned char>(CEditControl::kCaret) && caretText == text &&
                    caretIndex == i) {
                    // Only the alpha byte of the caret's four vertices changes, and their RGB is
                    // kept.
                    const uint32_t alpha = std::min(textAlpha, blink) << 24;
                    for (GlyphVertex& vertex : quad)
                        vertex.colour = (vertex.colour & 0xFFFFFFu) | alpha;
                }
                m_Device->SetTexture(0, tile.m_Texture);
                m_Device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(GlyphVertex));
                x += float(letter->m_Width) * scale.spacing;
            }
            ++i;
        }
        // The next line starts one line height (cellH * d / 100) lower.
        y0 += cellH * d * 0.01f;
    }
    m_TextChain.pop_back();
}

} // namespace NVQ
