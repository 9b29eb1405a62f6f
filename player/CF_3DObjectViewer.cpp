// Element drawing: the dispatch by element kind, the colour model and the line, box, bitmap and car-viewer
// passes.
#include "player/CF_3DObjectViewer.h"

#include "QUIMCommon/NVQ/CF_Bitmap.h"
#include "QUIMCommon/NVQ/CF_Box.h"
#include "QUIMCommon/NVQ/CF_Image.h"
#include "QUIMCommon/NVQ/CF_Line.h"
#include "QUIMCommon/NVQ/CF_Text.h"
#include "QUIMCommon/NVQ/TextNumbers.h"
#include "engine/scenery/MenuCarViewer.h"
#include "player/ViewerVertices.h"

#include <algorithm>
#include <cmath>

namespace NVQ {

uint8_t g_MissingResourceSwitch = 1;

namespace {

// Read and written only through GetDebugDrawFlag and SetDebugDrawFlag; when nonzero, DrawElement
// writes each drawn element's name at its position.
uint8_t g_DebugDrawFlag = 0;

// A pre-transformed vertex matching kScreenFvf: x and y are screen pixels and rhw is 1.
// DrawBitmapTiles fills x and y with positions it has already projected.
struct ScreenVertex {
    float x, y, z, rhw;
    D3DCOLOR colour;
    float u, v;
};
constexpr DWORD kScreenFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// A colour component: truncated toward zero and masked to 8 bits.
uint32_t Channel(float value) {
    // The result is masked, not clamped: 256 becomes 0 and -1 becomes 255.
    return static_cast<uint32_t>(FloatToLong(value)) & 0xFFu;
}

// Packs the triple as 0x00RRGGBB, with x as red, y as green and z as blue.
uint32_t Rgb(const tCTriple<float>& c) {
    return Channel(c.x) << 16 | Channel(c.y) << 8 | Channel(c.z);
}

// Position (x, y) rotated by an angle, in single precision.
void Rotate(float& x, float& y, float angle) {
    const float c = std::cos(angle), s = std::sin(angle);
    const float nx = x * c - y * s;
    y = x * s + y * c;
    x = nx;
}

void SetStage0(IDirect3DDevice8* device, DWORD colourArg1, DWORD colourOp, DWORD alphaArg1, DWORD alphaOp) {
    device->SetTextureStageState(0, D3DTSS_COLORARG1, colourArg1);
    device->SetTextureStageState(0, D3DTSS_COLOROP, colourOp);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, alphaArg1);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, alphaOp);
}

// The destination always uses inverse source alpha; callers pass SRCALPHA for plain colours or ONE
// for colours already multiplied by their alpha.
void SetBlend(IDirect3DDevice8* device, DWORD source) {
    device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    device->SetRenderState(D3DRS_SRCBLEND, source);
    device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
}

// A picture's pass: alpha from texture x diffuse; the colour too, or in the shadow pass the diffuse
// colour alone (the picture's silhouette in the shadow colour).
void SetImagePassStates(IDirect3DDevice8* device, bool shadow, DWORD sourceBlend) {
    // COLORARG2 is set only for the normal pass because SELECTARG1 in the shadow pass ignores it.
    device->SetVertexShader(kTexturedFvf);
    device->SetTextureStageState(0, D3DTSS_COLORARG1, shadow ? D3DTA_DIFFUSE : D3DTA_TEXTURE);
    if (!shadow) device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_COLOROP, shadow ? D3DTOP_SELECTARG1 : D3DTOP_MODULATE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    SetBlend(device, sourceBlend);
}

// DrawBitmapTiles and DrawCarViewerImage clamp while they draw and set WRAP again before
// returning.
void SetAddressing(IDirect3DDevice8* device, DWORD mode) {
    device->SetTextureStageState(0, D3DTSS_ADDRESSU, mode);
    device->SetTextureStageState(0, D3DTSS_ADDRESSV, mode);
}

// The vector transformed by the matrix (row vector, w = 1).
tCTriple<float> Transform(const tCTriple<float>& v, const D3DXMATRIX& m) {
    // Row-vector convention: the fourth row is the translation, and no division by w takes place.
    return {v.x * m(0, 0) + v.y * m(1, 0) + v.z * m(2, 0) + m(3, 0),
            v.x * m(0, 1) + v.y * m(1, 1) + v.z * m(2, 1) + m(3, 1),
            v.x * m(0, 2) + v.y * m(1, 2) + v.z * m(2, 2) + m(3, 2)};
}

