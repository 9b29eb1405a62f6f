#pragma once
// The picture of the test videos: colour bars, and the frame number in binary along the top as a row of
// 16 x 16 blocks, most significant bit first, white for 1 (as many bits as the width holds, at most 16).
#include <cstdint>

constexpr int32_t kTestBlock = 16;

// Bits of the frame number a frame of this width shows.
int32_t TestFrameBits(int32_t width);
// Draws frame k into 32-bit pixels (0x00RRGGBB), rows pitchPixels apart.
void DrawTestFrame(uint32_t* pixels, int32_t width, int32_t height, int32_t pitchPixels, uint32_t k);
// Reads the frame number back from a decoded frame (each block judged by the brightness of its middle).
uint32_t ReadTestFrameNumber(const uint32_t* pixels, int32_t width, int32_t height, int32_t pitchPixels);
