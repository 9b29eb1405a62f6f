#pragma once
// Synthetic replays made with the game's encoders: cars moving along a circle, skid segments, particles
// and pylons kicked and coming to rest, in all four streams.
#include "race/replay/ReplayFormat.h"

#include <cstdint>
#include <string>

struct ReplayFixtureOptions {
    uint32_t Cars = 2;
    uint32_t Frames = 30;
    uint32_t Skids = 12;
    uint32_t Clouds = 12;
    int32_t Pylons = 3; // kicked pylons; below 0 no PYLO file
    uint32_t RaceMode = 0;
    uint32_t Weather = 1;
    uint32_t Variant = 2; // scenery variant word
    uint32_t Track = 0;
    const char* Name = "oval";
};

struct ReplayFixture {
    std::string Main, Skid, Clouds, Pylo; // Pylo empty: no file
};

// Car c's sample at frame f: position on a circle of radius 500 + 40 c, turning with it.
ReplayCarSample ReplayFixtureCar(uint32_t c, uint32_t f);
// Pylon slot s at frame f: kicked at frame 2 + s from scenery object s, moving for 20 frames, then resting
// where it last moved.
PylonSlotSample ReplayFixturePylon(int32_t s, uint32_t f);
ReplayFixture MakeReplayFixture(const ReplayFixtureOptions& options = {});
// Writes the streams as "<stem>.rpy", ".rps", ".rpc" and ".rpp" (a host path; folders are made).
void WriteReplayFixture(const std::string& stem, const ReplayFixture& fixture);
// The cars and scenery a synthetic replay plays onto: every car a test car whose suspension is stored over
// 0..1, full scenery objects 0..7 (pylon s stands for object s) and two simple ones, at home poses apart
// from where the pylons move, and no pylon moving.
void SetUpReplayCarsAndObjects();
