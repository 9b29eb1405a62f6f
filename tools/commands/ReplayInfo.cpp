/*
 * Turns a ReplayFiles that has already been read and checked into the text lines of the replay
 * info command. It prints a summary of the header, cars, sizes and side-stream states, then, on
 * request, decoded frames, pylon slots, and skid and cloud records. Each printer takes its offsets
 * and counts from the check results in ReplayFiles (MainCheck, SkidCheck, CloudsCheck, PyloCheck)
 * and does not validate again. Callers must therefore keep frame numbers below MainCheck.Frames.
 * The side-stream printers return without output unless their check state is Ok.
 */
#include "tools/commands/ReplayInfo.h"

#include <algorithm>
#include <memory>

namespace {

// Writes each value with a leading space and four decimals and adds no newline, so callers add
// labels and end the line themselves.
void PrintFloats(FILE* out, const float* v, int n) {
    for (int i = 0; i < n; ++i)
        std::fprintf(out, " %.4f", double(v[i]));
}

} // namespace

void PrintReplaySummary(const ReplayFiles& f, FILE* out) {
    const ReplayMainCheck& m = f.MainCheck;
    const ReplayHeader& h = m.Header;
    std::fprintf(out,
                 "replay frames %u cars %u track %u variant %u mode %u weather %u player %u name \"%s\"\n",
                 h.FrameCount, h.CarCount, h.Track, h.SceneryVariant, h.RaceMode, h.WeatherMode, h.PlayerCar,
                 h.TrackName);
    for (uint32_t c = 0; c < h.CarCount; ++c) {
        const ReplayCarEntry& e = h.Cars[c];
        std::fprintf(out, "car %u type \"%s\" plate \"%s\" row %u setup %u %u %u %u\n", c, e.TypeName,
                     e.PlateText, e.TypeRow, e.Setup[0], e.Setup[1], e.Setup[2], e.Setup[3]);
    }
    // Frames minus 2, divided by 15: for example, 302 frames give 20.0000.
    const double duration = (double(m.Frames) - 2.0) / 15.0;
    std::fprintf(out, "duration %.4f headersize %u framesize %u filesize %zu wholeframes %u\n", duration,
                 m.HeaderSize, m.FrameSize, f.Main.size(), m.WholeFrames);
    // Each side stream reports its check state as text plus its record count, even when that
    // stream is absent or was rejected.
    std::fprintf(out, "skid %s records %u\n", ReplaySideStateText(f.SkidCheck.State), f.SkidCheck.Records);
    std::fprintf(out, "clouds %s records %u\n", ReplaySideStateText(f.CloudsCheck.State),
                 f.CloudsCheck.Records);
    const ReplayPyloCheck& p = f.PyloCheck;
    std::fprintf(out, "pylo %s frames %u end %u indexed %u keys %u\n", ReplaySideStateText(p.State),
                 p.Header.FrameCount, p.End, p.Indexed, p.Keys);
}

void PrintReplayFrame(const ReplayFiles& f, uint32_t k, FILE* out) {
    const ReplayMainCheck& m = f.MainCheck;
    ReplaySample sample;
    // A frame starts HeaderSize + k * FrameSize bytes into the main stream, computed in 64 bits.
    // With a 100-byte header and 200-byte frames, frame 3 is at 700. Nothing here checks k; the
    // caller must.
    const uint64_t at = m.HeaderSize + uint64_t(k) * m.FrameSize;
    const uint16_t number = DecodeReplayFrame(ReplayBytes(f.Main) + at, m.Header.CarCount, nullptr, &sample);
    std::fprintf(out, "frame %u number %u cam", k, number);
    PrintFloats(out, sample.CameraPosition, 3);
    std::fprintf(out, " axes");
    PrintFloats(out, sample.CameraFrame, 9);
    std::fprintf(out, "\n");
    // Prints one line per car, using the header's car count, in car order.
    for (uint32_t c = 0; c < m.Header.CarCount; ++c) {
        const ReplayCarSample& s = sample.Cars[c];
        std::fprintf(out, "frame %u car %u pos", k, c);
        PrintFloats(out, s.Position, 3);
        std::fprintf(out, " axes");
        PrintFloats(out, s.Frame, 9);
        std::fprintf(out, " wheels 0x%X segment %u steer %.4f rpm %.4f susp", s.ContactBits, s.Segment,
                     double(s.Steer), double(s.Rpm));
        PrintFloats(out, s.Suspension, 4);
        std::fprintf(out, " angles");
        PrintFloats(out, s.WheelAngles, 4);
        std::fprintf(out, " gas %.4f brake %.4f body", double(s.Gas), double(s.Brake));
        PrintFloats(out, s.BodyAngles, 3);
        std::fprintf(out, "\n");
    }
}

