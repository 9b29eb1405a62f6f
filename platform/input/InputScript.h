#pragma once
// Input scripts: a small text format that describes devices and their states between polls, for tests and
// dravo-tool. One statement per line; "#" starts a comment; texts are in double quotes.
//
//     device gamepad name="Pad" rumble=1
//     axis 0 X 0
//     button 0 1 1
//     poll frametime=0.02
//
// The same script drives the headless backend (HeadlessInputScriptTarget) and SDL's virtual devices
// (platform/input/SdlInputScript.h). Statements other modules need are added with
// RegisterInputScriptStatement.
#include "platform/input/InputBackend.h"

#include <functional>
#include <string>
#include <vector>

// What a script's statements act on.
class InputScriptTarget {
public:
    explicit InputScriptTarget(HWND window = nullptr) : window_(window) {}
    virtual ~InputScriptTarget() = default;

    // Devices in enumeration order, before the first poll; false when one cannot be made.
    virtual bool AddDevice(const InputDeviceInfo& info) = 0;
    virtual void SetKey(uint8_t code, bool down) = 0;
    virtual void SetAxis(int32_t device, int32_t axis, LONG value) = 0;
    virtual void SetButton(int32_t device, int32_t button, bool down) = 0;
    virtual void SetPov(int32_t device, int32_t hat, DWORD angle) = 0;
    virtual void MoveMouse(int32_t dx, int32_t dy, uint32_t buttons) = 0;
    virtual void SetAttached(int32_t device, bool attached) = 0;
    virtual void SetFocus(bool focused) = 0;
    // Makes what was set visible to the next reads.
    virtual void Flush() {}
    // Posts WM_CLOSE to the window the script runs against.
    void Close() const;
    HWND Window() const { return window_; }

private:
    HWND window_;
};

// The headless backend as a script target.
class HeadlessInputScriptTarget final : public InputScriptTarget {
public:
    using InputScriptTarget::InputScriptTarget;
    bool AddDevice(const InputDeviceInfo& info) override;
    void SetKey(uint8_t code, bool down) override;
    void SetAxis(int32_t device, int32_t axis, LONG value) override;
    void SetButton(int32_t device, int32_t button, bool down) override;
    void SetPov(int32_t device, int32_t hat, DWORD angle) override;
    void MoveMouse(int32_t dx, int32_t dy, uint32_t buttons) override;
    void SetAttached(int32_t device, bool attached) override;
    void SetFocus(bool focused) override;
};

using InputScriptAction = std::function<void(InputScriptTarget&)>;

struct InputScript {
    struct Poll {
        int32_t line = 0;
        double frameTime = 0.0;                 // seconds; 0 when the poll did not say
        std::vector<InputScriptAction> actions; // statements since the previous poll, in script order
    };
    std::string file;
    std::vector<InputDeviceInfo> devices; // ids derived where the script gave none
    std::vector<Poll> polls;
};

// Script names of the axes X, Y, Z, RX, RY, RZ, slider 0 and slider 1.
extern const char* const kInputAxisWords[kInputAxes];

// Reads a script; on failure *error is "file:line: message".
bool LoadInputScript(const std::string& path, InputScript* script, std::string* error);
bool ParseInputScript(const std::string& text, const std::string& file, InputScript* script,
                      std::string* error);

// Gives the target the script's devices; false when one cannot be made.
bool InstallInputScriptDevices(const InputScript& script, InputScriptTarget& target);
// Runs the statements of one poll and flushes them.
void ApplyInputScriptPoll(const InputScript::Poll& poll, InputScriptTarget& target);

// An added statement: reads its words (after the keyword, quotes removed) into an action that runs at the
// next poll; false with *error set refuses the line.
using InputStatementParser = bool (*)(const std::vector<std::string>& words, const InputScript& script,
                                      InputScriptAction* action, std::string* error);
void RegisterInputScriptStatement(const std::string& keyword, InputStatementParser parser);
// A device number of the script (its place among the device lines); false when there is no such device.
bool ParseScriptDevice(const std::string& word, const InputScript& script, int32_t* device);
