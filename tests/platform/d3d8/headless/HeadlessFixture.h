/*
 * Builds the Direct3D object and the headless device in SetUp, and releases both in TearDown,
 * expecting each Release to return zero. Derived fixtures override Configure to edit the
 * configuration or the parameters: it runs after the default parameters are filled and before
 * Direct3DCreate8. Tests reach the device both as the COM interface and as the HeadlessDevice
 * returned by AsHeadlessDevice.
 */
#pragma once
// A headless Direct3D object and device as the engine makes them: windowed 640 x 480, X8R8G8B8,
// automatic D24S8 depth, hardware vertex processing, multithreaded.
#include "platform/d3d8/D3D8.h"
#include "platform/d3d8/headless/HeadlessConfig.h"
#include "platform/d3d8/headless/HeadlessDevice.h"
#include <gtest/gtest.h>

class HeadlessFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ResetHeadlessConfiguration();
        params = D3DPRESENT_PARAMETERS{};
        params.BackBufferWidth = 640;
        params.BackBufferHeight = 480;
        params.BackBufferFormat = D3DFMT_X8R8G8B8;
        params.BackBufferCount = 1;
        params.SwapEffect = D3DSWAPEFFECT_DISCARD;
        params.Windowed = TRUE;
        params.EnableAutoDepthStencil = TRUE;
        params.AutoDepthStencilFormat = D3DFMT_D24S8;
        Configure(HeadlessConfiguration(), params);
        d3d = Direct3DCreate8(D3D_SDK_VERSION);
        ASSERT_NE(d3d, nullptr);
        ASSERT_EQ(d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
                                    D3DCREATE_HARDWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED, &params,
                                    &device),
                  D3D_OK);
        headless = AsHeadlessDevice(device);
        ASSERT_NE(headless, nullptr);
    }
    void TearDown() override {
        // The null checks matter because a failed ASSERT in SetUp returns early and may leave
        // either pointer unset; the device is released before the object that created it.
        if (device) {
            EXPECT_EQ(device->Release(), 0u);
        }
        if (d3d) {
            EXPECT_EQ(d3d->Release(), 0u);
        }
        ResetHeadlessConfiguration();
    }
    virtual void Configure(HeadlessD3D8Config&, D3DPRESENT_PARAMETERS&) {}

    IDirect3D8* d3d = nullptr;
    IDirect3DDevice8* device = nullptr;
    HeadlessDevice* headless = nullptr;
    D3DPRESENT_PARAMETERS params{};
};
