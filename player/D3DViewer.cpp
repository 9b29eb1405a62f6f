// The viewer's device side: start and end, the text font, the frame end with present and screenshot.
#include "player/D3DViewer.h"
#include "QUIMCommon/NVQ/ObjectLog.h"
#include "engine/Direct3DDevice.h"
#include "engine/UserMessage.h"
#include "player/DX8Font.h"

CD3DViewer::CD3DViewer() {
    // The matrices stay identity until RestoreDeviceState fills them.
    D3DXMatrixIdentity(&m_World);
    D3DXMatrixIdentity(&m_View);
    D3DXMatrixIdentity(&m_Projection);
}

CD3DViewer::~CD3DViewer() {
    for (auto& [id, companion] : m_Companions)
        delete companion;
    DeleteAllFonts();
    DestroyTextureCache();
    if (m_TextFont) m_TextFont->Release();
    if (m_GdiFont) DeleteObject(m_GdiFont);
}

uint32_t CD3DViewer::Init() {
    m_Direct3D = g_Direct3D;
    // m_Direct3D must be set first because BuildDeviceList returns E_FAIL without it. The steps
    // short-circuit, and m_Initialised is set only after all three succeed.
    if (FAILED(BuildDeviceList()) || FAILED(OnCreate()) || FAILED(InitDeviceSide())) return 0;
    m_Initialised = true;
    return 1;
}

HRESULT CD3DViewer::InitDeviceSide() {
    // CopySelectedMode fills the present parameters from the chosen mode; the back-buffer count
    // and the auto depth-stencil flag are then overridden.
    CopySelectedMode();
    m_PresentParams.BackBufferCount = 1;
    m_PresentParams.EnableAutoDepthStencil = m_MinDepthBits > 0 ? TRUE : FALSE;

    HRESULT hr = E_FAIL;
    // The device is taken from the engine's global rather than created here; without it, hr stays
    // E_FAIL and the cleanup below runs.
    m_Device = g_Device;
    if (m_Device) {
        m_Device->GetDeviceCaps(&m_Caps);
        IDirect3DSurface8* back = nullptr;
        if (SUCCEEDED(m_Device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back)) && back) {
            // The back-buffer size must be known before RestoreDeviceState, which builds the pixel
            // projection from it.
            back->GetDesc(&m_BackBufferDesc);
            back->Release();
        }
        // Each step runs only if the previous one succeeded: resources, then textures, then
        // texture fonts, then device state.
        hr = CreateDeviceResources();
        if (SUCCEEDED(hr) && !ReloadAllTextures()) hr = E_FAIL;
        if (SUCCEEDED(hr) && !RebuildAllFonts()) hr = E_FAIL;
        if (SUCCEEDED(hr)) hr = RestoreDeviceState();
        if (SUCCEEDED(hr)) {
            CreateGdiFont();
            m_Ready = true;
            m_PresentPending = false;
            return hr;
        }
    }
    // Failure path: everything the chain above may have built is released, so a later attempt
    // starts from nothing.
    ReleaseAllTextures();
    ReleaseFontTextures();
    InvalidateDeviceResources();
    ReleaseGdiFont();
    DeleteDeviceResources();
    m_PresentPending = false;
    return hr;
}

void CD3DViewer::Shutdown() {
    // The flags are cleared first, so CanRender-style checks fail from here on.
    m_Ready = false;
    m_Initialised = false;
    EngineFrameFlag = 0;
    if (m_Device) {
        ReleaseGdiFont();
        ReleaseAllTextures();
        DestroyTextureCache();
        ReleaseFontTextures();
        DeleteAllFonts();
        InvalidateDeviceResources();
        DeleteDeviceResources();
    }
    // OnDestroy runs whether or not a device was present.
    OnDestroy();
    // The device is the engine's and goes at its shutdown: nothing here may reach it afterwards.
    m_Device = nullptr;
    m_Direct3D = nullptr;
}

HRESULT CD3DViewer::RestoreDeviceState() {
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
    D3DXMatrixIdentity(&m_World);
    D3DXMatrixLookAtLH(&m_View, &eye, &at, &up);
    // The projection maps x from 0 to Width and y from 0 at the top down to Height. The eye is at
    // z -1, so near 1 and far 100 keep world z 0..99 visible.
    D3DXMatrixOrthoOffCenterLH(&m_Projection, 0, float(m_BackBufferDesc.Width),
                               float(m_BackBufferDesc.Height), 0, 1, 100);
    m_Device->SetTransform(D3DTS_WORLD, &m_World);
    m_Device->SetTransform(D3DTS_VIEW, &m_View);
    m_Device->SetTransform(D3DTS_PROJECTION, &m_Projection);
    return S_OK;
}

