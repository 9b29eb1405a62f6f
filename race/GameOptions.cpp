#include "race/GameOptions.h"
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "engine/scenery/Weather.h"
#include "player/QUIMPlayer.h"
#include "race/input/Input.h"
#include "race/audio/Music.h"
#include "race/frame/RaceState.h"
#include "race/audio/SoundOutput.h"

#include <algorithm>

uint8_t RumbleOption[4] = {};
int32_t PortOptionValue[4] = {};
int32_t CameraMode[5] = {};
uint8_t AutoReverse[5] = {};
uint8_t MirrorOption = 0;
uint8_t MphOption = 0;
uint8_t SideBySideOption = 0;
int32_t DrivingAidLevel = 0;
uint8_t AbsOption = 0;
uint8_t TcOption = 0;
uint8_t TurnSignsOption = 0;
uint8_t PerfAdaptOption = 0;
uint8_t AutoGearOption = 0;
uint8_t DamageOption = 0;
int32_t DetailLevel = 0;
float SoundVolumes[3] = {};

namespace {

int32_t Option(NVQ::CF_NDDataSet& ds, uint32_t column, int32_t row) {
    return ds.GetCellAt(64, column, row).GetLong();
}

// A 1-based cell value made 0-based (and back), wrapping instead of overflowing at the ends.
int32_t MinusOne(int32_t v) {
    return int32_t(uint32_t(v) - 1u);
}
int32_t PlusOne(int32_t v) {
    return int32_t(uint32_t(v) + 1u);
}

// The flag each port word keeps of its input device's automatic reverse; word 0 is the selected port's.
void ReadPortSettingOptions() {
    for (int32_t p = 0; p < kInputPortCount; ++p) {
        const InputDevice* device = InputPortDevice[p];
        AutoReverse[p + 1] = device && device->device && device->active.AutoRueck != 0;
    }
    const bool selected = g_DefaultPort >= 0 && g_DefaultPort < kInputPortCount;
    AutoReverse[0] = selected ? AutoReverse[g_DefaultPort + 1] : 0;
}

bool OptionOn(NVQ::CF_NDDataSet& ds, uint32_t column, int32_t row) {
    return Option(ds, column, row) == 2;
}

void SetSoundVolumes(float effects, float music, float third) {
    SoundVolumes[0] = effects;
    SoundVolumes[1] = music;
    SoundVolumes[2] = third;
    EffectVolumeFactor = effects;
    UpdateMusicVolume();
}

} // namespace

void ReadOptionsFromFrontEnd() {
    NVQ::CF_NDDataSet& ds = g_Player.GetDataSet();
    DataSetLock::Guard hold(ds.GetLock());
    for (int32_t p = 1; p <= 4; ++p) {
        RumbleOption[p - 1] = OptionOn(ds, 3, p);
        PortOptionValue[p - 1] = Option(ds, 4, p);
        CameraMode[p] = MinusOne(Option(ds, 6, p));
    }
    CameraMode[0] = MinusOne(Option(ds, 1, 10));
    ReadPortSettingOptions();
    MirrorOption = OptionOn(ds, 1, 5);
    MphOption = OptionOn(ds, 1, 2);
    SideBySideOption = OptionOn(ds, 1, 16);
    IdealLineDisplay = OptionOn(ds, 1, 17);
    DrivingAidLevel = int32_t(std::max<int64_t>(int64_t(Option(ds, 1, 6)) - 1, 0));
    AbsOption = OptionOn(ds, 1, 7);
    TcOption = OptionOn(ds, 1, 8);
    TurnSignsOption = OptionOn(ds, 1, 9);
    PerfAdaptOption = !OptionOn(ds, 1, 3);
    AutoGearOption = !OptionOn(ds, 1, 11);
    RadarDisplay = OptionOn(ds, 1, 12);
    DamageOption = OptionOn(ds, 1, 20);
    // 3 - value in 32 bits without overflow for any stored value.
    const int64_t detail = 3 - int64_t(Option(ds, 1, 21));
    DetailLevel = int32_t(std::clamp<int64_t>(detail, 0, 2));
    ViewRangeQuality = DetailLevel;
    RaceSetup.OpponentPerformance = Option(ds, 1, 4);
    RaceSetup.Realism = Option(ds, 2, 1);
    ApplySoundVolumes();
}

void WriteOptionsToFrontEnd() {
    NVQ::CF_NDDataSet& ds = g_Player.GetDataSet();
    DataSetLock::Guard hold(ds.GetLock());
    for (int32_t p = 1; p <= 4; ++p)
        ds.GetCellAt(64, 6, p).SetLong(PlusOne(CameraMode[p]));
    ds.GetCellAt(64, 1, 10).SetLong(PlusOne(CameraMode[0]));
    ds.GetCellAt(64, 1, 5).SetLong(MirrorOption ? 2 : 1);
    ds.GetCellAt(64, 1, 4).SetLong(RaceSetup.OpponentPerformance);
}

void ApplySoundVolumes() {
    NVQ::CF_NDDataSet& ds = g_Player.GetDataSet();
    DataSetLock::Guard hold(ds.GetLock());
    SetSoundVolumes(float(Option(ds, 1, 13)) * 0.01f, float(Option(ds, 1, 14)) * 0.01f,
                    float(Option(ds, 1, 15)) * 0.01f);
    SetSoundOutputMute(false);
}

void MuteSoundOptions() {
    SetSoundVolumes(0.0f, 0.0f, 0.0f);
    SetSoundOutputMute(true);
}
