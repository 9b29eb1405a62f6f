#pragma once
// Internal to the multimedia stream: the state its streams and samples share. A sample may outlive the
// multimedia stream; once that is released, the file and decoders are gone and every Update fails.
#include "platform/media/AudioRenderer.h"
#include "platform/media/MMStream.h"
#include "platform/media/MediaClock.h"
#include "platform/media/MediaFile.h"

#include <memory>
#include <mutex>
#include <vector>

struct StreamCore {
    std::mutex mutex;
    bool initialized = false;
    bool released = false;
    bool videoAdded = false, audioAdded = false, rendererAdded = false;
    std::unique_ptr<MediaFile> file;
    std::unique_ptr<AudioRenderer> renderer;
    LONG volume = DSBVOLUME_MAX; // the renderer's, hundredths of a decibel
    std::unique_ptr<MediaClock> clock;
    bool noClock = false;
    bool running = false;
    bool videoEnded = false, audioEnded = false, audioFailed = false;
    std::vector<uint32_t> frame;
    std::vector<uint8_t> pcm;     // decoded sound not yet delivered
    std::vector<uint8_t> scratch; // sound on its way to the renderer
    uint64_t audioDelivered = 0;  // bytes handed to audio samples
    WAVEFORMATEX sampleFormat{};  // the format of pcm

    // Checks shared by every Update; S_OK when decoding may go on.
    HRESULT CanUpdate(DWORD flags, HANDLE event, void* apc) const;
    // Decodes the sound already read and hands it to the renderer (or drops it without one).
    void FeedRenderer();
    // Waits on the platform clock until the stream clock reaches ms, feeding the renderer meanwhile.
    void WaitUntil(int64_t ms);
    // Decodes the next frame into the rectangle of the surface bits.
    HRESULT UpdateVideo(uint8_t* bits, int32_t pitch, const RECT& rect);
    // Fills buffer with up to size bytes (whole frames) of sound in format; *actual gets the count.
    HRESULT UpdateAudio(const WAVEFORMATEX& format, BYTE* buffer, DWORD size, DWORD* actual);
};

// Creates the stream objects of a multimedia stream (each with one reference).
IDirectDrawMediaStream* NewDDrawMediaStream(std::shared_ptr<StreamCore> core);
IAudioMediaStream* NewAudioMediaStream(std::shared_ptr<StreamCore> core);
// The buffer and format of an audio-data object of this layer; false for another object.
bool AudioDataBuffer(IAudioData* data, BYTE** buffer, DWORD* size, WAVEFORMATEX* format);
void AudioDataSetActual(IAudioData* data, DWORD actual);
