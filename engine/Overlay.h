#pragma once
// 2D overlay drawing: texts, digits, needles, gauges and sprites in screen pixels.
#include <cstdint>

// A glyph of the big font in texels of the 256 x 256 atlas.
struct BigFontGlyph {
    int16_t x, y, width, height;
};
// Characters 33 ("!") to 94 ("^").
constexpr int kBigFontGlyphCount = 62;
extern BigFontGlyph BigFontGlyphs[kBigFontGlyphCount];

// Measures the big font's glyphs from "stdstuff\font1_big_.tga"; called once when the device is set up.
void MeasureBigFont();

class IDirect3DTexture8;

// A vertex of the overlay buffer: screen pixels, z 0, rhw 1.
struct OverlayVertex {
    float X, Y, Z, Rhw;
    uint32_t Diffuse, Specular;
    float U, V;
};

// Runs of draws. Between BeginOverlayRuns and EndOverlayRuns, operations that follow one another with
// the same state (texts and digits, needles, sprites of one texture) are drawn as one draw call when the
// next operation of another state comes, at FlushOverlayRuns, or at the end; the picture is the same, the
// order of the triangles unchanged. Nothing else may draw or change the device's state in between without
// FlushOverlayRuns first. Nested pairs count: the outermost end draws.
void BeginOverlayRuns();
void EndOverlayRuns();
void FlushOverlayRuns();

// The common 2D state: fog, specular, lighting, z write, z test and blending off; stream 0 the overlay
// buffer, the pre-transformed vertex format, no pixel shader.
void SetOverlayCommonState();

// The small font (8 x 14 cells, characters 32..95).
void DrawSmallText(const char* text, int32_t x, int32_t y, uint32_t colour);
// The big proportional font; lower case draws as upper case.
void DrawBigText(const char* text, int32_t x, int32_t y, uint32_t colour);
// Black at (x + 2, y + 1), then white (or colour) at (x, y).
void DrawTextShadowed(const char* text, int32_t x, int32_t y);
void DrawTextShadowedColor(const char* text, int32_t x, int32_t y, uint32_t colour);
// The pixels DrawBigText advances over the text.
int32_t BigFontTextWidth(const char* text);
// Digit glyphs "0".."9", ":" .. ">"; ":" and ">" advance 7 pixels, the others 13.
void DrawDigits(const char* text, int32_t x, int32_t y, uint32_t colour);
void DrawDigitsShadowed(const char* text, int32_t x, int32_t y);
// A needle rotated about its pivot (x, y); shape 0 the wide needle, any other the thin one.
void DrawGaugeNeedle(int32_t x, int32_t y, float angle, int32_t shape);
// A textured rectangle; the texture rectangle is given in texels of level 0.
void DrawSprite(float x, float y, float width, float height, float texelLeft, float texelTop,
                float texelRight, float texelBottom, uint8_t mirror, uint32_t colour,
                IDirect3DTexture8* texture);
// An arc-shaped bar for a value 0..1.
void DrawArcGauge(float value, int32_t x, int32_t y);
// The mini-map of the camera car's stretch of track; (x, y) is the box's top-right corner.
void DrawTrackRadar(int32_t x, int32_t y);
