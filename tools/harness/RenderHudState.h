#pragma once
// The state file of "render hud": lines that set up a race state without simulation, applied in order.
//   scenario <name> <variant> [<track>]
//   car <i> type <row> [colour <c>] [driver <d>] [plate <style> "<text>"]
//   car <i> <Field> <values>          a CarRecord field by its name
//   car <i> message "<text>"
//   set <Name> <values>               a race global, set-up field or option
//   passing <car> <segment> <seconds>
// '#' starts a comment outside quotes.
#include "race/state/CarRecord.h"

#include <cstdint>
#include <string>

struct HudStateResult {
    int32_t status = 0;           // 0 applied, 1 a scenario or car cannot be set up, 2 a bad line
    int32_t line = 0;             // the failing line's number (from 1)
    bool scenario = false;        // a scenario was loaded
    bool cars = false;            // a car was set up
    int32_t viewCount = 0;        // ViewCount asked for; 0 none
    bool contacts[kMaxCars] = {}; // the state gave the car's ContactPoints
};

// Applies the state text; stops at the first failing line.
HudStateResult ApplyHudState(const std::string& text);
