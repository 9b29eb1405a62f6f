/*
 * Adds a frame skeleton and a debug-text overlay on top of CD3DViewer. RenderFrame runs CanRender,
 * DrawProject and EndFrame in that order. EndFrame draws the queued debug lines into the back
 * buffer before the base class ends the frame, so the lines appear in both the present and any
 * screenshot. Debug lines live in a list capped by m_DebugLineLimit; the oldest are dropped on
 * every add and again before drawing. ApplyFrameState sets the base class's texture-stage and
 * pixel-projection state plus blending, but writes the matrices into caller-supplied storage
 * rather than the base members.
 */
#include "player/CF_3DViewer.h"

#include "QUIMCommon/NVQ/TextNumbers.h"

#include <algorithm>

namespace NVQ {

CF_3DViewer::CF_3DViewer() {
    D3DXMatrixIdentity(&m_LogicalScale);
}

CF_3DViewer::~CF_3DViewer() {
    // ReleaseTextResources sets the pointer to null after deleting it, so this delete is then a
    // delete of null.
    delete m_TextCompanion;
}

HRESULT CF_3DViewer::AcceptDevice(const D3DCAPS8&, DWORD behavior, D3DFORMAT) {
    return (behavior & D3DCREATE_PUREDEVICE) ? E_FAIL : S_OK;
}

HRESULT CF_3DViewer::RestoreDeviceState() {
    D3DXMATRIX world, view, projection;
    // The matrices are locals, so this override leaves the base class's m_World, m_View and
    // m_Projection unchanged.
    return ApplyFrameState(&world, &view, &projection);
}

HRESULT CF_3DViewer::ApplyFrameState(D3DXMATRIX* world, D3DXMATRIX* view, D3DXMATRIX* projection) {
    if (!m_Device) return E_FAIL;
    m_Device->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    m_Device->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    m_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_Device->SetTextureStageState(0, D3DTSS_MAGFILTER, D3DTEXF_LINEAR);
    m_Device->SetTextureStageState(0, D3DTSS_MINFILTER, D3DTEXF_LINEAR);
    m_Device->SetRenderState(D3DRS_DITHERENABLE, TRUE);
    m_Device->SetRenderState(D3DRS_SPECULARENABLE, TRUE);
    m_Device->SetRenderState(D3DRS_AMBIENT, 0xFFFFFFFFu);
    const D3DXVECTOR3 eye(0, 0, -1), at(0, 0, 0), up(0, 1, 0);
    D3DXMatrixIdentity(world);
    D3DXMatrixLookAtLH(view, &eye, &at, &up);
    // The projection maps pixels: x runs from 0 to Width, and y runs from 0 at the top to Height
    // at the bottom; on a 640x480 buffer, (320, 240) lands at the centre. The eye is at z -1, so
    // view z is world z + 1, and the visible depth band is world z -101..99.
    D3DXMatrixOrthoOffCenterLH(projection, 0, float(m_BackBufferDesc.Width), float(m_BackBufferDesc.Height),
                               0, -100, 100);
    m_Device->SetTransform(D3DTS_WORLD, world);
    m_Device->SetTransform(D3DTS_VIEW, view);
    m_Device->SetTransform(D3DTS_PROJECTION, projection);
    // The y-flipped projection reverses on-screen winding; with culling off, triangles of either
    // winding are drawn.
    m_Device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    m_Device->SetRenderState(D3DRS_LIGHTING, FALSE);
    m_Device->SetRenderState(D3DRS_ZENABLE, FALSE);
    m_Device->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    m_Device->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    m_Device->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    m_Device->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    m_Device->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    // The result is source x alpha + destination x (1 - alpha), where alpha is texture alpha times
    // vertex alpha from the stage set above.
    m_Device->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    m_Device->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    return S_OK;
}

void CF_3DViewer::DrawShadowedText(float x, float y, const char* text, D3DCOLOR colour) {
    // Truncated toward zero, saturating, and kept below the largest value so that the shadow's + 1 fits.
    const int32_t ix = std::min(FloatToLong(x), INT32_MAX - 1), iy = std::min(FloatToLong(y), INT32_MAX - 1);
    // The shadow is drawn first so the coloured copy lands on top of it.
    DrawText(ix + 1, iy + 1, text, 0xFF000000u);
    DrawText(ix, iy, text, colour);
}

bool CF_3DViewer::RenderFrame() {
    // This short-circuits: when DrawProject returns false, EndFrame is skipped, so that frame has
    // no debug lines, screenshot or present.
    return CanRender() && DrawProject() && EndFrame();
}

bool CF_3DViewer::CanRender() {
    return m_Device != nullptr && IsInitialised();
}

bool CF_3DViewer::EndFrame() {
    // The debug lines are drawn before the base frame end so they are already in the back buffer
    // when it is saved and presented.
    DrawDebugLines();
    CD3DViewer::EndFrame();
    return true;
}

void CF_3DViewer::TrimDebugLines() {
    // The oldest lines go first; a limit of 0 empties the list.
    while (m_DebugLines.size() > m_DebugLineLimit)
        m_DebugLines.pop_front();
}

void CF_3DViewer::AddDebugLine(const std::string& line) {
    m_DebugLines.push_back(line);
    TrimDebugLines();
}

void CF_3DViewer::DrawDebugLines() {
    if (!m_DebugLinesVisible) return;
    // The list is trimmed again here because m_DebugLineLimit is a protected field that may have
    // been lowered after the lines were added.
    TrimDebugLines();
    int32_t y = 2;
    for (const std::string& line : m_DebugLines) {
        DrawText(9, y + 1, line.c_str(), 0xFF000000u);
        DrawText(8, y, line.c_str(), 0xFFFFFF00u);
        // Lines sit 18 pixels apart; with 25 lines, the last is drawn at y 2 + 18 x 24 = 434.
        y += 18;
    }
}

void CF_3DViewer::ReleaseTextResources() {
    delete m_TextCompanion;
    m_TextCompanion = nullptr;
    ReleaseGdiFont();
}

} // namespace NVQ
