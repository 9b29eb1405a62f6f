// Pins the mixer's output bit for bit: every voice kind, looping or not, two and four channels, long and
// short samples, with steps, gains, delays and layers ramping over stretches of many lengths. The expected
// digests were taken from the mixer as it stood before its inner loop was reworked for speed.
#include "race/audio/Mixer.h"
#include "race/audio/SoundOutput.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Random {
    uint64_t state;
    uint64_t Next() {
        uint64_t z = (state += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    int32_t Between(int32_t low, int32_t high) { return low + int32_t(Next() % uint64_t(high - low + 1)); }
};

struct Digest {
    uint64_t value = 0xCBF29CE484222325ull;
    void Add(uint64_t v) {
        for (int i = 0; i < 8; ++i, v >>= 8)
            value = (value ^ (v & 0xFF)) * 0x100000001B3ull;
    }
};

void PickTargets(MixerVoice& v, Random& r, bool wide, bool negative) {
    // Now and then exactly the sample rate (2-D voices read without interpolation then).
    v.targetStep = r.Between(0, 3) == 0 ? 4096 : r.Between(1, wide ? 14000 : 9000);
    v.targetLayer = r.Between(0, 3 * 4096);
    for (int c = 0; c < 4; ++c) {
        // Gains and delays below zero too (an inverted ear, a read ahead of the position).
        v.targetGain[c] = r.Between(negative ? -6000 : 0, 6000);
        v.targetDelay[c] = r.Between(negative ? -48 * 4096 : 0, 48 * 4096);
    }
}

// One voice of `kind` mixed over stretches of several lengths; the digest of every accumulator written,
// the voice's position and whether it still plays.
uint64_t MixCase(uint32_t kind, int channels, uint64_t seed) {
    Digest digest;
    for (uint32_t loop : {0u, 1u}) {
        for (uint32_t length : {40u, 5000u})
            for (bool negative : {false, true}) {
                Random r{seed * 131 + loop * 7 + length + (negative ? 1 : 0)};
                const bool complex = kind == VOICE_COMPLEX_2D || kind == VOICE_COMPLEX_3D;
                auto data = std::make_shared<std::vector<int16_t>>(size_t(length + 1) * (complex ? 4 : 1));
                for (int16_t& s : *data)
                    s = int16_t(r.Between(-32768, 32767));
                ResetMixerState();
                MixerVoice& v = Voices[0];
                v.active = 1;
                v.kind = kind;
                v.loop = loop;
                v.data = data;
                v.length = length;
                v.baseRate = kSampleBaseRate;
                v.position = int64_t(r.Between(0, int32_t(length) - 1)) * 4096 + r.Between(0, 4095);
                PickTargets(v, r, length > 100, negative);
                v.currentStep = v.targetStep;
                v.currentLayer = v.targetLayer;
                for (int c = 0; c < 4; ++c) {
                    v.currentGain[c] = v.targetGain[c];
                    v.currentDelay[c] = v.targetDelay[c];
                }
                for (int32_t n : {1, 7, 256, 300, 1000, 4096, 513, 2}) {
                    PickTargets(v, r, length > 100, negative);
                    MixStretch(n, channels);
                    for (int32_t i = 0; i < n * channels; ++i)
                        digest.Add(uint64_t(MixBuffer[size_t(i)]));
                    digest.Add(uint64_t(v.position));
                    digest.Add(v.active);
                    if (!v.active) break;
                    v.currentStep = v.targetStep;
                    v.currentLayer = v.targetLayer;
                    for (int c = 0; c < 4; ++c) {
                        v.currentGain[c] = v.targetGain[c];
                        v.currentDelay[c] = v.targetDelay[c];
                    }
                }
            }
    }
    ResetMixerState();
    return digest.value;
}

TEST(MixerReference, EveryKindMixesTheSameSamplesAsBefore) {
    MixBuffer.assign(size_t(kSoundBlockFrames) * 4, 0);
    struct Case {
        uint32_t kind;
        int channels;
        uint64_t digest;
    } cases[] = {
        {VOICE_RAW, 2, 0x11E85EE6E9263D79ull},        {VOICE_RAW, 4, 0x7AC53490E60A3C2Aull},
        {VOICE_2D, 2, 0xEF441FEC14F872EFull},         {VOICE_2D, 4, 0xB3E87AACA2791928ull},
        {VOICE_3D, 2, 0x574B90F2347A3BB6ull},         {VOICE_3D, 4, 0xC6EB9178A6142873ull},
        {VOICE_BYTES, 2, 0x9748F1A01B8F106Eull},      {VOICE_BYTES, 4, 0xBDACD834709E2DA7ull},
        {VOICE_COMPLEX_2D, 2, 0xDF2E65D8834CF9F0ull}, {VOICE_COMPLEX_2D, 4, 0x3D4C4CEBF1DEBB43ull},
        {VOICE_COMPLEX_3D, 2, 0xFA974EFDE21F91C8ull}, {VOICE_COMPLEX_3D, 4, 0xCE1211F20996BEFEull},
    };
    for (const Case& c : cases) {
        const uint64_t digest = MixCase(c.kind, c.channels, c.kind * 10 + uint64_t(c.channels));
        EXPECT_EQ(digest, c.digest) << "kind " << c.kind << ", " << c.channels << " channels: 0x" << std::hex
                                    << digest;
    }
    std::vector<int64_t>().swap(MixBuffer);
}

} // namespace
