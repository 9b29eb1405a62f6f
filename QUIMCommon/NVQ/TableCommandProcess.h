#pragma once
// The calling script process as the table commands see it: its scheduler's error fields, the values the
// commands read from it, and the steps of the error protocol.
#include <cstdint>
#include <string>

namespace NVQ {

class TableCommandProcess {
public:
    virtual ~TableCommandProcess() = default;
    // Whether the process has a scheduler; the other operations are used only when it has.
    virtual bool HasProcessor() const = 0;
    virtual int32_t GetInUsePort() const = 0;
    virtual uint32_t GetLaunchInfo() const = 0;
    virtual int32_t GetLastError() const = 0;
    virtual std::string GetLastErrorText() const = 0;
    virtual void SetLastError(int32_t code, const std::string& text) = 0;
    // Appends the engine event {device 1, code 33, state 0, pad 0} to the scheduler's incoming events.
    virtual void PostErrorEvent() = 0;
    // Clears the process's return stack and ends it.
    virtual void EndProcess() = 0;
};

} // namespace NVQ
