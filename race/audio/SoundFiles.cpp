/*
 * Loads sound data into 16-bit sample vectors through the game file layer, and the file is closed
 * on every return path. Each loader leaves room after the data for a guard that it fills after
 * reading: two bytes after WAV data, or one spare 8-byte record after complex-sound records, so a
 * reader may look one sample or record past the end. Allocation failures come back as false
 * instead of exceptions, and a failed read frees the vector.
 */
#include "race/audio/SoundFiles.h"

#include "engine/EngineDebugPrint.h"
#include "engine/GameFile.h"
#include "engine/LittleEndian.h"

#include <cstdio>
#include <cstring>
#include <new>
#include <stdexcept>

namespace {

// Closes the file and returns false, so each error path is a single return.
bool Fail(GameFile* file) {
    StreamClose(file);
    return false;
}

// Resizes a sample block without letting an allocation failure escape as an exception.
bool Allocate(std::vector<int16_t>& data, uint64_t bytes) {
    try {
        // Rounds the byte count up to whole int16 elements: 5 bytes give 3 elements.
        data.assign(size_t((bytes + 1) / 2), 0);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    } catch (const std::length_error&) {
        return false;
    }
}

} // namespace

bool LoadWav(const char* path, std::vector<int16_t>& data, uint32_t& length, int32_t loop) {
    GameFile* file = OpenGameFile(path);
    if (!file) return false;
    uint8_t header[44];
    if (StreamRead(header, sizeof header, file) != sizeof header) return Fail(file);

    // Walk the chunks from offset 36 until the "data" chunk.
    uint64_t offset = sizeof header;
    // The id and size at offset 36 assume the 44-byte canonical layout. offset tracks the file
    // position for the bounds check below.
    uint32_t id = ReadU32(header + 36), size = ReadU32(header + 40);
    while (std::memcmp(&id, "data", 4) != 0) {
        StreamSkip(size, file);
        offset += size;
        uint8_t chunk[8];
        if (StreamRead(chunk, sizeof chunk, file) != sizeof chunk) return Fail(file);
        offset += sizeof chunk;
        id = ReadU32(chunk);
        size = ReadU32(chunk + 4);
    }
    // A size beyond the file, a looping sample without data, or a one-shot sample without one whole
    // sample cannot be played.
    if (offset > file->size || size > file->size - offset) return Fail(file);
    if (loop ? size == 0 : size < 2) return Fail(file);

    // For example, a looping chunk of 10000 bytes gives 32768/10000+1 = 4 copies (40000 bytes),
    // while 40000 bytes gives one copy. The extra 2 bytes hold the guard.
    const uint64_t copies = loop ? 32768 / size + 1 : 1;
    const uint64_t total = copies * size;
    if (!Allocate(data, total + 2)) return Fail(file);
    auto* bytes = reinterpret_cast<uint8_t*>(data.data());
    // Only one copy is read from the file; the memcpy loop fills the rest.
    if (StreamRead(bytes, size, file) != size) {
        std::vector<int16_t>().swap(data);
        return Fail(file);
    }
    StreamClose(file);

    for (uint64_t c = 1; c < copies; ++c)
        std::memcpy(bytes + c * size, bytes, size);
    // A looping guard repeats the first sample, so an interpolation across the end wraps to the
    // start; a one-shot guard repeats the last sample.
    const uint8_t* guard = loop ? bytes : bytes + total - 2;
    bytes[total] = guard[0];
    bytes[total + 1] = guard[1];
    length = uint32_t(total / 2);
    return true;
}

bool LoadComplexSound(const char* name, std::vector<int16_t>& data, uint32_t& count) {
    // Separators, colons and ".." are refused, so the built path stays inside the Motoren folder.
    if (!name || std::strpbrk(name, "\\/:") || std::strstr(name, "..")) return false;
    char path[kGameFileMaxPath];
    const int written = std::snprintf(path, sizeof path, "Motoren\\%s.csx", name);
    // A name that would be truncated is refused rather than loaded under a cut-short path.
    if (written < 0 || size_t(written) >= sizeof path) return false;
    EngineDebugPrint("Loading complex Sound...\n");

    GameFile* file = OpenGameFile(path);
    if (!file) return false;
    uint8_t header[16];
    if (StreamRead(header, sizeof header, file) != sizeof header) return Fail(file);
    const uint32_t records = ReadU32(header);
    // Each record is four int16 layers, 8 bytes.
    const uint64_t bytes = uint64_t(records) * 8;
    // No records, or more than the file holds: nothing to play.
    if (records == 0 || bytes > uint64_t(file->size) - sizeof header) return Fail(file);
    if (!Allocate(data, bytes + 8)) return Fail(file);
    if (StreamRead(data.data(), uint32_t(bytes), file) != bytes) {
        std::vector<int16_t>().swap(data);
        return Fail(file);
    }
    StreamClose(file);
    // Copies the first record (4 int16) to index records*4, just past the last record.
    std::memcpy(data.data() + size_t(records) * 4, data.data(), 8);
    count = records;
    return true;
}
