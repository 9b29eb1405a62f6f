#pragma once
// The front end's viewer on a headless engine device (640 x 480 windowed, X8R8G8B8) with plenty of video
// memory; tests change the headless configuration in Configure before the device is made.
#include "engine/Direct3DDevice.h"
#include "platform/d3d8/D3D8Backend.h"
#include "platform/d3d8/headless/HeadlessConfig.h"
#include "platform/d3d8/headless/HeadlessDevice.h"
#include "player/D3DViewer.h"

#include <gtest/gtest.h>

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

class ViewerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        SetD3D8Backend(nullptr);
        ResetHeadlessConfiguration();
        Configure(HeadlessConfiguration());
        g_Direct3D = Direct3DCreate8(D3D_SDK_VERSION);
        ASSERT_NE(g_Direct3D, nullptr);
        if (makeDevice) {
            D3DPRESENT_PARAMETERS params{};
            params.BackBufferWidth = 640;
            params.BackBufferHeight = 480;
            params.BackBufferFormat = D3DFMT_X8R8G8B8;
            params.BackBufferCount = 1;
            params.SwapEffect = D3DSWAPEFFECT_DISCARD;
            params.Windowed = TRUE;
            ASSERT_EQ(g_Direct3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
                                               D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &g_Device),
                      D3D_OK);
        }
        g_LowVideoMemory = 0;
    }
    void TearDown() override {
        viewer.Shutdown();
        viewer.DeleteAllFonts();
        viewer.DestroyTextureCache();
        if (g_Device) g_Device->Release();
        g_Device = nullptr;
        if (g_Direct3D) g_Direct3D->Release();
        g_Direct3D = nullptr;
        ResetHeadlessConfiguration();
    }
    virtual void Configure(HeadlessD3D8Config&) {}
    HeadlessDevice* Headless() const { return AsHeadlessDevice(g_Device); }

    bool makeDevice = true;
    TestViewer viewer;
};
