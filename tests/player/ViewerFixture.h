#pragma once
// The front end's viewer on the engine's globals, taken from a headless device as the engine makes it
// (640 x 480 windowed, X8R8G8B8), with plenty of video memory. Tests change the headless configuration in
// Configure before the device is made; with makeDevice false the engine has no device.
#include "engine/Direct3DDevice.h"
#include "platform/d3d8/D3D8Backend.h"
#include "player/D3DViewer.h"
#include "tests/platform/d3d8/headless/HeadlessFixture.h"

// Reaches the viewer's records and switches.
class TestViewer : public CD3DViewer {
public:
    using CD3DViewer::m_AdapterCount;
    using CD3DViewer::m_Adapters;
    using CD3DViewer::m_CurrentAdapter;
    using CD3DViewer::m_MinDepthBits;
    using CD3DViewer::m_MinStencilBits;
    using CD3DViewer::m_PresentParams;
    using CD3DViewer::m_TextFont;
    using CD3DViewer::m_Textures;
    const DeviceRecord& CurrentDevice() const {
        const AdapterRecord& adapter = m_Adapters[m_CurrentAdapter];
        return adapter.m_Devices[adapter.m_CurrentDevice];
    }
};

class ViewerFixture : public HeadlessFixture {
protected:
    void SetUp() override {
        SetD3D8Backend(nullptr);
        HeadlessFixture::SetUp();
        g_Direct3D = d3d;
        g_Device = makeDevice ? device : nullptr;
        g_LowVideoMemory = 0;
    }
    void TearDown() override {
        viewer.Shutdown();
        viewer.DeleteAllFonts();
        viewer.DestroyTextureCache();
        g_Device = nullptr;
        g_Direct3D = nullptr;
        g_InScene = 0; // the device is gone, and its scene with it
        HeadlessFixture::TearDown();
    }
    HeadlessDevice* Headless() const { return headless; }

    bool makeDevice = true;
    TestViewer viewer;
};
