#pragma once
// Writers for the mixer's sound files: WAV (by default 16-bit mono PCM at 22050 Hz behind the plain 44-byte
// header that every loader of the game accepts) and complex sounds ".csx" (four layers per record).
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct WavChunk {
    std::string id; // four characters
    std::string bytes;
};

// The "fmt " chunk of a WAV file. Block align and bytes per second follow from channels, bits and rate; a
// chunk longer than 16 bytes carries zero bytes behind the 16-byte body.
struct WavFormat {
    uint16_t formatTag = 1; // PCM
    uint16_t channels = 1;
    uint16_t bits = 16;
    uint32_t rate = 22050;
    uint32_t fmtSize = 16;
};

// The bytes of a WAV file with the given format and raw sample bytes; `before` and `declaredSize` as below.
std::string WavBytes(const WavFormat& format, const std::string& data,
                     const std::vector<WavChunk>& before = {}, int64_t declaredSize = -1);
// The bytes of a 16-bit mono 22050 Hz WAV file. Chunks given in `before` are placed between the "fmt " and
// the "data" chunk (the header then still ends with the first of them at offset 36). `declaredSize` overrides
// the data chunk's size field (for broken files); -1 writes the real size.
std::string WavBytes(const std::vector<int16_t>& samples, const std::vector<WavChunk>& before = {},
                     int64_t declaredSize = -1);
// The bytes of a ".csx" file; `declaredCount` overrides the record count (-1: the real count).
std::string CsxBytes(const std::vector<std::array<int16_t, 4>>& records, int64_t declaredCount = -1);

// Writes the bytes to a host path; false when the file cannot be written.
bool WriteSoundFile(const std::string& path, const std::string& bytes);

// A sine tone of `samples` samples at `frequency` Hz (22050 Hz sampling) and peak `amplitude`.
std::vector<int16_t> SineSamples(uint32_t samples, double frequency, int16_t amplitude);
