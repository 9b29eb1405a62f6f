#include "engine/scenery/SceneryObjectPass.h"

int32_t QueuedDrawCount = 0;

void DrawSceneryObjects() {}

void EmptyRenderQueue() {
    QueuedDrawCount = 0;
}
