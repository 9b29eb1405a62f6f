#pragma once
// The engine's per-frame driver and race frame.
#include "race/RaceServices.h"

// Set while a loaded race or replay runs; the front end then neither begins the scene nor clears.
extern uint8_t RaceLoadedFlag;
// The engine's per-frame driver, run once in every front-end frame. Nothing is loaded yet: it returns.
void RunEngineFrame();
