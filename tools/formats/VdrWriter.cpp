/*
 * Builds a VDR archive in memory and can save it to a file. Every name is checked before anything
 * is packed, so a failure leaves *archive untouched. A zeroed header and directory are laid down
 * first; then each file is LZSS-packed and appended, and its directory entry gets its name, data
 * offset, packed size and unpacked size.
 */
#include "tools/formats/VdrWriter.h"

#include "engine/VdrArchive.h"
#include "platform/FileSystem.h"
#include "tools/formats/LzssEncoder.h"

#include <cstdint>

namespace {
// Writes the low four bytes of v little-endian over bytes already present, so the string must
// reach at + 4.
void PutU32(std::string* out, size_t at, uint64_t v) {
    for (int i = 0; i < 4; ++i)
        (*out)[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}
} // namespace

bool BuildVdrArchive(const std::vector<VdrSourceFile>& files, std::string* archive, std::string* error) {
    if (files.size() > kVdrMaxEntries) {
        *error = "too many files for one archive (" + std::to_string(files.size()) + ", at most " +
                 std::to_string(kVdrMaxEntries) + ")";
        return false;
    }
    for (const VdrSourceFile& f : files) {
        if (f.name.empty() || f.name.find('\\') != std::string::npos) {
            *error = "not a plain file name: '" + f.name + "'";
            return false;
        }
        if (f.name.size() >= kVdrNameSize) {
            *error = "file name too long for an archive entry (at most " + std::to_string(kVdrNameSize - 1) +
                     " characters): " + f.name;
            return false;
        }
    }
    // Zero filling pads each name, and the length check above leaves at least one zero after it.
    std::string out(kVdrHeaderSize + files.size() * kVdrEntrySize, '\0');
    out.replace(0, 4, "VDR!");
    out.replace(4, 4, "v2.0");
    PutU32(&out, 8, files.size());
    for (size_t i = 0; i < files.size(); ++i) {
        std::string packed = PackLzss(files[i].bytes);
        // Packed data is appended in order, so each file's offset is the archive's current end.
        uint64_t offset = out.size();
        if (offset + packed.size() > 0xFFFFFFFFull || files[i].bytes.size() > 0xFFFFFFFFull) {
            *error = "archive larger than 4 GiB";
            return false;
        }
        size_t at = kVdrHeaderSize + i * kVdrEntrySize;
        out.replace(at, files[i].name.size(), files[i].name);
        PutU32(&out, at + 48, offset);
        PutU32(&out, at + 52, packed.size());
        PutU32(&out, at + 56, files[i].bytes.size());
        out += packed;
    }
    *archive = std::move(out);
    return true;
}

bool WriteVdrArchive(const std::string& path, const std::vector<VdrSourceFile>& files, std::string* error) {
    std::string bytes;
    if (!BuildVdrArchive(files, &bytes, error)) return false;
    if (!WriteAllBytes(path, bytes)) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}
