// The mixer step: the fallback to 22050 Hz on slow machines, the voice updates, and the mix of exactly the
// stretch of the output buffer that was played since the last call, with every voice's values ramped.
#include "race/audio/Mixer.h"
#include "race/audio/MixerVector.h"
#include "race/audio/SoundOutput.h"

#include "platform/Time.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int64_t kFix = 4096;

// The modulo runs only when p is out of range, and a negative remainder is moved up by one length:
// with lenFx 40960, p = -100 gives 40860. It needs lenFx above 0, which MixVoice ensures by
// freeing voices shorter than one sample.
inline int64_t Wrap(int64_t p, int64_t lenFx) {
    if (p >= lenFx || p < 0) {
        p %= lenFx;
        if (p < 0) p += lenFx;
    }
    return p;
}

// Reads d[i + 1], which the guard sample makes readable for any position below the read length.
// With d[i] = 100, d[i + 1] = 200 and a fraction of 2048, the result is 100 + (100 * 2048 >> 12) =
// 150.
inline int32_t Lerp(const int16_t* d, int64_t p) {
    const int64_t i = p >> 12;
    const int32_t f = int32_t(p & 4095);
    const int32_t a = d[i];
    return a + (((d[i + 1] - a) * f) >> 12);
}

// Each record holds four layers. The layer's whole part, clamped to 0..2, picks layer k, and its
// fraction blends toward layer k + 1; layer 6144 (1.5) gives halfway between layers 1 and 2. The
// next record is read as well, so the spare record must exist.
inline int32_t LerpComplex(const int16_t* d, int64_t p, int32_t layer) {
    const int16_t* rec = d + (p >> 12) * 4;
    const int16_t* next = rec + 4;
    const int32_t f = int32_t(p & 4095);
    const int32_t k = std::clamp(layer >> 12, 0, 2);
    const int32_t lf = layer & 4095;
    const int32_t a = rec[k] + (((next[k] - rec[k]) * f) >> 12);
    const int32_t b = rec[k + 1] + (((next[k + 1] - rec[k + 1]) * f) >> 12);
    return a + (((b - a) * lf) >> 12);
}

void FreeVoice(MixerVoice& v) {
    v.active = 0;
    v.data.reset();
}

// Length of the voice's data in the units its kind reads, never past what the data holds.
int64_t ReadLength(const MixerVoice& v) {
    // Byte voices count two bytes per element, and the other kinds hold back one element or record
    // for the interpolation partner. For example, 1000 samples in 1001 elements give min(2000,
    // 2001) = 2000 bytes.
    const int64_t elements = int64_t(v.data->size());
    switch (v.kind) {
    case VOICE_BYTES:
        return std::min<int64_t>(int64_t(v.length) * 2, elements * 2 - 1);
    case VOICE_COMPLEX_2D:
    case VOICE_COMPLEX_3D:
        return std::min<int64_t>(v.length, elements / 4 - 1);
    default:
        return std::min<int64_t>(v.length, elements - 1);
    }
}

