#pragma once
// QUIM::CFR_3DViewer: the front end's renderer, owned by the player. It chooses the display mode, maps the
// project's logical screen onto the back buffer and draws one front-end frame: clear, engine frame, open
// dialogs, mouse pointer, debug lines, present.
#include "player/CF_3DProjectViewer.h"

namespace QUIM {

class CFR_3DViewer : public NVQ::CF_3DProjectViewer {
public:
    CFR_3DViewer() = default;
    ~CFR_3DViewer() override = default;

    // One frame of the front end; false (nothing drawn) when the renderer cannot draw.
    bool RenderFrame() override;
    // The frame's device state; the world, view and projection matrices stay members.
    HRESULT RestoreDeviceState() override;
    // The first mode of PCResolution's size, preferring a 16-bit format.
    void SelectDefaultMode(DeviceRecord* device) override;
    // Sets the logical screen (size and offset from the project) and its projection for this frame.
    void CheckDisplaySizes();

    // The logical screen the last CheckDisplaySizes chose: its size and the offset of its top-left corner,
    // in front-end units. The back buffer shows exactly this rectangle.
    const D3DXVECTOR3& GetLogicalSize() const { return m_LogicalSize; }
    const D3DXVECTOR3& GetLogicalOffset() const { return m_LogicalOffset; }

protected:
    D3DXVECTOR3 m_LogicalSize{1.0f, 1.0f, 0.0f};
    D3DXVECTOR3 m_LogicalOffset{0.0f, 0.0f, 0.0f};
};

} // namespace QUIM
