#pragma once
// An image element of its own size holding a menu car viewer; unloads the viewer when it goes.
#include "engine/scenery/MenuCarViewer.h"

class ViewerTestImage : public ViewerElement {
public:
    ViewerTestImage(float width, float height) : m_Width(width), m_Height(height) {}
    ~ViewerTestImage() override { UnloadViewer(this); }
    void SetCarViewer(ViewerRecord* viewer) override { m_Viewer = viewer; }
    ViewerRecord* GetCarViewer() const override { return m_Viewer; }
    void GetPixelSize(float* width, float* height) const override {
        *width = m_Width;
        *height = m_Height;
    }

private:
    float m_Width, m_Height;
    ViewerRecord* m_Viewer = nullptr;
};
