/*
 * Greedy LZSS encoder for the stream UnpackLzss reads. It prepends the ring's initial spaces to
 * the data so that early bytes can reference them. Hash chains over 3-byte prefixes find the
 * longest match within the last ring-size bytes. Each flag byte governs the next eight items, with
 * a set bit meaning a literal. A reference is two bytes: a 12-bit ring position and the length
 * minus the minimum.
 */
#include "tools/formats/LzssEncoder.h"

#include "engine/Lzss.h"

#include <cstdint>
#include <vector>

namespace {
constexpr uint32_t kHashSize = 1u << 14;
// The chain walk is capped at 256 candidates to bound the search time. Older matches beyond that
// cap are not tried.
constexpr int kMaxChain = 256;

uint32_t Hash3(const uint8_t* p) {
    // The bytes are promoted to int before shifting, and the mask keeps the hash within the
    // 16384-entry table.
    return ((p[0] << 8) ^ (p[1] << 4) ^ p[2]) & (kHashSize - 1);
}
} // namespace

std::string PackLzss(const std::string& data) {
    // The unpacker's history is the ring's 4078 initial spaces followed by the output; a stream index j
    // sits at ring position j mod 4096 and stays there until 4096 further bytes have been written.
    std::vector<uint8_t> s(kLzssRingStart, ' ');
    s.insert(s.end(), data.begin(), data.end());
    const int64_t end = static_cast<int64_t>(s.size());

    std::vector<int64_t> head(kHashSize, -1);
    // prev links each position to the previous one with the same hash, so a chain runs from the
    // newest position to older ones.
    std::vector<int64_t> prev(s.size(), -1);
    auto insert = [&](int64_t i) {
        // A position with fewer than three bytes left cannot be hashed, so it is never inserted.
        if (i + 2 >= end) return;
        uint32_t h = Hash3(&s[i]);
        prev[i] = head[h];
        head[h] = i;
    };
    // Pre-inserting the space prefix lets the first data bytes match against the ring's initial
    // spaces.
    for (int64_t i = 0; i < static_cast<int64_t>(kLzssRingStart); ++i)
        insert(i);

    std::string out;
    size_t flagPos = 0;
    // Starting at 8 makes the first item open a fresh flag byte.
    int item = 8;
    auto beginItem = [&]() {
        if (item == 8) {
            flagPos = out.size();
            out.push_back('\0');
            item = 0;
        }
    };

    int64_t i = kLzssRingStart;
    while (i < end) {
        int64_t bestLen = 0;
        int64_t bestPos = 0;
        int64_t maxLen = end - i < kLzssMaxMatch ? end - i : kLzssMaxMatch;
        if (maxLen >= kLzssMinMatch) {
            int64_t limit = i - kLzssRingSize; // older bytes are overwritten in the ring
            int chain = 0;
            // Chains run newest first and only a strictly longer match replaces the best, so among
            // equal lengths the nearest candidate wins.
            for (int64_t j = head[Hash3(&s[i])]; j >= 0 && j >= limit && chain < kMaxChain;
                 j = prev[j], ++chain) {
                int64_t len = 0;
                while (len < maxLen && s[j + len] == s[i + len])
                    ++len;
                if (len > bestLen) {
                    bestLen = len;
                    bestPos = j;
                    if (len == maxLen) break;
                }
            }
        }
        beginItem();
        if (bestLen >= kLzssMinMatch) {
            // For example, stream index 4100 maps to ring position 4.
            uint32_t pos = static_cast<uint32_t>(bestPos % kLzssRingSize);
            out.push_back(static_cast<char>(pos & 0xFF));
            // The high nibble carries position bits 8..11, and the low nibble carries the length
            // minus the minimum. For example, pos 0x3A5 gives the bytes 0xA5 and 0x30 | (len -
            // min).
            out.push_back(
                static_cast<char>(((pos >> 4) & 0xF0) | static_cast<uint32_t>(bestLen - kLzssMinMatch)));
            // Every covered position is hashed so that later searches can match inside this span.
            for (int64_t k = 0; k < bestLen; ++k)
                insert(i + k);
            i += bestLen;
        } else {
            // A literal sets its item's bit in the flag byte. References leave their bit 0.
            out[flagPos] = static_cast<char>(static_cast<uint8_t>(out[flagPos]) | (1u << item));
            out.push_back(static_cast<char>(s[i]));
            insert(i);
            ++i;
        }
        ++item;
    }
    return out;
}
