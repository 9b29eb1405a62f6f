/*
 * Opens and closes the small windowed Direct3D device that the inspectors and scenario loaders run
 * on. It uses software vertex processing, and the device and interface pointers are globals that
 * CloseToolDevice clears.
 */
#include "tools/harness/ToolDevice.h"

#include "engine/Direct3DDevice.h"

bool OpenToolDevice(unsigned width, unsigned height) {
    g_Direct3D = Direct3DCreate8(D3D_SDK_VERSION);
    if (!g_Direct3D) return false;
    D3DPRESENT_PARAMETERS params{};
    params.BackBufferWidth = width;
    params.BackBufferHeight = height;
    params.BackBufferFormat = D3DFMT_X8R8G8B8;
    params.BackBufferCount = 1;
    params.SwapEffect = D3DSWAPEFFECT_DISCARD;
    params.Windowed = TRUE;
    if (FAILED(g_Direct3D->CreateDevice(0, D3DDEVTYPE_HAL, nullptr,
                                        D3DCREATE_SOFTWARE_VERTEXPROCESSING | D3DCREATE_MULTITHREADED,
                                        &params, &g_Device)) ||
        !g_Device) {
        // g_Device is cleared before CloseToolDevice so that the failed pointer is not released;
        // only g_Direct3D is released.
        g_Device = nullptr;
        CloseToolDevice();
        return false;
    }
    return true;
}

void CloseToolDevice() {
    if (g_Device) g_Device->Release();
    g_Device = nullptr;
    // g_InScene is cleared so that the next device does not think a scene is already begun.
    g_InScene = 0; // the device is gone, and its scene with it
    if (g_Direct3D) g_Direct3D->Release();
    g_Direct3D = nullptr;
}
