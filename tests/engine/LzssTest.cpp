/*
 * Checks UnpackLzss, which fills a buffer of the caller's chosen size from a packed stream and
 * reports whether the stream held enough bytes to fill it. Hand-built streams pin down literals,
 * ring references, overlapping copies and truncation. A small unpacker with an explicit ring then
 * serves as the reference for random streams, which must match it byte for byte and verdict for
 * verdict. Streams from PackLzss must come back unchanged. UnpackLzss takes the packed length and
 * the unpacked size separately, so every case states both.
 */
#include "engine/Lzss.h"
#include "tools/formats/LzssEncoder.h"

#include <gtest/gtest.h>
#include <cstring>
#include <string>
#include <vector>

namespace {
std::string Unpack(const std::string& packed, uint32_t size, bool* ok) {
    // Filled with 0xAA so that any byte the unpacker never writes shows up as a mismatch.
    std::string out(size, '\xAA');
    *ok = UnpackLzss(reinterpret_cast<const uint8_t*>(packed.data()), reinterpret_cast<uint8_t*>(out.data()),
                     static_cast<uint32_t>(packed.size()), size);
    return out;
}
} // namespace

// Flag bits are read low bit first, and a set bit means a literal: 0xFF is eight literals, 0x01 is
// a literal followed by references. Reference bytes 00 00 give position 0 with length 0 +
// kLzssMinMatch, which the case expects to be three spaces. Bytes 00 0F ask for 15 + 3 = 18 bytes,
// and the copy is cut to the five requested.
TEST(Lzss, UnpacksLiteralsAndReferences) {
    struct Case {
        const char* what;
        std::string packed;
        uint32_t size;
        std::string expected;
    } cases[] = {
        {"flag 0xFF copies eight literals",
         std::string("\xFF"
                     "abcdefgh",
                     9),
         8, "abcdefgh"},
        {"reference to position 0 of length 3 gives the ring's spaces", std::string("\x00\x00\x00", 3), 3,
         "   "},
        // Literal 'a' at ring 4078, then position 4078 length 5: the reference overlaps what it writes.
        {"overlapping reference",
         std::string("\x01"
                     "a"
                     "\xEE\xF2",
                     4),
         6, "aaaaaa"},
        {"reference cut at the unpacked size", std::string("\x00\x00\x0F", 3), 5, "     "},
        {"nothing to unpack", std::string(), 0, ""},
    };
    for (const Case& c : cases) {
        // ok starts false, so a pass needs the unpacker to set it.
        bool ok = false;
        EXPECT_EQ(Unpack(c.packed, c.size, &ok), c.expected) << c.what;
        EXPECT_TRUE(ok) << c.what;
    }
}

// In the last case the eight literals fill eight bytes, and the ninth byte needs a second flag
// byte, which is absent.
TEST(Lzss, StopsAtThePackedSize) {
    struct Case {
        const char* what;
        std::string packed;
        uint32_t size;
    } cases[] = {
        {"no flag byte", std::string(), 1},
        {"literal missing",
         std::string("\xFF"
                     "abc",
                     4),
         4},
        {"reference cut after its first byte", std::string("\x00\x00", 2), 3},
        {"flags of the next group missing",
         std::string("\xFF"
                     "abcdefgh",
                     9),
         9},
    };
    for (const Case& c : cases) {
        // ok starts true, so each case passes only if the failure is actually reported.
        bool ok = true;
        Unpack(c.packed, c.size, &ok);
        EXPECT_FALSE(ok) << c.what;
    }
    // Every truncation of a real stream fails rather than reading past it.
    std::string data = "The quick brown fox jumps over the lazy dog. The quick brown fox jumps again.";
    std::string packed = PackLzss(data);
    // Cuts run from the empty stream to one byte short, and each prefix must fall short of
    // data.size() bytes.
    for (size_t cut = 0; cut < packed.size(); ++cut) {
        bool ok = true;
        Unpack(packed.substr(0, cut), static_cast<uint32_t>(data.size()), &ok);
        EXPECT_FALSE(ok) << "cut at " << cut;
    }
}

