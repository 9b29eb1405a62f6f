#pragma once
// The game's input over scripted headless devices: a script's device lines make the devices, tests set
// their states on the headless backend between polls.
#include "engine/shell/ShellGlobals.h"
#include "platform/input/HeadlessInput.h"
#include "platform/input/InputScript.h"
#include "race/input/Input.h"
#include "race/RaceServices.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

class InputTestBase : public ::testing::Test {
protected:
    void SetUp() override {
        InputSelectBackend(InputBackendKind::Headless);
        GetHeadlessInput().Reset();
        // Only a polled keyboard refreshes the key states: without one they stay as a new process has them.
        std::memset(g_KeyState, 0, sizeof g_KeyState);
    }
    void TearDown() override {
        ShutdownInput();
        InputSelectBackend(InputBackendKind::Default);
    }

    // Adds the devices of script lines ("device gamepad name=\"Pad\"\n...") to the headless backend.
    void AddDevices(const std::string& lines) {
        InputScript script;
        std::string error;
        ASSERT_TRUE(ParseInputScript(lines, "devices", &script, &error)) << error;
        HeadlessInputScriptTarget target;
        ASSERT_TRUE(InstallInputScriptDevices(script, target));
    }

    // InitInput and the five polls that assign the ports.
    void Start(const std::string& lines) {
        AddDevices(lines);
        InitInput();
        for (int i = 0; i < 5; ++i)
            UpdateInput(false);
    }

    void Poll(int times = 1, float frameTime = 0.02f) {
        FrameTime = frameTime;
        for (int i = 0; i < times; ++i)
            UpdateInput(false);
    }

    static HeadlessInput& Devices() { return GetHeadlessInput(); }
    static LONG Raw(float v) { return LONG(32768.0 + double(v) * 32768.0); }

    TempDir dir_{true}; // CtrlMappings.ini is read from the working directory
};
