// The tacho dial of the player's car and the cockpit rev panel, loaded when the dial or unit changes.
#include "race/hud/TachoTextures.h"

#include "engine/PtxTexture.h"
#include "race/state/CarRecord.h"
#include "race/state/Options.h"
#include "race/hud/Hud.h"
#include "race/state/RaceState.h"

#include <algorithm>
#include <cstdio>

// Each texture is owned here: it is null until a load succeeds, and Release drops and nulls it
// before any reload and in ReleaseTachoTextures.
IDirect3DTexture8* TachoDialTexture = nullptr;
IDirect3DTexture8* TachoPanelTexture = nullptr;
int32_t TachoDialNumber = 0;
uint8_t TachoDialUnit = 0;

namespace {

// Entry n-1 is the end of dial n's scale. For example, km/h dial 6 ends at 330. The eight km/h
// entries and six mph entries match the dial number ranges 1..8 and 1..6.
constexpr float kKmhMaxima[8] = {220, 240, 260, 280, 300, 330, 360, 480};
constexpr float kMphMaxima[6] = {140, 160, 180, 200, 220, 300};

// The unit of the loaded rev panel; -1 none.
int32_t g_PanelUnit = -1;

// The pointer is taken by reference so the caller's variable is nulled too; LoadTachoTextures
// relies on that null to force the next load.
void Release(IDirect3DTexture8*& texture) {
    if (texture) texture->Release();
    texture = nullptr;
}

// ("kmh", 3) names stdstuff\tachos\tachokmh3.tga. Number 0 names the rev panel of that unit.
IDirect3DTexture8* LoadTacho(const char* unit, int32_t number) {
    char name[64];
    std::snprintf(name, sizeof name, "stdstuff\\tachos\\tacho%s%d.tga", unit, number);
    return LoadTexture(name, nullptr);
}

} // namespace

// Numbers out of range are clamped rather than rejected. So 0 reads as dial 1, and 9 in km/h reads
// as dial 8, giving 480.
float TachoDialMaximum(int32_t number, bool mph) {
    if (mph) return kMphMaxima[std::clamp(number, 1, 6) - 1];
    return kKmhMaxima[std::clamp(number, 1, 8) - 1];
}

void LoadTachoTextures() {
    // The index is clamped so a bad PlayerCar never reads outside Cars.
    const int32_t player = std::clamp(PlayerCar, 0, kMaxCars - 1);
    const CarType& type = Cars[player].TypeData;
    // MissionValue30 replaces Realism when it is not negative. A value of 50 or more moves the
    // dial one step up: km/h dial 7 becomes 8, while dial 8 stays 8 after clamping.
    const int32_t p = RaceSetup.MissionValue30 >= 0 ? RaceSetup.MissionValue30 : RaceSetup.Realism;
    const int32_t bonus = p >= 50 ? 1 : 0;
    const uint8_t mph = MphOption != 0 ? 1 : 0;
    const int32_t number =
        mph ? std::clamp(type.TachoDialMph + bonus, 1, 6) : std::clamp(type.TachoDialKmh + bonus, 1, 8);
    const char* unit = mph ? "mph" : "kmh";

    // A failed load leaves nothing remembered, so the next call tries again.
    if (!TachoDialTexture || number != TachoDialNumber || mph != TachoDialUnit) {
        Release(TachoDialTexture);
        TachoDialTexture = LoadTacho(unit, number);
        TachoDialNumber = TachoDialTexture ? number : 0;
        TachoDialUnit = mph;
    }
    // The panel depends only on the unit, so changing cars without changing the unit keeps it
    // loaded.
    if (!TachoPanelTexture || g_PanelUnit != mph) {
        Release(TachoPanelTexture);
        TachoPanelTexture = LoadTacho(unit, 0);
        g_PanelUnit = TachoPanelTexture ? mph : -1;
    }
}

void ReleaseTachoTextures() {
    Release(TachoDialTexture);
    Release(TachoPanelTexture);
    TachoDialNumber = 0;
    TachoDialUnit = 0;
    g_PanelUnit = -1;
}
