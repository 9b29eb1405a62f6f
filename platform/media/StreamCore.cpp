/*
 * Decoding behind the sample Updates, all working on the one MediaFile held by the core. CanUpdate
 * decides whether a sample may update at all. UpdateVideo decodes a frame, passes to the renderer
 * any sound that reading the frame queued, waits for the frame's time and copies it into the
 * surface. UpdateAudio tops up the pcm buffer and hands out whole blocks, each timed by its byte
 * position in the stream. WaitUntil paces both paths: it polls the clock in steps of at most 10 ms
 * and pumps the renderer while it waits.
 */
#include "platform/media/StreamCore.h"
#include "platform/Time.h"

#include <algorithm>
#include <cstring>

HRESULT StreamCore::CanUpdate(DWORD flags, HANDLE event, void* apc) const {
    if (flags != 0 || event || apc) return E_INVALIDARG; // only synchronous updates
    // After the multimedia stream's final release the file is gone, so a sample that outlived it
    // gets MS_E_NOTINIT here.
    if (released || !file) return MS_E_NOTINIT;
    if (!running) return MS_E_NOTRUNNING;
    return S_OK;
}

void StreamCore::FeedRenderer() {
    // The file is read with readOn false, so only packets already queued by video reading are
    // decoded; the loop never reads the file itself and stops at the first Starved.
    if (!rendererAdded || audioEnded || !file->Info().hasAudio) return;
    for (;;) {
        scratch.clear();
        const MediaRead r = file->NextAudio(&scratch, false);
        // End and Error both stop the renderer's sound for good, while Starved only ends this
        // round until more packets are queued.
        if (r == MediaRead::End || r == MediaRead::Error) audioEnded = true;
        if (r != MediaRead::Ok) break;
        if (renderer) renderer->Queue(scratch.data(), scratch.size());
    }
    if (renderer) renderer->Pump();
}

void StreamCore::WaitUntil(int64_t ms) {
    if (noClock) return;
    for (;;) {
        const int64_t now = clock->NowMs();
        if (now >= ms) return;
        // Sleeps at most 10 ms at a time so the renderer is pumped often enough; a target 25 ms
        // away sleeps 10, 10 and then 5 ms.
        Sleep(DWORD(std::min<int64_t>(ms - now, 10)));
        if (renderer) renderer->Pump();
    }
}

HRESULT StreamCore::UpdateVideo(uint8_t* bits, int32_t pitch, const RECT& rect) {
    // Once the video has ended or failed, every later call gives MS_S_ENDOFSTREAM without touching
    // the decoder.
    if (videoEnded) return MS_S_ENDOFSTREAM;
    int64_t pts = 0;
    const MediaRead r = file->NextVideoFrame(&frame, &pts);
    if (r != MediaRead::Ok) {
        // Nothing is decoded after the end or a failure.
        videoEnded = true;
        return r == MediaRead::End ? MS_S_ENDOFSTREAM : E_FAIL;
    }
    // Sound is fed before the wait, so the renderer keeps playing while this frame waits for its
    // time.
    FeedRenderer();
    WaitUntil(pts);
    const MediaFileInfo& info = file->Info();
    // Only the overlap of the rectangle and the frame is copied: a 800-wide rectangle and a
    // 640-wide frame copy 640 columns, and a narrower rectangle crops the frame's right side.
    // Frame rows are info.width pixels apart, surface rows pitch bytes, 4 bytes per pixel.
    const int32_t w = std::min<int32_t>(rect.right - rect.left, info.width);
    const int32_t h = std::min<int32_t>(rect.bottom - rect.top, info.height);
    for (int32_t y = 0; y < h; ++y)
        std::memcpy(bits + size_t(rect.top + y) * size_t(pitch) + size_t(rect.left) * 4,
                    frame.data() + size_t(y) * size_t(info.width), size_t(w) * 4);
    return S_OK;
}

HRESULT StreamCore::UpdateAudio(const WAVEFORMATEX& format, BYTE* buffer, DWORD size, DWORD* actual) {
    *actual = 0;
    // The format is compared byte for byte; any change reconfigures the decoder's output and drops
    // the sound buffered in the old format.
    if (std::memcmp(&format, &sampleFormat, sizeof format) != 0) {
        if (!file->SetAudioOutput(int32_t(format.nSamplesPerSec), format.nChannels, format.wBitsPerSample))
            return MS_E_INCOMPATIBLE;
        sampleFormat = format;
        pcm.clear(); // sound of the old format
    }
    const DWORD block = format.nBlockAlign;
    // The request is rounded down to whole blocks: with size 1000 and a block of 6 bytes, want is
    // 996.
    const size_t want = size - size % block;
    // Starved also ends the sound here, since with readOn true it means nothing more can be read.
    while (pcm.size() < want && !audioEnded) {
        const MediaRead r = file->NextAudio(&pcm, true);
        if (r == MediaRead::End || r == MediaRead::Starved) audioEnded = true;
        if (r == MediaRead::Error) audioEnded = audioFailed = true;
    }
    // A trailing partial block stays in pcm and is never handed out.
    const size_t n = std::min(want, pcm.size() - pcm.size() % block);
    if (n == 0) return audioFailed ? E_FAIL : MS_S_ENDOFSTREAM;
    // Paced by the clock unless it is off: the chunk waits for its start time.
    if (format.nAvgBytesPerSec) WaitUntil(int64_t(audioDelivered * 1000 / format.nAvgBytesPerSec));
    std::memcpy(buffer, pcm.data(), n);
    pcm.erase(pcm.begin(), pcm.begin() + std::ptrdiff_t(n));
    audioDelivered += n;
    *actual = DWORD(n);
    return S_OK;
}
