#pragma once
// One media file opened with FFmpeg: its primary video stream as 32-bit frames (0x00RRGGBB, rows top to
// bottom) of the display size found at open, and its primary sound as PCM in a chosen format. Packets are
// read in file order; those of the other stream wait in a queue until asked for. Not thread-safe: one
// thread decodes at a time.
#include "platform/WinNls.h"
#include "platform/WinTypes.h"

#include <memory>
#include <string>
#include <vector>

struct MediaFileInfo {
    bool hasVideo = false;
    bool hasAudio = false;
    int32_t width = 0, height = 0;
    int32_t audioRate = 0;
    int32_t audioChannels = 0; // folded to at most 2
};

enum class MediaRead {
    Ok,      // data delivered
    End,     // the stream has ended
    Starved, // nothing queued for this stream, and reading on was not allowed
    Error,   // the decoder failed
};

// Largest frame edge and frame size the layer holds.
constexpr int32_t kMediaMaxEdge = 8192;
constexpr uint64_t kMediaMaxFrameBytes = 256ull << 20;

// The sound the layer decodes, as wide as real files go: a header that claims more (a rate of 2 GHz, 65535
// channels) is damaged, and converting it would take the resampler gigabytes of tables or buffers. Rates
// in Hz, channels of one stream, samples per channel in one decoded frame.
constexpr int32_t kMediaMinSampleRate = 1000;
constexpr int32_t kMediaMaxSampleRate = 768000;
constexpr int32_t kMediaMaxChannels = 64;
constexpr int32_t kMediaMaxFrameSamples = 1 << 20;
// True when a stream or a decoded frame of this rate, number of channels and frame size (0: not known) lies
// within the bounds above.
bool MediaSoundWithinBounds(int64_t rate, int64_t channels, int64_t frameSamples);

// The host path a wide game path names: converted back to Windows-1252 and resolved as CreateFileA does.
bool MediaHostPath(LPCWSTR wideName, std::string* hostPath);

class MediaFile {
public:
    // Opens the file and the decoders of its streams. Null with *result set (VFW_E_NOT_FOUND for a file
    // that cannot be read or when FFmpeg cannot be loaded, VFW_E_UNKNOWN_FILE_TYPE for one that is no media,
    // VFW_E_INVALID_FILE_FORMAT for frame sizes or sound the layer cannot hold).
    static std::unique_ptr<MediaFile> Open(const std::string& hostPath, HRESULT* result);
    ~MediaFile();

    const MediaFileInfo& Info() const;
    // Which streams are read; packets of a stream that is off are dropped.
    void UseStreams(bool video, bool audio);

    // The next frame into pixels (width x height) and its presentation time from the start in ms.
    MediaRead NextVideoFrame(std::vector<uint32_t>* pixels, int64_t* ptsMs);

    // The sound's output format (PCM; 8 or 16 bits, 1 or 2 channels). False for one it cannot give.
    bool SetAudioOutput(int32_t rate, int32_t channels, int32_t bits);
    // Appends decoded sound to out. With readOn false only packets already read are decoded (Starved when
    // none are left); with it true the file is read on as needed.
    MediaRead NextAudio(std::vector<uint8_t>* out, bool readOn);
    // Milliseconds of sound decoded so far (in the output format).
    int64_t AudioDecodedMs() const;

private:
    struct Impl;
    explicit MediaFile(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};
