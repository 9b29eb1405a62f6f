#include "race/audio/MixerVector.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

#include <cstring>

namespace {

#define MIXER_AVX2 __attribute__((target("avx2")))

// Shift right by 16 of each 64-bit lane. Signed lanes shift arithmetically (AVX2 shifts 64-bit lanes only
// logically: the logical shift's bit 47 is the sign, extended by flipping and subtracting it).
template <bool Signed> MIXER_AVX2 inline __m256i ShiftDown16(__m256i x) {
    if constexpr (!Signed) return _mm256_srli_epi64(x, 16);
    const __m256i sign = _mm256_set1_epi64x(int64_t(1) << 47);
    return _mm256_sub_epi64(_mm256_xor_si256(_mm256_srli_epi64(x, 16), sign), sign);
}
template <bool Signed> MIXER_AVX2 inline __m128i ShiftDown16(__m128i x) {
    if constexpr (!Signed) return _mm_srli_epi64(x, 16);
    const __m128i sign = _mm_set1_epi64x(int64_t(1) << 47);
    return _mm_sub_epi64(_mm_xor_si128(_mm_srli_epi64(x, 16), sign), sign);
}

// The sample at each index and the one after it, as a pair in a 32-bit lane (scalar loads: cheaper than
// the gather instructions on some processors).
MIXER_AVX2 inline int32_t Pair(const int16_t* data, int64_t index) {
    int32_t pair;
    std::memcpy(&pair, data + index, 4);
    return pair;
}
MIXER_AVX2 inline __m128i Gather(const int16_t* data, __m256i index) {
    alignas(32) int64_t at[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(at), index);
    return _mm_setr_epi32(Pair(data, at[0]), Pair(data, at[1]), Pair(data, at[2]), Pair(data, at[3]));
}
MIXER_AVX2 inline __m128i Gather(const int16_t* data, __m128i index) {
    alignas(16) int64_t at[2];
    _mm_store_si128(reinterpret_cast<__m128i*>(at), index);
    return _mm_setr_epi32(Pair(data, at[0]), Pair(data, at[1]), 0, 0);
}

// a + (((b - a) * f) >> 12) in 32-bit lanes, from the gathered pairs (a in the low half, b in the high):
// the same as (a * (4096 - f) + b * f) >> 12, since a * 4096 carries no fraction bits, which one
// multiply-add of 16-bit halves computes exactly.
MIXER_AVX2 inline __m128i Interpolate(__m128i pairs, __m128i fraction) {
    const __m128i weights =
        _mm_or_si128(_mm_sub_epi32(_mm_set1_epi32(4096), fraction), _mm_slli_epi32(fraction, 16));
    return _mm_srai_epi32(_mm_madd_epi16(pairs, weights), 12);
}

// Four lanes (channels of a frame, or two channels of two frames): each reads at its position behind its
// delay, interpolates, takes its gain and adds into its accumulator.
template <bool Signed>
MIXER_AVX2 inline void MixLanes(const int16_t* data, __m256i position, __m256i delay, __m256i gain,
                                int64_t* acc) {
    // Read positions are inside the sample here, so never negative.
    const __m256i at = _mm256_sub_epi64(position, ShiftDown16<Signed>(delay));
    const __m128i pairs = Gather(data, _mm256_srli_epi64(at, 12));
    const __m256i low = _mm256_setr_epi32(0, 2, 4, 6, 0, 2, 4, 6);
    const __m128i fraction = _mm256_castsi256_si128(
        _mm256_permutevar8x32_epi32(_mm256_and_si256(at, _mm256_set1_epi64x(4095)), low));
    const __m256i s = _mm256_cvtepi32_epi64(Interpolate(pairs, fraction));
    // A ramped gain lies between two 32-bit gains, so its low 32 bits are all of it.
    const __m256i product = _mm256_mul_epi32(s, ShiftDown16<Signed>(gain));
    __m256i* out = reinterpret_cast<__m256i*>(acc);
    _mm256_storeu_si256(out, _mm256_add_epi64(_mm256_loadu_si256(out), product));
}

template <bool Signed> MIXER_AVX2 void MixFour(MixRun3D& r, int32_t count) {
    __m256i gain = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r.gain));
    __m256i delay = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r.delay));
    const __m256i gainInc = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r.gainInc));
    const __m256i delayInc = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(r.delayInc));
    int64_t pos = r.pos, step = r.step;
    int64_t* acc = r.acc;
    for (int32_t i = 0; i < count; ++i, acc += 4) {
        pos += step >> 16;
        MixLanes<Signed>(r.data, _mm256_set1_epi64x(pos), delay, gain, acc);
        step += r.stepInc;
        gain = _mm256_add_epi64(gain, gainInc);
        delay = _mm256_add_epi64(delay, delayInc);
    }
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(r.gain), gain);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(r.delay), delay);
    r.pos = pos;
    r.step = step;
    r.acc = acc;
}

