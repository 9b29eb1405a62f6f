#pragma once
// Writers of media files for tests, tools and the demo: test videos (ASF with WMV2 video and an optional
// WMA2 tone) and music files (MP3, Ogg Vorbis, WMA2 in ASF). Each encoder is looked up by name; a missing
// one is reported, never replaced. Paths are host paths. On failure the reason goes to *error.
#include <cstdint>
#include <functional>
#include <string>

struct TestVideoSpec {
    int32_t width = 320;
    int32_t height = 240;
    int32_t frames = 50;
    int32_t fps = 25;
    int32_t toneHz = 0; // 0: no sound; else a sine at half amplitude, 44100 Hz stereo, the video's length
};

bool WriteTestVideo(const std::string& hostPath, const TestVideoSpec& spec, std::string* error);

// A video of any pictures and sound, written as the test videos are (ASF, WMV2, WMA2 at 44100 Hz stereo)
// and bit-exact: the same pictures and sound give the same bytes.
struct VideoFileSpec {
    int32_t width = 320;
    int32_t height = 240;
    int32_t frames = 50;
    int32_t fps = 25;
    int64_t soundSamples = 0; // sound frames at 44100 Hz; 0: no sound track
    int64_t bitRate = 0;      // of the picture; 0: sharp enough for single pixels (2 bits a pixel)
};
// Draws frame k into 32-bit pixels (0x00RRGGBB), rows `width` apart.
using VideoPictureFn = std::function<void(int32_t k, uint32_t* pixels)>;
// Sample t (from 0) of a channel (0 left, 1 right), -1..1.
using VideoSoundFn = std::function<double(int64_t t, int32_t channel)>;
bool WriteVideoFile(const std::string& hostPath, const VideoFileSpec& spec, const VideoPictureFn& picture,
                    const VideoSoundFn& sound, std::string* error);

enum class MusicFormat { Mp3, Ogg, Wma };

struct MusicSpec {
    double seconds = 2.0;
    int32_t rate = 44100;
    int32_t channels = 2;
    int32_t toneHz = 440;
};

bool WriteMusicFile(const std::string& hostPath, MusicFormat format, const MusicSpec& spec,
                    std::string* error);
