#pragma once
// Writers of media files for tests, tools and the demo: test videos (ASF with WMV2 video and an optional
// WMA2 tone) and music files (MP3, Ogg Vorbis, WMA2 in ASF). Each encoder is looked up by name; a missing
// one is reported, never replaced. Paths are host paths. On failure the reason goes to *error.
#include <cstdint>
#include <string>

struct TestVideoSpec {
    int32_t width = 320;
    int32_t height = 240;
    int32_t frames = 50;
    int32_t fps = 25;
    int32_t toneHz = 0; // 0: no sound; else a sine at half amplitude, 44100 Hz stereo, the video's length
};

bool WriteTestVideo(const std::string& hostPath, const TestVideoSpec& spec, std::string* error);

enum class MusicFormat { Mp3, Ogg, Wma };

struct MusicSpec {
    double seconds = 2.0;
    int32_t rate = 44100;
    int32_t channels = 2;
    int32_t toneHz = 440;
};

bool WriteMusicFile(const std::string& hostPath, MusicFormat format, const MusicSpec& spec,
                    std::string* error);
