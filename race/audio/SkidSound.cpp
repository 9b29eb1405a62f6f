// The tyre squeal's sample: emptied while a replay plays the race back, loaded again for a new race.
#include "race/audio/Mixer.h"
#include "race/audio/RaceSounds.h"

void ReleaseSkidSound() {
    if (SkidSample < 0) return;
    for (CarSoundVoices& voices : CarSounds) {
        if (voices.Skid >= 0) StopVoice(voices.Skid);
        voices.Skid = -1;
    }
    // The slot stays the squeal's, empty, so that it can be loaded again.
    if (SkidSample < kSampleSlots) Samples[SkidSample] = SampleSlot{};
}

void ReloadSkidSound() {
    if (SkidSample < 0) return;
    ReloadSample(kSkidSoundFile, 1, SkidSample);
}
