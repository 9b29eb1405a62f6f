#pragma once
// The replay lines of dravo-tool race play --replay: the recorder while the race records, the playback
// while the race's own replay plays, and each window read of the playback.
#include <cstdint>

// "frame <n> record frames <n> clock <t> skids <n> clouds <n> pylo <offset>" while the recorder's MAIN
// file is open; "frame <n> replay head <t> frame <k> speed <s> paused <0|1> camera <mode> car <c> segment
// <s> skids <n> particles <n> pylons <n>" while a replay plays; nothing otherwise.
void PrintRacePlayReplay(uint32_t frame);
// Prints "frame <n> fetch <MAIN|SKID|CLOUDS|PYLO> <fwd|bwd|complete> <bytes> <offset>" for each window
// read from now on, with the frame *frame holds at the time; null stops.
void WatchReplayFetches(const uint32_t* frame);
