#pragma once
// The environment switches of the platform layer, each read in one place.

// DRAVO_HEADLESS set to anything but "0": the headless window, graphics and sound backends stand in for
// the desktop ones.
bool HeadlessRequested();

// DRAVO_LOG=1: the log texts the game otherwise discards go to standard error.
bool DebugLogRequested();

// DRAVO_ANISOTROPY: "on" lets the OpenGL device offer anisotropic filtering even on a software
// rasteriser, "off" takes it away even on a GPU, "auto" (or unset) leaves the choice to the driver's
// identity. Read on every call; another value counts as "auto" after one warning on standard error.
enum class AnisotropyRequest { Auto, On, Off };
AnisotropyRequest AnisotropyRequested();
