#pragma once
// The front end's renderer on the engine's headless device (640 x 480 windowed, as InitDirect3D makes it)
// over a project read from its body text, with every device call of a frame recorded as text records.
#include "QUIMCommon/NVQ/CF_Element.h"
#include "engine/Direct3DDevice.h"
#include "engine/shell/EngineConfig.h"
#include "engine/shell/ShellGlobals.h"
#include "platform/Time.h"
#include "platform/d3d8/D3D8Backend.h"
#include "platform/d3d8/headless/HeadlessConfig.h"
#include "player/CFR_3DViewer.h"
#include "race/state/CarRecord.h"
#include "race/frame/RaceFrame.h"
#include "tests/QUIMCommon/NVQ/ScriptTestSupport.h"
#include "tests/support/TempDir.h"
#include "tools/harness/DrawRecordPrinter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace renderer_test {

// One draw record: its header line, and per vertex its numbers and its colour.
struct DrawCall {
    std::string head;
    std::vector<std::vector<float>> v;
    std::vector<uint32_t> colour;
};

inline std::vector<DrawCall> ParseDraws(const std::string& text) {
    std::vector<DrawCall> draws;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("draw ", 0) == 0) {
            draws.push_back({line, {}, {}});
        } else if (line.rfind("  ", 0) == 0 && !draws.empty()) {
            std::istringstream words(line);
            std::string word;
            std::vector<float> numbers;
            while (words >> word) {
                if (word.rfind("0x", 0) == 0)
                    draws.back().colour.push_back(uint32_t(std::strtoul(word.c_str() + 2, nullptr, 16)));
                else
                    numbers.push_back(std::strtof(word.c_str(), nullptr));
            }
            draws.back().v.push_back(numbers);
        }
    }
    return draws;
}

// The lines of the records that start with a word ("clear", "text", "present", "projection").
inline std::vector<std::string> Records(const std::string& text, const std::string& word) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(word + " ", 0) == 0 || line == word) out.push_back(line);
    return out;
}

struct RendererWorld : NVQ::test::ScriptWorld {
    TempDir dir{true};
    DrawRecordPrinter printer;
    QUIM::CFR_3DViewer viewer;
    bool ready = false;

    explicit RendererWorld(const std::string& body) : ScriptWorld(body) {
        ResetHeadlessConfiguration();
        SetD3D8Backend(nullptr);
        HeadlessConfiguration().sink = &printer;
        g_Config = EngineConfig{};
        g_Config.Windowed = 1;
        g_Config.Xres = 640;
        g_Config.Yres = 480;
        g_MainWindow = nullptr; // a window an earlier test destroyed would refuse the device
        // A player loaded with logging off (an earlier test) leaves the placeholders off.
        NVQ::g_MissingResourceSwitch = 1;
        NVQ::CF_3DObjectViewer::SetDebugDrawFlag(false);
        // No race of an earlier test: a race frame drawn under the menus would add its own clear and draws.
        CarCount = 0;
        RaceLoadedFlag = 0;
        UseManualClock(0);
        ready = InitDirect3D() && viewer.Init() == 1;
        viewer.SetProject(project.get());
        processor->SetRenderer(&viewer);
    }
    ~RendererWorld() {
        viewer.SetProject(nullptr);
        viewer.Shutdown();
        viewer.DeleteAllFonts();
        viewer.DestroyTextureCache();
        ShutdownDirect3D();
        HeadlessConfiguration().sink = nullptr;
        UseRealClock();
        g_Config = EngineConfig{};
        NVQ::g_MissingResourceSwitch = 1;
        NVQ::CF_3DObjectViewer::SetDebugDrawFlag(false);
        RaceLoadedFlag = 0;
    }
    NVQ::CF_Element* Element(const std::string& name) {
        return dynamic_cast<NVQ::CF_Element*>(project->FindObject(name));
    }
    // The records of one RenderFrame.
    std::string Frame() {
        printer.Clear();
        printer.SetPrinting(true);
        viewer.RenderFrame();
        printer.SetPrinting(false);
        return printer.Text();
    }
    // The records of drawing one element inside a begun frame.
    std::string Draw(const std::string& name) {
        viewer.RestoreDeviceState();
        viewer.CheckDisplaySizes();
        BeginSceneOnce();
        printer.Clear();
        printer.SetPrinting(true);
        viewer.DrawElement(project->FindObject(name));
        printer.SetPrinting(false);
        return printer.Text();
    }
};

} // namespace renderer_test
