// Voices, listeners and the mixer's state: every operation a caller makes on a voice.
#include "race/audio/Mixer.h"
#include "race/audio/SoundOutput.h"

#include <algorithm>
#include <cstring>

// Sample slots that PlayVoice copies a voice's data, length and base rate from; a slot with no
// data cannot be played.
SampleSlot Samples[kSampleSlots];
int32_t SampleCount = 0;
MixerVoice Voices[kMixerVoices];
Listener Listeners[kListeners];
uint8_t MixerCutFlag = 0;
int32_t ActiveVoiceCount = 0;
int32_t MixerLateness = 0;
uint32_t MixerLastCallTime = 0;
uint8_t MixerHasLastCall = 0;

namespace {

// Row-major 3x3 identity, the listener frame used at reset and whenever a caller passes no frame.
constexpr float kIdentity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};

// The voice behind a number, or null while sound is off or for a number no voice has.
MixerVoice* VoiceAt(int32_t voice) {
    // Because of the SoundOn test, every setter below does nothing while sound is off.
    if (!SoundOn || voice < 0 || voice >= kMixerVoices) return nullptr;
    return &Voices[voice];
}

void MarkChanged(MixerVoice& v) {
    // Only 0 is raised to 1: a voice already at 1 or at PlayVoice's 2 keeps its value.
    if (v.changed == 0) v.changed = 1; // a new voice keeps its jump
}

void SetPan(int32_t voice, float x, float y) {
    if (MixerVoice* v = VoiceAt(voice)) {
        v->panX = x;
        v->panY = y;
        MarkChanged(*v);
    }
}

void PlaceListener(Listener& l, float x, float y, float z, const float frame[9]) {
    l.position[0] = x;
    l.position[1] = y;
    l.position[2] = z;
    // Nine floats are copied, so the caller's array need not outlive the call.
    std::memcpy(l.frame, frame ? frame : kIdentity, sizeof l.frame);
}

} // namespace

// Listeners go to the origin with the identity frame, and every voice and slot goes back to its
// default; MixerLastCallTime is left as it is while its flag is cleared.
void ResetMixerState() {
    for (Listener& l : Listeners)
        PlaceListener(l, 0, 0, 0, kIdentity);
    for (MixerVoice& v : Voices)
        v = MixerVoice{};
    for (SampleSlot& s : Samples)
        s = SampleSlot{};
    SampleCount = 0;
    ActiveVoiceCount = 0;
    MixerCutFlag = 0;
    MixerLateness = 0;
    MixerHasLastCall = 0;
}

// Takes the lowest-numbered inactive voice; returns -1 when sound is off, the slot is out of range
// or empty, or all kMixerVoices voices are busy.
int32_t PlayVoice(int32_t slot, uint32_t loop, uint32_t kind) {
    if (!SoundOn || slot < 0 || slot >= kSampleSlots || !Samples[slot].data) return -1;
    for (int32_t i = 0; i < kMixerVoices; ++i) {
        MixerVoice& v = Voices[i];
        if (v.active) continue;
        // Resetting the whole voice first keeps no pan, position or volume from the sound that
        // used it last.
        v = MixerVoice{};
        v.active = 1;
        v.changed = 2;
        v.kind = kind;
        v.loop = loop;
        v.data = Samples[slot].data;
        v.length = Samples[slot].length;
        v.baseRate = Samples[slot].baseRate;
        // The same value SetVoiceRange(0.8) gives, since that setter scales by 2.5.
        v.range = 2.0f;
        v.pitch = float(kSampleBaseRate) / float(SoundOutputRate);
        return i;
    }
    return -1;
}

void StopVoice(int32_t voice) {
    if (MixerVoice* v = VoiceAt(voice)) {
        v->active = 0;
        // Drops the voice's hold on the sample data so a freed slot does not stay referenced.
        v->data.reset();
    }
}

void SetVoiceVolume(int32_t voice, float value) {
    if (MixerVoice* v = VoiceAt(voice)) {
        v->volume = value;
        MarkChanged(*v);
    }
}

void SetVoiceFrequency(int32_t voice, float factor) {
    if (MixerVoice* v = VoiceAt(voice)) {
        // Factor 1 gives PlayVoice's default pitch; factor 2 doubles it.
        v->pitch = factor * float(kSampleBaseRate) / float(SoundOutputRate);
        MarkChanged(*v);
    }
}

void SetVoiceRange(int32_t voice, float value) {
    if (MixerVoice* v = VoiceAt(voice)) {
        v->range = value * 2.5f;
        MarkChanged(*v);
    }
}

void SetVoiceParam(int32_t voice, float value) {
    if (MixerVoice* v = VoiceAt(voice)) {
        // Stored with 12 fraction bits and capped below 3: 1.5 gives 6144, 5 gives int(2.9999 *
        // 4096) = 12287, and negatives give 0.
        v->targetLayer = value < 0.0f ? 0 : int32_t(std::min(value, 2.9999f) * 4096.0f);
        MarkChanged(*v);
    }
}

void SetVoiceKind(int32_t voice, uint32_t kind) {
    if (MixerVoice* v = VoiceAt(voice)) {
        v->kind = kind;
        MarkChanged(*v);
    }
}

void SetVoiceGroup(int32_t voice, uint32_t group) {
    // The group indexes Listeners, so an out-of-range group is refused before the voice is even
    // looked up.
    if (group >= uint32_t(kListeners)) return;
    if (MixerVoice* v = VoiceAt(voice)) {
        v->group = group;
        MarkChanged(*v);
    }
}

void SetVoiceStereoPan(int32_t voice, int32_t side) {
    // Side 0 pans left and 1 pans right, both at y 0; any other side leaves the pan as it was.
    if (side == 0)
        SetPan(voice, -0.66f, 0.0f);
    else if (side == 1)
        SetPan(voice, 0.66f, 0.0f);
}

void SetVoiceSpeakerPan(int32_t voice, int32_t speaker) {
    // Each speaker number 0..3 picks one corner at x and y of plus or minus 0.66; other numbers
    // are ignored.
    static constexpr float kPans[4][2] = {{-0.66f, 0.66f}, {0.66f, 0.66f}, {-0.66f, -0.66f}, {0.66f, -0.66f}};
    if (speaker >= 0 && speaker < 4) SetPan(voice, kPans[speaker][0], kPans[speaker][1]);
}

void SetVoicePosition3D(int32_t voice, float x, float y, float z) {
    if (MixerVoice* v = VoiceAt(voice)) {
        v->x = x;
        v->y = y;
        v->z = z;
        MarkChanged(*v);
    }
}

void SetListener(float x, float y, float z, const float frame[9]) {
    // Listener 0 is set only here; SetSplitListener accepts only 1 and above.
    if (SoundOn) PlaceListener(Listeners[0], x, y, z, frame);
}

void SetSplitListener(int32_t n, float x, float y, float z, const float frame[9]) {
    if (SoundOn && n >= 1 && n < kListeners) PlaceListener(Listeners[n], x, y, z, frame);
}
