/*
 * Opens the headless overlay device and closes it again. The frame sink is set in the headless
 * configuration before the device opens, and it is cleared when the open fails and on close.
 */
#include "tools/harness/OverlayDevice.h"

#include "engine/Direct3DDevice.h"
#include "engine/DynamicBuffers.h"
#include "engine/Overlay.h"
#include "platform/d3d8/headless/HeadlessConfig.h"
#include "tools/harness/ToolDevice.h"

bool OpenOverlayDevice(D3D8FrameSink* sink) {
    HeadlessConfiguration().sink = sink;
    if (!OpenToolDevice(640, 480)) {
        HeadlessConfiguration().sink = nullptr;
        return false;
    }
    CreateDynamicBuffers();
    LoadStdTextures();
    MeasureBigFont();
    CreateWorldVertexShader();
    BeginSceneOnce();
    return true;
}

void CloseOverlayDevice() {
    // EndScene is called only for a device with an open scene.
    if (g_Device && g_InScene) g_Device->EndScene();
    g_InScene = 0;
    ShutdownDirect3D();
    HeadlessConfiguration().sink = nullptr;
}
