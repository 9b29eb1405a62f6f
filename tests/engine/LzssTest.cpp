#include "engine/Lzss.h"
#include "tools/LzssEncoder.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {
std::string Unpack(const std::string& packed, uint32_t size, bool* ok) {
    std::string out(size, '\xAA');
    *ok = UnpackLzss(reinterpret_cast<const uint8_t*>(packed.data()), reinterpret_cast<uint8_t*>(out.data()),
                     static_cast<uint32_t>(packed.size()), size);
    return out;
}
} // namespace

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
        bool ok = false;
        EXPECT_EQ(Unpack(c.packed, c.size, &ok), c.expected) << c.what;
        EXPECT_TRUE(ok) << c.what;
    }
}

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
        bool ok = true;
        Unpack(c.packed, c.size, &ok);
        EXPECT_FALSE(ok) << c.what;
    }
    // Every truncation of a real stream fails rather than reading past it.
    std::string data = "The quick brown fox jumps over the lazy dog. The quick brown fox jumps again.";
    std::string packed = PackLzss(data);
    for (size_t cut = 0; cut < packed.size(); ++cut) {
        bool ok = true;
        Unpack(packed.substr(0, cut), static_cast<uint32_t>(data.size()), &ok);
        EXPECT_FALSE(ok) << "cut at " << cut;
    }
}
