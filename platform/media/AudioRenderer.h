#pragma once
// The default audio renderer: sound as 16-bit stereo PCM at 44100 Hz, streamed into a looping secondary
// buffer of the registered DirectSound object. Its play position is the media clock of files with sound.
// Used from a decoding thread and the presenting thread at once: every call takes the renderer's lock.
#include "platform/dsound/DSound.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

constexpr int32_t kRendererRate = 44100;
constexpr int32_t kRendererChannels = 2;
constexpr int32_t kRendererBits = 16;

class AudioRenderer {
public:
    // Null when no DirectSound object is registered or the buffer cannot be made.
    static std::unique_ptr<AudioRenderer> Create();
    ~AudioRenderer();

    // Queues PCM (whole frames) to be played after what is queued already.
    void Queue(const uint8_t* data, size_t bytes);
    // Moves queued PCM into the ring as far as it has room, keeps silence ahead of the play cursor and
    // follows the play position. Call often (at least twice a second while playing).
    void Pump();
    // Playing starts at Start, or with the first sound moved into the ring after it.
    void Start();
    void Stop();
    // The ring's volume in hundredths of a decibel (-10000..0).
    void SetVolume(LONG volume);
    // Frames played since the start (silence after an underrun included).
    uint64_t PlayedFrames();
    // True once everything queued has been played.
    bool Drained();
    // Bytes queued but not yet in the ring.
    size_t PendingBytes();

private:
    explicit AudioRenderer(IDirectSoundBuffer* buffer);
    void Follow();
    void WriteRing(uint64_t frame, const uint8_t* data, uint32_t frames, bool zero);

    std::mutex mutex_;
    IDirectSoundBuffer* buffer_;
    std::vector<uint8_t> pending_;
    size_t pendingAt_ = 0;
    uint64_t played_ = 0;  // frames the cursor has passed
    uint64_t written_ = 0; // end of the sound in the ring, in frames since the start
    uint64_t queued_ = 0;  // frames of sound handed over in all
    uint64_t moved_ = 0;   // frames of sound moved into the ring
    uint64_t zeroedTo_ = 0;
    uint32_t lastCursor_ = 0;
    bool started_ = false; // Start was called: play once there is sound
    bool playing_ = false;
};
