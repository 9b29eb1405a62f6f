// Each race frame's sounds: engine, driving and load noises and the tyre squeal of every car, the
// listeners on the views, and the mixer step.
#include "race/audio/RaceSounds.h"

#include "engine/RenderView.h"
#include "engine/scenery/Scenario.h"
#include "engine/shell/EngineConfig.h"
#include "race/audio/Mixer.h"
#include "race/state/RaceFrameParts.h"
#include "race/input/PortWords.h"
#include "race/state/CarRecord.h"
#include "race/state/RaceState.h"
#include "race/audio/SoundOutput.h"

#include <algorithm>

// Indexed by car number. UpdateRaceSounds visits only the first CarCount entries, while
// ForgetRaceSounds resets every entry to -1.
CarSoundVoices CarSounds[kMaxCars];
int32_t SkidSample = -1;

using namespace race_frame;

namespace {

// The squeal starts above this loudness (before the volume factors) and stops at or below it.
constexpr float kSquealThreshold = 0.01f;
// The range given to SetVoiceRange for squeal and engine voices. It is in the same scaled units as
// the positions, which are all multiplied by 0.1 before they reach the mixer.
constexpr float kVoiceRange = 30.0f;

// The car's engine load, -1 (off the throttle) .. 1 (full throttle).
float EngineLoad(const CarRecord& car) {
    // This assumes EffectiveThrottle runs 0..1; for example, a throttle of 0.75 gives a load of
    // 0.5.
    return 2.0f * car.EffectiveThrottle - 1.0f;
}

bool TakesMarks(const WheelContact& contact) {
    const int32_t surface = SurfaceOfTexture(contact.Surface);
    // A surface index outside the table falls back to the default surface type, so an unknown
    // texture still answers the marks question.
    const SurfaceType type =
        surface >= 0 && surface < SurfaceCount ? SurfaceTypes[surface] : DefaultSurfaceType();
    return type.MarksFlag() != 0;
}

void DrivingNoise(const CarRecord& car, int32_t voice) {
    // At a Speed of 40 the scaled speed is 0.5 and its square is 0.25; the level reaches its 0.5
    // cap near a Speed of 56.6. While EngineState is 1, the level stays at 0.5 whatever the speed.
    const float speed = car.Speed * 0.0125f;
    const float level = EngineState == 1 ? 0.5f : std::min(0.5f, speed * speed);
    SetVoiceVolume(voice, g_SampleVolumes[SV_FahrGeraeusch] * EffectVolumeFactor * level);
    SetVoiceFrequency(voice, 2.0f);
}

void LoadNoise(const CarRecord& car, int32_t voice) {
    // The negated test also catches NaN, and it keeps the division below away from zero. The voice
    // is silenced, not stopped, so it keeps its slot.
    if (!(car.RevLimit > 0.0f)) {
        SetVoiceVolume(voice, 0.0f);
        SetVoiceFrequency(voice, 1.0f);
        return;
    }
    // g is 0 up to half the rev limit and rises to 1 at the limit. For example, 6000 rpm with a
    // limit of 8000 gives g = 0.5; at full throttle loud = 0.5, and the volume factor is min(0.5,
    // 0.125) = 0.125.
    const float g = std::max(0.0f, 2.0f * (car.EngineRpm / car.RevLimit - 0.5f));
    const float loud = (EngineLoad(car) + 1.0f) * g * 0.5f;
    SetVoiceVolume(voice, g_SampleVolumes[SV_LastGeraeusch] * EffectVolumeFactor *
                              std::min(0.5f, loud * loud * 0.5f));
    SetVoiceFrequency(voice, 2.0f);
}

void StopSkid(CarSoundVoices& voices) {
    if (voices.Skid < 0) return;
    StopVoice(voices.Skid);
    voices.Skid = -1;
}

// The squeal of a car whose tyres the listener hears: in a split race a flat voice panned to the car's
// port, else a voice at the car.
void Squeal(const CarRecord& car, CarSoundVoices& voices, int32_t port, const float* at) {
    const float level = SquealSum(car) * 0.75f;
    // The level is at most 0.75, because SquealSum caps at 1. To squeal, the sum must exceed about
    // 0.0133; the negated test also treats NaN as quiet.
    if (!(level > kSquealThreshold)) {
        StopSkid(voices);
        return;
    }
    const bool split = SplitRace();
    if (voices.Skid < 0) {
        voices.Skid = PlayVoice(SkidSample, 1, split ? VOICE_2D : VOICE_3D);
        // If the mixer gives no voice, nothing is set, and the next frame tries again.
        if (voices.Skid < 0) return;
        SetVoiceFrequency(voices.Skid, 2.0f);
        SetVoiceRange(voices.Skid, kVoiceRange);
    }
    SetVoiceVolume(voices.Skid, g_SampleVolumes[SV_ReifenQuietschen] * EffectVolumeFactor * level);
    SetVoicePosition3D(voices.Skid, at[0], at[1], at[2]);
    // Ports from 1 up map to pan positions from 0 up: stereo pan with fewer than three cars,
    // speaker pan otherwise. A lower port gets no pan.
    if (split && port >= 1) {
        if (CarCount < 3)
            SetVoiceStereoPan(voices.Skid, port - 1);
        else
            SetVoiceSpeakerPan(voices.Skid, port - 1);
    }
}

void EngineSound(const CarRecord& car, const CarSoundVoices& voices, bool heardAsPlayer) {
    const int32_t voice = voices.Engine;
    // The pitch is also the divisor below, so a non-positive or NaN pitch silences the voice
    // instead.
    if (!(car.EngineSoundPitch > 0.0f)) {
        SetVoiceVolume(voice, 0.0f);
        SetVoiceFrequency(voice, 1.0f);
    } else {
        // The voice frequency is a ratio of engine speed to pitch; for example, 3000 rpm against a
        // pitch of 1500 plays the sample at double rate.
        SetVoiceFrequency(voice, car.EngineRpm / car.EngineSoundPitch);
        const float key = g_SampleVolumes[heardAsPlayer ? SV_SpielerMotor : SV_GegnerMotor];
        SetVoiceVolume(voice,
                       key * (EngineLoad(car) + 1.0f) * 0.5f * car.EngineSoundVolume * EffectVolumeFactor);
    }
    // The blend is refreshed every frame, even while the volume is zero.
    if (voices.EngineComplex) SetVoiceParam(voice, EngineBlend(car.EngineRpm));
    SetVoiceRange(voice, kVoiceRange);
}

void PlaceListeners() {
    const RenderView& current = *g_CurrentView;
    const float* p = current.Camera.Position;
    // The camera position is scaled by 0.1 like the car positions, so listener and voice distances
    // agree.
    SetListener(p[0] * 0.1f, p[1] * 0.1f, p[2] * 0.1f, current.Camera.Frame);
    if (!SplitRace()) return;
    // View 0 is left out here because the current view already placed the main listener;
    // kListeners bounds the split listeners.
    for (int32_t v = 1; v <= ViewCount && v < kListeners; ++v) {
        const float* q = g_RenderViews[v].Camera.Position;
        SetSplitListener(v, q[0] * 0.1f, q[1] * 0.1f, q[2] * 0.1f, g_RenderViews[v].Camera.Frame);
    }
}

} // namespace