template <int Channels, uint32_t Kind> void MixVoice(MixerVoice& v, int64_t* acc, int32_t n) {
    const int64_t len = ReadLength(v);
    if (len < 1) {
        FreeVoice(v);
        return;
    }
    const int64_t lenFx = len * kFix;
    const int16_t* d = v.data->data();
    const bool ramped = Kind != VOICE_RAW;
    const bool loop = v.loop != 0;

    // Ramped values carry 16 more fraction bits, so each reaches its target exactly at the end of the
    // stretch and the next stretch starts where this one ended.
    const auto ramp = [n](int32_t current, int32_t target) {
        // n must be above 0, which MixSound guarantees. A gain going from 0 to 4096 over 256
        // frames rises by (4096 << 16) / 256, that is 16 gain units per frame.
        return ((int64_t(target) - current) << 16) / n;
    };
    int64_t pos = v.position;
    // A raw voice plays at its target step at once, with no ramp.
    int64_t step = int64_t(ramped ? v.currentStep : v.targetStep) << 16;
    const int64_t stepInc = ramped ? ramp(v.currentStep, v.targetStep) : 0;
    int64_t layer = int64_t(v.currentLayer) << 16;
    const int64_t layerInc = ramp(v.currentLayer, v.targetLayer);
    int64_t gain[Channels], gainInc[Channels], delay[Channels], delayInc[Channels];
    for (int c = 0; c < Channels; ++c) {
        gain[c] = int64_t(v.currentGain[c]) << 16;
        gainInc[c] = ramp(v.currentGain[c], v.targetGain[c]);
        delay[c] = int64_t(v.currentDelay[c]) << 16;
        delayInc[c] = ramp(v.currentDelay[c], v.targetDelay[c]);
    }

    bool ended = false;
    // Frames are mixed in runs. A run in which no read position can reach an end of the sample (judged
    // from the largest step and delay change) skips the per-frame end checks.
    const auto run = [&]<bool Checked>(int32_t count) {
        for (int32_t i = 0; i < count; ++i, acc += Channels) {
            // The position advances before each read, so the first frame reads one step past the
            // stored position.
            pos += step >> 16;
            if constexpr (Checked) {
                if constexpr (Kind == VOICE_RAW || Kind == VOICE_2D || Kind == VOICE_BYTES) {
                    // Byte voices stop at either end even when marked as looping.
                    if (Kind == VOICE_BYTES || !loop) {
                        if (pos >= lenFx) {
                            pos = lenFx - 1;
                            ended = true;
                        } else if (pos < 0) {
                            pos = 0;
                            ended = true;
                        }
                    } else {
                        pos = Wrap(pos, lenFx);
                    }
                } else if constexpr (Kind == VOICE_COMPLEX_2D || Kind == VOICE_COMPLEX_3D) {
                    pos = Wrap(pos, lenFx);
                } else {
                    if (loop) pos = Wrap(pos, lenFx);
                }
            }

            if constexpr (Kind == VOICE_RAW) {
                // A raw voice is scaled by 4096, the same level as a gain of 1.0.
                const int64_t s = int64_t(d[pos >> 12]) * kFix;
                for (int c = 0; c < Channels; ++c)
                    acc[c] += s;
            } else if constexpr (Kind == VOICE_BYTES) {
                const uint8_t b = reinterpret_cast<const uint8_t*>(d)[pos >> 12];
                // The byte is centred on 128. The shift by 20 covers the 8 bits up to 16-bit range
                // plus the 12 gain bits; for example, 192 adds 64 << 20.
                const int64_t s = int64_t(int32_t(b) - 128) << 20;
                for (int c = 0; c < Channels; ++c)
                    acc[c] += s;
            } else if constexpr (Kind == VOICE_2D) {
                // A looping voice at a step of exactly 1.0 reads the nearest sample instead of
                // interpolating.
                const int64_t s = (loop && (step >> 16) == kFix) ? d[pos >> 12] : Lerp(d, pos);
                for (int c = 0; c < Channels; ++c)
                    acc[c] += s * (gain[c] >> 16);
            } else if constexpr (Kind == VOICE_COMPLEX_2D) {
                const int64_t s = LerpComplex(d, pos, int32_t(layer >> 16));
                for (int c = 0; c < Channels; ++c)
                    acc[c] += s * (gain[c] >> 16);
            } else {
                // 3-D: each ear reads at its own delay behind the position.
                int atEnd = 0;
                for (int c = 0; c < Channels; ++c) {
                    int64_t rp = pos - (delay[c] >> 16);
                    if constexpr (Checked) {
                        // A non-looping 3-D voice ends only when every ear has reached the end. An
                        // ear still before the start keeps reading sample 0.
                        if (Kind == VOICE_COMPLEX_3D || loop) {
                            rp = Wrap(rp, lenFx);
                        } else if (rp >= lenFx) {
                            rp = lenFx - 1;
                            ++atEnd;
                        } else if (rp < 0) {
                            rp = 0;
                        }
                    }
                    const int64_t s =
                        Kind == VOICE_3D ? Lerp(d, rp) : LerpComplex(d, rp, int32_t(layer >> 16));
                    acc[c] += s * (gain[c] >> 16);
                }
                if (atEnd == Channels) ended = true;
            }

            step += stepInc;
            layer += layerInc;
            for (int c = 0; c < Channels; ++c) {
                gain[c] += gainInc[c];
                delay[c] += delayInc[c];
            }
            // Once the voice has ended, the rest of the stretch stays silent for it.
            if (ended) return;
        }
    };

    constexpr bool kDelays = Kind == VOICE_3D || Kind == VOICE_COMPLEX_3D;
    // Largest movement of a read position per frame: the step ramps between its current value and its
    // target, and a delay moves by its increment.
    int64_t speed = std::max(std::abs(step >> 16), std::abs(int64_t(v.targetStep))) + 1;
    if constexpr (kDelays) {
        int64_t delayMove = 0;
        for (int c = 0; c < Channels; ++c)
            delayMove = std::max(delayMove, std::abs(delayInc[c] >> 16) + 1);
        speed += delayMove;
    }
    int32_t done = 0;
    while (done < n && !ended) {
        const int32_t count = std::min<int32_t>(n - done, 256);
        // With 256 frames at speed 8193 the margin is 257 * 8193, about 514 samples. Only samples
        // longer than twice that can take unchecked runs, and only while every read position is at
        // least the margin from both ends.
        const int64_t margin = (int64_t(count) + 1) * speed;
        bool safe = lenFx > 2 * margin;
        if (safe) {
            if constexpr (kDelays) {
                for (int c = 0; c < Channels; ++c) {
                    const int64_t rp = pos - (delay[c] >> 16);
                    safe = safe && rp >= margin && rp < lenFx - margin;
                }
            } else {
                safe = pos >= margin && pos < lenFx - margin;
            }
        }
        if (safe) {
            // 3-D voices (the moving cars) take the vector path where the processor has it.
            if constexpr (Kind == VOICE_3D) {
                // Only acc, pos and step are taken back from the vector run. If the vector path is
                // not taken, the same run is mixed by the unchecked loop.
                MixRun3D vector{d, acc, pos, step, stepInc, gain, gainInc, delay, delayInc};
                if (MixRun3DVector(vector, count, Channels)) {
                    acc = vector.acc;
                    pos = vector.pos;
                    step = vector.step;
                    done += count;
                    continue;
                }
            }
            run.template operator()<false>(count);
        } else {
            run.template operator()<true>(count);
        }
        done += count;
    }
    // The current values are not written back here; MixSound sets them to the targets after the
    // output is written, which is where each ramp ended.
    v.position = pos;
    if (ended) FreeVoice(v);
}

