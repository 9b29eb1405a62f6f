/*
 * Formats the text lines of race play by reading engine globals and the player's data set
 * directly. Floats are printed with four decimals and flags as 0 or 1. Number and Text read single
 * cells by (table, column, row). PrintRacePlayFrame writes the state line, then the view lines,
 * the car lines and finally the voice lines. PrintRacePlayResults reads table 7, one row per car,
 * plus cells of table 3.
 */
#include "tools/harness/RacePlayPrint.h"

#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "engine/ObjectPool.h"
#include "engine/RenderView.h"
#include "player/QUIMPlayer.h"
#include "race/state/Options.h"
#include "race/state/CameraModeKind.h"
#include "race/audio/Mixer.h"
#include "race/frame/RaceFrame.h"
#include "race/frame/RaceLifeCycle.h"
#include "race/RaceServices.h"
#include "race/audio/RaceSounds.h"
#include "race/frame/RaceViews.h"
#include "race/audio/SoundOutput.h"

#include <cstdio>
#include <string>

namespace {

// Copies the cell and reads it as a long. This function takes no data set lock itself; RunCommands
// holds that lock when it calls PrintRacePlayResults.
int32_t Number(uint32_t table, uint32_t column, uint32_t row) {
    return g_Player.GetDataSet().CopyCell(CellAddress(table, column, row)).GetLong();
}

std::string Text(uint32_t table, uint32_t column, uint32_t row) {
    return g_Player.GetDataSet().CopyCellText(CellAddress(table, column, row));
}

// Physics sub-steps of the frame just run: one per 1/30 s plus one while the race simulates.
int32_t SubSteps() {
    // Zero while nothing is loaded, while the engine state is not 0, while paused, or in the free
    // camera. Otherwise the count is derived from the frame time.
    if (!LoadDone || EngineState != 0 || Paused || FreeCamera) return 0;
    return PhysicsSubSteps(FrameTime);
}

// The camera mode a view's car is followed in: its port's mode, 1 for a computer car, -1 while cycling.
int32_t ViewMode(const RenderView& view) {
    // While cycling, the cycle overrides the car's chosen mode.
    if (CameraCycling) return -1;
    return int32_t(ChosenCameraMode(view.CameraCar));
}

void PrintView(uint32_t frame, int32_t index) {
    const RenderView& v = g_RenderViews[index];
    const float* p = v.Camera.Position;
    // The printed forward vector is elements 2, 5 and 8 of Frame, that is, the third column of the
    // 3x3 frame.
    const float* f = v.Camera.Frame;
    std::printf("frame %u view %d car %d mode %d mirror %d pos %.4f %.4f %.4f fwd %.4f %.4f %.4f near %.4f "
                "width %.4f rect %u %u %u %u\n",
                frame, index, v.CameraCar, ViewMode(v), v.Mirror ? 1 : 0, double(p[0]), double(p[1]),
                double(p[2]), double(f[2]), double(f[5]), double(f[8]), double(v.FocalFactor),
                double(v.BaseWidthFactor), unsigned(v.Viewport.X), unsigned(v.Viewport.Y),
                unsigned(v.Viewport.Width), unsigned(v.Viewport.Height));
}

void PrintVoice(uint32_t frame, int32_t car, const char* name, int32_t voice) {
    // No line is printed for an unassigned index (negative), an index past the mixer or a voice
    // that is not playing.
    if (voice < 0 || voice >= kMixerVoices || !Voices[voice].active) return;
    const MixerVoice& v = Voices[voice];
    // The pitch is scaled by the output rate over the base rate. For example, if the output rate
    // were half the base rate, a pitch of 1.0 would print 0.5000.
    const float factor = v.pitch * float(SoundOutputRate) / float(kSampleBaseRate);
    // targetLayer is printed on a 4096 scale: 2048 prints 0.5000.
    std::printf("frame %u voice car %d %s vol %.4f freq %.4f blend %.4f\n", frame, car, name,
                double(v.volume), double(factor), double(v.targetLayer) / 4096.0);
}

} // namespace

// The checks run in priority order. A failed load reads as "failed" even if other flags are set,
// and "loaded" wins over a loader thread that has not been joined yet.
const char* RacePlayStateName() {
    if (LoadFailed) return "failed";
    if (LoadDone) return "loaded";
    // The engine counts as loading while the flag is set or while a loader thread remains
    // joinable.
    if (Loading.load(std::memory_order_acquire) || LoaderThread.joinable()) return "loading";
    return "unloaded";
}