void ForgetRaceSounds() {
    for (CarSoundVoices& voices : CarSounds)
        voices = CarSoundVoices{};
    SkidSample = -1;
}

void ListenerJumped() {
    MixerCutFlag = 1;
}

float EngineBlend(float rpm) {
    float blend;
    if (rpm < 1500.0f)
        blend = (rpm - 800.0f) * 0.0014285714f;
    else if (rpm < 4000.0f)
        blend = (rpm - 1500.0f) * 0.0004f + 1.0f;
    else
        blend = (rpm - 4000.0f) * 0.0005f + 2.0f;
    return std::clamp(blend, 0.0f, 3.0f);
}

float SquealSum(const CarRecord& car) {
    float sum = 0.0f;
    for (int32_t w = 0; w < 4; ++w)
        if (TakesMarks(car.WheelContacts[w])) sum += 0.25f * car.SkidAmount[w];
    return std::min(sum, 1.0f);
}

void UpdateRaceSounds() {
    if (!SoundOn) return;
    const bool split = SplitRace();
    for (int32_t i = 0; i < CarCount && i < kMaxCars; ++i) {
        const CarRecord& car = Cars[i];
        CarSoundVoices& voices = CarSounds[i];
        const float at[3] = {car.Position[0] * 0.1f, car.Position[1] * 0.1f, car.Position[2] * 0.1f};
        const int32_t port = PortWord(i);

        if (voices.Drive >= 0) {
            DrivingNoise(car, voices.Drive);
            SetVoicePosition3D(voices.Drive, at[0], at[1], at[2]);
        }
        if (voices.Load >= 0) {
            LoadNoise(car, voices.Load);
            SetVoicePosition3D(voices.Load, at[0], at[1], at[2]);
        }
        // Only the tyres of the car the listener rides in squeal; nothing squeals under a roaming camera.
        const bool hearsTyres = split ? port >= 0 : i == CameraCar;
        // With no squeal sample loaded, any running squeal voice is stopped rather than started.
        if (hearsTyres && SkidSample >= 0 && !CameraCycling && !FreeCamera)
            Squeal(car, voices, port, at);
        else
            StopSkid(voices);
        if (voices.Engine >= 0) {
            // In a split race every car's engine uses the player engine volume.
            EngineSound(car, voices, split || i == CameraCar);
            SetVoicePosition3D(voices.Engine, at[0], at[1], at[2]);
        }
    }
    PlaceListeners();
    MixSound();
}
