#pragma once
// The environment switches of the platform layer, each read in one place.

// DRAVO_HEADLESS set to anything but "0": the headless window, graphics and sound backends stand in for
// the desktop ones.
bool HeadlessRequested();

// DRAVO_LOG=1: the log texts the game otherwise discards go to standard error.
bool DebugLogRequested();