// A projected coordinate truncated less half a pixel. Values within a thousandth of a whole pixel count as
// that pixel, so that the rounding of the projection matrices does not move a copy by a pixel.
float ScreenPixel(float v) {
    // Examples: 10.0004 snaps to 10 and gives 9.5; 10.7 truncates to 10 and gives 9.5; -2.3
    // truncates to -2 and gives -2.5.
    const float whole = std::round(v);
    if (std::fabs(v - whole) < 1e-3f) v = whole;
    return std::trunc(v) - 0.5f;
}

float Sign(float v) {
    return v > 0 ? 1.0f : (v < 0 ? -1.0f : 0.0f);
}

// The copies [first, last) of a picture repeated from `start` in steps of `step` screen pixels that can
// still reach the screen range [low, high); `count` copies fill the element.
void VisibleCopies(double start, double step, double low, double high, double count, int64_t* first,
                   int64_t* last) {
    *first = *last = 0;
    // A non-finite start or step leaves the empty range [0, 0).
    if (!std::isfinite(start) || !std::isfinite(step)) return;
    double a = 0, b = 0;
    if (step > 0) {
        // Copy k starts at start + k * step, and the range is widened by one copy on each side so
        // that copies straddling an edge are kept. Example: start 100, step 50, screen [0, 640)
        // gives a = -2 - 1 = -3 and b = 10 + 1 = 11; with count 4 this is clamped to [0, 4).
        a = std::floor((low - start) / step) - 1;
        b = std::floor((high - start) / step) + 1;
    } else if (step < 0) {
        // A negative step runs toward lower pixels, so low and high swap roles.
        a = std::floor((high - start) / step) - 1;
        b = std::floor((low - start) / step) + 1;
    } else {
        return; // copies that cannot be told apart (single precision lost at this distance) are not drawn
    }
    // Clamped to the copies that exist; the caller rounds count up, so a partly filled last copy
    // is included.
    a = std::max(a, 0.0);
    b = std::min(b, count);
    // Copies this far out cannot be placed in single precision any more: nothing is drawn.
    if (!(b > a) || !(b < 1e15)) return;
    *first = static_cast<int64_t>(a);
    *last = static_cast<int64_t>(b);
}

} // namespace

void CF_3DObjectViewer::SetDebugDrawFlag(bool on) {
    g_DebugDrawFlag = on ? 1 : 0;
}

bool CF_3DObjectViewer::GetDebugDrawFlag() {
    return g_DebugDrawFlag != 0;
}

// Alpha sits in the top byte above Rgb of the colour: alpha 128 and colour (255, 0, 0) give
// 0x80FF0000.
D3DCOLOR CF_3DObjectViewer::ElementColour(const CF_Element& element) {
    return static_cast<uint32_t>(element.GetAlpha()) << 24 | Rgb(element.GetColour());
}

// Fills Q0 to Q3 in the order top-left, top-right, bottom-left, bottom-right, which is how the box
// and bitmap quads place them.
void CF_3DObjectViewer::CornerColours(const CF_Element& element, bool shadow, D3DCOLOR out[4]) {
    if (shadow) {
        // In 64 bits, so that no alpha a script sets can overflow.
        const int64_t alpha = int64_t(element.GetShadowAlpha()) * element.GetAlpha() / 256;
        // Example: shadow alpha 128 with element alpha 200 gives 25600 / 256 = 100 in the top
        // byte, the same for all four corners.
        const D3DCOLOR colour = static_cast<uint32_t>(alpha) << 24 | Rgb(element.GetShadowColour());
        for (int k = 0; k < 4; ++k)
            out[k] = colour;
        return;
    }
    if (element.GetGradient()) {
        // The weights of Q1, Q0, Q2, Q3: the unit vector turned by -direction, then 45 degrees, then three
        // times by 90 degrees.
        float x = 1.0f, y = 0.0f;
        Rotate(x, y, static_cast<float>(-double(element.GetGradientDirection()) * 0.017453292519444445));
        float weights[4];
        Rotate(x, y, 0.785398163375f);
        // Only x is kept each time, so each weight is the cosine of the total angle, between -1
        // and 1.
        weights[1] = x;
        Rotate(x, y, 1.57079632675f);
        weights[0] = x;
        Rotate(x, y, 1.57079632675f);
        weights[2] = x;
        Rotate(x, y, 1.57079632675f);
        weights[3] = x;
        const tCTriple<float> first = element.GetColour(), second = element.GetSecondColour();
        const uint32_t alpha = static_cast<uint32_t>(element.GetAlpha()) << 24;
        for (int k = 0; k < 4; ++k) {
            const float t = weights[k];
            // t = -1 yields the first colour, t = 1 the second, and t = 0 their mean. At direction
            // 0 the weights are about -0.71 for Q0 and Q2 and 0.71 for Q1 and Q3, so the left
            // corners lean toward the first colour and the right corners toward the second.
            auto mix = [t](float a, float b) { return Channel((a * (1 - t) + b * (1 + t)) * 0.5f); };
            out[k] =
                alpha | mix(first.x, second.x) << 16 | mix(first.y, second.y) << 8 | mix(first.z, second.z);
        }
        return;
    }
    // Without shadow or gradient all four corners share ElementColour.
    const D3DCOLOR colour = ElementColour(element);
    for (int k = 0; k < 4; ++k)
        out[k] = colour;
}

