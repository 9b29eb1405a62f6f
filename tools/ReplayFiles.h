#pragma once
// A replay's four files read whole and checked as the game checks them before playing, for the tool's
// "replay" commands.
#include "race/ReplayFormatCheck.h"

#include <string>

struct ReplayFiles {
    std::string MainPath;
    std::string Main, Skid, Clouds, Pylo; // the bytes read
    bool HasSkid = false, HasClouds = false, HasPylo = false;
    ReplayMainCheck MainCheck;
    ReplaySideCheck SkidCheck, CloudsCheck;
    ReplayPyloCheck PyloCheck;
};

// The path of a side file: the MAIN file's name with the extension replaced.
std::string ReplaySidePath(const std::string& mainPath, const char* extension);
// Reads the MAIN file and whichever side files exist, and checks them. False with the reason when the
// MAIN file cannot be read or is refused.
bool ReadReplayFiles(const std::string& mainPath, ReplayFiles* files, std::string* reason);