template <int Channels> void MixVoiceOf(MixerVoice& v, int64_t* acc, int32_t n) {
    switch (v.kind) {
    case VOICE_RAW:
        return MixVoice<Channels, VOICE_RAW>(v, acc, n);
    case VOICE_2D:
        return MixVoice<Channels, VOICE_2D>(v, acc, n);
    case VOICE_3D:
        return MixVoice<Channels, VOICE_3D>(v, acc, n);
    case VOICE_BYTES:
        return MixVoice<Channels, VOICE_BYTES>(v, acc, n);
    case VOICE_COMPLEX_2D:
        return MixVoice<Channels, VOICE_COMPLEX_2D>(v, acc, n);
    case VOICE_COMPLEX_3D:
        return MixVoice<Channels, VOICE_COMPLEX_3D>(v, acc, n);
    default:
        return; // an unknown kind plays nothing
    }
}

// Drops the 12 gain bits and saturates; an accumulator of 40000 * 4096 gives 32767.
inline int16_t ToSample(int64_t accumulator) {
    return int16_t(std::clamp<int64_t>(accumulator >> 12, -32768, 32767));
}

// At 44100 Hz the factor is 2. The step per output frame doubles so the pitch is unchanged, and
// the mark makes the next update ramp to the new step.
void DropToLowRate() {
    // Every voice keeps its pitch: a step per output frame grows as the output rate falls.
    const float factor = float(SoundOutputRate) / float(kSampleBaseRate);
    SoundOutputRate = kSampleBaseRate;
    for (MixerVoice& v : Voices) {
        if (!v.active) continue;
        v.pitch *= factor;
        if (v.changed == 0) v.changed = 1;
    }
    RestartOutputBufferAt(kSampleBaseRate);
}

// Runs only above 22050 Hz. The limit in milliseconds is 4096000 over 1.25 times the rate, which
// is 74 at 44100 Hz. Each late call adds 10 and each timely call removes 1, so nine late calls in
// a row (90 > 80) drop the rate. The unsigned difference of times stays correct across a timer
// wrap.
void CheckLateness() {
    if (SoundOutputRate <= kSampleBaseRate) return;
    const uint32_t now = timeGetTime();
    if (MixerHasLastCall) {
        const uint32_t limit = uint32_t(4096000 / (SoundOutputRate + SoundOutputRate / 4));
        if (now - MixerLastCallTime > limit)
            MixerLateness += 10;
        else
            MixerLateness = std::max(MixerLateness - 1, 0);
        if (MixerLateness > 80) DropToLowRate();
    }
    MixerLastCallTime = now;
    MixerHasLastCall = 1;
}

