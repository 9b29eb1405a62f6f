// The start countdown: each second's digit shrinks from 3.1 times its size and fades out.
#include "engine/Direct3DDevice.h"
#include "race/hud/HudOverlay.h"
#include "race/hud/HudParts.h"

#include <cmath>

void DrawCountdown(const CarRecord& car, const RenderView& view) {
    const float countdown = car.Countdown;
    // NaN fails this test as well, so only values strictly between 0 and 9 draw.
    if (!(countdown > 0.0f && countdown < 9.0f)) return;
    // Example: countdown 2.25 gives f 0.25, alpha 48, z 0.85 and a 20.4 x 21.25 sprite, with d 3
    // taking texels 72 to 96.
    const float f = std::fmod(countdown, 1.0f);
    const uint32_t alpha = uint32_t(HudInt(192.0f * f));
    const float z = 3.0f * f + 0.1f;
    const float width = 24.0f * z, height = 25.0f * z;
    const float d = std::ceil(countdown);
    // The digit is centred horizontally and sits a third of the way down, 30 pixels higher.
    HudOverlay.Sprite(view.ViewX + (view.ViewW - width) / 2.0f,
                      view.ViewY + (view.ViewH - height) * 0.33f - 30.0f, width, height, 24.0f * d, 2.0f,
                      24.0f * d + 24.0f, 27.0f, 0, (alpha << 24) | 0xFFFFFFu, g_TexFont1Big);
}
