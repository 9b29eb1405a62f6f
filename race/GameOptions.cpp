/*
 * Copies option cells of table 64 into the engine's globals and back, each entry point under the
 * data set's lock. Cells hold 1-based choices. Switches count as on only at value 2, camera modes
 * and the aid level are shifted down by one when read and up when written, and volumes are
 * percentages. MuteSoundOptions zeroes the volumes and sets the muted flag, and ApplySoundVolumes
 * clears it.
 */
#include "race/GameOptions.h"
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "engine/SharedCells.h"
#include "engine/scenery/Weather.h"
#include "race/input/Input.h"
#include "race/audio/Music.h"
#include "race/state/RaceState.h"
#include "race/audio/SoundOutput.h"

#include <algorithm>
#include <atomic>

namespace {

int32_t Option(NVQ::CF_NDDataSet& ds, const cells::Cell& cell) {
    return ds.GetCell(cell).GetLong();
}

// A 1-based cell value made 0-based (and back), wrapping instead of overflowing at the ends.
int32_t MinusOne(int32_t v) {
    // Example: 0 gives -1, and the lowest int32 value wraps to the highest instead of overflowing.
    return int32_t(uint32_t(v) - 1u);
}
int32_t PlusOne(int32_t v) {
    return int32_t(uint32_t(v) + 1u);
}

// The flag each port word keeps of its input device's automatic reverse; word 0 is the selected port's.
void ReadPortSettingOptions() {
    for (int32_t p = 0; p < kInputPortCount; ++p) {
        const InputDevice* device = InputPortDevice[p];
        // Port p's flag goes in word p+1. A port with no device, or whose device member is null,
        // reads 0.
        AutoReverse[p + 1] = device && device->device && device->active.AutoRueck != 0;
    }
    const bool selected = g_DefaultPort >= 0 && g_DefaultPort < kInputPortCount;
    // With no valid default port (-1 at start), word 0 is 0. With port 2 it copies word 3.
    AutoReverse[0] = selected ? AutoReverse[g_DefaultPort + 1] : 0;
}

bool OptionOn(NVQ::CF_NDDataSet& ds, const cells::Cell& cell) {
    // Switch cells hold 1 for off and 2 for on, as the mirror's write shows; any other value reads
    // as off.
    return Option(ds, cell) == 2;
}

void SetSoundVolumes(float effects, float music, float third) {
    SoundVolumes[0] = effects;
    SoundVolumes[1] = music;
    SoundVolumes[2] = third;
    EffectVolumeFactor = effects;
    UpdateMusicVolume();
}

} // namespace

void ReadOptionsFromFrontEnd(NVQ::CF_NDDataSet& ds) {
    // ApplySoundVolumes at the end is called while this lock is still held, and it takes the lock
    // again.
    DataSetLock::Guard hold(ds.GetLock());
    for (int32_t p = 1; p <= 4; ++p) {
        const uint32_t row = uint32_t(p);
        RumbleOption[p - 1] = OptionOn(ds, {cells::kOptionTable, cells::kRumbleOptionColumn, row});
        PortOptionValue[p - 1] = Option(ds, {cells::kOptionTable, cells::kPortValueColumn, row});
        // Rows 1..4 fill CameraMode[1..4]; index 0 is the general camera, set just below.
        CameraMode[p] = MinusOne(Option(ds, {cells::kOptionTable, cells::kPortCameraColumn, row}));
    }
    CameraMode[0] = MinusOne(Option(ds, cells::kCameraOption));
    ReadPortSettingOptions();
    MirrorOption = OptionOn(ds, cells::kMirrorOption);
    MphOption = OptionOn(ds, cells::kMphOption);
    SideBySideOption = OptionOn(ds, cells::kSideBySideOption);
    IdealLineDisplay = OptionOn(ds, cells::kIdealLineOption);
    // Worked in 64 bits: 1 gives level 0, 3 gives 2, and 0 or below is held at 0.
    DrivingAidLevel = int32_t(std::max<int64_t>(int64_t(Option(ds, cells::kDrivingAidOption)) - 1, 0));
    AbsOption = OptionOn(ds, cells::kAbsOption);
    TcOption = OptionOn(ds, cells::kTcOption);
    TurnSignsOption = OptionOn(ds, cells::kTurnSignsOption);
    // These two flags are inverted: the engine flag is set when the cell reads off.
    PerfAdaptOption = !OptionOn(ds, cells::kPerfAdaptOption);
    AutoGearOption = !OptionOn(ds, cells::kAutoGearOption);
    RadarDisplay = OptionOn(ds, cells::kRadarOption);
    DamageOption = OptionOn(ds, cells::kDamageOption);
    // 3 - value in 32 bits without overflow for any stored value.
    const int64_t detail = 3 - int64_t(Option(ds, cells::kDetailOption));
    // Example: value 1 gives detail 2, value 3 gives 0, and value 5 gives -2, which is clamped to
    // 0.
    DetailLevel = int32_t(std::clamp<int64_t>(detail, 0, 2));
    ViewRangeQuality = DetailLevel;
    RaceSetup.OpponentPerformance = Option(ds, cells::kOpponentPerformance);
    RaceSetup.Realism = Option(ds, cells::kRealism);
    ApplySoundVolumes(ds);
}

void WriteOptionsToFrontEnd(NVQ::CF_NDDataSet& ds) {
    DataSetLock::Guard hold(ds.GetLock());
    for (int32_t p = 1; p <= 4; ++p)
        ds.GetCellAt(cells::kOptionTable, cells::kPortCameraColumn, p).SetLong(PlusOne(CameraMode[p]));
    ds.GetCell(cells::kCameraOption).SetLong(PlusOne(CameraMode[0]));
    ds.GetCell(cells::kMirrorOption).SetLong(MirrorOption ? 2 : 1);
    ds.GetCell(cells::kOpponentPerformance).SetLong(RaceSetup.OpponentPerformance);
}

void ApplySoundVolumes(NVQ::CF_NDDataSet& ds) {
    DataSetLock::Guard hold(ds.GetLock());
    SoundOptionsMuted.store(false);
    // Percent to factor: a cell of 75 becomes 0.75.
    SetSoundVolumes(float(Option(ds, cells::kEffectsVolume)) * 0.01f,
                    float(Option(ds, cells::kMusicVolume)) * 0.01f,
                    float(Option(ds, cells::kThirdVolume)) * 0.01f);
    SetSoundOutputMute(false);
}

void MuteSoundOptions() {
    SoundOptionsMuted.store(true);
    SetSoundVolumes(0.0f, 0.0f, 0.0f);
    SetSoundOutputMute(true);
}