void PrintRacePlayEvent(uint32_t frame, const char* name) {
    std::printf("frame %u event %s flag %d port %d word %d laps %d\n", frame, name, Number(3, 1, 2),
                Number(3, 1, 6), Number(3, 1, 8), Number(3, 1, 4));
}

void PrintRacePlayFrame(uint32_t frame) {
    std::printf(
        "frame %u ft %.4f steps %d state %s engine %d paused %d cycling %d free %d views %d camera %d\n",
        frame, double(FrameTime), SubSteps(), RacePlayStateName(), int32_t(EngineState), Paused ? 1 : 0,
        CameraCycling ? 1 : 0, FreeCamera ? 1 : 0, ViewCount, CameraCar);
    // With one view, view 0 is printed, plus view 1 when the mirror option is on. With split
    // views, views 1..ViewCount are printed and view 0 is skipped: ViewCount 2 prints views 1 and
    // 2.
    if (ViewCount <= 1) {
        PrintView(frame, 0);
        if (MirrorOption) PrintView(frame, 1);
    } else {
        for (int32_t i = 1; i <= ViewCount && i < kRenderViewCount; ++i)
            PrintView(frame, i);
    }
    // Bounded by kMaxCars as well as CarCount, so a CarCount past the array cannot index out of
    // it.
    for (int32_t i = 0; i < CarCount && i < kMaxCars; ++i) {
        const CarRecord& c = Cars[i];
        std::printf(
            "frame %u car %d pos %.4f %.4f %.4f speed %.4f gear %d rpm %.4f lap %d place %d reset %.4f "
            "drawn %d\n",
            frame, i, double(c.Position[0]), double(c.Position[1]), double(c.Position[2]), double(c.Speed),
            int32_t(c.Gear), double(c.EngineRpm), c.Lap, c.RacePosition, double(c.ResetTimer),
            c.DrawnFlag ? 1 : 0);
    }
    // A second loop over the cars, so every car line comes before any voice line.
    for (int32_t i = 0; i < CarCount && i < kMaxCars; ++i) {
        const CarSoundVoices& s = CarSounds[i];
        PrintVoice(frame, i, "engine", s.Engine);
        PrintVoice(frame, i, "drive", s.Drive);
        PrintVoice(frame, i, "load", s.Load);
        PrintVoice(frame, i, "skid", s.Skid);
    }
}

void PrintRacePlayResults() {
    NVQ::CF_NDDataSet& ds = g_Player.GetDataSet();
    for (int32_t i = 0; i < CarCount && i < kMaxCars; ++i) {
        // Table 7 keeps car i in row i + 1: car 0 reads row 1.
        const uint32_t r = uint32_t(i + 1);
        std::printf(
            "result %d place %d km %.4f lead %d skill %d mishap %d overtaking %d total \"%s\" gap \"%s\" "
            "best \"%s\" fair %d cheat %d bestlap %d\n",
            i, Number(7, 3, r), double(ds.CopyCell(CellAddress(7, 8, r)).GetFloat()), Number(7, 9, r),
            Number(7, 10, r), Number(7, 11, r), Number(7, 12, r), Text(7, 13, r).c_str(),
            Text(7, 14, r).c_str(), Text(7, 15, r).c_str(), Number(7, 16, r), Number(7, 17, r),
            Number(7, 24, r));
    }
    // The line stays open: goals 2..8 of column 3 are appended as bare numbers before the newline.
    std::printf("mailbox record %d bestlapcontrol %d mission %d goals", Number(3, 1, 16), Number(3, 1, 7),
                Number(3, 3, 1));
    for (uint32_t k = 2; k <= 8; ++k)
        std::printf(" %d", Number(3, 3, k));
    std::printf("\n");
}

void PrintRacePlayEnd(uint32_t frames) {
    int32_t samples = 0, objects = 0;
    // Counts sample slots that hold data.
    for (const SampleSlot& s : Samples)
        samples += s.data ? 1 : 0;
    {
        // The pool lock is held only for this count and is released at the end of the block.
        auto hold = LockObjectPool();
        for (const MoxObject* o : ObjectPool)
            objects += o ? 1 : 0;
    }
    std::printf("end frames %u loaded %d allowed %d thread %d cars %d samples %d objects %d\n", frames,
                LoadDone ? 1 : 0, LoadEngineAllowed ? 1 : 0, LoaderThread.joinable() ? 1 : 0, CarCount,
                samples, objects);
}
