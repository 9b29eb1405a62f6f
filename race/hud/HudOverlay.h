#pragma once
// The 2D overlay operations the in-race display draws with, as a table: the engine's overlay by default;
// tools and tests put their own in front (a recorder that logs each call and forwards it).
#include "platform/d3d8/D3D8.h"

#include <cstdint>

struct HudOverlayOps {
    void (*Sprite)(float x, float y, float width, float height, float texelLeft, float texelTop,
                   float texelRight, float texelBottom, uint8_t mirror, uint32_t colour,
                   IDirect3DTexture8* texture);
    void (*Text)(const char* text, int32_t x, int32_t y);
    void (*TextColor)(const char* text, int32_t x, int32_t y, uint32_t colour);
    void (*Digits)(const char* text, int32_t x, int32_t y);
    int32_t (*TextWidth)(const char* text);
    void (*Radar)(int32_t x, int32_t y);
    void (*Arc)(float value, int32_t x, int32_t y);
    void (*Needle)(int32_t x, int32_t y, float angle, int32_t shape);
};

// The engine's overlay operations.
const HudOverlayOps& DefaultHudOverlay();
// The operations DrawHud calls; every entry is set (DefaultHudOverlay's at start).
extern HudOverlayOps HudOverlay;
