#pragma once
// NVQ::CF_3DViewer: the renderer chain's frame skeleton above CD3DViewer: the debug text lines, shadowed
// text, and the frame of CanRender, DrawProject and EndFrame that the classes above fill in.
#include "player/D3DViewer.h"

#include <cstdint>
#include <list>
#include <string>

namespace NVQ {

class CF_3DViewer : public CD3DViewer {
public:
    static constexpr uint32_t kDebugLineLimit = 25;

    CF_3DViewer();
    ~CF_3DViewer() override;

    // Refuses a pure device (behaviour flag 0x10): its states could not be read back.
    HRESULT AcceptDevice(const D3DCAPS8& caps, DWORD behavior, D3DFORMAT format) override;
    // The frame's device state with the three matrices held only for the call.
    HRESULT RestoreDeviceState() override;

    // DrawText at (int x + 1, int y + 1) in opaque black, then at (int x, int y) in the colour.
    virtual void DrawShadowedText(float x, float y, const char* text, D3DCOLOR colour);
    // CanRender, DrawProject, EndFrame; false as soon as one of them is false.
    virtual bool RenderFrame();
    // A device and an initialised device side.
    virtual bool CanRender();
    virtual bool DrawProject() { return true; }
    // The debug lines, then the device side's frame end with present and screenshot; true.
    virtual bool EndFrame();
    // Drawn at x 8, y 2 + 18 n, over a black copy one pixel down and right; the oldest go beyond the limit.
    virtual void DrawDebugLines();
    // Deletes the text companion and releases the text fonts.
    virtual void ReleaseTextResources();

    void AddDebugLine(const std::string& line);
    void ClearDebugLines() { m_DebugLines.clear(); }
    void SetDebugLinesVisible(bool visible) { m_DebugLinesVisible = visible; }
    bool GetDebugLinesVisible() const { return m_DebugLinesVisible; }
    const std::list<std::string>& GetDebugLines() const { return m_DebugLines; }
    // Element units to back-buffer pixels (x and y scale), identity until a frame sets it.
    const D3DXMATRIX& GetLogicalScale() const { return m_LogicalScale; }

protected:
    void TrimDebugLines();
    // The frame's device state: filters, lighting and culling off, no depth test, texture x diffuse,
    // alpha blending, and world, view and a pixel projection stored in the given matrices.
    HRESULT ApplyFrameState(D3DXMATRIX* world, D3DXMATRIX* view, D3DXMATRIX* projection);

    bool m_DebugLinesVisible = true;
    uint32_t m_DebugLineLimit = kDebugLineLimit;
    std::list<std::string> m_DebugLines;
    DeviceCompanion* m_TextCompanion = nullptr; // owned
    D3DXMATRIX m_LogicalScale;
};

} // namespace NVQ
