#pragma once
// One run of the engine's video player (PlayVideo) on a headless device with chosen capabilities and
// Config.ini values, on the manual clock, with headless sound: what dravo-tool video texture prints and
// what the tests check.
#include "engine/VideoTexture.h"

#include <cstdint>
#include <string>
#include <vector>

struct VideoTextureOptions {
    std::string name;       // game path handed to PlayVideo
    uint8_t wide = 0;       // Config.ini Wide
    uint8_t cropWide = 0;   // PlayVideo's second argument
    uint8_t nonPow2 = 1;    // D3DPTEXTURECAPS_NONPOW2CONDITIONAL
    uint8_t dynamic = 1;    // D3DCAPS2_DYNAMICTEXTURES
    uint8_t playVideos = 1; // Config.ini PlayVideos
    uint32_t width = 800;   // viewport
    uint32_t height = 600;
    int32_t releaseFrame = 0;     // a key goes down and up before the poll of this frame (from 1); 0 none
    bool noTextureFormat = false; // the device offers no A8R8G8B8 textures
    bool quitRequested = false;   // the window was closed before the playback
};

struct VideoTextureResult {
    bool played = false;
    VideoPlaybackFigures figures;
    std::vector<uint32_t> frameNumbers; // the test-pattern number of each frame drawn
    std::vector<float> quadX, quadV;    // x and v of the last quad's four corners
    uint32_t presents = 0;
    int32_t soundPeak = 0; // loudest sample the engine's sound device played
    size_t resourcesBefore = 0, resourcesAfter = 0;
    bool menusBlockedAfter = false; // window messages still withheld from the menus after the playback
};

VideoTextureResult RunVideoTexture(const VideoTextureOptions& options);
