#include "engine/scenery/SceneryObjectPass.h"

int32_t QueuedDrawCount = 0;
int32_t SceneryObjectCountLimit = 0;
int32_t SceneryObjectsDrawn = 0;

int32_t QueueObjectDraw(float, float, float, float, const float*, int32_t, float, int32_t, const float*) {
    return -1;
}

void DrawSceneryObjects() {}

void EmptyRenderQueue() {
    QueuedDrawCount = 0;
}
