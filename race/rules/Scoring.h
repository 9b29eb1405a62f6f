#pragma once
// In-race scoring: points for overtaking and drifts, penalties for mishaps, short cuts and unfair contact,
// each shown as a message on the car's display.
#include "race/state/CarRecord.h"

#include <cstddef>

// The points part of UpdateScore; race control calls it after its own part.
void UpdateScorePoints(CarRecord& car);
// Shows the text (at most 95 characters, upper-cased) on the car's display for 4.5 s.
void ShowHudMessage(CarRecord& car, const char* text);
// Copies the standard text table's row into out (size bytes); false when the row is missing.
bool ReadStandardText(int32_t row, char* out, size_t size);
