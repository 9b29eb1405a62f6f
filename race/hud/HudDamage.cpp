// The damage bar, with the mission's damage limit marked.
#include "engine/Direct3DDevice.h"
#include "race/state/Options.h"
#include "race/hud/HudOverlay.h"
#include "race/hud/HudParts.h"
#include "race/rules/RaceControl.h"
#include "race/state/CarRecord.h"
#include "race/state/RaceState.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

void DrawDamageBar(const CarRecord& car, const HudView& view) {
    // The bar shows with either the damage option or the mission display, but not in the quiet
    // layout.
    if (!(DamageOption || MissionDisplay) || view.quiet) return;
    const int32_t L = view.L, B = view.B;
    // Replays and tools may hand any value: the bar stays inside its 96 pixels.
    const float damage = std::isnan(car.DamagePoints) ? 0.0f : std::clamp(car.DamagePoints, 0.0f, 100.0f);
    HudOverlay.Sprite(float(L), float(B - 16), 128.0f, 16.0f, 128.0f, 182.0f, 256.0f, 198.0f, 0, 0xFFFFFFFFu,
                      g_TexFont1Big);
    // Scaled 0.96 pixels per point and rounded: 100 fills 96 pixels, 50 fills 48.
    const int32_t w = HudInt(std::floor(damage * 0.96f + 0.5f));
    HudOverlay.Sprite(float(L + 11), float(B - 13), float(w), 11.0f, 139.0f, 201.0f, float(139 + w), 212.0f,
                      0, 0xFFFFFFFFu, g_TexFont1Big);
    uint32_t colour = 0xB0B0B0u;
    if (RaceSetup.GoalSet[6]) {
        const float limit = float(RaceSetup.GoalValue[6]);
        // The marker uses the same scale from L + 11 and is widened to 64 bits so the sum cannot
        // overflow; the limit itself is not clamped.
        const int64_t at = int64_t(L) + 11 + HudInt(std::floor(limit * 0.96f + 0.5f));
        HudOverlay.Sprite(float(at), float(B - 15), 2.0f, 15.0f, 142.0f, 160.0f, 144.0f, 175.0f, 0,
                          0xFFFFFFFFu, g_TexFont1Big);
        // Goal 6 turns the text green at or under the limit and red above it; without that goal it
        // stays grey.
        colour = damage > limit ? 0xB02222u : 0x22B022u;
    }
    char text[16];
    // HudInt truncates, so 99.9 shows as "99%".
    std::snprintf(text, sizeof text, "%i%%", HudInt(damage));
    HudOverlay.TextColor(text, L + 119, B - 13, colour);
}
