#pragma once
// Video into a texture: plays a video file with its sound as a full-screen picture, frame by frame, until
// it ends, a key is released or the program is asked to quit. Nothing else runs meanwhile.
#include "platform/Unknown.h"
#include "platform/WinTypes.h"

#include <cstdint>
#include <string>

// Plays the file of that name with the extension "WMV". cropWide matters in 16:9 mode only: set, the top
// and bottom eighths of the picture are cut off; clear, the picture keeps its shape between black bars.
// True when the playback started and no key ended it; false when videos are off, the set-up failed or a
// key ended it.
bool PlayVideo(const char* name, uint8_t cropWide);

// A video that did not open (opened: the open's result): one that is no video the game can play is named
// once on standard error as damaged, with what the game does without it; a missing one (or one the
// decoder cannot be loaded for) only in the engine log.
void NoteVideoFault(const std::string& path, HRESULT opened, const std::string& without);

// Sets the sound of a full-window video (a multimedia stream or a filter graph, through its IBasicAudio) to
// the music's volume as the options give it now: the videos have no volume option of their own, and a
// player who turned the music down or muted it expects them to follow. Returns that volume (hundredths of a
// decibel), also kept in the last playback's figures.
int32_t SetVideoSoundVolume(IUnknown* graph);

// What the last PlayVideo did: the video's size, the textures' size, the texture window (u1, s) and the quad
// drawn (x and v ranges), the frames shown and the sound's volume. Zero for a playback that made no textures.
struct VideoPlaybackFigures {
    uint32_t videoWidth = 0, videoHeight = 0;
    uint32_t textureWidth = 0, textureHeight = 0;
    float u1 = 0, s = 0;
    float x0 = 0, x1 = 0, v0 = 0, v1 = 0;
    int32_t frames = 0;
    int32_t soundVolume = 0; // hundredths of a decibel
};
const VideoPlaybackFigures& LastVideoPlayback();

// Called once a frame of playback, before the frame's input is read: a tool that drives the game's keys
// sends them from here while a video holds the frame loop. Null removes it.
using VideoFrameHook = void (*)(void* user);
void SetVideoFrameHook(VideoFrameHook hook, void* user);
