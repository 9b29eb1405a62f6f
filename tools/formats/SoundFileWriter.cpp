/*
 * Builds the bytes of WAV and ".csx" sound files in memory and writes them to disk. The sample
 * overload of WavBytes packs each sample as two little-endian bytes and hands them, with a default
 * WavFormat, to the format overload. That overload lays out the RIFF header, the "fmt " body, any
 * extra chunks and the data chunk in that order. Both writers can declare sizes or counts that
 * differ from their contents, to make broken files on purpose.
 */
#include "tools/formats/SoundFileWriter.h"
#include "tools/formats/LittleEndianOut.h"

#include <algorithm>
#include <cmath>
#include <fstream>

namespace {

// Ids are cut or space-padded to exactly four bytes: "ab" becomes "ab  ". The size follows in
// little-endian order.
void PutChunkHeader(std::string& out, const std::string& id, uint32_t size) {
    out += id.substr(0, 4);
    out.append(4 - std::min<size_t>(id.size(), 4), ' ');
    PutU32(out, size);
}

} // namespace

std::string WavBytes(const WavFormat& format, const std::string& data, const std::vector<WavChunk>& before,
                     int64_t declaredSize) {
    std::string chunks;
    for (const WavChunk& c : before) {
        PutChunkHeader(chunks, c.id, uint32_t(c.bytes.size()));
        chunks += c.bytes;
    }
    // Block align in bytes: mono 16-bit gives 1 * 16 / 8 = 2, so 44100 bytes per second at 22050
    // Hz.
    const uint32_t align = uint32_t(format.channels) * format.bits / 8;
    std::string out = "RIFF";
    // Counts everything after this field. For a 16-byte fmt body, no extra chunks and 100 data
    // bytes: 4 + 8 + 16 + 0 + 8 + 100 = 136. It always uses the real data size, even when
    // declaredSize overrides the data chunk's field.
    PutU32(out, uint32_t(4 + 8 + format.fmtSize + chunks.size() + 8 + data.size()));
    out += "WAVEfmt ";
    PutU32(out, format.fmtSize);
    PutU16(out, format.formatTag);
    PutU16(out, format.channels);
    PutU32(out, format.rate);
    PutU32(out, align * format.rate); // bytes per second
    PutU16(out, align);
    PutU16(out, format.bits);
    // Only a longer chunk gets padding, so the body matches its declared size.
    if (format.fmtSize > 16) out.append(format.fmtSize - 16, '\0');
    out += chunks;
    PutChunkHeader(out, "data", declaredSize >= 0 ? uint32_t(declaredSize) : uint32_t(data.size()));
    out += data;
    return out;
}

std::string WavBytes(const std::vector<int16_t>& samples, const std::vector<WavChunk>& before,
                     int64_t declaredSize) {
    std::string data;
    for (int16_t s : samples)
        PutU16(data, uint16_t(s));
    return WavBytes(WavFormat{}, data, before, declaredSize);
}

std::string CsxBytes(const std::vector<std::array<int16_t, 4>>& records, int64_t declaredCount) {
    std::string out;
    // A 16-byte header (the count, then 12 zero bytes), followed by 8 bytes per record.
    PutU32(out, declaredCount >= 0 ? uint32_t(declaredCount) : uint32_t(records.size()));
    out.append(12, '\0');
    for (const auto& r : records)
        for (int16_t s : r)
            PutU16(out, uint16_t(s));
    return out;
}

bool WriteSoundFile(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) return false;
    f.write(bytes.data(), std::streamsize(bytes.size()));
    // The stream state after the write also reports a failed or short write.
    return bool(f);
}

std::vector<int16_t> SineSamples(uint32_t samples, double frequency, int16_t amplitude) {
    std::vector<int16_t> out(samples);
    for (uint32_t i = 0; i < samples; ++i)
        out[i] = int16_t(std::lround(amplitude * std::sin(2.0 * 3.14159265358979 * frequency * i / 22050.0)));
    return out;
}