// Non-elements, invisible elements and a missing device draw nothing, not even the debug label.
// Stage 0 and blending are reset before dispatch, so each drawer starts from the same state.
void CF_3DObjectViewer::DrawElement(CF_NamedObject* object) {
    auto* element = dynamic_cast<CF_Element*>(object);
    if (!element || !element->IsVisible() || !m_Device) return;
    m_Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_Device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    m_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_Device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    m_Device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    m_Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    SetBlend(m_Device, D3DBLEND_SRCALPHA);

    // The casts are tried in this order and the first match wins. Any other rectangular kind is
    // filled in its own colour; other kinds draw only the debug label.
    if (auto* line = dynamic_cast<CF_Line*>(element))
        DrawLineElement(line);
    else if (auto* box = dynamic_cast<CF_Box*>(element))
        DrawBoxElement(box);
    else if (auto* text = dynamic_cast<CF_Text*>(element))
        DrawTextElement(text);
    else if (auto* image = dynamic_cast<CF_Image*>(element))
        DrawImageElement(image);
    else if (auto* rectangle = dynamic_cast<CF_AbstractRectangular*>(element)) {
        const tCTriple<float> p = rectangle->GetPosition(), s = rectangle->GetSize();
        FillRect(p.x, p.y, p.z, s.x, s.y, ElementColour(*rectangle));
    }

    // The label is drawn after the element, at its position, in opaque white.
    if (g_DebugDrawFlag) {
        const tCTriple<float> p = element->GetPosition();
        DrawShadowedText(p.x, p.y, element->GetName().c_str(), 0xFFFFFFFFu);
    }
}

// The shadow pass comes first, so the line itself lands on top of it.
void CF_3DObjectViewer::DrawLineElement(CF_Line* line) {
    if (line->GetShadow()) DrawLinePass(line, true);
    DrawLinePass(line, false);
}

void CF_3DObjectViewer::DrawBoxElement(CF_Box* box) {
    // The shadow pass comes first, so the box itself lands on top of it.
    if (box->GetShadow()) DrawBoxPass(box, true);
    DrawBoxPass(box, false);
}

// Does nothing and returns true; DrawImageElement ignores the result.
bool CF_3DObjectViewer::PushDataSetValues(CF_Element*) {
    return true;
}

void CF_3DObjectViewer::DrawImageElement(CF_Image* image) {
    PushDataSetValues(image);
    // The viewer is rendered first and then fetched again; if it is gone by then, drawing falls
    // through to the bitmap path.
    if (image->GetCarViewer()) {
        RenderViewer(image);
        if (ViewerRecord* viewer = image->GetCarViewer()) {
            if (image->GetShadow()) DrawCarViewerImage(image, viewer, true);
            DrawCarViewerImage(image, viewer, false);
            return;
        }
    }
    CF_Bitmap* bitmap = nullptr;
    TextureRecord* texture = ResolveBitmap(image, &bitmap);
    // When ResolveBitmap yields no texture, DrawMissingBitmap draws instead, and no shadow is
    // drawn.
    if (!texture) {
        DrawMissingBitmap(image);
        return;
    }
    if (image->GetShadow()) DrawBitmapTiles(image, bitmap, texture, true);
    DrawBitmapTiles(image, bitmap, texture, false);
}

