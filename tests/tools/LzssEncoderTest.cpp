/*
 * Packs sample inputs with PackLzss, unpacks them with UnpackLzss and compares the result with the
 * input. Inspect then replays each packed stream by walking its flag bytes independently of the
 * unpacker. It checks that references read only defined ring bytes and that no packed bytes are
 * left over. It also checks whether references, and references into the initial spaces, occur as
 * each case expects. Last, LzssMaxUnpackedSize of the packed length must be at least the input
 * length.
 */
#include "engine/Lzss.h"
#include "tools/formats/LzssEncoder.h"

#include <gtest/gtest.h>
#include <random>
#include <string>

namespace {

// Counters filled by Inspect; valid turns false when a reference reads an undefined ring byte or
// when packed bytes remain after the expected size is produced.
struct StreamStats {
    bool valid = true;
    size_t literals = 0;
    size_t references = 0;
    size_t referencesIntoSpaces = 0;
};

// Walks a packed stream as the unpacker does and checks that every reference reads only ring positions
// that hold a defined byte: the initial spaces or bytes already written.
StreamStats Inspect(const std::string& packed, size_t size) {
    StreamStats st;
    // defined holds the positions a reference may read, written only those filled by output, so
    // the two differ just on the initial spaces.
    std::vector<bool> defined(kLzssRingSize, false);
    for (uint32_t i = 0; i < kLzssRingStart; ++i)
        defined[i] = true;
    std::vector<bool> written(kLzssRingSize, false);
    uint32_t w = kLzssRingStart;
    size_t in = 0, out = 0;
    uint32_t flags = 0;
    auto byte = [&]() { return static_cast<uint8_t>(packed.at(in++)); };
    while (out < size) {
        flags >>= 1;
        // Shifting first and reloading when bit 8 is clear makes each flag byte serve eight items,
        // because the 0xFF00 fill keeps bit 8 set through the next seven shifts.
        if (!(flags & 0x100)) flags = byte() | 0xFF00u;
        if (flags & 1) {
            byte();
            defined[w] = written[w] = true;
            w = (w + 1) % kLzssRingSize;
            ++out;
            ++st.literals;
        } else {
            uint32_t b0 = byte(), b1 = byte();
            // For example b0 0x34 and b1 0x52 give position 0x534 and length 2 + 3 = 5; a length
            // is always from 3 to 18.
            uint32_t pos = b0 | ((b1 & 0xF0) << 4);
            uint32_t len = (b1 & 0x0F) + 3;
            ++st.references;
            // Only the reference's first position is tested, so a reference that starts in written
            // data and runs on into unwritten positions is not counted here.
            if (!written[pos]) ++st.referencesIntoSpaces;
            // Each copied byte is marked defined at once, so a run overlapping its own output
            // reads what this loop just wrote; out < size cuts a last reference that would run
            // past the expected size.
            for (uint32_t k = 0; k < len && out < size; ++k) {
                if (!defined[(pos + k) % kLzssRingSize]) st.valid = false;
                defined[w] = written[w] = true;
                w = (w + 1) % kLzssRingSize;
                ++out;
            }
        }
    }
    // A stream with bytes left over is invalid; a stream too short makes at() throw instead.
    if (in != packed.size()) st.valid = false;
    return st;
}

// The fixed seed gives the same bytes on every run, each in 0 to alphabet - 1.
std::string RandomBytes(size_t n, uint32_t seed, int alphabet) {
    std::mt19937 rng(seed);
    std::string s(n, '\0');
    for (char& c : s)
        c = static_cast<char>(rng() % alphabet);
    return s;
}

} // namespace

TEST(LzssEncoder, RoundTrips) {
    std::string text;
    for (int i = 0; i < 400; ++i)
        text += "Scenarios\\Alpine\\V" + std::to_string(i % 7) + "\\track.lvl;";
    struct Case {
        const char* what;
        std::string data;
        int wantReferences; // 1 yes, 0 no, -1 either
        bool wantSpaceReferences;
    } cases[] = {
        {"empty", "", 0, false},
        {"literal only", "abcdefgh12", 0, false},
        {"overlapping run", std::string(1000, 'a'), 1, false},
        {"leading spaces come from the ring", std::string(40, ' ') + "x" + std::string(20, ' '), 1, true},
        {"more spaces than the ring starts with", std::string(9000, ' '), 1, true},
        {"repeated text across ring wraps", text, 1, false},
        {"incompressible", RandomBytes(20000, 1, 256), -1, false},
        {"small alphabet", RandomBytes(50000, 2, 4), 1, false},
    };
    for (const Case& c : cases) {
        std::string packed = PackLzss(c.data);
        std::string out(c.data.size(), '\0');
        ASSERT_TRUE(UnpackLzss(reinterpret_cast<const uint8_t*>(packed.data()),
                               reinterpret_cast<uint8_t*>(out.data()), static_cast<uint32_t>(packed.size()),
                               static_cast<uint32_t>(c.data.size())))
            << c.what;
        EXPECT_EQ(out, c.data) << c.what;
        StreamStats st = Inspect(packed, c.data.size());
        EXPECT_TRUE(st.valid) << c.what;
        if (c.wantReferences >= 0) {
            EXPECT_EQ(st.references > 0, c.wantReferences == 1) << c.what;
        }
        EXPECT_EQ(st.referencesIntoSpaces > 0, c.wantSpaceReferences) << c.what;
        // The packed size must bound the unpacked size from above, so a buffer sized by
        // LzssMaxUnpackedSize always fits.
        EXPECT_LE(c.data.size(), LzssMaxUnpackedSize(static_cast<uint32_t>(packed.size()))) << c.what;
    }
}
