#pragma once
// Finds frames that repeat the last frame shown, so that they need not be drawn and shown again (a menu at
// rest). Every clear, draw and text of a frame gets a signature of all it depends on: its parameters and
// vertices, the state in force, and which resources it reads and how far their contents have moved on
// (buffer and texture generations). While the frame's signatures so far equal those of the last frame
// shown, its records are held (with a reference on each resource they name, so none goes away under
// them); at the first difference the renderer draws the held records and then the rest as they come. A
// frame that repeats the last one to its end is dropped. Only a frame that starts every target it draws
// into with a clear of all its colour can be dropped: one drawn over an earlier picture would differ. Every
// `kRefreshFrames`-th frame is drawn anyway, so a window whose contents the desktop lost shows the picture
// again soon. A frame known not to repeat (a running race) is not signed at all: its records pass as they
// come, and the next frame is drawn and signed afresh.
#include "platform/d3d8/D3D8FrameSink.h"

#include <cstdint>
#include <variant>
#include <vector>

class GlRepeatedFrame {
public:
    using Record = std::variant<D3D8ClearRecord, D3D8DrawRecord, D3D8TextRecord>;
    static constexpr uint32_t kRefreshFrames = 30;

    GlRepeatedFrame() = default;
    ~GlRepeatedFrame() { Drop(); }
    GlRepeatedFrame(const GlRepeatedFrame&) = delete;
    GlRepeatedFrame& operator=(const GlRepeatedFrame&) = delete;

    // Whether the record is held: the frame has repeated the last one shown up to it. Otherwise the
    // caller draws what Take hands back, then the record.
    template <class R> bool Hold(const R& record); // R: a clear, draw or text record
    // The held records in order; holding stops for the rest of the frame.
    std::vector<Record> Take();
    // At the frame's end: true when the whole frame repeated the last one shown and need not be drawn
    // (its held records are dropped). Either way the next frame is compared with the last one shown.
    bool EndFrame();
    // Whether the frame so far, ended now, repeats the last one shown.
    bool Repeats() const {
        return enabled_ && holding_ && !forget_ && !unsigned_ && current_.size() == shown_.size();
    }
    // The frame in progress cannot repeat the last one shown: its records from now on are neither signed
    // nor held (held ones are handed back by Take first). Holds until the frame's end.
    void WillNotRepeat() {
        unsigned_ = true;
        holding_ = false;
    }
    // The next frame is drawn whatever it holds (the picture shown changed outside the frames, or the
    // renderer's settings did); held records are handed back by Take first.
    void Forget() { forget_ = true; }
    // Drops the frame in progress with its held records and forgets the last one shown (a Reset: the
    // device's surfaces are made anew, and held references would keep the old ones).
    void Reset();
    void SetEnabled(bool enabled);
    bool Enabled() const { return enabled_; }
    bool Holding() const { return holding_; }
    // Whether records are held that Take has not handed back yet.
    bool HasHeld() const { return !held_.empty(); }

private:
    void Drop();

    bool enabled_ = true;
    bool holding_ = true;   // the frame in progress repeats the last one shown so far
    bool forget_ = true;    // no frame shown yet
    bool unsigned_ = false; // the frame in progress is known not to repeat: nothing more of it is signed
    uint32_t repeats_ = 0;  // frames dropped in a row
    std::vector<uint64_t> shown_, current_;
    std::vector<Record> held_;
    std::vector<IUnknown*> references_;
    std::vector<IDirect3DSurface8*> targets_; // targets the frame has drawn into so far
};

// The signature of a record: equal for records that draw the same.
uint64_t RecordSignature(const D3D8ClearRecord& clear);
uint64_t RecordSignature(const D3D8DrawRecord& draw);
uint64_t RecordSignature(const D3D8TextRecord& text);