void CF_3DObjectViewer::DrawLinePass(CF_Line* line, bool shadow) {
    D3DCOLOR colours[4];
    CornerColours(*line, shadow, colours);
    // The shadow pass moves both ends by the shadow offset. The start takes Q0 and the end takes
    // Q3, so a gradient runs along the line.
    tCTriple<float> start = line->GetPosition(), end = line->GetEndPosition();
    if (shadow) {
        const tCTriple<float> offset = line->GetShadowOffset();
        start = {start.x + offset.x, start.y + offset.y, start.z + offset.z};
        end = {end.x + offset.x, end.y + offset.y, end.z + offset.z};
    }
    const ColourVertex vertices[2] = {{start.x, start.y, start.z, colours[0]},
                                      {end.x, end.y, end.z, colours[3]}};
    // The line is untextured, with colour and alpha taken straight from the vertices; edge
    // antialiasing is on only for this one draw.
    m_Device->SetVertexShader(kColourFvf);
    m_Device->SetTexture(0, nullptr);
    SetStage0(m_Device, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTOP_SELECTARG1);
    SetBlend(m_Device, D3DBLEND_SRCALPHA);
    m_Device->SetRenderState(D3DRS_EDGEANTIALIAS, TRUE);
    m_Device->DrawPrimitiveUP(D3DPT_LINELIST, 1, vertices, sizeof(ColourVertex));
    m_Device->SetRenderState(D3DRS_EDGEANTIALIAS, FALSE);
}

void CF_3DObjectViewer::DrawBoxPass(CF_Box* box, bool shadow) {
    D3DCOLOR q[4];
    CornerColours(*box, shadow, q);
    tCTriple<float> p = box->GetPosition();
    if (shadow) {
        const tCTriple<float> offset = box->GetShadowOffset();
        p = {p.x + offset.x, p.y + offset.y, p.z + offset.z};
    }
    const tCTriple<float> s = box->GetSize();
    m_Device->SetVertexShader(kColourFvf);
    m_Device->SetTexture(0, nullptr);
    if (box->IsFilled()) {
        // The filled quad is shifted by half a unit on all three axes and laid out as a strip in
        // Q0, Q1, Q2, Q3 order.
        const float x = p.x - 0.5f, y = p.y - 0.5f, z = p.z - 0.5f;
        const ColourVertex strip[4] = {
            {x, y, z, q[0]}, {x + s.x, y, z, q[1]}, {x, y + s.y, z, q[2]}, {x + s.x, y + s.y, z, q[3]}};
        // Only the colour stage is changed here; the alpha stage keeps what DrawElement set.
        m_Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
        m_Device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
        m_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
        m_Device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, strip, sizeof(ColourVertex));
        return;
    }
    // The outline runs through the centres of the outermost pixels.
    const float right = p.x + s.x - 1, bottom = p.y + s.y - 1;
    // Five vertices make four segments that close back at Q0, going round the corners as Q0, Q1,
    // Q3, Q2.
    const ColourVertex outline[5] = {{p.x, p.y, p.z, q[0]},
                                     {right, p.y, p.z, q[1]},
                                     {right, bottom, p.z, q[3]},
                                     {p.x, bottom, p.z, q[2]},
                                     {p.x, p.y, p.z, q[0]}};
    SetStage0(m_Device, D3DTA_DIFFUSE, D3DTOP_SELECTARG1, D3DTA_DIFFUSE, D3DTOP_SELECTARG1);
    SetBlend(m_Device, D3DBLEND_SRCALPHA);
    m_Device->DrawPrimitiveUP(D3DPT_LINESTRIP, 4, outline, sizeof(ColourVertex));
}

