/*
 * Reads and writes the data-set file's fields: 4-byte tags, single bytes, little-endian 32-bit
 * words, and length-prefixed texts stored with their NUL. Readers report failure by returning
 * false, and a refused length also leaves the stream failed. Before any text is read, Holds checks
 * the claimed length against the stream's end, which it looks up once and keeps in the stream's
 * own iword slot.
 */
#include "QUIMCommon/NVQ/DataSetStream.h"

#include <algorithm>
#include <cstring>
#include <istream>
#include <ostream>

namespace DataSetStream {

void WriteTag(std::ostream& out, const char* tag) {
    out.write(tag, 4);
}

void WriteU8(std::ostream& out, uint8_t value) {
    out.put(static_cast<char>(value));
}

// Least significant byte first: 0x01020304 is written as the bytes 04, 03, 02, 01.
void WriteU32(std::ostream& out, uint32_t value) {
    const char bytes[4] = {static_cast<char>(value & 0xFF), static_cast<char>((value >> 8) & 0xFF),
                           static_cast<char>((value >> 16) & 0xFF), static_cast<char>((value >> 24) & 0xFF)};
    out.write(bytes, 4);
}

void WriteTextField(std::ostream& out, const std::string& text) {
    // The text ends at its first NUL, as every reader sees it.
    const size_t length = std::strlen(text.c_str());
    WriteU32(out, static_cast<uint32_t>(length));
    if (length > 0) out.write(text.c_str(), static_cast<std::streamsize>(length) + 1);
}

// Exactly four bytes with no NUL added, so the tag array is not a C string.
bool ReadTag(std::istream& in, char (&tag)[4]) {
    return static_cast<bool>(in.read(tag, 4));
}

bool ReadU8(std::istream& in, uint8_t& value) {
    const int c = in.get();
    if (c == std::char_traits<char>::eof()) return false;
    value = static_cast<uint8_t>(c);
    return true;
}

bool ReadU32(std::istream& in, uint32_t& value) {
    unsigned char bytes[4];
    if (!in.read(reinterpret_cast<char*>(bytes), 4)) return false;
    value = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
            static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
    return true;
}

bool ReadTextField(std::istream& in, std::string& text) {
    text.clear();
    uint32_t length = 0;
    if (!ReadU32(in, length)) return false;
    if (length == 0) return true;
    const uint64_t stored = static_cast<uint64_t>(length) + 1;
    if (!Holds(in, stored)) {
        in.setstate(std::ios::failbit);
        return false;
    }
    // At most kMaxRecordText characters are kept; the rest of a longer text is skipped below.
    char buffer[kMaxRecordText + 1];
    const uint64_t kept = std::min<uint64_t>(stored, sizeof buffer);
    if (!in.read(buffer, static_cast<std::streamsize>(kept))) return false;
    const char* const first = buffer;
    // The range excludes the buffer's last slot once the buffer is full. For length 2, stored is 3
    // and the range covers a, b and the NUL, where find stops.
    const char* const last = buffer + std::min<uint64_t>(kept, kMaxRecordText);
    text.assign(first, std::find(first, last, '\0'));
    if (stored > kept) {
        // Skip the rest of a long text in slices, so a stream that cannot tell its size fails at its end.
        uint64_t left = stored - kept;
        while (left > 0) {
            const std::streamsize step =
                static_cast<std::streamsize>(std::min<uint64_t>(left, sizeof buffer));
            if (!in.read(buffer, step)) return false;
            left -= static_cast<uint64_t>(step);
        }
    }
    return true;
}

namespace {

// The stream's own slot for its size: 0 not learned yet, -1 cannot tell, else the end offset + 1.
const int kSizeSlot = std::ios_base::xalloc();

} // namespace

bool Holds(std::istream& in, uint64_t count) {
    if (!in) return false;
    const std::streampos here = in.tellg();
    // A stream that cannot tell its position cannot be checked, so the length is accepted and the
    // read itself fails at the stream's end.
    if (here == std::streampos(-1)) return true;
    long& size = in.iword(kSizeSlot);
    if (size == 0) {
        // Seeking drops the read buffer, so the end is looked up once per stream.
        in.seekg(0, std::ios::end);
        const std::streampos end = in.tellg();
        in.seekg(here);
        if (end == std::streampos(-1) || !in) {
            // Only the failbit from the failed seek is cleared, so later reads still work, and -1
            // records that this stream cannot tell its size.
            in.clear(in.rdstate() & ~std::ios::failbit);
            size = -1;
        } else {
            size = static_cast<long>(end) + 1;
        }
    }
    if (size < 0) return true;
    // A 100-byte stream stores 101 in the slot. At offset 90 a count of 10 holds, and 11 does not.
    const std::streamoff end = size - 1;
    return end >= here && static_cast<uint64_t>(end - here) >= count;
}

bool HoldsRecords(std::istream& in, uint32_t count, uint32_t recordSize) {
    // Widened to 64 bits before the multiply, so count times recordSize cannot wrap around 32
    // bits.
    return Holds(in, static_cast<uint64_t>(count) * recordSize);
}

} // namespace DataSetStream
