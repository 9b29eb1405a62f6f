// The car's display message: shown 4.5 s, blinking once a second.
#include "race/hud/HudOverlay.h"
#include "race/hud/HudParts.h"
#include "race/state/CarRecord.h"
#include "race/state/RaceState.h"

#include <cmath>

void DrawHudMessage(CarRecord& car, const HudView& view) {
    if (!(car.HudMessageTimer > 0.0f)) return;
    car.HudMessageTimer -= FrameTime;
    const float timer = car.HudMessageTimer;
    // Hidden for the first 0.34 s of every second.
    if (!(timer > 0.0f) || !(std::fmod(timer, 1.0f) < 0.66f)) return;
    if (view.compact) {
        const int32_t width = HudOverlay.TextWidth(car.HudMessage);
        HudOverlay.Text(car.HudMessage, int32_t((int64_t(view.L) + view.R - width) / 2), view.B - 13);
    } else {
        HudOverlay.Text(car.HudMessage, view.L, view.B - 29);
    }
}