// Tiles are laid out every 256 texels, and missing tile entries are skipped.
void CF_3DObjectViewer::DrawBitmapTiles(CF_Image* image, CF_Bitmap*, TextureRecord* texture, bool shadow) {
    if (!texture || !m_Device) return;
    SetAddressing(m_Device, D3DTADDRESS_CLAMP);
    D3DCOLOR q[4];
    CornerColours(*image, shadow, q);
    SetImagePassStates(m_Device, shadow, D3DBLEND_SRCALPHA);

    tCTriple<float> p = image->GetPosition();
    if (shadow) {
        const tCTriple<float> offset = image->GetShadowOffset();
        p = {p.x + offset.x, p.y + offset.y, p.z + offset.z};
    }
    const tCTriple<float> s = image->GetSize();
    const float width = float(texture->m_ImageWidth), height = float(texture->m_ImageHeight);
    const uint32_t across = texture->m_TilesAcross, down = texture->m_TilesDown;
    auto tileAt = [&](uint32_t i, uint32_t j) -> const TextureTile* {
        // The tiles form a row-major list with row i and column j; an index past the end yields
        // null.
        const size_t index = size_t(i) * across + j;
        return index < texture->m_Tiles.size() ? texture->m_Tiles[index].get() : nullptr;
    };
    auto tileTexture = [&](const TextureTile* tile) -> IDirect3DBaseTexture8* {
        // In wireframe mode tiles are drawn with no texture bound.
        return m_Wireframe ? nullptr : tile->m_Texture;
    };

    // Without bitmap scaling, the bitmap keeps its own pixel size and is repeated to fill the
    // element; with scaling, a single copy is stretched to the element's size.
    if (!image->GetBitmapScaling()) {
        const bool finite =
            std::isfinite(s.x) && std::isfinite(s.y) && std::isfinite(p.x) && std::isfinite(p.y);
        if (finite && width > 0 && height > 0) {
            // A negative size mirrors the layout, so copies run leftward or upward from the
            // position.
            const float sx = Sign(s.x), sy = Sign(s.y);
            D3DXMATRIX world, view, projection;
            D3DVIEWPORT8 viewport{};
            m_Device->GetTransform(D3DTS_WORLD, &world);
            m_Device->GetTransform(D3DTS_VIEW, &view);
            m_Device->GetTransform(D3DTS_PROJECTION, &projection);
            m_Device->GetViewport(&viewport);
            // Projects through the device's current world, view and projection matrices and its
            // viewport, so the pre-transformed vertices land where transformed ones would.
            auto project = [&](float x, float y) {
                D3DXVECTOR3 in(x, y, 0), out;
                D3DXVec3Project(&out, &in, &viewport, &projection, &view, &world);
                return out;
            };
            // The copies that can reach the viewport; copies wholly outside it are not drawn.
            const D3DXVECTOR3 origin = project(p.x, p.y), nextX = project(p.x + width * sx, p.y),
                              nextY = project(p.x, p.y + height * sy);
            int64_t c0, c1, r0, r1;
            VisibleCopies(origin.x, double(nextX.x) - origin.x, viewport.X,
                          double(viewport.X) + viewport.Width, std::ceil(std::fabs(double(s.x)) / width), &c0,
                          &c1);
            VisibleCopies(origin.y, double(nextY.y) - origin.y, viewport.Y,
                          double(viewport.Y) + viewport.Height, std::ceil(std::fabs(double(s.y)) / height),
                          &r0, &r1);
            m_Device->SetVertexShader(kScreenFvf);
            for (int64_t r = r0; r < r1; ++r)
                for (int64_t c = c0; c < c1; ++c)
                    for (uint32_t i = 0; i < down; ++i)
                        for (uint32_t j = 0; j < across; ++j) {
                            const TextureTile* tile = tileAt(i, j);
                            if (!tile) continue;
                            // Tile j of copy c starts at c * width + j * 256 logical units, times
                            // the sign. The sum is formed in double and narrowed only at the end.
                            const float x = float(c * double(width) + j * 256.0) * sx + p.x;
                            const float y = float(r * double(height) + i * 256.0) * sy + p.y;
                            const float w = float(tile->m_UsedWidth) * sx, h = float(tile->m_UsedHeight) * sy;
                            const float u = tile->m_UScale, v = tile->m_VScale;
                            ScreenVertex quad[4] = {{x, y, 0, 1, q[0], 0, 0},
                                                    {x + w, y, 0, 1, q[1], u, 0},
                                                    {x, y + h, 0, 1, q[2], 0, v},
                                                    {x + w, y + h, 0, 1, q[3], u, v}};
                            // The corners go out as XYZRHW, so the device draws them at exactly
                            // these snapped pixel positions.
                            for (ScreenVertex& vertex : quad) {
                                const D3DXVECTOR3 screen = project(vertex.x, vertex.y);
                                vertex.x = ScreenPixel(screen.x);
                                vertex.y = ScreenPixel(screen.y);
                            }
                            m_Device->SetTexture(0, tileTexture(tile));
                            m_Device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(ScreenVertex));
                        }
            // The textured vertex format is set back after the screen-space pass.
            m_Device->SetVertexShader(kTexturedFvf);
        }
    } else if (width > 0 && height > 0) {
        // The scaled path stays in logical units: the position is moved by -0.5 times each scale
        // factor. kx and ky stretch texels to the element; a 256-wide bitmap in a 512-wide element
        // gives kx = 2 and a tile spacing of 512.
        const tCTriple<float> half = Transform({-0.5f, -0.5f, 0.0f}, m_LogicalScale);
        const float px = p.x + half.x, py = p.y + half.y;
        const float kx = s.x / width, ky = s.y / height;
        for (uint32_t i = 0; i < down; ++i)
            for (uint32_t j = 0; j < across; ++j) {
                const TextureTile* tile = tileAt(i, j);
                if (!tile) continue;
                const float x = kx * float(j) * 256.0f + px, y = py + float(i) * ky * 256.0f;
                // A tile's drawn size is its used texels times the stretch, and u and v stop at
                // the used part of its texture.
                const float w = float(tile->m_UsedWidth) * kx, h = float(tile->m_UsedHeight) * ky;
                const float u = tile->m_UScale, v = tile->m_VScale;
                const TexturedVertex quad[4] = {{x, y, 0, q[0], 0, 0},
                                                {x + w, y, 0, q[1], u, 0},
                                                {x, y + h, 0, q[2], 0, v},
                                                {x + w, y + h, 0, q[3], u, v}};
                m_Device->SetTexture(0, tileTexture(tile));
                m_Device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TexturedVertex));
            }
    }
    SetAddressing(m_Device, D3DTADDRESS_WRAP);
}

