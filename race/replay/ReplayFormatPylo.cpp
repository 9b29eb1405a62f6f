// PYLO: header, frame records and the walk back through the frame index.
#include "race/replay/ReplayFormat.h"

#include "race/replay/ReplayFormatBytes.h"

#include <algorithm>
#include <cstring>

using namespace replay_bytes;

void EncodePyloHeader(const PyloHeader& header, uint8_t* out) {
    EncodeReplayStreamHeader(kReplayPyloMagic, header.FrameCount, out);
    // EndOffset goes in bytes 8 to 11, after the magic and frame count.
    Put32(out + 8, header.EndOffset);
}

bool DecodePyloHeader(const uint8_t* data, size_t size, PyloHeader* header) {
    if (!DecodeReplayStreamHeader(data, size, kReplayPyloMagic, &header->FrameCount)) return false;
    header->EndOffset = Get32(data + 8);
    return true;
}

void EncodePyloIndex(const uint32_t* index, uint8_t* out) {
    // Writes kReplayMaxFrames offsets; DecodePyloIndex reads them back starting
    // kReplayStreamHeaderSize bytes into the file.
    for (uint32_t f = 0; f < kReplayMaxFrames; ++f)
        Put32(out + 4 * f, index[f]);
}

uint32_t EncodePylonRecord(uint16_t frameNumber, const ReplayPylonSample& sample, bool key, uint8_t* out) {
    uint32_t count = 0;
    uint8_t* e = out + 4;
    for (int32_t slot = 0; slot < kReplaySlots; ++slot) {
        const PylonSlotSample& s = sample.Slots[slot];
        // A key record writes every slot and any other record only slots in state 1; each entry
        // holds slot, state, reference and shadow as 16-bit words, then six frame elements and the
        // position. Example: three slots in use give 4 + 3 x kPyloEntrySize bytes.
        if (!key && s.State != 1) continue;
        Put16(e, uint16_t(slot));
        Put16(e + 2, s.State);
        Put16(e + 4, uint16_t(s.Reference));
        Put16(e + 6, uint16_t(ReplayToInt(double(s.Shadow) * 16384.0, INT16_MIN, INT16_MAX)));
        EncodeReplayFrameElements(s.Frame, e + 8);
        for (int i = 0; i < 3; ++i)
            PutF32(e + 20 + 4 * i, s.Position[i]);
        e += kPyloEntrySize;
        ++count;
    }
    // The count goes in last, once the loop has found it.
    Put16(out, frameNumber);
    Put16(out + 2, count);
    return 4 + kPyloEntrySize * count;
}

int32_t WalkPylonFrame(const PyloWindow& window, const uint32_t* index, uint32_t n, int32_t fullObjects,
                       int32_t simpleObjects, PylonFrameState* out) {
    *out = PylonFrameState{};
    const uint64_t end = window.Start + window.Size;
    int32_t known = 0, records = 0;
    // Walks back from frame n, capped at the last index slot, taking each slot's newest entry
    // until every slot is known or a record is missing, outside the window, for another frame or
    // cut short.
    for (int64_t f = std::min<int64_t>(n, kReplayMaxFrames - 1); f >= 0 && known < kReplaySlots; --f) {
        const uint64_t at = index[f];
        if (at < kPyloDataStart || at < window.Start || at + 4 > end) break;
        const uint8_t* r = window.Data + (at - window.Start);
        const uint32_t count = Get16(r + 2);
        if (Get16(r) != uint16_t(f) || at + 4 + uint64_t(count) * kPyloEntrySize > end) break;
        ++records;
        for (uint32_t k = 0; k < count; ++k) {
            const uint8_t* e = r + 4 + kPyloEntrySize * k;
            const uint32_t slot = Get16(e);
            if (slot >= uint32_t(kReplaySlots) || out->Known[slot]) continue;
            const int16_t reference = GetI16(e + 4);
            // Non-negative references count full objects; negative ones count simple objects as
            // ~reference, so -3 is object 2. A negative limit turns its check off.
            if (reference >= 0 && fullObjects >= 0 && reference >= fullObjects) continue;
            if (reference < 0 && simpleObjects >= 0 && ~reference >= simpleObjects) continue;
            PylonSlotSample& s = out->Sample.Slots[slot];
            const int16_t state = GetI16(e + 2);
            s.State = uint16_t(std::max<int16_t>(state, 0));
            s.Reference = reference;
            s.Shadow = float(GetI16(e + 6)) / 16384.0f;
            DecodeReplayFrameElements(e + 8, s.Frame);
            for (int i = 0; i < 3; ++i)
                s.Position[i] = GetF32(e + 20 + 4 * i);
            out->Known[slot] = true;
            out->From[slot] = int32_t(f);
            ++known;
        }
    }
    // Returns how many records were read; slots never found keep the default sample with Known
    // false.
    return records;
}