void PrintReplayPylons(const ReplayFiles& f, uint32_t k, FILE* out) {
    // Without an accepted PYLO stream, nothing is printed.
    if (f.PyloCheck.State != ReplaySideState::Ok) return;
    // The per-frame index (kReplayMaxFrames entries) and the walk state are allocated on the heap
    // and freed when the function returns.
    auto index = std::make_unique<uint32_t[]>(kReplayMaxFrames);
    DecodePyloIndex(ReplayBytes(f.Pylo), index.get());
    // The walk is limited to bytes 0 up to the checked End of the PYLO stream.
    const PyloWindow window{ReplayBytes(f.Pylo), 0, f.PyloCheck.End};
    auto state = std::make_unique<PylonFrameState>();
    WalkPylonFrame(window, index.get(), k, -1, -1, state.get());
    // Only slots the walk marked Known are printed; the rest are skipped without a line.
    for (int32_t slot = 0; slot < kReplaySlots; ++slot) {
        if (!state->Known[slot]) continue;
        const PylonSlotSample& s = state->Sample.Slots[slot];
        std::fprintf(out, "pylons %u slot %d state %u ref %d pos", k, slot, s.State, s.Reference);
        PrintFloats(out, s.Position, 3);
        std::fprintf(out, " shadow %.4f from %d\n", double(s.Shadow), state->From[slot]);
    }
}

void PrintReplaySkids(const ReplayFiles& f, uint32_t a, uint32_t b, FILE* out) {
    if (f.SkidCheck.State != ReplaySideState::Ok) return;
    // The range is clipped to the records present. With 20 records, a = 5 and b = 100 print
    // records 5..19, and a >= b prints nothing.
    for (uint32_t i = a; i < std::min(b, f.SkidCheck.Records); ++i) {
        ReplaySkidRecord r;
        // Record i starts after the stream header at i * kSkidRecordSize.
        DecodeSkidRecord(ReplayBytes(f.Skid) + kReplayStreamHeaderSize + uint64_t(i) * kSkidRecordSize, &r);
        std::fprintf(out, "skid %u done %.4f start %.4f", i, double(r.Completion), double(r.Start));
        for (int c = 0; c < 4; ++c) {
            const SkidCorner& k = r.Segment.Corners[c];
            std::fprintf(out, " c%d %.4f %.4f %.4f %u", c, double(k.X), double(k.Y), double(k.Z),
                         k.Colour >> 24);
        }
        std::fprintf(out, "\n");
    }
}

void PrintReplayClouds(const ReplayFiles& f, uint32_t a, uint32_t b, FILE* out) {
    if (f.CloudsCheck.State != ReplaySideState::Ok) return;
    // Uses the same clipping as the skids: records a up to the smaller of b and the cloud record
    // count.
    for (uint32_t i = a; i < std::min(b, f.CloudsCheck.Records); ++i) {
        ReplayCloudRecord r;
        DecodeCloudRecord(ReplayBytes(f.Clouds) + kReplayStreamHeaderSize + uint64_t(i) * kCloudRecordSize,
                          &r);
        std::fprintf(out, "cloud %u start %.4f life %.4f velocity", i, double(r.Start), double(r.Lifetime));
        PrintFloats(out, r.Velocity, 3);
        std::fprintf(out, " angle %.4f spin %.4f values %.4f %.4f size %.4f kind 0x%06X pos",
                     double(r.StartAngle), double(r.AngleSpeed), double(r.Value1), double(r.Value2),
                     double(r.Size), r.Kind);
        PrintFloats(out, r.Position, 3);
        std::fprintf(out, "\n");
    }
}
