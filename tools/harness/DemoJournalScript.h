#pragma once
// The journal of `dravo-tool demo journal`: one step a line, "#" starting a comment line. Device lines
// first plug gamepads in beside the keyboard; steps press and hold keys, wait for dialogs and engine
// events or a while of clock time, check the focus, cells and engine commands, drive the players' cars to the
// finish, take pictures and close the window.
#include <cstdint>
#include <string>
#include <vector>

struct JournalStep {
    enum class Kind {
        Key,
        Hold,
        Release,
        WaitTime,
        WaitDialog,
        WaitEvent,
        ExpectFocus,
        ExpectCell,
        ExpectExec,
        Drive,
        Shot,
        Close,
        Device
    };
    Kind kind = Kind::Close;
    int32_t line = 0;
    int32_t vk = 0;                          // Key, Hold, Release
    uint32_t count = 1;                      // Key: presses
    uint32_t limitMs = 0;                    // WaitTime: clock time; WaitDialog, WaitEvent, Drive: allowed
    uint32_t table = 0, column = 0, row = 0; // ExpectCell
    std::string name; // WaitDialog, WaitEvent, ExpectFocus: the name; ExpectCell, ExpectExec: the text;
                      // Shot: the picture's name; Device: the gamepad's name
};

// The default limit of a wait or a drive in clock time.
constexpr uint32_t kJournalDefaultLimitMs = 120000;

// The steps of a journal, device lines first; false with *error ("<file>:<line>: <message>") for the
// first bad line.
bool ParseJournal(const std::string& text, const std::string& file, std::vector<JournalStep>* steps,
                  std::string* error);