void CF_3DObjectViewer::DrawCarViewerImage(CF_Image* image, ViewerRecord* viewer, bool shadow) {
    if (!viewer || !m_Device) return;
    SetAddressing(m_Device, D3DTADDRESS_CLAMP);
    D3DCOLOR q[4];
    CornerColours(*image, shadow, q);
    // Each colour is multiplied by its alpha to suit the ONE source blend of the normal pass:
    // 0x80FF8000 becomes 0x80804000, since 255 * 128 / 255 = 128 and 128 * 128 / 255 = 64.
    for (D3DCOLOR& colour : q) {
        const uint32_t a = colour >> 24;
        auto scaled = [a](uint32_t c) { return c * a / 255; };
        colour = a << 24 | scaled(colour >> 16 & 0xFF) << 16 | scaled(colour >> 8 & 0xFF) << 8 |
                 scaled(colour & 0xFF);
    }
    SetImagePassStates(m_Device, shadow, shadow ? D3DBLEND_SRCALPHA : D3DBLEND_ONE);
    // In wireframe mode no texture is bound.
    m_Device->SetTexture(0, m_Wireframe ? nullptr : viewer->m_RenderTarget);

    tCTriple<float> p = image->GetPosition();
    if (shadow) {
        const tCTriple<float> offset = image->GetShadowOffset();
        p = {p.x + offset.x, p.y + offset.y, p.z + offset.z};
    }
    const tCTriple<float> s = image->GetSize();
    // u and v cover only the used part of the render target; a zero texture dimension gives 0
    // instead of dividing by zero.
    const float u =
        viewer->m_TextureWidth ? float(viewer->m_UsedWidth) / float(viewer->m_TextureWidth) : 0.0f;
    const float v =
        viewer->m_TextureHeight ? float(viewer->m_UsedHeight) / float(viewer->m_TextureHeight) : 0.0f;
    const TexturedVertex quad[4] = {{p.x, p.y, p.z, q[0], 0, 0},
                                    {p.x + s.x, p.y, p.z, q[1], u, 0},
                                    {p.x, p.y + s.y, p.z, q[2], 0, v},
                                    {p.x + s.x, p.y + s.y, p.z, q[3], u, v}};
    m_Device->DrawPrimitiveUP(D3DPT_TRIANGLESTRIP, 2, quad, sizeof(TexturedVertex));
    SetAddressing(m_Device, D3DTADDRESS_WRAP);
}

} // namespace NVQ
