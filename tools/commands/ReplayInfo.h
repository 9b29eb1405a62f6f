#pragma once
// The printed lines of "dravo-tool replay info".
#include "tools/harness/ReplayFiles.h"

#include <cstdint>
#include <cstdio>

// The header, car, size and stream lines.
void PrintReplaySummary(const ReplayFiles& files, FILE* out);
// Frame k (below the played frames) decoded: the camera line and one line per car.
void PrintReplayFrame(const ReplayFiles& files, uint32_t k, FILE* out);
// The walk-back state of every known pylon slot at frame k; nothing without an accepted PYLO file.
void PrintReplayPylons(const ReplayFiles& files, uint32_t k, FILE* out);
// SKID and CLOUDS records a .. b - 1 (cut to the records present), one line each.
void PrintReplaySkids(const ReplayFiles& files, uint32_t a, uint32_t b, FILE* out);
void PrintReplayClouds(const ReplayFiles& files, uint32_t a, uint32_t b, FILE* out);
