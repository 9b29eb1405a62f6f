// The display's panel elements: header bars, value boxes and labels from the standard texts.
#include "engine/Direct3DDevice.h"
#include "race/hud/HudOverlay.h"
#include "race/hud/HudParts.h"
#include "race/rules/Scoring.h"

#include <algorithm>
#include <limits>

int32_t HudInt(float v) {
    // Only NaN is unequal to itself.
    if (!(v == v)) return 0;
    // 2147483520 is the largest float below 2^31; anything at or above it saturates, because
    // casting an out-of-range float is undefined.
    if (v >= 2147483520.0f) return std::numeric_limits<int32_t>::max();
    if (v <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(v);
}

void HudLabel(int32_t row, char* out, size_t size) {
    // out is cleared only when the lookup fails and there is room; when size is 0 nothing is
    // written.
    if (!ReadStandardText(row, out, size) && size > 0) out[0] = 0;
}

void DrawHudHeader(int32_t x, int32_t y, uint32_t colour, uint8_t mirror) {
    HudOverlay.Sprite(float(x), float(y), 160.0f, 14.0f, 2.0f, 138.0f, 142.0f, 149.0f, mirror, colour,
                      g_TexFont1Big);
}

void DrawHudBox(int32_t x, int32_t y, int32_t height, uint32_t colour, int32_t valueRight) {
    // Example: x 7 with valueRight 89 (x + 3 + a 79-pixel lap time) gives 85; the default 0 gives
    // 70.
    const int32_t width = std::max(70, valueRight + 3 - x);
    HudOverlay.Sprite(float(x), float(y), float(width), float(height), 2.0f, 138.0f, 142.0f, 149.0f, 0,
                      colour, g_TexFont1Big);
}

int32_t HudDigitsWidth(const char* text) {
    int32_t width = 0;
    for (const char* c = text; *c; ++c)
        if (*c >= '0' && *c <= '>') width += *c == ':' || *c == '>' ? 7 : 13;
    return width;
}

void DrawHudPanel(int32_t x, int32_t y, int32_t row, const char* value) {
    char label[96];
    HudLabel(row, label, sizeof label);
    DrawHudHeader(x, y, kHudHeaderColour, 0);
    HudOverlay.Text(label, x + 6, y + 1);
    // The box starts at x + 7 and the digits at x + 10, so the box ends 3 pixels past the value.
    DrawHudBox(x + 7, y + 15, 22, kHudBoxColour, x + 10 + HudDigitsWidth(value));
    HudOverlay.Digits(value, x + 10, y + 18);
}
