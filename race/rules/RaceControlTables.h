#pragma once
// Race control's own tables: the passing times of all eight cars per ideal-line segment.
#include <cstdint>

// Makes a zeroed table for the segment count (0 frees it).
void MakePassingTimes(int32_t segments);
// Records the car's passing time of the segment; nothing outside the table.
void SetPassingTime(int32_t segment, int32_t car, float time);