namespace {
// The format as the header states it, with its ring: the reference the unpacker is compared with.
bool UnpackWithRing(const std::string& packed, std::string& out) {
    uint8_t ring[kLzssRingSize];
    // Positions before kLzssRingStart read as spaces and the rest as zeros, so references into the
    // unwritten ring have a known value. Writing begins at kLzssRingStart.
    std::memset(ring, ' ', kLzssRingStart);
    std::memset(ring + kLzssRingStart, 0, kLzssRingSize - kLzssRingStart);
    uint32_t write = kLzssRingStart, in = 0, flags = 0;
    size_t o = 0;
    auto put = [&](uint8_t b) {
        out[o++] = char(b);
        ring[write] = b;
        write = (write + 1) % kLzssRingSize;
    };
    while (o < out.size()) {
        // flags keeps the flag byte in its low eight bits with 0xFF00 above it, and each shift
        // uses up one flag bit. Once eight shifts have moved the marker below bit 8, a new flag
        // byte is read. The initial 0 forces a read on the first pass.
        flags >>= 1;
        if (!(flags & 0x100)) {
            if (in >= packed.size()) return false;
            flags = uint8_t(packed[in++]) | 0xFF00u;
        }
        if (flags & 1) {
            if (in >= packed.size()) return false;
            put(uint8_t(packed[in++]));
        } else {
            // in never exceeds packed.size(), so this subtraction cannot wrap.
            if (packed.size() - in < 2) return false;
            const uint32_t b0 = uint8_t(packed[in]), b1 = uint8_t(packed[in + 1]);
            in += 2;
            // This forms a twelve-bit position from b0 and the upper nibble of b1. For example, EE
            // F2 gives 0xFEE = 4078 with length 2 + kLzssMinMatch.
            const uint32_t position = b0 | ((b1 & 0xF0u) << 4);
            // Copying one byte at a time through put lets a reference read bytes it has just
            // written. The o check cuts a reference off at the end of out.
            for (uint32_t k = 0; k < (b1 & 0x0Fu) + kLzssMinMatch && o < out.size(); ++k)
                put(ring[(position + k) % kLzssRingSize]);
        }
    }
    return true;
}
} // namespace

// Random packed streams (any bytes are a stream) of many lengths, unpacked to sizes they fill, overfill
// or fall short of, and real streams of a few hundred kilobytes: the same bytes and verdicts as the ring.
TEST(Lzss, UnpacksAsTheRingDoes) {
    uint32_t x = 7;
    // A linear congruential generator with a fixed seed, returning bits 16 to 23, so every run
    // uses the same streams.
    auto next = [&] { return x = x * 1103515245u + 12345u, uint8_t(x >> 16); };
    for (size_t packedSize : {1u, 5u, 17u, 18u, 100u, 3000u, 20000u}) {
        std::string packed(packedSize, '\0');
        for (char& c : packed)
            c = char(next() & (next() & 1 ? 0xFF : 0x0F)); // often short, often full-length references
        for (uint32_t size :
             {1u, 40u, 4095u, 4096u, 4300u, uint32_t(packedSize * 5), uint32_t(packedSize * 20)}) {
            std::string expected(size, '\xAA');
            const bool expectedOk = UnpackWithRing(packed, expected);
            // ok starts as the opposite of the reference's verdict, so the unpacker must set it
            // itself.
            bool ok = !expectedOk;
            std::string got = Unpack(packed, size, &ok);
            EXPECT_EQ(ok, expectedOk) << packedSize << " -> " << size;
            if (expectedOk) {
                // Bytes are compared only when the stream suffices; after a failure the buffer's
                // contents are left unchecked.
                EXPECT_EQ(got, expected) << packedSize << " -> " << size;
            }
        }
    }
    std::string data;
    // Repetitive text of at least 300000 bytes gives the encoder many matches spread far beyond
    // one ring's length.
    while (data.size() < 300000)
        data += "segment " + std::to_string(next() % 50) + (next() & 1 ? " road " : " ") +
                char('a' + next() % 26);
    const std::string packed = PackLzss(data);
    bool ok = false;
    EXPECT_EQ(Unpack(packed, uint32_t(data.size()), &ok), data);
    EXPECT_TRUE(ok);
}