// Writes n frames of accumulators into the locked regions as 16-bit output frames.
void WriteOutput(int32_t n, int32_t channels, uint8_t* p1, DWORD n1, uint8_t* p2, DWORD n2) {
    static int16_t frames[kSoundBlockFrames * 4];
    const int64_t* acc = MixBuffer.data();
    int32_t count = 0;
    for (int32_t i = 0; i < n; ++i, acc += channels) {
        // A 4-channel mix sent to an output that is not 4-channel is folded into two channels
        // using the average of the rear pair. Rears of 100 and 300 give 200, which is subtracted
        // from the left and added to the right.
        if (channels == 2) {
            frames[count++] = ToSample(acc[0]);
            frames[count++] = ToSample(acc[1]);
        } else if (SoundOutputChannels == 4) {
            for (int c = 0; c < 4; ++c)
                frames[count++] = ToSample(acc[c]);
        } else {
            const int64_t rear = (acc[2] + acc[3]) / 2;
            frames[count++] = ToSample(acc[0] - rear);
            frames[count++] = ToSample(acc[1] + rear);
        }
    }
    const size_t bytes = size_t(count) * 2;
    // The locked span can wrap at the end of the ring buffer, so the frames are split between the
    // two regions.
    const size_t first = std::min<size_t>(n1, bytes);
    std::memcpy(p1, frames, first);
    if (p2 && bytes > first)
        std::memcpy(p2, reinterpret_cast<uint8_t*>(frames) + first, std::min<size_t>(n2, bytes - first));
}

// A cut jumps only the delays, so the ears' read positions leap at once while gains, step and
// layer still ramp.
void JumpCurrentToTargets(bool delaysOnly) {
    for (MixerVoice& v : Voices) {
        if (!v.active) continue;
        for (int c = 0; c < 4; ++c) {
            v.currentDelay[c] = v.targetDelay[c];
            if (!delaysOnly) v.currentGain[c] = v.targetGain[c];
        }
        if (delaysOnly) continue;
        v.currentStep = v.targetStep;
        v.currentLayer = v.targetLayer;
    }
}

} // namespace

// Clears n * channels accumulators and then adds every active, audible voice that has data into
// the same buffer.
void MixStretch(int32_t n, int32_t channels) {
    std::fill(MixBuffer.begin(), MixBuffer.begin() + size_t(n) * channels, 0);
    for (MixerVoice& v : Voices) {
        if (!v.active || v.inaudible || !v.data) continue;
        if (channels == 4)
            MixVoiceOf<4>(v, MixBuffer.data(), n);
        else
            MixVoiceOf<2>(v, MixBuffer.data(), n);
    }
}

// The order matters: the rate check may change the output rate, the updates then set the targets,
// and only after that is the played stretch measured, mixed and written.
void MixSound() {
    ActiveVoiceCount = 0;
    if (!SoundOn || !SoundOutputBuffer) return;
    CheckLateness();
    for (MixerVoice& v : Voices) {
        if (!v.active) continue;
        ++ActiveVoiceCount;
        if (v.changed) UpdateVoice(v);
    }

    if (MixerCutFlag) {
        MixerCutFlag = 0;
        JumpCurrentToTargets(true);
    }
    const int32_t channels = SoundSurround ? 4 : 2;
    // Bytes per output frame: two per 16-bit sample for each output channel.
    const DWORD block = DWORD(SoundOutputChannels) * 2;
    DWORD play = 0;
    if (FAILED(SoundOutputBuffer->GetCurrentPosition(&play, nullptr))) return;
    const int32_t cursor = int32_t(play / block);
    // The first call only records the play cursor; nothing is mixed yet.
    if (LastWritePos < 0) {
        LastWritePos = cursor;
        return;
    }
    int32_t n = cursor - LastWritePos;
    // The cursor has wrapped past the buffer's end. From 1000 to 200 the count is
    // kSoundBlockFrames - 800.
    if (n < 0) n += kSoundBlockFrames;
    if (n < 1) return;

    MixStretch(n, channels);

    void *p1 = nullptr, *p2 = nullptr;
    DWORD n1 = 0, n2 = 0;
    if (FAILED(
            SoundOutputBuffer->Lock(DWORD(LastWritePos) * block, DWORD(n) * block, &p1, &n1, &p2, &n2, 0))) {
        // On a failed lock the mixed stretch is dropped and the current values stay, so the next
        // stretch ramps again from them.
        LastWritePos = cursor;
        return;
    }
    WriteOutput(n, channels, static_cast<uint8_t*>(p1), n1, static_cast<uint8_t*>(p2), n2);
    SoundOutputBuffer->Unlock(p1, n1, p2, n2);
    LastWritePos = cursor;
    // The ramps ended at their targets, so the next stretch starts from there.
    JumpCurrentToTargets(false);
}
