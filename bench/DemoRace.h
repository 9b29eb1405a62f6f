#pragma once
// A demo race in a temporary game folder: the bundled menu's race (fe demo), or the whole game folder the
// build makes (demo build, with its data set FrontEnd\demo.nds). The data set asks for computer cars only
// and laps enough for any run; the race is loaded through the tools' race harness (headless, or the
// surfaceless OpenGL device at a given size) and run past its start.
#include "QUIMCommon/NVQ/CF_NDDataSet.h"
#include "player/QUIMPlayer.h"
#include "race/state/CarRecord.h"
#include "race/state/RaceState.h"
#include "tools/harness/FeDemo.h"
#include "tools/harness/RacePlaySession.h"
#include "demo/generators/DemoContent.h"

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

class DemoRace {
public:
    struct Setup {
        int32_t cars = 8;
        bool gl = false;
        bool gameFolder = false; // the game folder of demo build, not the menu's race
        unsigned width = 640, height = 480;
        int32_t framesPastStart = 400; // manual-clock frames of 16 ms run after the load
        bool splitScreen = false;      // a split race: one view per car, up to four
    };
    DemoRace() : DemoRace(Setup{}) {}
    explicit DemoRace(const Setup& setup) {
        namespace fs = std::filesystem;
        fs::create_directories(folder_);
        fs::current_path(folder_);
        if (setup.gameFolder) {
            DemoBuildOptions build;
            build.folder = folder_.string();
            if (RunDemoBuild(build) != 0) return;
        } else if (WriteDemoFrontEnd("FrontEnd") != 0) {
            return;
        }
        NVQ::CF_NDDataSet& ds = g_Player.GetDataSet();
        if (!ds.ClearAndLoad(setup.gameFolder ? "FrontEnd/demo.nds" : "FrontEnd/runtime.nds")) return;
        ds.GetCellAt(3, 1, 5).SetLong(setup.cars);
        ds.GetCellAt(3, 1, 4).SetLong(99);
        if (setup.splitScreen) ds.GetCellAt(3, 2, 4).SetText("SplitRace");
        for (int32_t r = 1; r <= 8; ++r) {
            ds.GetCellAt(7, 1, r).SetLong(0);
            ds.GetCellAt(7, 2, r).SetLong(r);
        }
        if (!ds.SaveFile("race.nds")) return;
        options_.dataSet = "race.nds";
        options_.print = false;
        options_.frames = 100000;
        options_.gl = setup.gl;
        options_.width = setup.width;
        options_.height = setup.height;
        session_ = std::make_unique<RacePlaySession>(options_);
        if (session_->Open() != 0) return;
        while (!LoadDone && session_->Frame() < 1000 && session_->Step()) {
        }
        // Nobody at the controls: the first car drives itself too.
        for (int32_t& word : RaceSetup.CarPort)
            word = -1;
        for (int32_t i = 0; i < setup.framesPastStart && LoadDone; ++i)
            session_->Step();
        ok = LoadDone && CarCount == setup.cars;
    }
    ~DemoRace() {
        if (session_) session_->Finish();
        session_.reset();
        std::filesystem::current_path(previous_);
        std::error_code error;
        std::filesystem::remove_all(folder_, error);
    }
    DemoRace(const DemoRace&) = delete;
    DemoRace& operator=(const DemoRace&) = delete;

    bool ok = false;

private:
    std::filesystem::path previous_ = std::filesystem::current_path();
    std::filesystem::path folder_ =
        std::filesystem::temp_directory_path() / ("dravo-race-bench-" + std::to_string(getpid()));
    RacePlayOptions options_;
    std::unique_ptr<RacePlaySession> session_;
};
