// Media files as the player feeds them (MyMusic songs, the front end's videos): the input's first byte
// chooses the sound's output format and whether the pictures are read, the rest is opened as a file and
// its frames and sound decoded as the video player interleaves them, then the rest of the sound read on.
#include "fuzz/FuzzSupport.h"
#include "platform/media/MediaFile.h"

#include <cstdlib>
#include <vector>

namespace {

struct SoundFormat {
    int32_t rate, channels, bits;
};
constexpr SoundFormat kFormats[] = {{44100, 2, 16}, {22050, 1, 16}, {22050, 2, 8}, {11025, 1, 8}};

// A cap on the work one input may ask for: a few seconds of pictures and sound find the decoders' faults as
// well as the whole file would.
constexpr int kMaxFrames = 64;
constexpr size_t kMaxSoundBytes = 1u << 20;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const fuzz::ScratchFolder scratch;
    if (!fuzz::WriteScratchFile("input.media", data + 1, size - 1)) return 0;
    HRESULT hr = S_OK;
    std::unique_ptr<MediaFile> file = MediaFile::Open("input.media", &hr);
    if (!file) return 0;
    const MediaFileInfo& info = file->Info();
    const bool pictures = info.hasVideo && (data[0] & 0x80) == 0;
    file->UseStreams(pictures, info.hasAudio);
    const SoundFormat& format = kFormats[data[0] % std::size(kFormats)];
    const bool sound = info.hasAudio && file->SetAudioOutput(format.rate, format.channels, format.bits);

    std::vector<uint32_t> pixels;
    std::vector<uint8_t> pcm;
    int64_t pts = 0;
    for (int frame = 0; pictures && frame < kMaxFrames; ++frame) {
        if (file->NextVideoFrame(&pixels, &pts) != MediaRead::Ok) break;
        if (pixels.size() != size_t(info.width) * size_t(info.height)) std::abort();
        while (sound && pcm.size() < kMaxSoundBytes && file->NextAudio(&pcm, false) == MediaRead::Ok) {
        }
    }
    while (sound && pcm.size() < kMaxSoundBytes && file->NextAudio(&pcm, true) == MediaRead::Ok) {
    }
    if (sound && pcm.size() % size_t(format.channels * format.bits / 8) != 0) std::abort();
    (void)file->AudioDecodedMs();
    return 0;
}