template <bool Signed> MIXER_AVX2 void MixTwo(MixRun3D& r, int32_t count) {
    // Two frames at a time: lanes are (frame, channel) in the order the accumulators lie in.
    const __m128i gain0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r.gain));
    const __m128i delay0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r.delay));
    const __m128i gainInc = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r.gainInc));
    const __m128i delayInc = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r.delayInc));
    __m256i gain = _mm256_setr_m128i(gain0, _mm_add_epi64(gain0, gainInc));
    __m256i delay = _mm256_setr_m128i(delay0, _mm_add_epi64(delay0, delayInc));
    const __m256i gainInc2 = _mm256_broadcastsi128_si256(_mm_add_epi64(gainInc, gainInc));
    const __m256i delayInc2 = _mm256_broadcastsi128_si256(_mm_add_epi64(delayInc, delayInc));
    int64_t pos = r.pos, step = r.step;
    int64_t* acc = r.acc;
    int32_t i = 0;
    for (; i + 2 <= count; i += 2, acc += 4) {
        const int64_t first = pos + (step >> 16);
        step += r.stepInc;
        pos = first + (step >> 16);
        step += r.stepInc;
        MixLanes<Signed>(r.data, _mm256_setr_epi64x(first, first, pos, pos), delay, gain, acc);
        gain = _mm256_add_epi64(gain, gainInc2);
        delay = _mm256_add_epi64(delay, delayInc2);
    }
    __m128i gainNext = _mm256_castsi256_si128(gain), delayNext = _mm256_castsi256_si128(delay);
    if (i < count) { // an odd frame left
        pos += step >> 16;
        step += r.stepInc;
        const __m128i at = _mm_sub_epi64(_mm_set1_epi64x(pos), ShiftDown16<Signed>(delayNext));
        const __m128i pairs = Gather(r.data, _mm_srli_epi64(at, 12));
        const __m128i fraction =
            _mm_shuffle_epi32(_mm_and_si128(at, _mm_set1_epi64x(4095)), _MM_SHUFFLE(2, 0, 2, 0));
        const __m128i s = _mm_cvtepi32_epi64(Interpolate(pairs, fraction));
        const __m128i product = _mm_mul_epi32(s, ShiftDown16<Signed>(gainNext));
        __m128i* out = reinterpret_cast<__m128i*>(acc);
        _mm_storeu_si128(out, _mm_add_epi64(_mm_loadu_si128(out), product));
        acc += 2;
        gainNext = _mm_add_epi64(gainNext, gainInc);
        delayNext = _mm_add_epi64(delayNext, delayInc);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(r.gain), gainNext);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(r.delay), delayNext);
    r.pos = pos;
    r.step = step;
    r.acc = acc;
}

} // namespace

bool MixRun3DVector(MixRun3D& run, int32_t count, int32_t channels) {
    static const bool available = __builtin_cpu_supports("avx2");
    if (!available || (channels != 2 && channels != 4)) return false;
    // Gains and delays ramp in straight lines: when every one starts and ends the run at zero or above,
    // each shift down is a plain logical one.
    bool negative = false;
    for (int32_t c = 0; c < channels; ++c)
        negative = negative || run.gain[c] < 0 || run.gain[c] + run.gainInc[c] * count < 0 ||
                   run.delay[c] < 0 || run.delay[c] + run.delayInc[c] * count < 0;
    if (channels == 4)
        negative ? MixFour<true>(run, count) : MixFour<false>(run, count);
    else
        negative ? MixTwo<true>(run, count) : MixTwo<false>(run, count);
    return true;
}

#else

bool MixRun3DVector(MixRun3D&, int32_t, int32_t) {
    return false;
}

#endif
