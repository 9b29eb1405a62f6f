#include "engine/scenery/ScenePreload.h"

#include "engine/Direct3DDevice.h"

// Nothing is loaded yet: no scenery texture, vertex buffer or pool object to touch.
void TouchSceneResources() {
    BeginSceneOnce();
}

void PreloadSceneResources() {
    if (g_Device) g_Device->ResourceManagerDiscardBytes(0);
    TouchSceneResources();
}
