/*
 * Draws one front-end frame for the player. RenderFrame first hands the stored matrices back to
 * the device, then CheckDisplaySizes derives the logical screen from the project's display
 * settings and sets an orthographic projection and the m_LogicalScale matrix used by the element
 * drawers. While a video plays nothing more is drawn. Otherwise the mouse element is hidden, the
 * target cleared when no race is loaded, the engine frame run, each open dialog's tree drawn, and
 * the pointer drawn last before EndFrame.
 */
#include "player/CFR_3DViewer.h"

#include "QUIMCommon/NVQ/CF_Element.h"
#include "QUIMCommon/NVQ/CF_Project.h"
#include "QUIMCommon/NVQ/ObjectLog.h"
#include "engine/Direct3DDevice.h"
#include "engine/shell/EngineConfig.h"
#include "player/OMBVideo.h"
#include "race/frame/RaceFrame.h"

#include <list>
#include <sstream>

namespace QUIM {

// RenderFrame calls this before CheckDisplaySizes, which then recomputes m_Projection and sets it
// on the device.
HRESULT CFR_3DViewer::RestoreDeviceState() {
    return ApplyFrameState(&m_World, &m_View, &m_Projection);
}

void CFR_3DViewer::CheckDisplaySizes() {
    if (!m_Device) return;
    // Starts with the whole back buffer at offset zero as the logical screen; the project's
    // settings may replace both.
    const float w = float(m_BackBufferDesc.Width), h = float(m_BackBufferDesc.Height);
    D3DXVECTOR3 size(w, h, 0), offset(0, 0, 0);
    if (m_Project) {
        const NVQ::DisplaySettings& display = m_Project->GetDisplaySettings();
        // A single display uses PCResolution with no offset; multiple displays use the 4:3 or 16:9
        // rectangle, chosen by the config's Wide flag and the project's widescreen flag, and log
        // an error when that rectangle has a zero side.
        if (!display.MultiDisplayFlag) {
            size = D3DXVECTOR3(display.PCResolution.x, display.PCResolution.y, 0);
        } else if (!g_Config.Wide && !display.WideScreenFlag) {
            size = D3DXVECTOR3(display.DisplaySize4x3.x, display.DisplaySize4x3.y, 0);
            offset = D3DXVECTOR3(display.DisplayOffset4x3.x, display.DisplayOffset4x3.y, 0);
            if (size.x * size.y == 0) NVQ::g_ObjectLog << "FEHLER: m_vDisplaySize4x3 ist ung\xFCltig!\n";
        } else {
            size = D3DXVECTOR3(display.DisplaySize16x9.x, display.DisplaySize16x9.y, 0);
            offset = D3DXVECTOR3(display.DisplayOffset16x9.x, display.DisplayOffset16x9.y, 0);
            if (size.x * size.y == 0) NVQ::g_ObjectLog << "FEHLER: m_vDisplaySize16x9 ist ung\xFCltig!\n";
        }
    }
    // A zero size (a zero PCResolution as well) keeps the scale factors at W and H: a logical 1 x 1.
    if (!(size.x * size.y != 0)) size = D3DXVECTOR3(1, 1, 0);
    // sx and sy map logical units to back-buffer pixels: a 1920 x 1080 buffer showing 640 x 480
    // gives 3 and 2.25. The ortho bounds then run from offset to offset plus size, with top and
    // bottom swapped so y grows downward.
    const float sx = w / size.x, sy = h / size.y;
    D3DXMatrixOrthoOffCenterLH(&m_Projection, offset.x, offset.x + w / sx, offset.y + h / sy, offset.y, -100,
                               100);
    m_Device->SetTransform(D3DTS_PROJECTION, &m_Projection);
    D3DXMatrixIdentity(&m_LogicalScale);
    m_LogicalScale(0, 0) = sx;
    m_LogicalScale(1, 1) = sy;
    // These values are what GetLogicalSize and GetLogicalOffset return until the next call.
    m_LogicalSize = size;
    m_LogicalOffset = offset;
}

// Each mode whose size equals PCResolution is selected in turn, so the last match wins unless a
// 16-bit mode comes first, which ends the search. With no match m_SelectedMode is left unchanged.
void CFR_3DViewer::SelectDefaultMode(DeviceRecord* device) {
    if (!device || !m_Project) return;
    const NVQ::DisplaySettings& display = m_Project->GetDisplaySettings();
    bool sixteenBit = false;
    for (uint32_t i = 0; i < device->m_Modes.size(); ++i) {
        const ModeRecord& mode = device->m_Modes[i];
        if (float(mode.m_Width) != display.PCResolution.x || float(mode.m_Height) != display.PCResolution.y)
            continue;
        device->m_SelectedMode = i;
        if (mode.m_Format == D3DFMT_R5G6B5 || mode.m_Format == D3DFMT_X1R5G5B5 ||
            mode.m_Format == D3DFMT_A1R5G5B5) {
            sixteenBit = true;
            break;
        }
    }
    // Logged only when the search ended on a 16-bit mode and the project has logging enabled.
    if (sixteenBit && m_Project->IsLoggingEnabled()) {
        std::ostringstream line;
        line << "Selected Defaultmode (Clientrect): " << display.PCResolution.x << " x "
             << display.PCResolution.y << "\n";
        NVQ::g_ObjectLog << line.str();
    }
}

bool CFR_3DViewer::RenderFrame() {
    RestoreDeviceState();
    CheckDisplaySizes();
    if (g_Video.IsPlaying()) return true;

    // The mouse pointer is hidden while the dialogs are drawn and drawn last, on top.
    NVQ::CF_Element* mouse = nullptr;
    bool mouseVisible = false;
    // A missing mouse-object name, or an object that is not a CF_Element, leaves mouse null and
    // skips the hide and restore.
    if (m_Project && !m_Project->GetMausObjekt().empty()) {
        const auto& objects = m_Project->GetObjects();
        const auto it = objects.find(m_Project->GetMausObjekt());
        if (it != objects.end()) mouse = dynamic_cast<NVQ::CF_Element*>(it->second);
        if (mouse) {
            mouseVisible = mouse->IsVisible();
            mouse->SetVisible(false);
        }
    }
    if (!CanRender()) {
        if (mouse) mouse->SetVisible(mouseVisible);
        return false;
    }

    const auto& objects = m_Project->GetObjects();
    const auto& dialogs = m_Project->GetOpenDialogs();
    // With no race loaded the target is cleared to the first open dialog's colour made opaque, or
    // to 0x808080 when no dialog is open or it is not an element.
    if (!RaceLoadedFlag) {
        BeginSceneOnce();
        D3DCOLOR colour = 0x808080u;
        if (!dialogs.empty()) {
            const auto first = objects.find(dialogs.front());
            auto* dialog = first != objects.end() ? dynamic_cast<NVQ::CF_Element*>(first->second) : nullptr;
            if (dialog) colour = 0xFF000000u | (ElementColour(*dialog) & 0xFFFFFFu);
        }
        m_Device->Clear(0, nullptr, D3DCLEAR_TARGET, colour, 1.0f, 0);
    }
    RunEngineFrame();

    const NVQ::Hierarchy& hierarchy = m_Project->GetElementHierarchy();
    // The loop runs over a copy of the list, the dialogs open when it started; names with no
    // object are skipped.
    for (const std::string& name : std::list<std::string>(dialogs))
        if (objects.find(name) != objects.end()) DrawObjectTree(hierarchy.find(name));

    // DrawElement returns at once for an invisible pointer, so restoring the flag first decides
    // whether it is drawn.
    if (mouse) {
        mouse->SetVisible(mouseVisible);
        DrawElement(mouse);
    }
    EndFrame();
    return true;
}

} // namespace QUIM
