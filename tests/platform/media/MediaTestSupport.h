#pragma once
// Shared by the media tests: fixtures written with the layer's encoders, wide paths, and a video playback
// set up the way the engine's video player sets it up.
#include "platform/media/MMStream.h"
#include "platform/media/MediaEncoder.h"

#include <string>
#include <vector>

// Writes a test video; fails the test when the encoder refuses.
void MakeTestVideo(const std::string& hostPath, const TestVideoSpec& spec = {});
void MakeMusic(const std::string& hostPath, MusicFormat format, const MusicSpec& spec = {});
std::u16string Wide(const std::string& windows1252);
// Dispatches every message waiting in the thread's queue.
void DispatchWaitingMessages();

// DirectDraw, the multimedia stream with the primary video stream and the default audio renderer, a
// surface of the video's size and a sample on it.
struct VideoPlayback {
    IDirectDraw* dd = nullptr;
    IAMMultiMediaStream* stream = nullptr;
    IDirectDrawMediaStream* video = nullptr;
    IDirectDrawSurface* surface = nullptr;
    IDirectDrawStreamSample* sample = nullptr;
    DWORD width = 0, height = 0;

    VideoPlayback();
    ~VideoPlayback();
    // Everything up to the sample; the result of the first step that failed.
    HRESULT Open(const std::string& path, DWORD openFlags = 0);
    // The surface's pixels (pitch-packed rows copied out).
    std::vector<uint32_t> Pixels();
};