void CD3DViewer::CreateGdiFont() {
    // The new GDI font is made before the old one is released. ReleaseGdiFont deletes whatever
    // m_GdiFont holds, so the new handle is stored only after that call.
    HFONT gdiFont = CreateFontA(16, 0, 0, 0, FW_NORMAL, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");
    if (m_TextFont) {
        NVQ::g_ObjectLog << "der font war schon da!";
        // The earlier font goes, so that a second build does not leak it.
        ReleaseGdiFont();
    }
    m_GdiFont = gdiFont;
    // With no device or a failed D3DX font, m_TextFont ends up null while m_GdiFont keeps the GDI
    // handle.
    if (!m_Device || !gdiFont || FAILED(D3DXCreateFont(m_Device, gdiFont, &m_TextFont))) m_TextFont = nullptr;
}

void CD3DViewer::ReleaseGdiFont() {
    for (auto& [id, companion] : m_Companions) {
        companion->Release();
        delete companion;
    }
    // The map is cleared so the destructor does not delete these companions a second time.
    m_Companions.clear();
    // A nonzero count from Release means other references to the font still exist.
    if (m_TextFont && m_TextFont->Release() > 0) NVQ::g_ObjectLog << "font still referenced!";
    m_TextFont = nullptr;
    if (m_GdiFont) DeleteObject(m_GdiFont);
    // Every pointer is nulled, so a repeated call does nothing.
    m_GdiFont = nullptr;
}

bool CD3DViewer::CheckTextureFormat(uint32_t format) {
    // With little video memory, 24- and 32-bit formats are refused before the device is asked.
    if (g_LowVideoMemory &&
        (format == D3DFMT_R8G8B8 || format == D3DFMT_A8R8G8B8 || format == D3DFMT_X8R8G8B8))
        return false;
    if (!m_Direct3D) return false;
    // The format is checked as a texture on the current adapter's HAL against the current display
    // format.
    return SUCCEEDED(m_Direct3D->CheckDeviceFormat(m_CurrentAdapter, D3DDEVTYPE_HAL, DisplayFormat(), 0,
                                                   D3DRTYPE_TEXTURE, D3DFORMAT(format)));
}

void CD3DViewer::RequestScreenshot(const char* fileName) {
    // A null name is stored as an empty string.
    m_ScreenshotName = fileName ? fileName : "";
    m_ScreenshotPending = true;
}

void CD3DViewer::SaveScreenshot() {
    if (!m_Device) return;
    IDirect3DSurface8* back = nullptr;
    if (FAILED(m_Device->GetBackBuffer(0, D3DBACKBUFFER_TYPE_MONO, &back)) || !back) return;
    // A failed save is reported to the user, and the back buffer is released either way.
    if (FAILED(D3DXSaveSurfaceToFile(m_ScreenshotName.c_str(), D3DXIFF_BMP, back, nullptr, nullptr)))
        ReportToUser("the screenshot %s could not be written", m_ScreenshotName.c_str());
    back->Release();
}

void CD3DViewer::EndFrame() {
    // The flag flips on every call, so two EndFrame calls without a PresentPending in between
    // leave it false.
    m_PresentPending = !m_PresentPending;
    // The back buffer is saved while it still holds this frame: after the present its content is undefined.
    if (m_ScreenshotPending) {
        m_ScreenshotPending = false;
        SaveScreenshot();
    }
    EndFrameAndPresent();
}

void CD3DViewer::PresentPending() {
    if (!m_Device || !m_PresentPending) return;
    // The device is presented only when the flag is set, and the flag is then cleared.
    m_Device->Present(nullptr, nullptr, nullptr, nullptr);
    m_PresentPending = false;
}

void CD3DViewer::ToggleWireframe() {
    m_Wireframe = !m_Wireframe;
    // The flag flips even without a device; the fill mode reaches the device only when one exists.
    if (m_Device) m_Device->SetRenderState(D3DRS_FILLMODE, m_Wireframe ? D3DFILL_WIREFRAME : D3DFILL_SOLID);
}
