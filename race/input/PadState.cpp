// The two accessors of the pad record: they read the race's input port tables.
#include "race/input/PadState.h"

#include "race/input/InputPorts.h"

namespace {
bool ValidPort(int32_t port) {
    return port >= 0 && port < kInputPortCount;
}
} // namespace

uint32_t PadState::Get(int32_t port) {
    return ValidPort(port) ? InputPortDeviceMode[port] : 0;
}

bool PadState::IsActive(int32_t port) {
    return ValidPort(port) && InputPortDevice[port] != nullptr;
}
