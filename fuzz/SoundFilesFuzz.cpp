// The mixer's sound files: the input as a WAV file (played once and looping) and as a complex sound.
#include "fuzz/FuzzSupport.h"
#include "race/audio/SoundFiles.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const fuzz::ScratchFolder scratch;
    if (!fuzz::WriteScratchFile("s.wav", data, size) || !fuzz::WriteScratchFile("Motoren/s.csx", data, size))
        return 0;
    std::vector<int16_t> samples;
    uint32_t length = 0;
    for (int32_t loop : {0, 1})
        LoadWav("s.wav", samples, length, loop);
    uint32_t count = 0;
    LoadComplexSound("s", samples, count);
    return 0;
}
