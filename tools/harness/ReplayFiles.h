#pragma once
// A replay's four files read whole and checked as the game checks them before playing, for the tool's
// "replay" commands.
#include "race/replay/ReplayFormatCheck.h"

#include <cstdint>
#include <string>

struct ReplayFiles {
    std::string MainPath;
    std::string Main, Skid, Clouds, Pylo; // the bytes read
    bool HasSkid = false, HasClouds = false, HasPylo = false;
    ReplayMainCheck MainCheck;
    ReplaySideCheck SkidCheck, CloudsCheck;
    ReplayPyloCheck PyloCheck;
};

// One of the files' bytes, as the replay decoders take them.
inline const uint8_t* ReplayBytes(const std::string& file) {
    return reinterpret_cast<const uint8_t*>(file.data());
}

// The path of a side file: the MAIN file's name with the extension replaced.
std::string ReplaySidePath(const std::string& mainPath, const char* extension);
// Reads the MAIN file and whichever side files exist, and checks them. False with the reason when the
// MAIN file cannot be read or is refused.
bool ReadReplayFiles(const std::string& mainPath, ReplayFiles* files, std::string* reason);
