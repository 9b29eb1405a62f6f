#pragma once
// The in-race display's parts: each draws one part for the camera car into the view rectangle through
// HudOverlay. DrawHud (race/hud/Hud.cpp) calls them in order.
#include "engine/RenderView.h"
#include "race/state/CarRecord.h"

#include <cstddef>
#include <cstdint>

// The current view's rectangle and the layout switches of the frame.
struct HudView {
    int32_t L = 0, T = 0, R = 0, B = 0;
    bool split = false;   // a split-screen race
    bool compact = false; // split screen side by side, or more than two views
    bool quiet = false;   // compact with a message showing: no damage or speed panel
};

// Panel colours (ARGB).
constexpr uint32_t kHudHeaderColour = 0xFF346581u;
constexpr uint32_t kHudBoxColour = 0xFF022641u;
// Each panel's height in the left column.
constexpr int32_t kHudPanelStep = 39;

// A float as an int: truncated, saturated, NaN as 0.
int32_t HudInt(float v);
// The label of the standard text row; empty when the row is missing.
void HudLabel(int32_t row, char* out, size_t size);
// The panel's header bar (160 x 14) and value box from the display atlas. The box is 70 wide, wider when
// the value in it reaches past valueRight - 3 (a lap time is 79 pixels of display digits).
void DrawHudHeader(int32_t x, int32_t y, uint32_t colour, uint8_t mirror);
void DrawHudBox(int32_t x, int32_t y, int32_t height, uint32_t colour, int32_t valueRight = 0);
// The pixels the display digits advance over the text.
int32_t HudDigitsWidth(const char* text);
// A left-column panel at (x, y): header, label, value box and the value in the display digits.
void DrawHudPanel(int32_t x, int32_t y, int32_t row, const char* value);

// The blinking message; its timer runs down first.
void DrawHudMessage(CarRecord& car, const HudView& view);
// The turn sign or the wrong-way sign: chosen, faded and drawn.
void UpdateTurnSign(CarRecord& car, const HudView& view);
// The sign's colour for the speed plan's ratio: green when slow enough, through yellow to red.
uint32_t TurnSignColour(float ratio);
// The lap, stage or way-point panel with the track radar on the right.
void DrawLapPanel(const CarRecord& car, const HudView& view);
// The left column below the top: position and times (the last lap's timer runs down), then the neighbours.
void DrawLeftColumn(CarRecord& car, const HudView& view);
// The panels of the cars placed directly ahead and behind, from (x, y) down.
void DrawNeighbourPanels(const CarRecord& car, int32_t x, int32_t y);
// The gap text of a neighbour; false when nothing is to be drawn.
bool NeighbourGapText(const CarRecord& car, const CarRecord& other, bool ahead, char* text, size_t size);
void DrawDamageBar(const CarRecord& car, const HudView& view);
void DrawHudSpeed(const CarRecord& car, const HudView& view);
void DrawCountdown(const CarRecord& car, const RenderView& view);
