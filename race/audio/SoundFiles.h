#pragma once
// The mixer's sound files, read whole through the engine's file layer: plain WAV files (16-bit mono at
// 22050 Hz assumed) and complex sounds ".csx" holding four layers of one engine sound side by side.
#include <cstdint>
#include <vector>

// Loads a WAV file's "data" chunk. A looping sample is repeated to at least 32768 bytes of whole copies;
// one guard sample follows the data (the first sample when looping, else the last). length = samples.
bool LoadWav(const char* path, std::vector<int16_t>& data, uint32_t& length, int32_t loop);

// Loads "Motoren\<name>.csx": count records of four 16-bit layers, plus one spare record (a copy of the
// first) for the interpolation. Names with path separators or ".." are refused.
bool LoadComplexSound(const char* name, std::vector<int16_t>& data, uint32_t& count);
