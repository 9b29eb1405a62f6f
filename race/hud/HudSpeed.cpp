// The speed display: the tacho dial with needles or the cockpit's rev panel, the speed and the gear; a
// small speed panel in split screen.
#include "race/hud/Cockpit.h"
#include "race/state/CameraModeKind.h"
#include "race/state/Options.h"
#include "race/hud/HudOverlay.h"
#include "race/hud/HudParts.h"
#include "race/state/CarRecord.h"
#include "race/state/RaceState.h"
#include "race/hud/TachoTextures.h"

#include <cstdio>
#include <cstring>

namespace {

float RevFraction(const CarRecord& car) {
    return car.RevLimit > 0.0f ? car.EngineRpm / car.RevLimit : 0.0f;
}

// The whole texture as a sprite; nothing when it is missing.
void DrawWholeTexture(IDirect3DTexture8* texture, float x, float y, float width, float height) {
    D3DSURFACE_DESC desc{};
    if (!texture || FAILED(texture->GetLevelDesc(0, &desc))) return;
    HudOverlay.Sprite(x, y, width, height, 0.0f, 0.0f, float(desc.Width), float(desc.Height), 0, 0xFFFFFFFFu,
                      texture);
}

void DrawTacho(const CarRecord& car, const HudView& view, const char* speed) {
    const int32_t R = view.R, B = view.B;
    // The chosen camera: computer cars show the chase view's display.
    if (ChosenCameraMode(car.Index) == CameraModeKind::Cockpit) {
        DrawWholeTexture(TachoPanelTexture, float(R - 128), float(B - 64), 128.0f, 64.0f);
        HudOverlay.Arc(RevFraction(car), R - 128, B - 64);
    } else {
        DrawWholeTexture(TachoDialTexture, float(R - 128), float(B - 128), 128.0f, 128.0f);
        const bool mph = MphOption != 0;
        float speedAngle = car.Speed * 0.069f;
        if (mph) speedAngle *= 0.62150407f;
        speedAngle = speedAngle / TachoDialMaximum(TachoDialNumber, TachoDialUnit != 0) * 260.0f + 2.2f;
        HudOverlay.Needle(R - 60, B - 53, speedAngle, 0);
        HudOverlay.Needle(R - 60, B - 53, RevFraction(car) * 3.1415927f + 2.2f, 1);
    }
    HudOverlay.Digits(speed, R - 80, B - 17);
    // The digit font's "<" and "=" glyphs are its neutral and reverse signs.
    const int32_t gear = car.Gear;
    if (gear < -1 || gear > 9) return;
    const char glyph[2] = {gear < 0 ? '=' : gear == 0 ? '<' : char('0' + gear), 0};
    HudOverlay.Digits(glyph, R - 19, B - 22);
}

void DrawSpeedPanel(const CarRecord& car, const HudView& view, const char* speed) {
    const int32_t R = view.R, B = view.B;
    char label[96];
    HudLabel(552, label, sizeof label);
    DrawHudHeader(R - 160, B - 39, kHudHeaderColour, 1);
    HudOverlay.Text(label, R - 6 - HudOverlay.TextWidth(label), B - 38);
    DrawHudBox(R - 77, B - 24, 22, kHudBoxColour);
    const int32_t gear = car.Gear;
    if (gear >= -1 && gear <= 9) {
        const char letter[2] = {gear < 0 ? 'R' : gear == 0 ? 'N' : char('0' + gear), 0};
        HudOverlay.Text(letter, R - 12 - HudOverlay.TextWidth(letter), B - 22);
    }
    HudOverlay.Digits(speed, R - 13 * (int32_t(std::strlen(speed)) + 2), B - 21);
}

} // namespace

void DrawHudSpeed(const CarRecord& car, const HudView& view) {
    char speed[16];
    std::snprintf(speed, sizeof speed, "%03d", CockpitDigitalValue(car.Speed, MphOption != 0));
    if (!view.split)
        DrawTacho(car, view, speed);
    else if (!view.quiet)
        DrawSpeedPanel(car, view, speed);
}
