// What moves in the scene every race frame and replay step, whether or not the cars do.
#include "engine/Direct3DDevice.h"
#include "engine/WaterBump.h"
#include "engine/scenery/PathObjects.h"
#include "engine/scenery/RotorTexture.h"
#include "engine/scenery/SceneryFrame.h"
#include "race/car/CarDraw.h"
#include "race/frame/RaceFrame.h"
#include "race/state/RaceState.h"

#include <cmath>

void AnimateRaceScene() {
    UpdatePathObjects();
    UpdateCarGroundShade();
    UpdateCarFades();
    RotorPhase -= FrameTime * 1.2f;
    if (!std::isfinite(RotorPhase)) RotorPhase = 0.0f;
    while (RotorPhase < 0.0f)
        RotorPhase += 10.0f;
    SceneClock += FrameTime;
    if (g_Device) {
        BeginSceneOnce();
        UpdateWaterBump();
        UpdateRotorTexture();
    }
}
